// Line and number reading on streams beside the C++ standard library: ReadLnStream over a
// 100 MB file (TFileStream) and over the same bytes in a TMemoryStream against std::getline
// on an std::ifstream; ScanStreamDecimal and ScanStreamFPNum against operator>> on an
// std::istringstream, and over a file (TFileStream) against operator>> on an std::ifstream.
// Throughput counters (bytes/s) show the 200 MB/s floor.
// Like with like: both line loops read every line into one string they keep (ours a String
// through the ReadLnStream overload that fills the caller's String, the peer an std::string
// through std::getline), so neither allocates per line; both sum the line lengths. Ours also
// widens each byte to a UTF-16 character, which the peer does not.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "quor/host/streams.hpp"
#include "quor/streams/stream_io.hpp"

namespace {

using namespace quor;

// The data files, in the temporary directory; removed when the program ends.
constexpr const char* kFileNames[] = {"quor-readln-bench.txt", "quor-decimal-bench.txt", "quor-fpnum-bench.txt"};

std::string TempFile(int k) {
  static const bool removal = std::atexit([] {
    for (const char* name : kFileNames) std::remove((std::filesystem::temp_directory_path() / name).c_str());
  }) == 0;
  (void)removal;
  return (std::filesystem::temp_directory_path() / kFileNames[k]).string();
}

// 100 MB of LF lines of varied length (about 60 bytes on average), written once per run.
const std::string& SampleFile() {
  static const std::string path = [] {
    const std::string p = TempFile(0);
    std::ofstream out(p, std::ios::binary);
    std::string line;
    uint32_t r = 12345;
    for (int64_t written = 0; written < 100'000'000;) {
      r = r * 1103515245u + 12345u;
      line.assign(20 + (r >> 16) % 80, 'a' + char((r >> 8) % 26));
      line += '\n';
      out << line;
      written += int64_t(line.size());
    }
    return p;
  }();
  return path;
}

int64_t FileSize() { return int64_t(std::filesystem::file_size(SampleFile())); }

void CountLines(TStream* s) {
  s->SetPosition(0);
  bool eos = false;
  size_t total = 0;
  String line;
  while (!eos) {
    ReadLnStream(s, eos, 0, line);
    total += line.size();
  }
  benchmark::DoNotOptimize(total);
}

void OursReadLnFile(benchmark::State& state) {
  const String name = FromUtf8(SampleFile());
  for (auto _ : state) {
    TFileStream s(name, fmOpenRead);
    CountLines(&s);
  }
  state.SetBytesProcessed(state.iterations() * FileSize());
}

void OursReadLnMemory(benchmark::State& state) {
  TMemoryStream m;
  m.LoadFromFile(FromUtf8(SampleFile()));
  for (auto _ : state) CountLines(&m);
  state.SetBytesProcessed(state.iterations() * FileSize());
}

void PeerReadLn(benchmark::State& state) {
  std::string line;
  for (auto _ : state) {
    std::ifstream in(SampleFile(), std::ios::binary);
    size_t total = 0;
    while (std::getline(in, line)) total += line.size();
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(state.iterations() * FileSize());
}

// 1,000,000 numbers separated by blanks and line ends.
const std::string& Numbers(bool fp) {
  static std::string text[2];
  std::string& t = text[fp];
  if (t.empty()) {
    uint32_t r = 7;
    for (int i = 0; i < 1'000'000; ++i) {
      r = r * 1103515245u + 12345u;
      t += fp ? std::to_string(int(r >> 20) - 2048) + "." + std::to_string((r >> 4) % 1000) + "e" +
                    std::to_string(int(r % 7) - 3)
              : std::to_string(int32_t(r) / 16);
      t += i % 10 == 9 ? '\n' : ' ';
    }
  }
  return t;
}

// The numbers text in a file of its own, written once per run.
const std::string& NumbersFile(bool fp) {
  static std::string path[2];
  std::string& p = path[fp];
  if (p.empty()) {
    p = TempFile(fp ? 2 : 1);
    std::ofstream(p, std::ios::binary) << Numbers(fp);
  }
  return p;
}

template <bool kFp>
void ScanAll(TStream* s) {
  long double sum = 0;
  for (int i = 0; i < 1'000'000; ++i) sum += kFp ? ScanStreamFPNum(s, true, 1) : ScanStreamDecimal(s);
  benchmark::DoNotOptimize(sum);
}

template <bool kFp>
void OursScan(benchmark::State& state) {
  const std::string& t = Numbers(kFp);
  TMemoryStream m;
  m.WriteBuffer(t.data(), int32_t(t.size()));
  for (auto _ : state) {
    m.SetPosition(0);
    ScanAll<kFp>(&m);
  }
  state.SetBytesProcessed(state.iterations() * int64_t(t.size()));
}

template <bool kFp>
void OursScanFile(benchmark::State& state) {
  const String name = FromUtf8(NumbersFile(kFp));
  for (auto _ : state) {
    TFileStream s(name, fmOpenRead);
    ScanAll<kFp>(&s);
  }
  state.SetBytesProcessed(state.iterations() * int64_t(Numbers(kFp).size()));
}

template <bool kFp, typename In>
void PeerScanAll(In& in) {
  long double sum = 0;
  for (int i = 0; i < 1'000'000; ++i) {
    if (kFp) {
      double v;
      in >> v;
      sum += v;
    } else {
      int32_t v;
      in >> v;
      sum += v;
    }
  }
  benchmark::DoNotOptimize(sum);
}

template <bool kFp>
void PeerScan(benchmark::State& state) {
  const std::string& t = Numbers(kFp);
  for (auto _ : state) {
    std::istringstream in(t);
    PeerScanAll<kFp>(in);
  }
  state.SetBytesProcessed(state.iterations() * int64_t(t.size()));
}

template <bool kFp>
void PeerScanFile(benchmark::State& state) {
  for (auto _ : state) {
    std::ifstream in(NumbersFile(kFp), std::ios::binary);
    PeerScanAll<kFp>(in);
  }
  state.SetBytesProcessed(state.iterations() * int64_t(Numbers(kFp).size()));
}

BENCHMARK(OursReadLnFile)->Name("ours/ReadLnStream 100 MB file")->Unit(benchmark::kMillisecond);
BENCHMARK(PeerReadLn)->Name("peer/ReadLnStream 100 MB file")->Unit(benchmark::kMillisecond);
BENCHMARK(OursReadLnMemory)->Name("ours/ReadLnStream 100 MB memory")->Unit(benchmark::kMillisecond);
BENCHMARK(PeerReadLn)->Name("peer/ReadLnStream 100 MB memory")->Unit(benchmark::kMillisecond);
BENCHMARK(OursScan<false>)->Name("ours/ScanStreamDecimal 1M")->Unit(benchmark::kMillisecond);
BENCHMARK(PeerScan<false>)->Name("peer/ScanStreamDecimal 1M")->Unit(benchmark::kMillisecond);
BENCHMARK(OursScan<true>)->Name("ours/ScanStreamFPNum 1M")->Unit(benchmark::kMillisecond);
BENCHMARK(PeerScan<true>)->Name("peer/ScanStreamFPNum 1M")->Unit(benchmark::kMillisecond);
BENCHMARK(OursScanFile<false>)->Name("ours/ScanStreamDecimal 1M file")->Unit(benchmark::kMillisecond);
BENCHMARK(PeerScanFile<false>)->Name("peer/ScanStreamDecimal 1M file")->Unit(benchmark::kMillisecond);
BENCHMARK(OursScanFile<true>)->Name("ours/ScanStreamFPNum 1M file")->Unit(benchmark::kMillisecond);
BENCHMARK(PeerScanFile<true>)->Name("peer/ScanStreamFPNum 1M file")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
