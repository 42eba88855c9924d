// The string counter and the associative array beside std::unordered_map: counting 1,000,000
// strings of which 50,000 are distinct (order of first appearance kept on both sides), and
// 1,000,000 case-insensitive lookups among 100,000 keys (the peer lower-cases each key too).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "quor/dstruct/assoc_array.hpp"
#include "quor/dstruct/string_accu.hpp"
#include "quor/host/numbers.hpp"

namespace {

using quor::String;

// One million lines built once from ids below 50,000 with a fixed seed, so at most 50,000 are
// distinct, and both counting benchmarks share them.
const std::vector<String>& Lines() {
  static const std::vector<String> lines = [] {
    std::mt19937 rng(11);
    std::vector<String> v;
    for (int i = 0; i < 1000000; ++i) v.push_back(u"entry " + quor::IntToStr(rng() % 50000) + u": some words here");
    return v;
  }();
  return lines;
}

void OursCount(benchmark::State& state) {
  for (auto _ : state) {
    // A fresh accumulator each iteration times every insertion from empty.
    quor::TStringAccu accu(nullptr);
    for (const String& s : Lines()) accu.Add(s);
    benchmark::DoNotOptimize(accu.Size());
  }
}

void PeerCount(benchmark::State& state) {
  for (auto _ : state) {
    std::unordered_map<String, int32_t> index;
    std::vector<String> order;
    std::vector<int32_t> counts;
    for (const String& s : Lines()) {
      // try_emplace stores the next slot number only on a first sighting; a repeat finds the
      // existing slot, so order holds first appearances and counts is indexed by slot.
      auto [it, fresh] = index.try_emplace(s, int32_t(order.size()));
      if (fresh) {
        order.push_back(s);
        counts.push_back(0);
      }
      ++counts[size_t(it->second)];
    }
    benchmark::DoNotOptimize(counts.size());
  }
}

std::vector<String> Keys() {
  std::vector<String> keys;
  // Multiplying by 7919 spreads the numbers; the largest, 99,999 × 7919 = 791,892,081, fits in
  // int, so all 100,000 keys stay distinct.
  for (int i = 0; i < 100000; ++i) keys.push_back(u"Parameter_" + quor::IntToStr(i * 7919));
  return keys;
}

void OursResolve(benchmark::State& state) {
  const std::vector<String> keys = Keys();
  quor::TAssocArray a(nullptr);
  for (size_t i = 0; i < keys.size(); ++i) a.Add(keys[i], int32_t(i));
  // The same seed on both sides starts both on the same sequence of keys.
  std::mt19937 rng(3);
  for (auto _ : state) {
    int64_t sum = 0;
    // Every key looked up was added above, so no lookup misses.
    for (int i = 0; i < 1000000; ++i) sum += a.ResolveAsInt(keys[rng() % keys.size()]);
    benchmark::DoNotOptimize(sum);
  }
}

void PeerResolve(benchmark::State& state) {
  const std::vector<String> keys = Keys();
  std::unordered_map<String, int32_t> map;
  // Keys differ only in their digits, so lower-casing merges none of them and the map holds
  // 100,000 entries.
  for (size_t i = 0; i < keys.size(); ++i) map[quor::LowerCase(keys[i])] = int32_t(i);
  std::mt19937 rng(3);
  for (auto _ : state) {
    int64_t sum = 0;
    for (int i = 0; i < 1000000; ++i) {
      const auto it = map.find(quor::LowerCase(keys[rng() % keys.size()]));
      // The end() case never happens here, since every looked-up key comes from keys.
      sum += it == map.end() ? 0 : it->second;
    }
    benchmark::DoNotOptimize(sum);
  }
}

}  // namespace

BENCHMARK(OursCount)->Name("ours/count 1M strings of 50k distinct")->Unit(benchmark::kMillisecond);
BENCHMARK(PeerCount)->Name("peer/count 1M strings of 50k distinct")->Unit(benchmark::kMillisecond);
BENCHMARK(OursResolve)->Name("ours/1M lookups among 100k keys")->Unit(benchmark::kMillisecond);
BENCHMARK(PeerResolve)->Name("peer/1M lookups among 100k keys")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
