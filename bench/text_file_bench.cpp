// The text-file utilities on one large file beside the coreutils and grep processes that do the
// same job: CountLinesInTextFile beside `wc -l`, ReadLastNLinesOfTextFile(10) beside
// `tail -n 10` (which reads only the end of the file, while the function must also count every
// line) and beside `cat FILE | tail -n 10` (which reads it all), and DetectStringInFile beside
// `grep -b -m1 -F` for a text near the end. The file has QUOR_TEXT_BENCH_MIB mebibytes
// (default 1024) of lines from 0 to 80 characters and lives in $TMPDIR (or /tmp); it is read
// once before timing so that both sides read from the page cache. Each operation is timed twice:
// by wall time, and by CPU time (user and system: ours from the process clock, the peer's
// from the children's resource usage, which include the shell that starts them: about a
// millisecond), which a machine shared with other work distorts less.
// ReadTailOfTextFile, which reads from the end of the file and does not count, stands beside
// `tail -n 10` as well.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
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

// The file's name lives as long as the process (never destroyed), so that the exit handler
// that removes the file can still read it.
const std::string& TheFile() {
  static const std::string& path = *new std::string([] {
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
  }());
  return path;
}

// Seconds of CPU time (user and system) used so far by this process, or by its waited-for
// children.
double CpuSeconds(bool children) {
  if (children) {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
  }
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Times `fn` by wall time or by CPU time (of the children when `shell`).
template <typename Fn>
void Timed(benchmark::State& state, bool cpu, Fn fn, bool shell = false) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = CpuSeconds(shell);
    fn();
    state.SetIterationTime(cpu ? CpuSeconds(shell) - cpu_start
                               : std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

void Shell(benchmark::State& state, bool cpu, const std::string& command) {
  const std::string cmd = command + " >/dev/null";
  Timed(
      state, cpu, [&] {
        if (std::system(cmd.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
      },
      true);
}

void OursCount(benchmark::State& state, bool cpu) {
  const String name = PathFromOS(TheFile());
  Timed(state, cpu, [&] { benchmark::DoNotOptimize(CountLinesInTextFile(name, nullptr)); });
}
void PeerCount(benchmark::State& state, bool cpu) { Shell(state, cpu, "wc -l '" + TheFile() + "'"); }

void OursTail(benchmark::State& state, bool cpu) {
  const String name = PathFromOS(TheFile());
  Timed(state, cpu, [&] {
    int32_t n = 0;
    benchmark::DoNotOptimize(ReadLastNLinesOfTextFile(name, 10, n));
  });
}
void OursTailFromEnd(benchmark::State& state, bool cpu) {
  const String name = PathFromOS(TheFile());
  Timed(state, cpu, [&] { benchmark::DoNotOptimize(ReadTailOfTextFile(name, 10)); });
}
void PeerTail(benchmark::State& state, bool cpu) { Shell(state, cpu, "tail -n 10 '" + TheFile() + "'"); }
void PeerTailPipe(benchmark::State& state, bool cpu) { Shell(state, cpu, "cat '" + TheFile() + "' | tail -n 10"); }

void OursDetect(benchmark::State& state, bool cpu) {
  const String name = PathFromOS(TheFile());
  Timed(state, cpu, [&] {
    if (DetectStringInFile(name, u"NEEDLE", false, INT32_MAX) == 0) state.SkipWithError("not found");
  });
}
void PeerDetect(benchmark::State& state, bool cpu) { Shell(state, cpu, "LC_ALL=C grep -b -m1 -F NEEDLE '" + TheFile() + "'"); }

// Each operation by wall time, then by CPU time.
#define QUOR_TEXT_BENCH(fn, name)                                                                      \
  BENCHMARK_CAPTURE(fn, wall, false)->Name(name)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond); \
  BENCHMARK_CAPTURE(fn, cpu, true)->Name(name " cpu")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond)

QUOR_TEXT_BENCH(OursCount, "ours/count lines (wc -l)");
QUOR_TEXT_BENCH(PeerCount, "peer/count lines (wc -l)");
QUOR_TEXT_BENCH(OursTail, "ours/last 10 lines with count (tail -n 10)");
QUOR_TEXT_BENCH(PeerTail, "peer/last 10 lines with count (tail -n 10)");
QUOR_TEXT_BENCH(OursTail, "ours/last 10 lines with count (cat | tail -n 10)");
QUOR_TEXT_BENCH(PeerTailPipe, "peer/last 10 lines with count (cat | tail -n 10)");
QUOR_TEXT_BENCH(OursTailFromEnd, "ours/last 10 lines from the end (tail -n 10)");
QUOR_TEXT_BENCH(PeerTail, "peer/last 10 lines from the end (tail -n 10)");
QUOR_TEXT_BENCH(OursDetect, "ours/detect string (grep -b -m1 -F)");
QUOR_TEXT_BENCH(PeerDetect, "peer/detect string (grep -b -m1 -F)");

}  // namespace

BENCHMARK_MAIN();
