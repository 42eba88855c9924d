// TGrep.MatchString on every line of a generated text, beside POSIX regexec and
// std::regex_search on the same lines; each reports where the match starts. The text is
// QUOR_GREP_BENCH_MB megabytes (default 50). The counter "matches" must agree across engines.
#include <benchmark/benchmark.h>
#include <regex.h>

#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "quor/stringl/grep.hpp"

namespace {

using namespace quor;

struct Corpus {
  std::string bytes;            // the lines, each followed by a NUL for regexec
  String text;                  // the same lines in UTF-16, without separators
  std::vector<uint32_t> start;  // line i is [start[i], start[i + 1] - 1) in bytes, and in text
                                // without the i NULs before it
};

// Lines of words, numbers and punctuation, some opening with "The", from a fixed generator.
const Corpus& TheCorpus() {
  static const Corpus corpus = [] {
    const char* const words[] = {"the", "sea", "ship", "whale", "captain", "harpoon", "deck", "ocean",
                                 "wind", "sail", "crew", "storm", "island", "mast", "anchor", "rope",
                                 "and", "of", "to", "a", "in", "was", "he", "that", "with", "for"};
    const char* env = std::getenv("QUOR_GREP_BENCH_MB");
    // A size that does not parse gives 0, so no line is made and start holds only its final 0.
    const size_t target = size_t(env != nullptr ? std::atof(env) * 1e6 : 50e6);
    Corpus c;
    uint32_t seed = 12345;
    // Linear congruential step; the top 32 bits of seed times n give a value in [0, n) without a
    // modulo.
    const auto next = [&seed](uint32_t n) {
      seed = seed * 134775813u + 1;
      return uint32_t((uint64_t(seed) * n) >> 32);
    };
    std::string line;
    while (c.bytes.size() < target) {
      line.clear();
      // About one line in eight starts with "The", the case the anchored pattern looks for.
      if (next(8) == 0) line = "The";
      // Words are appended until the line reaches 30 to 99 characters, so the last word can carry
      // it past len.
      const uint32_t len = 30 + next(70);
      while (line.size() < len) {
        if (!line.empty()) line += next(12) == 0 ? ", " : " ";
        if (next(25) == 0) {
          line += std::to_string(next(100000));
        } else {
          line += words[next(std::size(words))];
        }
      }
      // Each start is recorded before the line is appended; the push after the loop gives the last
      // line its end.
      c.start.push_back(uint32_t(c.bytes.size()));
      c.bytes += line;
      c.bytes += '\0';
    }
    c.start.push_back(uint32_t(c.bytes.size()));
    c.text.reserve(c.bytes.size());
    for (char b : c.bytes) {
      // Every byte is ASCII, so each widens to one UTF-16 unit and text offsets differ from byte
      // offsets only by the NULs skipped.
      if (b != '\0') c.text.push_back(Char(uint8_t(b)));
    }
    return c;
  }();
  return corpus;
}

// Every engine reports the UTF-16 text length, without NULs, as its bytes, so the rows compare.
void Finish(benchmark::State& state, int64_t matches) {
  state.counters["matches"] = double(matches);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(TheCorpus().text.size()));
}

void Ours(benchmark::State& state, const char* pattern) {
  const Corpus& c = TheCorpus();
  TGrep grep(nullptr);
  grep.SetRegExp(FromUtf8(pattern));
  int64_t matches = 0;
  for (auto _ : state) {
    matches = 0;
    const std::u16string_view text(c.text);
    for (size_t i = 0; i + 1 < c.start.size(); ++i) {
      // Subtracting i skips the NULs before line i; the length leaves out the line's own NUL.
      const size_t from = c.start[i] - i;
      int32_t pos = 0;
      if (grep.MatchString(text.substr(from, c.start[i + 1] - c.start[i] - 1), pos)) ++matches;
    }
  }
  Finish(state, matches);
}

void Regexec(benchmark::State& state, const char* pattern) {
  const Corpus& c = TheCorpus();
  regex_t re;
  if (regcomp(&re, pattern, REG_EXTENDED) != 0) {
    state.SkipWithError("regcomp failed");
    return;
  }
  int64_t matches = 0;
  for (auto _ : state) {
    matches = 0;
    for (size_t i = 0; i + 1 < c.start.size(); ++i) {
      regmatch_t m[1];
      // regexec stops at the NUL after each line, so it needs no length.
      if (regexec(&re, c.bytes.data() + c.start[i], 1, m, 0) == 0) ++matches;
    }
  }
  regfree(&re);
  Finish(state, matches);
}

void StdRegex(benchmark::State& state, const char* pattern) {
  const Corpus& c = TheCorpus();
  // std::regex uses its default syntax; the four patterns mean the same there as in extended
  // POSIX.
  const std::regex re(pattern);
  int64_t matches = 0;
  for (auto _ : state) {
    matches = 0;
    std::cmatch m;
    for (size_t i = 0; i + 1 < c.start.size(); ++i) {
      const char* line = c.bytes.data() + c.start[i];
      // The end pointer stops before the line's NUL.
      if (std::regex_search(line, line + (c.start[i + 1] - c.start[i] - 1), m, re)) ++matches;
    }
  }
  Finish(state, matches);
}

struct Pattern {
  const char* op;
  const char* text;
};

constexpr Pattern kPatterns[] = {
    {"word", "whale"},
    {"set_plus", "[0-9]+"},
    {"dot_star", "sea.*ship"},
    {"anchored", "^The"},
};

}  // namespace

int main(int argc, char** argv) {
  for (const Pattern& p : kPatterns) {
    const std::string op = p.op;
    // Ours is registered once per peer, so each peer row has its own ours row beside it.
    benchmark::RegisterBenchmark(("ours/" + op + " vs regexec").c_str(), Ours, p.text)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("peer/" + op + " vs regexec").c_str(), Regexec, p.text)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("ours/" + op + " vs std::regex").c_str(), Ours, p.text)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("peer/" + op + " vs std::regex").c_str(), StdRegex, p.text)->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  // An unknown flag ends the program with status 1 before any benchmark runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
