// The string toolbox on texts of 1 Ki to 4 Mi characters, with the fitted complexity: every
// operation must come out O(N). Our side only (compare.sh lists operations with a peer).
#include <benchmark/benchmark.h>

#include <string>

#include "quor/stringl/string_tools.hpp"
#include "quor/stringl/tokenize.hpp"

namespace {

using namespace quor;

// `n` characters of `pattern` repeated.
String Repeated(std::u16string_view pattern, int64_t n) {
  String s;
  s.reserve(size_t(n));
  while (s.size() < size_t(n)) s.append(pattern);
  s.resize(size_t(n));
  return s;
}

// Runs `op` on a text of state.range(0) characters and reports the size for the fit.
template <typename Op>
void Measure(benchmark::State& state, std::u16string_view pattern, Op op) {
  const String text = Repeated(pattern, state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(op(text));
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0) * int64_t(sizeof(Char)));
}

void ReplaceMany(benchmark::State& state) {
  // A match every 4 characters, each replaced by a longer text.
  Measure(state, u"ab, ", [](const String& s) { return ReplaceStringInString(s, u"AB", u"xyz", true); });
}

void CountMany(benchmark::State& state) {
  Measure(state, u"abcAbc abd ", [](const String& s) { return CountStringInString(u"abc", s, false); });
}

void TokenizePlain(benchmark::State& state) {
  TOpenStringArray tokens;
  Measure(state, u"12.5,abc,,x;", [&tokens](const String& s) { return Tokenize(s, u",", tokens); });
}

void TokenizeEscaped(benchmark::State& state) {
  TOpenStringArray tokens;
  Measure(state, u"12\\,5,a\\\\bc,,x;",
          [&tokens](const String& s) { return Tokenize(s, u",", u'\\', tokens); });
}

void RemoveMulti(benchmark::State& state) {
  Measure(state, u"a  b    c d     ", [](const String& s) { return RemoveMultiChars(s, u' '); });
}

void HexChars(benchmark::State& state) {
  Measure(state, u"x\\#41y\\\\z\\q", [](const String& s) { return ProcessHexChars(s); });
}

#define QUOR_LINEAR(fn, name) \
  BENCHMARK(fn)->Name(name)->RangeMultiplier(4)->Range(1 << 10, 4 << 20)->Complexity(benchmark::oN)

QUOR_LINEAR(ReplaceMany, "ours/ReplaceStringInString");
QUOR_LINEAR(CountMany, "ours/CountStringInString");
QUOR_LINEAR(TokenizePlain, "ours/Tokenize");
QUOR_LINEAR(TokenizeEscaped, "ours/TokenizeEscaped");
QUOR_LINEAR(RemoveMulti, "ours/RemoveMultiChars");
QUOR_LINEAR(HexChars, "ours/ProcessHexChars");

}  // namespace

BENCHMARK_MAIN();
