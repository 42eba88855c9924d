// Buffered file I/O of the host layer beside the C and C++ standard libraries: line reading
// with TextFile against std::getline, and one-byte reads from TFileStream against fgetc.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "quor/host/streams.hpp"
#include "quor/host/text_file.hpp"

namespace {

using namespace quor;

// A file of 200,000 CR LF lines (about 8 MB), written once per run.
const std::string& SampleFile() {
  // Written once per run; every line ends in CR LF, the case both readers must handle.
  static const std::string path = [] {
    const std::string p = (std::filesystem::temp_directory_path() / "quor-io-bench.txt").string();
    std::ofstream out(p, std::ios::binary);
    for (int i = 0; i < 200000; ++i) out << "line " << i << ", some text of a typical length here\r\n";
    return p;
  }();
  return path;
}

void OursReadLn(benchmark::State& state) {
  const String name = FromUtf8(SampleFile());
  String line;
  for (auto _ : state) {
    // Opening and closing the file are inside the timed loop, as on the peer side.
    TextFile f;
    f.Assign(name);
    f.Reset();
    size_t total = 0;
    while (!f.Eof()) {
      f.ReadLn(line);
      total += line.size();
    }
    f.Close();
    benchmark::DoNotOptimize(total);
  }
}

void PeerReadLn(benchmark::State& state) {
  std::string line;
  for (auto _ : state) {
    std::ifstream in(SampleFile(), std::ios::binary);
    size_t total = 0;
    while (std::getline(in, line)) {
      // getline keeps the CR of each CR LF line; dropping it sums only the text before the line
      // end.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      total += line.size();
    }
    benchmark::DoNotOptimize(total);
  }
}

void OursByteReads(benchmark::State& state) {
  const String name = FromUtf8(SampleFile());
  for (auto _ : state) {
    TFileStream s(name, fmOpenRead);
    uint8_t b;
    size_t sum = 0;
    while (s.Read(&b, 1) == 1) sum += b;
    benchmark::DoNotOptimize(sum);
  }
}

void PeerByteReads(benchmark::State& state) {
  for (auto _ : state) {
    std::FILE* f = std::fopen(SampleFile().c_str(), "rb");
    size_t sum = 0;
    // fgetc returns each byte as an unsigned char value, so EOF ends the loop only at the file's
    // end.
    for (int c; (c = std::fgetc(f)) != EOF;) sum += unsigned(c);
    std::fclose(f);
    benchmark::DoNotOptimize(sum);
  }
}

// Peer rows share the operation names of ours and differ only in the prefix, so each pair lines
// up.
BENCHMARK(OursReadLn)->Name("ours/TextFile.ReadLn 200k lines")->Unit(benchmark::kMillisecond);
BENCHMARK(PeerReadLn)->Name("peer/TextFile.ReadLn 200k lines")->Unit(benchmark::kMillisecond);
BENCHMARK(OursByteReads)->Name("ours/TFileStream 1-byte Read")->Unit(benchmark::kMillisecond);
BENCHMARK(PeerByteReads)->Name("peer/TFileStream 1-byte Read")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
