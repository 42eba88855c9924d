// Checksums and digests beside their usual peers, on one buffer of QUOR_BENCH_MIB MiB (default
// 256): CRC-32 beside zlib's crc32, CRC-16 beside the plain one-table-look-up-per-byte loop,
// SHA-1 of a memory stream beside OpenSSL's SHA-1.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <cstdlib>
#include <string>

#include "quor/dstruct/checksums.hpp"

namespace {

using namespace quor;

// Reads the buffer size in MiB from QUOR_BENCH_MIB, 256 when unset; text that is not a number
// parses as 0 and, like any value below 1, becomes 1.
std::size_t DataSize() {
  const char* env = std::getenv("QUOR_BENCH_MIB");
  const long mib = env != nullptr ? std::atol(env) : 256;
  // The upper clamp keeps the byte count below 2^31: 2047 << 20 is 2,146,435,072, so the int32_t
  // and uInt length casts in the benchmarks stay exact.
  return std::size_t(mib < 1 ? 1 : mib > 2047 ? 2047 : mib) << 20;
}

const TBytes& Data() {
  // Built once on first use and shared by all six benchmarks, so every row hashes the same bytes;
  // each shift-and-xor step of the 64-bit state yields one byte, taken from bits 32 to 39.
  static const TBytes data = [] {
    TBytes d(DataSize());
    uint64_t x = 0x9E3779B97F4A7C15u;
    for (auto& b : d) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      b = uint8_t(x >> 32);
    }
    return d;
  }();
  return data;
}

// Bytes processed is iterations times buffer size, so the rows compare as bytes per second.
void Done(benchmark::State& state) { state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Data().size())); }

void OursCrc32(benchmark::State& state) {
  const TBytes& d = Data();
  for (auto _ : state) benchmark::DoNotOptimize(CRC32ofBuffer(d, int32_t(d.size())));
  Done(state);
}

void PeerCrc32(benchmark::State& state) {
  const TBytes& d = Data();
  for (auto _ : state) benchmark::DoNotOptimize(crc32(0, d.data(), uInt(d.size())));
  Done(state);
}

void OursCrc16(benchmark::State& state) {
  const TBytes& d = Data();
  for (auto _ : state) benchmark::DoNotOptimize(CRC16ofBuffer(d, int32_t(d.size()), crcCCITT));
  Done(state);
}

// The textbook loop: one look-up in a 256-entry table per byte.
void PeerCrc16(benchmark::State& state) {
  // Entry i is i placed in the high byte and reduced bit by bit; for i = 1 the bit reaches 0x8000
  // after seven shifts, and the eighth gives 0x1021 once the uint16_t cast drops the bit pushed
  // past 16.
  static const auto table = [] {
    std::array<uint16_t, 256> t{};
    for (int i = 0; i < 256; ++i) {
      uint16_t r = uint16_t(i << 8);
      for (int bit = 0; bit < 8; ++bit) r = uint16_t((r & 0x8000) ? (r << 1) ^ 0x1021 : r << 1);
      t[i] = r;
    }
    return t;
  }();
  const TBytes& d = Data();
  for (auto _ : state) {
    uint16_t crc = 0xFFFF;
    // The running value's high byte, xored with the data byte, picks the entry, and the low byte
    // moves up to take its place.
    for (uint8_t b : d) crc = uint16_t(table[(crc >> 8) ^ b] ^ (crc << 8));
    benchmark::DoNotOptimize(crc);
  }
  Done(state);
}

void OursSha1Stream(benchmark::State& state) {
  const TBytes& d = Data();
  TMemoryStream s;
  s.WriteBuffer(d.data(), int32_t(d.size()));
  for (auto _ : state) {
    // The stream is filled once outside the timed loop; its position goes back to 0 before every
    // call, so each iteration starts from the first byte.
    s.SetPosition(0);
    benchmark::DoNotOptimize(SHA1FromStream(&s));
  }
  Done(state);
}

void PeerSha1Stream(benchmark::State& state) {
  const TBytes& d = Data();
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  for (auto _ : state) {
    EVP_Digest(d.data(), d.size(), md, &len, EVP_sha1(), nullptr);
    benchmark::DoNotOptimize(md);
  }
  Done(state);
}

const std::string kMiB = std::to_string(DataSize() >> 20) + " MiB";

BENCHMARK(OursCrc32)->Name("ours/CRC32ofBuffer " + kMiB)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerCrc32)->Name("peer/CRC32ofBuffer " + kMiB)->Unit(benchmark::kMillisecond);
BENCHMARK(OursCrc16)->Name("ours/CRC16ofBuffer " + kMiB)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerCrc16)->Name("peer/CRC16ofBuffer " + kMiB)->Unit(benchmark::kMillisecond);
BENCHMARK(OursSha1Stream)->Name("ours/SHA1FromStream " + kMiB)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerSha1Stream)->Name("peer/SHA1FromStream " + kMiB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
