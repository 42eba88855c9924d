// Any pattern against any text: compile, match every non-empty match left to right, print
// the token listing to a memory stream. Input: a flag byte (bit 0 IgnoreCase, bit 1 UTF-8
// instead of one character per byte, bits 2..7 the first SearchStartPos), the pattern's
// length, the pattern, then the text. Match positions must lie in the text, and on small
// inputs the result must equal the plain model of the matching rules.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz_input.hpp"
#include "quor/host/streams.hpp"
#include "quor/stringl/grep.hpp"
#include "tests/stringl/grep_reference.hpp"

namespace {

// Small enough for the model, whose time grows with the text length to the power of the
// number of quantified tokens.
bool ModelFits(const quor::TGrep& g, size_t len) {
  int quantified = 0;
  for (int32_t k = 1; k <= g.NrOfRegExpTokens(); ++k) {
    const quor::TGrepTokenAct a = g.GetRegExpToken(k).Action;
    quantified += a == quor::taMult0 || a == quor::taMult1 || a == quor::taOpti;
  }
  return len <= 12 && quantified <= 4;
}

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// True when 1-based position `p` of `s` is the second half of a surrogate pair.
bool InsidePair(const quor::String& s, int32_t p) {
  return p > 1 && p <= int32_t(s.size()) && IsLow(s[size_t(p - 1)]) && IsHigh(s[size_t(p - 2)]);
}

bool HasSurrogates(const quor::String& s) {
  return std::any_of(s.begin(), s.end(), [](char16_t c) { return c >= 0xD800 && c <= 0xDFFF; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t flags = data[0];
  const size_t pattern_len = std::min<size_t>(data[1], size - 2);
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  const quor::String pattern = fuzz::Text(bytes.substr(0, pattern_len), flags & 2);
  const quor::String text = fuzz::Text(bytes.substr(pattern_len), flags & 2);

  quor::TGrep g(nullptr);
  g.SetStopOnError(false);
  g.SetIgnoreCase(flags & 1);
  g.SetRegExp(pattern);
  quor::TMemoryStream listing;
  g.PrintRegExp(&listing);

  const int32_t len = int32_t(text.size());
  int32_t from = flags >> 2;
  g.SetSearchStartPos(from);
  // The model takes every code unit as a character; the matcher takes a surrogate pair as one.
  const bool bmp = !HasSurrogates(text) && !HasSurrogates(pattern);
  for (int round = 0; round < 64; ++round) {
    const bool model = bmp && ModelFits(g, text.size());
    quor::test_support::GrepOutcome want;
    if (model) want = quor::test_support::GrepReference(g).Run(text);
    int32_t pos = 0;
    const bool found = g.MatchString(text, pos);
    FUZZ_CHECK(pos == g.MatchStartPos());
    if (model) FUZZ_CHECK(found == want.found && (!found || (pos == want.start && g.MatchEndPos() == want.end)));
    if (!found) break;
    const int32_t end = g.MatchEndPos();
    FUZZ_CHECK(pos >= 1 && pos <= len + 1 && end >= pos - 1 && end <= len);  // an empty match may follow the text
    // A match neither starts nor ends inside a surrogate pair.
    FUZZ_CHECK(!InsidePair(text, pos) && !(end >= pos && InsidePair(text, end + 1)));
    from = std::max(end, pos) + 1;
    g.SetSearchStartPos(from);
  }
  return 0;
}
