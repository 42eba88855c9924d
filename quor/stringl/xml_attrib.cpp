/*
 * Implements the attribute, parameter and tag helpers declared in the header. ScanForXMLAttrib
 * calls the ScanAttribEntry state machine repeatedly, sharing one index that each call leaves
 * behind the entry it read. ParseQuotedName is a separate per-character machine whose state is
 * kept by the caller. ExpectParam-style field walking in ExtractParam skips quoted text, so an
 * embedded delimiter does not split a field. The three tag readers turn the caller's 1-based
 * position into a 0-based internal::StringSource, let the internal scanner advance it, and hand
 * the new position back as 1-based.
 */
#include "quor/stringl/xml_attrib.hpp"

#include <algorithm>

#include "quor/stringl/internal/tag_scan.hpp"
#include "quor/stringl/string_tools.hpp"

namespace quor {
namespace {

// Results of the entry scanner.
enum EntryResult { kEntryOk = 0, kQuoteInName = 1, kEqualsForValue = 2, kEqualsInValue = 3, kEndOfList = 4 };

// Reads one name=value entry from the 0-based index `i` and leaves `i` behind the last
// character it looked at.
int ScanAttribEntry(const String& list, size_t& i, String& name, String& value) {
  // kName collects name characters up to "="; kAfterEquals skips blanks until a value starts;
  // kQuoted and kPlain collect a quoted or plain value.
  enum State { kName, kAfterEquals, kQuoted, kPlain };
  name.clear();
  value.clear();
  // An index at or past the end gives kEndOfList, which is also what ends ScanForXMLAttrib's loop
  // after the last entry.
  if (i >= list.size()) return kEndOfList;
  State state = kName;
  int result = kEntryOk;
  bool done = false;
  // Each character is consumed before it is examined, so a closing quote or blank is consumed too.
  // Running out of text leaves kEntryOk, so a trailing "abc" without "=" still counts as an entry
  // with an empty value.
  while (!done && i < list.size()) {
    const Char c = list[i++];
    const bool blank = c == u' ', quote = c == u'"', equals = c == u'=';
    switch (state) {
      case kName:
        if (quote) {
          result = kQuoteInName;
          done = true;
        } else if (equals) {
          state = kAfterEquals;
        } else {
          name.push_back(c);
        }
        break;
      case kAfterEquals:
        if (quote) {
          state = kQuoted;
        } else if (equals) {
          result = kEqualsForValue;
          done = true;
        } else if (!blank) {
          value.push_back(c);
          state = kPlain;
        }
        break;
      case kQuoted:
        if (quote) {
          done = true;
        } else {
          value.push_back(c);
        }
        break;
      case kPlain:
        // A quote also ends a plain value and is consumed, so in a=b"c=d the next entry's name
        // starts at c.
        if (blank || quote) {
          done = true;
        } else if (equals) {
          result = kEqualsInValue;
          done = true;
        } else {
          value.push_back(c);
        }
        break;
    }
  }
  // The blank left after the previous entry's terminator lands in the name. Example: for
  // Width="12" Mode=fast, the second call collects " Mode" and returns the name "Mode" with the
  // value "fast".
  name = StripLTBlanks(name);
  return result;
}

}  // namespace

String ScanForXMLAttrib(const String& AttribList, const String& AttribName) {
  const String wanted = LowerCase(AttribName);
  String name, value;
  size_t i = 0;
  // Any result other than kEntryOk stops the search, and the first match returns at once, so an
  // earlier duplicate wins.
  while (ScanAttribEntry(AttribList, i, name, value) == kEntryOk) {
    if (LowerCase(name) == wanted) return value;
  }
  return String();
}

void ParseQuotedName(Char c, Char Quote, String& Name, TQuotedStrState& State) {
  switch (State) {
    case vsStart:
      if (c == Quote) {
        State = vs1stQuote;
      } else if (c != u' ') {
        Name.push_back(c);
        State = vsNormal;
      }
      break;
    case vs1stQuote:
      if (c == Quote) {
        State = vsQuote;
      } else {
        Name.push_back(c);
      }
      break;
    // Only the character after a quote shows whether that quote was doubled or closing. When the
    // name ends here, that character is therefore not appended.
    case vsQuote:
      if (c == Quote) {
        Name.push_back(Quote);
        State = vs1stQuote;
      } else {
        State = vsEnd;
      }
      break;
    case vsNormal:
      if (c == u' ') {
        State = vsEnd;
      } else {
        Name.push_back(c);
      }
      break;
    case vsEnd:
      break;
  }
}

String ExtractParam(const String& s, int n, Char Delim, Char Quote, const String& Default) {
  if (n < 1) return Default;
  // With Quote equal to Delim, a leading Quote is a delimiter (an empty field), so quote handling
  // is switched off.
  const bool quoting = Quote != Delim;
  size_t i = 0;
  for (int field = 1;; ++field) {
    // Field `field` starts at i; find its end (a delimiter outside quotes, or the text's end).
    size_t first = i;
    while (first < s.size() && s[first] == u' ') ++first;
    // Leading blanks are skipped only to find the quote. A plain field is taken from i, blanks
    // included, and trimmed when it is returned.
    const bool quoted = quoting && first < s.size() && s[first] == Quote;
    String value;
    // The delimiter search starts at j. For a quoted field, j lies behind the closing quote. An
    // unclosed quote leaves j at the end, so the field runs to the end of the text.
    size_t j = quoted ? first + 1 : i;
    if (quoted) {
      for (; j < s.size(); ++j) {
        if (s[j] != Quote) {
          value.push_back(s[j]);
        } else if (j + 1 < s.size() && s[j + 1] == Quote) {
          value.push_back(Quote);
          ++j;
        } else {
          ++j;
          break;
        }
      }
    }
    // Example: for a, "b,c", d with n = 2, field 2 starts at i = 2 and its quote is at 3. This
    // gives the value b,c and j = 8, and the comma at 8 ends the field.
    const size_t end = std::min(s.find(Delim, j), s.size());
    if (field == n) return quoted ? value : StripLTBlanks(s.substr(i, end - i));
    // A field that reaches the end of the text is the last one, so any larger n yields Default.
    if (end >= s.size()) return Default;
    i = end + 1;
  }
}

int ScanStringForXMLTag(const String& s, int StartPos, const String& Tag, String& Attributes, String& Content) {
  Attributes.clear();
  Content.clear();
  const String wanted = LowerCase(Tag);
  // A StartPos below 1 is treated as 1.
  internal::StringSource src{s, StartPos < 1 ? 0 : size_t(StartPos) - 1};
  while (src.i < s.size()) {
    const String text = internal::ReadTagText(src);
    // Empty text, or text that does not end in ">", means no complete tag remains, so the search
    // ends with 0.
    if (text.empty() || text.back() != u'>') break;
    internal::TagParts t = internal::SplitTag(text);
    // A non-matching tag's content is not skipped, so tags nested inside it are still examined.
    if (t.name != wanted) continue;
    Attributes = std::move(t.attributes);
    if (!t.empty) internal::ReadTagContent(src, t.name, Content, false);
    // src.i is 0-based and points behind the element, so adding 1 gives a position that can be
    // passed back as StartPos to continue.
    return int(src.i + 1);
  }
  return 0;
}

int32_t ReadNextTagInString(const String& s, int& Pos, std::span<const String> TagNames, String& Attributes,
                            String& Content) {
  internal::StringSource src{s, Pos < 1 ? 0 : size_t(Pos) - 1};
  const int32_t ix = internal::ReadNextTag(src, TagNames, Attributes, Content, false);
  // The min clamps an index that ran past the end, so Pos is at most the length plus 1.
  Pos = int(std::min(src.i, s.size()) + 1);
  return ix;
}

bool DetectNextTagInString(const String& s, int& Pos, int& TagIx, std::span<const String> TagNames,
                           String& Attributes, bool& IsEndTag) {
  Attributes.clear();
  IsEndTag = false;
  TagIx = -1;
  internal::StringSource src{s, Pos < 1 ? 0 : size_t(Pos) - 1};
  const String text = internal::ReadTagText(src);
  // Pos advances before the tag is checked, so even a failed read moves it past the text consumed.
  Pos = int(std::min(src.i, s.size()) + 1);
  if (text.empty() || text.back() != u'>') return false;
  internal::TagParts t = internal::SplitTag(text);
  IsEndTag = !t.name.empty() && t.name[0] == u'/';
  if (IsEndTag) t.name.erase(0, 1);
  TagIx = internal::TagIndex(t.name, TagNames);
  Attributes = std::move(t.attributes);
  return true;
}

}  // namespace quor
