// The string grid against the obvious containers: the memory of 1,000,000 short cells beside
// std::vector<std::vector<std::string>> (bytes reported in the time column: 1 "ms" = 1 MB), and
// Sort of 1,000,000 rows on one column beside std::sort over the same lower-cased keys.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "quor/dstruct/string_grid.hpp"
#include "quor/host/random.hpp"

namespace {

using namespace quor;

constexpr int32_t kCols = 10;
constexpr int32_t kRows = 100000;  // kCols x kRows = 1,000,000 cells
constexpr int32_t kSortRows = 1000000;

// A text of 1 to 12 letters of both cases, from the host's seeded generator.
std::string RandomText() {
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string s(size_t(1 + Random(12)), ' ');
  for (char& ch : s) ch = letters[Random(52)];
  return s;
}

// Bytes of the heap in use (malloc's arena and its mapped chunks): what a container really
// costs, allocator overhead and unused capacity included.
size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// Reports `bytes` as the iteration time (1 MB shown as 1 ms) and as a counter.
void ReportBytes(benchmark::State& state, size_t bytes) {
  for (auto _ : state) state.SetIterationTime(double(bytes) / 1e9);
  state.counters["bytes"] = double(bytes);
}

void OursMemory(benchmark::State& state) {
  RandSeed = 1;
  const size_t before = HeapInUse();
  TStringArray grid(nullptr);
  grid.SetAllocRowsBy(kRows);
  grid.Resize(kCols, kRows);
  for (int32_t r = 1; r <= kRows; ++r) {
    for (int32_t c = 1; c <= kCols; ++c) grid.SetString(c, r, AnsiToString(RandomText()));
  }
  ReportBytes(state, HeapInUse() - before);
}

void PeerMemory(benchmark::State& state) {
  RandSeed = 1;
  const size_t before = HeapInUse();
  std::vector<std::vector<std::string>> grid(static_cast<size_t>(kRows), std::vector<std::string>(size_t(kCols)));
  for (auto& row : grid) {
    for (std::string& cell : row) cell = RandomText();
  }
  ReportBytes(state, HeapInUse() - before);
}

// One column of kSortRows random texts.
TStringArray& SortGrid() {
  static TStringArray* grid = [] {
    RandSeed = 2;
    auto* g = new TStringArray(nullptr);
    g->SetAllocRowsBy(kSortRows);
    g->Resize(1, kSortRows);
    for (int32_t r = 1; r <= kSortRows; ++r) g->SetString(1, r, AnsiToString(RandomText()));
    return g;
  }();
  return *grid;
}

void OursSort(benchmark::State& state) {
  TStringArray& grid = SortGrid();
  for (auto _ : state) {
    state.PauseTiming();
    grid.UnSort();
    state.ResumeTiming();
    grid.Sort(1, 0, true);
  }
}

void PeerSort(benchmark::State& state) {
  TStringArray& grid = SortGrid();
  std::vector<std::string> keys(static_cast<size_t>(kSortRows));
  for (int32_t r = 1; r <= kSortRows; ++r) {
    std::string s(grid.Elem(1, r).Ansi());
    for (char& ch : s) ch = (ch >= 'A' && ch <= 'Z') ? char(ch + 32) : ch;
    keys[size_t(r - 1)] = s;
  }
  std::vector<std::string> work;
  for (auto _ : state) {
    state.PauseTiming();
    work = keys;
    state.ResumeTiming();
    std::sort(work.begin(), work.end());
    benchmark::DoNotOptimize(work.data());
  }
}

}  // namespace

BENCHMARK(OursMemory)->Name("ours/memory of 1M cells (MB as ms)")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerMemory)->Name("peer/memory of 1M cells (MB as ms)")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(OursSort)->Name("ours/Sort 1M rows")->Unit(benchmark::kMillisecond);
BENCHMARK(PeerSort)->Name("peer/Sort 1M rows")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
