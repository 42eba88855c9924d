// The process-wide pseudo-random generator: a 32-bit linear congruential generator whose state
// is the writable `RandSeed`. Every draw first advances the seed,
// RandSeed := RandSeed * 134775813 + 1 (mod 2^32), then scales the new seed as unsigned.
// No locking: callers on several threads must serialize.
//
//   RandSeed = 42;      // reproducible sequence
//   Random(6) + 1       // a die: 1..6
//   Random()            // a double in [0, 1)
//   Randomize();        // seed from the clock
#pragma once

#include <cstdint>

namespace quor {

// The generator's state; set it to repeat a sequence.
extern int32_t RandSeed;

// An integer in 0..n-1: (new seed * n) >> 32. n <= 0 gives 0 (the seed still advances).
int32_t Random(int32_t n);

// A double in [0, 1): the new seed / 2^32.
double Random();

// Seeds the generator from the real-time clock (nanosecond resolution).
void Randomize();

}  // namespace quor
