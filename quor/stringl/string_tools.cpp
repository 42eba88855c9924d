/*
 * Implements the string toolbox: trimming, padding, character-class tests, counting, searching and
 * rewriting of 16-bit texts. Fixed-pattern searches go through internal::TextSearch, and Position
 * turns its 0-based results into 1-based positions, with 0 meaning none. CharTable turns a
 * character-set text into a table for codes 0..255, expanding its "//" words first. The
 * process-wide WordSeps set decides what CountWords treats as separators. Most rewrites are built
 * on FilterMap and MapChars, which keep or map one character at a time.
 */
#include "quor/stringl/string_tools.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "quor/host/numbers.hpp"
#include "quor/quorbase/tables.hpp"
#include "quor/stringl/internal/text_search.hpp"

namespace quor {
namespace {

using internal::TextSearch;

constexpr Char kBlank = u' ';

using namespace std::string_view_literals;

// Code 0 first: the literal needs its length from the `sv` suffix.
constexpr std::u16string_view kInitialWordSeps = u"\0\n\r \"#%'()*+,-./:;<=>[\\]{}"sv;

std::bitset<256> InitialWordSeps() {
  std::bitset<256> set;
  for (Char c : kInitialWordSeps) set.set(c);
  return set;
}

bool IsControl(Char c) { return c < 32; }

// A membership table for codes 0..255, built from a set text with its "//" words expanded.
class CharTable {
 public:
  // At each index a "//" word, if one starts there, marks its whole range; otherwise the character
  // itself is marked when it is below 256. For example, "x//dig" marks 'x' and '0'..'9'.
  explicit CharTable(std::u16string_view set) {
    struct Word {
      std::u16string_view name;
      Char lo, hi;
    };
    static constexpr Word kWords[] = {
        {u"//dig", u'0', u'9'}, {u"//lc", u'a', u'z'},    {u"//uc", u'A', u'Z'},
        {u"//31dwn", 0, 31},    {u"//128up", 128, 255},
    };
    // One scan is enough: no expansion contains "/", and none begins a new word with what
    // precedes it, so repeated expansion and this scan mark the same characters.
    for (size_t i = 0; i < set.size();) {
      const Word* word = nullptr;
      for (const Word& w : kWords) {
        if (set.substr(i, w.name.size()) == w.name) word = &w;
      }
      if (word != nullptr) {
        for (int c = word->lo; c <= word->hi; ++c) bits_.set(size_t(c));
        i += word->name.size();
      } else {
        if (set[i] < 256) bits_.set(set[i]);
        ++i;
      }
    }
  }
  // Codes above 255 are never members.
  bool Contains(Char c) const { return c < 256 && bits_[c]; }

