// Any text through the string toolbox's parsers: the three Tokenize forms, ExtractSubString,
// SplitString, ExtractWordFromString, ProcessHexChars, ConvertToTabs, DetectCSVDelimiter,
// NumberedPos and NumberedPosBw. Input: a flag byte (bit 0 UTF-8 instead of one character per
// byte, bit 1 IgnoreCase and trim, bit 2 colons, bit 3 PlusMinus, bits 4..5 the escape
// character), a position byte, a count byte, the delimiter's length (0..4), the delimiter,
// then the text. Results are checked against plain models of the documented rules.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_input.hpp"
#include "quor/stringl/string_tools.hpp"
#include "quor/stringl/tokenize.hpp"

namespace {

using quor::Char;
using quor::String;

Char FoldAscii(Char c) { return c >= u'a' && c <= u'z' ? Char(c - 32) : c; }

bool MatchAt(const String& s, size_t at, const String& sub, bool ignore_case) {
  if (at + sub.size() > s.size()) return false;
  for (size_t k = 0; k < sub.size(); ++k) {
    const Char a = s[at + k], b = sub[k];
    if (a != b && !(ignore_case && FoldAscii(a) == FoldAscii(b))) return false;
  }
  return true;
}

// Tokenize with an escape character, read straight from its rules.
std::vector<String> TokenizeModel(const String& s, const String& d, Char escape) {
  std::vector<String> tokens;
  String token;
  for (size_t i = 0; i < s.size();) {
    if (s[i] == escape && i + 1 < s.size()) {
      if (s[i + 1] == escape) {
        token += escape;
        i += 2;
        continue;
      }
      if (MatchAt(s, i + 1, d, false)) {
        token += d;
        i += 1 + d.size();
        continue;
      }
    }
    if (MatchAt(s, i, d, false) && tokens.size() + 1 < size_t(quor::kMaxTokens)) {
      tokens.push_back(token);
      token.clear();
      i += d.size();
      continue;
    }
    token += s[i++];
  }
  tokens.push_back(token);
  return tokens;
}

// The n-th non-overlapping occurrence at or after `start`, as NumberedPos documents it.
int NumberedPosModel(const String& sub, const String& s, int start, int n, bool ignore_case) {
  if (n <= 0 || sub.empty()) return 0;
  int found = 0;
  for (size_t i = size_t(std::max(start, 1)) - 1; i + sub.size() <= s.size();) {
    if (!MatchAt(s, i, sub, ignore_case)) {
      ++i;
      continue;
    }
    if (++found == n) return int(i) + 1;
    i += sub.size();
  }
  return 0;
}

void CheckTokenize(const String& s, const String& d, std::string_view bytes, std::string_view dbytes,
                   bool utf8, Char escape) {
  quor::TOpenStringArray tokens;
  const int count = quor::Tokenize(s, d, tokens);
  FUZZ_CHECK(count >= 1 && count <= quor::kMaxTokens && size_t(count) == tokens.size());
  // Joined with the delimiter, the tokens give the text back (the last one holds the rest).
  String joined = tokens[0];
  for (size_t k = 1; k < tokens.size(); ++k) joined += d + tokens[k];
  FUZZ_CHECK(joined == s);
  if (d.empty()) FUZZ_CHECK(count == 1);
  if (count < quor::kMaxTokens) {
    for (size_t k = 0; k + 1 < tokens.size(); ++k) FUZZ_CHECK(tokens[k].find(d) == String::npos);
  }

  // The byte form splits the bytes the same way.
  if (!utf8) {
    std::vector<std::string_view> views;
    FUZZ_CHECK(quor::Tokenize(bytes, dbytes, views) == count);
    for (size_t k = 0; k < views.size(); ++k) FUZZ_CHECK(fuzz::Text(views[k], false) == tokens[k]);
  }

  // Every field ExtractSubString gives is "" or the token of that number.
  for (int n = -1; n <= count && n < 64; ++n) {
    const String field = quor::ExtractSubString(s, n, d);
    if (n < 0 || n >= count) {
      FUZZ_CHECK(field.empty());
    } else if (count < quor::kMaxTokens) {
      FUZZ_CHECK(field.empty() || field == tokens[size_t(n)]);
    }
  }

  quor::TOpenStringArray escaped;
  const int ecount = quor::Tokenize(s, d, escape, escaped);
  FUZZ_CHECK(ecount >= 1 && ecount <= quor::kMaxTokens && size_t(ecount) == escaped.size());
  if (d.empty()) {
    FUZZ_CHECK(ecount == 1);
  } else if (d[0] == escape || s.find(escape) == String::npos) {
    FUZZ_CHECK(escaped == tokens);
  } else {
    FUZZ_CHECK(escaped == TokenizeModel(s, d, escape));
  }
}

void CheckSearches(const String& s, const String& d, int start, int n, bool ignore_case) {
  const int pos = quor::NumberedPos(d, s, start, n, ignore_case);
  FUZZ_CHECK(pos == NumberedPosModel(d, s, start, n, ignore_case));

  const int bw = quor::NumberedPosBw(d, s, start, n, ignore_case);
  if (bw != 0) {
    const int last = std::clamp(start, 1, std::max(int(s.size()), 1));
    FUZZ_CHECK(bw >= 1 && MatchAt(s, size_t(bw) - 1, d, ignore_case) && bw + int(d.size()) - 1 <= last);
  }
}

void CheckSplitAndWord(const String& s, const String& d, int position, bool trim) {
  String left, right;
  quor::SplitString(s, d, trim, left, right);
  const size_t at = d.empty() ? String::npos : s.find(d);
  if (at == String::npos) {
    FUZZ_CHECK(left.empty() && right.empty());
  } else if (!trim) {
    FUZZ_CHECK(left == s.substr(0, at) && right == s.substr(at + d.size()));
  }

  int first = -1, last = -1;
  const String word = quor::ExtractWordFromString(s, position, first, last);
  if (position < 1 || position > int(s.size())) {
    FUZZ_CHECK(word.empty() && first == 0 && last == 0);
  } else {
    FUZZ_CHECK(first >= 1 && first <= position && position <= last && last <= int(s.size()));
    FUZZ_CHECK(word == s.substr(size_t(first) - 1, size_t(last - first) + 1));
  }
}

void CheckRewrites(const String& s, bool colons, bool plus_minus) {
  FUZZ_CHECK(quor::ProcessHexChars(s).size() <= s.size());
  const String tabs = quor::ConvertToTabs(s, colons, plus_minus);
  FUZZ_CHECK(tabs.size() <= s.size() + size_t(std::count(s.begin(), s.end(), u':')));
  const quor::TCSVDelimiters csv = quor::DetectCSVDelimiter(s);
  FUZZ_CHECK(csv <= quor::csvTab);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t flags = in.Take<uint8_t>();
  const int position = int(in.Take<uint8_t>()) - 8;  // a few below 1 as well
  const int count = int(in.Take<uint8_t>() % 8) - 1;
  const std::string_view dbytes = in.Bytes(in.Take<uint8_t>() % 5);
  const std::string_view bytes = in.Rest();

  const bool utf8 = flags & 1, ignore_case = flags & 2;
  const String s = fuzz::Text(bytes, utf8);
  const String d = fuzz::Text(dbytes, utf8);
  static constexpr Char kEscapes[] = {u'\\', u'"', u'#', u','};
  const Char escape = kEscapes[(flags >> 4) & 3];

  CheckTokenize(s, d, bytes, dbytes, utf8, escape);
  CheckSearches(s, d, position, count, ignore_case);
  CheckSplitAndWord(s, d, position, ignore_case);
  CheckRewrites(s, flags & 4, flags & 8);
  return 0;
}
