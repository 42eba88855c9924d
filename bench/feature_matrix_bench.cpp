// The feature matrix's text file beside Python's csv module: loading and saving 100,000
// objects x 20 features (integers, numbers, tri-states and short texts) against csv.reader and
// csv.writer on the same values as CSV. Python runs as a child process that times only its own
// reading or writing (interpreter start-up excluded) and reports the seconds; those rows are
// manually timed. Without python3 the peer rows are skipped.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "quor/dstruct/feature_matrix.hpp"
#include "quor/host/numbers.hpp"
#include "quor/host/random.hpp"

namespace {

using namespace quor;

constexpr int32_t kFeats = 20;
constexpr int32_t kObjs = 100000;

struct Files {
  std::string dir, matrix, csv, out_matrix, out_csv;
  ~Files() {
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
};

// The data set, written once per run both as a matrix file and as CSV.
const Files& Sample() {
  static const Files files = [] {
    Files f;
    f.dir = (std::filesystem::temp_directory_path() / "quor-featmat-bench").string();
    std::filesystem::create_directories(f.dir);
    f.matrix = f.dir + "/data.fmx";
    f.csv = f.dir + "/data.csv";
    f.out_matrix = f.dir + "/out.fmx";
    f.out_csv = f.dir + "/out.csv";
    RandSeed = 17;
    TFeatureMatrix m(nullptr);
    m.Resize(kFeats, kObjs);
    const TFeatKind kinds[4] = {fkInteger, fkDouble, fkTriState, fkString};
    for (int32_t c = 1; c <= kFeats; ++c) m.SetFeatType(c, c, kinds[(c - 1) % 4]);
    m.GenerateFeatNames(u"feature<%D-2%>", 0, 0, 1, 1);
    std::ofstream csv(f.csv, std::ios::binary);
    for (int32_t c = 1; c <= kFeats; ++c) csv << (c > 1 ? "," : "") << ToUtf8(m.FeatProps(c)->FeatName());
    csv << "\r\n";
    for (int32_t o = 1; o <= kObjs; ++o) {
      for (int32_t c = 1; c <= kFeats; ++c) {
        String v;
        switch (kinds[(c - 1) % 4]) {
          case fkInteger: v = IntToStr(int64_t(Random(2000000)) - 1000000); break;
          case fkDouble: v = FloatToStr(Random() * 1000.0); break;
          case fkTriState: v = Random(2) ? u"true" : u"false"; break;
          default: v = u"item" + IntToStr(Random(100000)); break;
        }
        m.SetFeatValStr(c, o, v);
        csv << (c > 1 ? "," : "") << ToUtf8(v);
      }
      csv << "\r\n";
    }
    m.Save(OSName{f.matrix});
    return f;
  }();
  return files;
}

void OursLoad(benchmark::State& state) {
  const Files& f = Sample();
  for (auto _ : state) {
    TFeatureMatrix m(nullptr);
    if (m.Load(OSName{f.matrix}) != 0 || m.NObjects() != kObjs) state.SkipWithError("load failed");
  }
}

void OursSave(benchmark::State& state) {
  const Files& f = Sample();
  TFeatureMatrix m(nullptr);
  m.Load(OSName{f.matrix});
  for (auto _ : state) m.Save(OSName{f.out_matrix});
}

// Runs Python's csv module on the sample CSV: "read" times csv.reader into a list of rows,
// "write" times csv.writer writing those rows to a file.
void PeerPython(benchmark::State& state, const char* op) {
  const Files& f = Sample();
  const std::string script =
      "import csv, sys, time\n"
      "rows = None\n"
      "t = time.perf_counter()\n"
      "with open(sys.argv[2], newline='') as fh: rows = list(csv.reader(fh))\n"
      "if sys.argv[1] == 'write':\n"
      "    t = time.perf_counter()\n"
      "    with open(sys.argv[3], 'w', newline='') as fh: csv.writer(fh).writerows(rows)\n"
      "print(time.perf_counter() - t)\n";
  const std::string py = f.dir + "/peer.py";
  std::ofstream(py, std::ios::binary) << script;
  const std::string cmd = "python3 '" + py + "' " + op + " '" + f.csv + "' '" + f.out_csv + "' 2>/dev/null";
  for (auto _ : state) {
    FILE* p = popen(cmd.c_str(), "r");
    double seconds = -1;
    if (p == nullptr || std::fscanf(p, "%lf", &seconds) != 1) seconds = -1;
    if (p != nullptr) pclose(p);
    if (seconds < 0) {
      state.SkipWithError("python3 did not run");
      break;
    }
    state.SetIterationTime(seconds);
  }
}

void PeerRead(benchmark::State& state) { PeerPython(state, "read"); }
void PeerWrite(benchmark::State& state) { PeerPython(state, "write"); }

}  // namespace

BENCHMARK(OursLoad)->Name("ours/featmat load 100k x 20")->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerRead)->Name("peer/featmat load 100k x 20")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(OursSave)->Name("ours/featmat save 100k x 20")->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerWrite)->Name("peer/featmat save 100k x 20")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
