// The text-file utilities on one large file beside the coreutils and grep processes that do the
// same job: CountLinesInTextFile beside `wc -l`, ReadLastNLinesOfTextFile(10) beside
// `tail -n 10` (which reads only the end of the file, while the function must also count every
// line) and beside `cat FILE | tail -n 10` (which reads it all), and DetectStringInFile beside
// `grep -b -m1 -F` for a text near the end. The file has QUOR_TEXT_BENCH_MIB mebibytes
// (default 1024) of lines from 0 to 80 characters and lives in $TMPDIR (or /tmp); it is read
// once before timing so that both sides read from the page cache. All times are wall times.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "quor/filesys/text_file_utils.hpp"
#include "quor/host/paths.hpp"

namespace {

using namespace quor;

const std::string& TheFile() {
  static const std::string path = [] {
    const char* mib_env = std::getenv("QUOR_TEXT_BENCH_MIB");
    const size_t bytes = size_t(mib_env ? std::atoi(mib_env) : 1024) << 20;
    const char* tmp = std::getenv("TMPDIR");
    std::string p = std::string(tmp && *tmp ? tmp : "/tmp") + "/quor-text-bench-" + std::to_string(getpid());
    FILE* f = std::fopen(p.c_str(), "wb");
    std::mt19937 rng(1);
    std::string block;
    size_t written = 0;
    while (written < bytes) {
      block.clear();
      while (block.size() < (1 << 20)) {
        const size_t n = rng() % 81;
        for (size_t i = 0; i < n; ++i) block += char('a' + (rng() >> 7) % 26);
        block += '\n';
      }
      written += std::fwrite(block.data(), 1, block.size(), f);
    }
    std::fputs("the NEEDLE is here\nlast line\n", f);
    std::fclose(f);
    std::atexit([] { std::remove(TheFile().c_str()); });
    std::system(("cat '" + p + "' >/dev/null").c_str());
    return p;
  }();
  return path;
}

template <typename Fn>
void Timed(benchmark::State& state, Fn fn) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    fn();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

void Shell(benchmark::State& state, const std::string& command) {
  const std::string cmd = command + " >/dev/null";
  Timed(state, [&] {
    if (std::system(cmd.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
  });
}

void OursCount(benchmark::State& state) {
  const String name = PathFromOS(TheFile());
  Timed(state, [&] { benchmark::DoNotOptimize(CountLinesInTextFile(name, nullptr)); });
}
void PeerCount(benchmark::State& state) { Shell(state, "wc -l '" + TheFile() + "'"); }

void OursTail(benchmark::State& state) {
  const String name = PathFromOS(TheFile());
  Timed(state, [&] {
    int32_t n = 0;
    benchmark::DoNotOptimize(ReadLastNLinesOfTextFile(name, 10, n));
  });
}
void PeerTail(benchmark::State& state) { Shell(state, "tail -n 10 '" + TheFile() + "'"); }
void PeerTailPipe(benchmark::State& state) { Shell(state, "cat '" + TheFile() + "' | tail -n 10"); }

void OursDetect(benchmark::State& state) {
  const String name = PathFromOS(TheFile());
  Timed(state, [&] {
    if (DetectStringInFile(name, u"NEEDLE", false, INT32_MAX) == 0) state.SkipWithError("not found");
  });
}
void PeerDetect(benchmark::State& state) { Shell(state, "LC_ALL=C grep -b -m1 -F NEEDLE '" + TheFile() + "'"); }

BENCHMARK(OursCount)->Name("ours/count lines (wc -l)")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerCount)->Name("peer/count lines (wc -l)")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(OursTail)->Name("ours/last 10 lines (tail -n 10)")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerTail)->Name("peer/last 10 lines (tail -n 10)")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(OursTail)->Name("ours/last 10 lines (cat | tail -n 10)")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerTailPipe)->Name("peer/last 10 lines (cat | tail -n 10)")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(OursDetect)->Name("ours/detect string (grep -b -m1 -F)")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerDetect)->Name("peer/detect string (grep -b -m1 -F)")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
