#include "quor/stringl/tokenize.hpp"

#include <string_view>
#include <utility>

#include "quor/stringl/internal/text_search.hpp"
#include "quor/stringl/string_tools.hpp"

namespace quor {
namespace {

using internal::TextSearch;
constexpr size_t npos = TextSearch::npos;

bool IsWordSep(Char c) { return c < 256 && WordSeps[c]; }

// The 0-based position of the first occurrence of `sub` (case-sensitive), npos when absent or
// empty.
size_t FindFirst(const String& s, const String& sub) { return TextSearch(sub, false).Find(s, 0); }

String Trimmed(String s, bool trim) { return trim ? StripLTBlanks(s) : s; }

}  // namespace

String ExtractAfterTrigger(const String& s, const String& trigger, bool trim) {
  const size_t p = FindFirst(s, trigger);
  return p == npos ? String() : Trimmed(s.substr(p + trigger.size()), trim);
}

String ExtractBeforeTrigger(const String& s, const String& trigger, bool trim) {
  const size_t p = FindFirst(s, trigger);
  return p == npos ? String() : Trimmed(s.substr(0, p), trim);
}

void SplitString(const String& s, const String& delimiter, bool trim, String& Left, String& Right) {
  // Built aside first: `s` may be one of the outputs.
  String left, right;
  const size_t p = FindFirst(s, delimiter);
  if (p != npos) {
    left = Trimmed(s.substr(0, p), trim);
    right = Trimmed(s.substr(p + delimiter.size()), trim);
  }
  Left = std::move(left);
  Right = std::move(right);
}

String ExtractWordFromString(const String& s, int position) {
  int first = 0, last = 0;
  return ExtractWordFromString(s, position, first, last);
}

String ExtractWordFromString(const String& s, int position, int& first, int& last) {
  first = last = 0;
  if (position < 1 || size_t(position) > s.size()) return String();
  const size_t at = size_t(position) - 1;
  size_t b = at, e = at;
  if (!IsWordSep(s[at])) {
    while (b > 0 && !IsWordSep(s[b - 1])) --b;
    while (e + 1 < s.size() && !IsWordSep(s[e + 1])) ++e;
  }
  first = int(b) + 1;
  last = int(e) + 1;
  return s.substr(b, e - b + 1);
}

String ExtractSubString(const String& s, int n, const String& delimiter) {
  if (n < 0 || s.empty()) return String();
  if (delimiter.empty()) return n == 0 ? s : String();
  const TextSearch search(delimiter, false);
  size_t cur = 0;
  for (int k = 0; k < n; ++k) {
    const size_t p = search.Find(s, cur);
    if (p == npos) return String();
    cur = p + delimiter.size();
  }
  if (cur >= s.size()) return String();
  if (AnsiSameText(std::u16string_view(s).substr(cur, delimiter.size()), delimiter)) return String();
  const size_t end = search.Find(s, cur + 1);
  return s.substr(cur, end == npos ? npos : end - cur);
}

namespace {

// The token bounds of Tokenize: put(k, from, count) for token k (count npos: the rest of the
// text); `find(from)` is the next delimiter at or after `from`, npos when none is left.
// Returns the number of tokens.
template <typename Find, typename Put>
size_t SplitTokens(size_t delimiter_size, Find find, Put put) {
  size_t n = 0, cur = 0;
  for (size_t p = delimiter_size == 0 ? npos : find(0); p != npos && n + 1 < size_t(kMaxTokens); p = find(cur)) {
    put(n++, cur, p - cur);
    cur = p + delimiter_size;
  }
  put(n++, cur, npos);
  return n;
}

}  // namespace

int Tokenize(const String& s, const String& delimiter, TOpenStringArray& tokens) {
  // Tokens already in the array are overwritten in place, so that a caller who reuses the
  // array for many lines keeps their buffers instead of allocating each token anew.
  auto put = [&](size_t k, size_t from, size_t count) {
    if (k < tokens.size()) {
      tokens[k].assign(s, from, count);
    } else {
      tokens.emplace_back(s, from, count);
    }
  };
  size_t n;
  if (delimiter.size() == 1) {
    // The usual case, one character: a plain scan, no searcher to build for every line.
    n = SplitTokens(1, [&](size_t from) { return s.find(delimiter[0], from); }, put);
  } else {
    const TextSearch search(delimiter, false);
    n = SplitTokens(delimiter.size(), [&](size_t from) { return search.Find(s, from); }, put);
  }
  tokens.resize(n);
  return int(n);
}

int Tokenize(std::string_view s, std::string_view delimiter, std::vector<std::string_view>& tokens) {
  tokens.clear();
  auto put = [&](size_t, size_t from, size_t count) { tokens.push_back(s.substr(from, count)); };
  if (delimiter.size() == 1) return int(SplitTokens(1, [&](size_t from) { return s.find(delimiter[0], from); }, put));
  return int(SplitTokens(delimiter.size(), [&](size_t from) { return s.find(delimiter, from); }, put));
}

int Tokenize(const String& s, const String& delimiter, Char escape, TOpenStringArray& tokens) {
  if (!delimiter.empty() && delimiter[0] == escape) return Tokenize(s, delimiter, tokens);
  tokens.clear();
  // One left-to-right pass: an escape pair is taken as a unit, so an escaped delimiter never
  // splits and a doubled escape in front of a delimiter does not hide it.
  std::vector<bool> delim_at;
  TextSearch(delimiter, false).MarkStarts(s, delim_at);
  const size_t n = s.size(), m = delimiter.size();
  String token;
  for (size_t i = 0; i < n;) {
    if (s[i] == escape && i + 1 < n) {
      if (s[i + 1] == escape) {
        token.push_back(escape);
        i += 2;
        continue;
      }
      if (delim_at[i + 1]) {
        token += delimiter;
        i += 1 + m;
        continue;
      }
    }
    if (delim_at[i] && tokens.size() + 1 < size_t(kMaxTokens)) {
      tokens.push_back(token);
      token.clear();
      i += m;
      continue;
    }
    token.push_back(s[i++]);
  }
  tokens.push_back(std::move(token));
  return int(tokens.size());
}

}  // namespace quor
