// `quor rle [-d] [--block N]`: run-length coding with TRLEncoder from standard input to
// standard output. Encoding writes the data and one closing triple (165, count, byte) whatever
// the block length; decoding reports input that ends inside a triple. The block length only
// sets how the output is taken out of the coder.
// The "Byte FIFO and run-length coder" demo section shows both on a few bytes.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli.hpp"
#include "quor/dstruct/fifo.hpp"
#include "quor/dstruct/rle_coder.hpp"
#include "quor/host/exceptions.hpp"

namespace quor::cli {
namespace {

constexpr size_t kReadBlock = 1 << 16;

// Up to kReadBlock bytes of standard input into `buf`; 0 at the end.
size_t ReadStdin(TBytes& buf, const std::string& what) {
  buf.resize(kReadBlock);
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, buf.data(), buf.size());
    if (n >= 0) return size_t(n);
    if (errno != EINTR) throw Failure{what, std::string("standard input: ") + std::strerror(errno)};
  }
}

void Write(const TBytes& block, int32_t n) { std::cout.write(reinterpret_cast<const char*>(block.data()), n); }

// Takes out every complete block; then, at the end, the rest.
void Drain(TRLEncoder& rle, TBytes& block) {
  while (rle.BytesReady() >= rle.BufLeng()) {
    rle.GetResult(block);
    Write(block, rle.BufLeng());
  }
}

void DrainRest(TRLEncoder& rle, TBytes& block) {
  while (const int32_t n = rle.Flush(block)) Write(block, n);
}

void RunRle(bool decode, int32_t block_length) {
  const std::string what = decode ? "rle -d" : "rle";
  TRLEncoder rle(nullptr);
  rle.SetBufLeng(block_length);
  TBytes in, block;
  int64_t total = 0;
  for (size_t got; (got = ReadStdin(in, what)) > 0;) {
    total += int64_t(got);
    if (decode) {
      for (size_t i = 0; i < got; ++i) {
        if (rle.Decode(in[i])) Drain(rle, block);
      }
    } else {
      rle.Encode(std::span<const uint8_t>(in.data(), got), int32_t(got));
      Drain(rle, block);
    }
    if (!std::cout) return;  // main reports the failed write
  }
  if (!decode) Write(block, rle.Finish(block));
  DrainRest(rle, block);
  if (decode && rle.DecodeState() != rlData) {
    std::cout.flush();
    throw Failure{what, "standard input: the data ends inside a run (after byte " + std::to_string(total) + ")"};
  }
}

void AddRle(CLI::App& app) {
  auto* cmd = app.add_subcommand("rle", "Run-length coding (lead-in byte 165) from standard input to standard output");
  auto decode = std::make_shared<bool>(false);
  auto block = std::make_shared<int32_t>(4096);
  cmd->add_flag("-d,--decode", *decode, "Decode instead of encode");
  cmd->add_option("--block", *block, "Block length of the coder (1..16777216; default 4096)")
      ->check(CLI::Range(1, 1 << 24));
  cmd->callback([decode, block] { RunRle(*decode, *block); });
}

QUOR_CLI_GROUP(AddRle, 62);

// ---- demo

std::string HexBytes(const TBytes& b, size_t n) {
  std::ostringstream s;
  for (size_t i = 0; i < n; ++i) s << (i ? " " : "") << std::hex << std::uppercase << std::setw(2) << std::setfill('0') << int(b[i]);
  return s.str();
}

void DemoRle(DemoContext& ctx) {
  TRLEncoder rle(nullptr);
  TBytes data = {'A', 'A', 'A', 'A', 'B'};
  data.insert(data.end(), 300, 7);
  TBytes coded, block;
  rle.Encode(data, int32_t(data.size()));
  for (int32_t n; (n = rle.Finish(block)) > 0;) {
    coded.insert(coded.end(), block.begin(), block.begin() + n);
    if (n < rle.BufLeng()) break;
  }
  ctx.out << "  RLE of 41 41 41 41 42 and 300 x 07 (" << data.size() << " bytes): " << HexBytes(coded, coded.size())
          << '\n';
  rle.Reset();
  TBytes back;
  for (uint8_t b : coded) rle.Decode(b);
  while (const int32_t n = rle.Flush(block)) back.insert(back.end(), block.begin(), block.begin() + n);
  ctx.out << "  decoded back: " << back.size() << " bytes, " << (back == data ? "equal" : "DIFFERENT") << '\n';

  TFifo fifo(nullptr);
  fifo.SetSize(4);
  for (uint8_t b : {1, 2, 3}) fifo.PutByte(b);
  const bool full = !fifo.PutByte(4);
  const bool dropped = fifo.ForceByte(4);
  const bool refused = !fifo.LoadBack(9);
  uint8_t first = 0;
  fifo.GetByte(first);
  fifo.LoadBack(first);
  std::string order;
  for (uint8_t b; fifo.GetByte(b);) order += ' ' + std::to_string(b);
  ctx.out << "  FIFO of size 4 after 1 2 3: full (" << (full ? "yes" : "no") << "); ForceByte 4 dropped the oldest ("
          << (dropped ? "yes" : "no") << "); LoadBack refused while full (" << (refused ? "yes" : "no")
          << "); taking one and loading it back, then reading:" << order << '\n';
}

QUOR_DEMO_SECTION("Byte FIFO and run-length coder", DemoRle, 62);

}  // namespace
}  // namespace quor::cli
