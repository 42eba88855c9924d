/*
 * RandSeed is the only state. NextSeed advances it, and both Random overloads scale the same new
 * seed as unsigned.
 */
#include "quor/host/random.hpp"

#include <time.h>

namespace quor {

int32_t RandSeed = 0;

namespace {

// Advances the seed and returns it as unsigned.
uint32_t NextSeed() {
  const uint32_t next = uint32_t(RandSeed) * 134775813u + 1u;
  RandSeed = int32_t(next);
  return next;
}

}  // namespace

int32_t Random(int32_t n) {
  const uint32_t seed = NextSeed();
  // The high 32 bits of seed * n fall in 0..n-1. For example, seed 2^31 with n 6 gives 3.
  return n <= 0 ? 0 : int32_t((uint64_t(seed) * uint64_t(n)) >> 32);
}

double Random() { return double(NextSeed()) / 4294967296.0; }

void Randomize() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  const uint64_t ns = uint64_t(ts.tv_sec) * 1000000000u + uint64_t(ts.tv_nsec);
  RandSeed = int32_t(uint32_t(ns ^ (ns >> 32)));
}

}  // namespace quor