 private:
  std::bitset<256> bits_;
};

// The characters of `s` that `keep` accepts, each passed through `map`.
template <typename Keep, typename Map>
String FilterMap(const String& s, Keep keep, Map map) {
  String r;
  r.reserve(s.size());
  for (Char c : s) {
    if (keep(c)) r.push_back(map(c));
  }
  return r;
}

template <typename Map>
String MapChars(const String& s, Map map) {
  return FilterMap(s, [](Char) { return true; }, map);
}

// The characters kept by ReduceStringToFN83CompliantChars.
constexpr auto kFN83Chars = [] {
  std::array<bool, 128> keep{};
  // Keeps the letters and digits below 128 plus the listed punctuation;
  // ReduceStringToFN83CompliantChars turns everything else into '_'.
  for (int c = 0; c < 128; ++c) keep[size_t(c)] = IsDigitLetter(Char(c));
  for (char c : std::string_view("!#$%&'()-.@^_`{}~")) keep[size_t(c)] = true;
  return keep;
}();

// The index of the first non-blank at or after `i` (the size when none).
size_t SkipBlanks(std::u16string_view s, size_t i) {
  while (i < s.size() && s[i] == kBlank) ++i;
  return i;
}

int Position(size_t index) { return index == TextSearch::npos ? 0 : int(index + 1); }

template <typename Eq>
int IndexWhere(const String& s, std::span<const String> arr, Eq eq) {
  for (size_t i = 0; i < arr.size(); ++i) {
    if (eq(s, arr[i])) return int(i + 1);
  }
  return 0;
}

}  // namespace

// Process-wide and writable; CountWords reads it on every call, so a change applies from the next
// count on.
std::bitset<256> WordSeps = InitialWordSeps();

// ---- Trimming, padding and ensuring.

String StripLTBlanks(const String& s) {
  // Only U+0020 is trimmed, not tabs; a text made only of blanks gives "".
  const size_t first = s.find_first_not_of(kBlank);
  if (first == String::npos) return String();
  return s.substr(first, s.find_last_not_of(kBlank) - first + 1);
}

String StripLeadingBlanks(const String& s) {
  const size_t first = s.find_first_not_of(kBlank);
  // Unlike StripLTBlanks, a text made only of blanks keeps one blank, so "   " gives " ".
  if (first == String::npos) return s.empty() ? String() : String(1, kBlank);
  return s.substr(first);
}

String StripTrailingBlanks(const String& s) { return StripTrailingChars(kBlank, s); }

String StripLeadingChars(Char c, const String& s) {
  const size_t first = s.find_first_not_of(c);
  return first == String::npos ? String() : s.substr(first);
}

String StripTrailingChars(Char c, const String& s) {
  const size_t last = s.find_last_not_of(c);
  // When every character equals c, the first one is kept: "xxx" gives "x", and "" stays "".
  return s.substr(0, last == String::npos ? std::min<size_t>(s.size(), 1) : last + 1);
}

String EnsureTrailingBkSlash(const String& s) { return EnsureTrailingChar(u'\\', s); }

String EnsureTrailingChar(Char c, const String& s) {
  // An empty text stays empty instead of becoming c.
  return (s.empty() || s.back() == c) ? s : s + c;
}

String EnsureLeadingChar(Char c, const String& s) {
  return (s.empty() || s.front() == c) ? s : c + s;
}

String AbbrevString(const String& s, int n) {
  if (n >= 0 && s.size() <= size_t(n)) return s;
  // A longer text keeps n - 2 characters plus "..", so "abcdef" with n 4 gives "ab..". An n below
  // 2 gives just "..", and a negative n always abbreviates.
  return s.substr(0, size_t(std::max(n - 2, 0))) + u"..";
}

String ReverseString(const String& s) {
  String r(s.rbegin(), s.rend());
  // Put each surrogate pair, now low-high, back into high-low order.
  for (size_t i = 0; i + 1 < r.size(); ++i) {
    if (r[i] >= 0xDC00 && r[i] <= 0xDFFF && r[i + 1] >= 0xD800 && r[i + 1] <= 0xDBFF) {
      std::swap(r[i], r[i + 1]);
      // Skip the second unit so that it cannot pair again with the unit after it.
      ++i;
    }
  }
  return r;
}

// ---- Character classes and whole-text tests.

bool IsAllHex(const String& s) { return std::all_of(s.begin(), s.end(), IsHexChar); }

bool IsAllDec(const String& s) { return std::all_of(s.begin(), s.end(), IsDigit); }

bool TestAllChar(const String& s, Char c) {
  // False for "", so only non-empty texts made entirely of c pass.
  return !s.empty() && s.find_first_not_of(c) == String::npos;
}

bool StringContains(const String& s, const String& set) {
  const CharTable table(set);
  return std::any_of(s.begin(), s.end(), [&](Char c) { return table.Contains(c); });
}

bool StringContainsOtherThan(const String& s, const String& set) {
  const CharTable table(set);
  return std::any_of(s.begin(), s.end(), [&](Char c) { return !table.Contains(c); });
}

// True when the longest run of A-Z is at least two and exceeds the count of lower-case letters and
// digits. "USA" passes (3 against 0), while "ABcde" fails (2 against 3).
bool IsAbbreviation(const String& s) {
  size_t run = 0, longest = 0, small = 0;
  for (Char c : s) {
    if (c >= u'A' && c <= u'Z') {
      longest = std::max(longest, ++run);
      continue;
    }
    run = 0;
    if ((c >= u'a' && c <= u'z') || IsDigit(c)) ++small;
  }
  return longest >= 2 && longest > small;
}

bool EqualAnsiStrings(const String& a, const String& b) { return AnsiSameText(a, b); }

// ---- Counting and searching.

int CountCharInString(Char c, const String& s, bool CaseSensitive) {
  if (CaseSensitive) return int(std::count(s.begin(), s.end(), c));
  const Char up = UpCase(c);
  return int(std::count_if(s.begin(), s.end(), [up](Char x) { return UpCase(x) == up; }));
}

int CountStringInString(const String& sub, const String& s, bool CaseSensitive) {
  // Counts non-overlapping occurrences: "aa" in "aaaa" counts 2, and an empty sub counts 0.
  return int(TextSearch(sub, !CaseSensitive).Count(s));
}

int CountControlChars(const String& s) { return int(std::count_if(s.begin(), s.end(), IsControl)); }

int CountWords(const String& s) {
  int words = 0;
  size_t run = 0;
  for (Char c : s) {
    // Codes above 255 always belong to a word.
    if (c > 255 || !WordSeps[c]) {
      ++run;
      continue;
    }
    // Only a run of two or more characters that a separator ends is counted, so "ab c " gives 1.
    if (run >= 2) ++words;
    run = 0;
  }
  return words;
}

int NumberedPos(const String& sub, const String& s, int start, int n, bool IgnoreCase) {
  if (n <= 0) return 0;
  // A start below 1 counts as 1. The result is the n-th non-overlapping match from there, so "a"
  // in "banana" with n 2 gives 4.
  const size_t from = size_t(std::max(start, 1) - 1);
  return Position(TextSearch(sub, IgnoreCase).FindNth(s, from, uint64_t(n)));
}

int NumberedPosBw(const String& sub, const String& s, int start, int n, bool IgnoreCase) {
  if (n <= 0 || s.empty()) return 0;
  // The clamped start serves as the exclusive end, so a match must end at or before it; "an" in
  // "banana" from 6 with n 1 gives 4.
  const size_t end = size_t(std::clamp<int64_t>(start, 1, int64_t(s.size())));
  return Position(TextSearch(sub, IgnoreCase, true).FindNthBack(s, end, uint64_t(n)));
}

int PosLast(const String& sub, const String& s) {
  const TextSearch search(sub, false);
  size_t last = TextSearch::npos;
  // Steps past each match, so the result is the last match of a left-to-right non-overlapping
  // scan: "aa" in "aaa" gives 1.
  for (size_t p = search.Find(s, 0); p != TextSearch::npos; p = search.Find(s, p + sub.size())) last = p;
  return Position(last);
}

int StringIx(const String& s, std::span<const String> arr) {
  return IndexWhere(s, arr, [](const String& a, const String& b) { return a == b; });
}

int StringIx(const String& s, std::initializer_list<String> arr) {
  return StringIx(s, std::span<const String>(arr.begin(), arr.size()));
}

int StringIx(const String& s, bool CaseSensitive, std::span<const String> arr) {
  if (CaseSensitive) return StringIx(s, arr);
  return IndexWhere(s, arr, [](const String& a, const String& b) { return SameText(a, b); });
}

int StringIx(const String& s, bool CaseSensitive, std::initializer_list<String> arr) {
  return StringIx(s, CaseSensitive, std::span<const String>(arr.begin(), arr.size()));
}

int FindFirstNonBlank(const String& s) { return Position(s.find_first_not_of(kBlank)); }

int FindFirstDigit(const String& s) {
  const auto it = std::find_if(s.begin(), s.end(), IsDigit);
  return it == s.end() ? 0 : int(it - s.begin()) + 1;
}

TCSVDelimiters DetectCSVDelimiter(const String& s) {
  std::array<size_t, csvTab + 1> counts{};
  for (Char c : s) {
    for (int d = csvUnknown; d <= csvTab; ++d) {
      if (c == CSVDELIMITERS[d]) ++counts[size_t(d)];
    }
  }
  // max_element keeps the first of equal maxima, so ties go to the lower value; all zero
  // gives csvUnknown, the first.
  return TCSVDelimiters(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

// ---- Replacing and removing.

String ReplaceCharInString(const String& s, Char OldChar, Char NewChar) {
  return MapChars(s, [=](Char c) { return c == OldChar ? NewChar : c; });
}

String ReplaceStringInString(const String& s, const String& OldStr, const String& NewStr,
                             bool IgnoreCase) {
  const TextSearch search(OldStr, IgnoreCase);
  // An empty OldStr never matches, so s comes back unchanged, as it does when there is no match at
  // all.
  size_t p = search.Find(s, 0);
  if (p == TextSearch::npos) return s;
  String r;
  r.reserve(s.size());
  size_t done = 0;
  // The scan resumes behind each replaced match, so replacements never overlap and NewStr is never
  // searched.
  for (; p != TextSearch::npos; p = search.Find(s, done)) {
    r.append(s, done, p - done);
    r += NewStr;
    done = p + OldStr.size();
  }
  r.append(s, done);
  return r;
}

String RemoveCharInString(const String& s, Char c) {
  return FilterMap(s, [c](Char x) { return x != c; }, [](Char x) { return x; });
}

String RemoveMultiChars(const String& s, Char c) {
  String r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // A c is kept only when it does not follow another c, so each run shrinks to one: "a,,b" with
    // ',' gives "a,b".
    if (s[i] != c || i == 0 || s[i - 1] != c) r.push_back(s[i]);
  }
  return r;
}

String RemoveControlChars(const String& s) {
  return FilterMap(s, [](Char c) { return !IsControl(c); }, [](Char c) { return c; });
}

String ReplaceControlChars(const String& s, Char c) {
  return MapChars(s, [c](Char x) { return IsControl(x) ? c : x; });
}

String ReduceStringToAZ09(const String& s) {
  return MapChars(s, [](Char c) { return IsDigitLetter(c) ? c : u'_'; });
}

String ReduceStringToFN83CompliantChars(const String& s) {
  // Codes 128 and above always become '_'.
  return MapChars(s, [](Char c) { return c < 128 && kFN83Chars[c] ? c : u'_'; });
}

String ConvertToTabs(const String& s, bool colons, bool PlusMinus) {
  String a, b;
  a.reserve(s.size());
  // 1. Runs of two or more blanks become one tab.
  for (size_t i = 0; i < s.size();) {
    // A single blank is copied unchanged; only runs of two or more blanks become a tab.
    const size_t end = SkipBlanks(s, i);
    if (end - i >= 2) {
      a.push_back(u'\t');
      i = end;
    } else {
      a.push_back(s[i++]);
    }
  }
  // 2. ":" and the blanks behind it become ":" and a tab.
  if (colons) {
    b.reserve(a.size());
    for (size_t i = 0; i < a.size();) {
      b.push_back(a[i]);
      // Only a colon directly followed by a blank changes. Step 1 has already turned longer blank
      // runs into tabs, so this mostly meets a single blank.
      if (a[i++] == u':' && i < a.size() && a[i] == kBlank) {
        b.push_back(u'\t');
        i = SkipBlanks(a, i);
      }
    }
    a.swap(b);
  }
  // 3. " +/-" and the blanks behind it become a tab and "+/-".
  if (PlusMinus) {
    static constexpr std::u16string_view kPm = u" +/-";
    b.clear();
    b.reserve(a.size());
    for (size_t i = 0; i < a.size();) {
      // The window must start with a blank, so a "+/-" at the very start of the text stays as it
      // is.
      if (std::u16string_view(a).substr(i, kPm.size()) == kPm) {
        b += u"\t+/-";
        i = SkipBlanks(a, i + kPm.size());
      } else {
        b.push_back(a[i++]);
      }
    }
    a.swap(b);
  }
  return a;
}

String ProcessHexChars(const String& s) {
  String r;
  r.reserve(s.size());
  const size_t n = s.size();
  for (size_t i = 0; i < n;) {
    // A backslash in the last position is copied as it is.
    if (s[i] == u'\\' && i + 1 < n) {
      if (s[i + 1] == u'\\') {
        r.push_back(u'\\');
        i += 2;
        continue;
      }
      // Needs two more characters after the "#", and all four are consumed even when they are not
      // hex digits: "\#4G" gives code 4, and "\#zz" gives code 0.
      if (s[i + 1] == u'#' && i + 3 < n) {
        // The value of the leading hex digits of the two characters (0 when none).
        int v = 0;
        for (size_t k = i + 2; k < i + 4 && IsHexChar(s[k]); ++k) v = v * 16 + HexDigitValue(s[k]);
        r.push_back(Char(v));
        i += 4;
        continue;
      }
    }
    r.push_back(s[i++]);
  }
  return r;
}

String ExpandDiphthongs(const String& s) {
  String r;
  r.reserve(s.size() + s.size() / 4);
  for (size_t i = 0; i < s.size(); ++i) {
    const Char c = s[i];
    switch (c) {
      case u'\u00E4': r += u"ae"; break;
      case u'\u00F6': r += u"oe"; break;
      case u'\u00FC': r += u"ue"; break;
      case u'\u00DF': r += u"ss"; break;
      case u'\u00B5': r += u'u'; break;
      case u'\u00C4':
      case u'\u00D6':
      case u'\u00DC': {
        const Char base = c == u'\u00C4' ? u'A' : c == u'\u00D6' ? u'O' : u'U';
        // A capital umlaut becomes "Ae" before a lower-case ASCII letter and "AE" otherwise, so
        // "ÄRGER" gives "AERGER" and "Äpfel" gives "Aepfel".
        const bool lower_next = i + 1 < s.size() && s[i + 1] >= u'a' && s[i + 1] <= u'z';
        r.push_back(base);
        r.push_back(lower_next ? u'e' : u'E');
        break;
      }
      default: r.push_back(c);
    }
  }
  return r;
}

String CapitalizeString(const String& s) {
  bool word_start = true;
  return MapChars(s, [&word_start](Char c) {
    // Letters and all codes above 127 are word characters. Any other character starts a new word,
    // except a digit, which leaves the next letter unchanged: "x-y 3d" gives "X-Y 3d".
    if (IsLetter(c) || c > 127) {
      if (word_start) c = UpCase(c);
      word_start = false;
    } else {
      word_start = !IsDigit(c);
    }
    return c;
  });
}

String ChangeCase(const String& s) {
  return MapChars(s, [](Char c) {
    // A character that AnsiUpCase changes becomes upper case; every other one goes through
    // AnsiLowCase, which swaps the case.
    const Char up = AnsiUpCase(c);
    return up == c ? AnsiLowCase(c) : up;
  });
}

}  // namespace quor
