// Text conversions of the host layer beside their usual C/C++ counterparts.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <clocale>
#include <cwctype>
#include <string>

#include "quor/host/strings.hpp"

namespace {

using namespace quor;

// Repeats a sentence of ASCII, accented Latin letters and the euro sign until there are at least n
// code units, then cuts to exactly n. Every character here is one UTF-16 unit, so the cut never
// splits a pair.
String SampleText(size_t n) {
  const String words = u"Gr\u00FC\u00DFe aus M\u00FCnchen, \u00E9t\u00E9 \u20AC 42 & mehr. ";
  String s;
  while (s.size() < n) s += words;
  s.resize(n);
  return s;
}

void OursToUtf8(benchmark::State& state) {
  const String s = SampleText(size_t(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ToUtf8(s));
  // Counts 2 bytes per UTF-16 input unit, matching the peer's figure.
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0) * 2);
}

void PeerToUtf8(benchmark::State& state) {
  const String s = SampleText(size_t(state.range(0)));
  iconv_t cd = iconv_open("UTF-8", "UTF-16LE");
  // Three bytes per unit is the most UTF-8 needs for a character outside the surrogate range.
  std::string out(s.size() * 3, '\0');
  for (auto _ : state) {
    char* in = reinterpret_cast<char*>(const_cast<Char*>(s.data()));
    // iconv advances the pointers and lowers the counts, so they must be reset on each iteration.
    size_t inleft = s.size() * 2, outleft = out.size();
    char* o = out.data();
    iconv(cd, &in, &inleft, &o, &outleft);
    benchmark::DoNotOptimize(o);
  }
  iconv_close(cd);
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0) * 2);
}

void OursUpperCase(benchmark::State& state) {
  const String s = SampleText(size_t(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(AnsiUpperCase(s));
}

void PeerUpperCase(benchmark::State& state) {
  // towupper follows LC_CTYPE, and a UTF-8 locale lets it map letters beyond ASCII.
  std::setlocale(LC_CTYPE, "C.UTF-8");
  const String s = SampleText(size_t(state.range(0)));
  for (auto _ : state) {
    String r(s);
    for (Char& c : r) c = Char(std::towupper(wint_t(c)));
    benchmark::DoNotOptimize(r);
  }
}

BENCHMARK(OursToUtf8)->Name("ours/ToUtf8")->Arg(1 << 16);
BENCHMARK(PeerToUtf8)->Name("peer/ToUtf8")->Arg(1 << 16);
BENCHMARK(OursUpperCase)->Name("ours/AnsiUpperCase")->Arg(1 << 16);
BENCHMARK(PeerUpperCase)->Name("peer/AnsiUpperCase")->Arg(1 << 16);

}  // namespace

BENCHMARK_MAIN();
