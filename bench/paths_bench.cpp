// Creating many new files in one directory through TFileStream with Windows-form names (which
// are translated and, when missing, looked up case-insensitively) beside creating them with
// open(2) under their OS names. Two sizes show that the cost per file stays flat: the
// directory's listing is kept, not read again for every new name.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "quor/host/paths.hpp"
#include "quor/host/streams.hpp"

namespace {

using namespace quor;

// A fresh empty directory for one round of creations; removed when the program ends.
std::string FreshDir() {
  static const bool removal = std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / "quor-paths-bench", ec);
  }) == 0;
  (void)removal;
  const auto dir = std::filesystem::temp_directory_path() / "quor-paths-bench";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directory(dir);
  return dir.string();
}

void OursCreate(benchmark::State& state) {
  const int n = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    const String dir = PathFromOS(FreshDir()) + u"\\";
    state.ResumeTiming();
    for (int i = 0; i < n; ++i) TFileStream f(dir + u"File" + FromUtf8(std::to_string(i)) + u".DAT", fmCreate);
  }
  state.counters["per_file_us"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate |
                                                                    benchmark::Counter::kInvert);
}

void PeerCreate(benchmark::State& state) {
  const int n = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    const std::string dir = FreshDir() + "/";
    state.ResumeTiming();
    for (int i = 0; i < n; ++i) {
      const int fd = open((dir + "File" + std::to_string(i) + ".DAT").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      if (fd >= 0) close(fd);
    }
  }
  state.counters["per_file_us"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate |
                                                                    benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(OursCreate)->Name("ours/create 5000 new files")->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PeerCreate)->Name("peer/create 5000 new files")->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(OursCreate)->Name("ours/create 20000 new files")->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PeerCreate)->Name("peer/create 20000 new files")->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
