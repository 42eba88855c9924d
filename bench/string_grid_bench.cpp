// The string grid against the obvious containers: the memory of 1,000,000 short cells beside
// std::vector<std::vector<std::string>> (bytes reported in the time column: 1 "ms" = 1 MB), and
// Sort of 1,000,000 rows on one column beside std::sort over the same lower-cased keys.
#include <benchmark/benchmark.h>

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

// Heap bytes, counted by the peer's allocator.
size_t g_heap = 0;
template <typename T>
struct Counting {
  using value_type = T;
  Counting() = default;
  template <typename U>
  Counting(const Counting<U>&) {}  // NOLINT
  T* allocate(size_t n) {
    g_heap += n * sizeof(T);
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, size_t n) {
    g_heap -= n * sizeof(T);
    std::allocator<T>().deallocate(p, n);
  }
  friend bool operator==(const Counting&, const Counting&) { return true; }
};
using PeerString = std::basic_string<char, std::char_traits<char>, Counting<char>>;
using PeerRow = std::vector<PeerString, Counting<PeerString>>;
using PeerGrid = std::vector<PeerRow, Counting<PeerRow>>;

// Reports `bytes` as the iteration time (1 MB shown as 1 ms) and as a counter.
void ReportBytes(benchmark::State& state, size_t bytes) {
  for (auto _ : state) state.SetIterationTime(double(bytes) / 1e9);
  state.counters["bytes"] = double(bytes);
}

void OursMemory(benchmark::State& state) {
  RandSeed = 1;
  TStringArray grid(nullptr);
  grid.SetAllocRowsBy(kRows);
  grid.Resize(kCols, kRows);
  for (int32_t r = 1; r <= kRows; ++r) {
    for (int32_t c = 1; c <= kCols; ++c) grid.SetString(c, r, AnsiToString(RandomText()));
  }
  // The blocks with their table entries, the references (column 0 included), the view and the
  // row and column attributes.
  const size_t rows = size_t(kRows);
  const size_t bytes = size_t(grid.NumBuffers()) * (sizeof(TStringPool) + sizeof(void*) + sizeof(int32_t)) +
                       size_t(kCols + 1) * rows * sizeof(uint32_t) + rows * sizeof(int32_t) + rows + size_t(kCols);
  ReportBytes(state, bytes);
}

void PeerMemory(benchmark::State& state) {
  RandSeed = 1;
  g_heap = 0;
  size_t bytes = 0;
  {
    PeerGrid grid(static_cast<size_t>(kRows), PeerRow(static_cast<size_t>(kCols)));
    for (PeerRow& row : grid) {
      for (PeerString& cell : row) {
        const std::string t = RandomText();
        cell.assign(t.begin(), t.end());
      }
    }
    bytes = g_heap;
  }
  ReportBytes(state, bytes);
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
