// A reversible character substitution for 8-bit text: codes 1..255 go through a random
// permutation (built from a seed on the host generator), 0 stays 0.
//
//   String hidden = Scramble(u"secret");   // 6 characters, none of them readable
//   DeScramble(hidden)                     // u"secret"
//   InitScramble(1234);                    // new tables for the whole process
//
// The tables are built once at start-up from the seed kScrambleSeed, so Scramble and
// DeScramble work without any call; InitScramble replaces them for every user in the
// process. Characters above 255 pass both directions unchanged. InitScramble must not run
// while another thread scrambles, descrambles or draws random numbers.
#pragma once

#include <cstdint>

#include "quor/host/strings.hpp"

namespace quor {

// The seed of the tables built at start-up.
inline constexpr int32_t kScrambleSeed = 4711;

// Sets RandSeed to `Seed` and rebuilds both tables from the host generator: for each code
// 1..255 in turn, Random(255) + 1 is drawn until it gives a code not taken yet.
void InitScramble(int32_t Seed);

// Every character with a code 0..255 replaced by its code in the encoding table.
String Scramble(const String& s);

// The inverse of Scramble: DeScramble(Scramble(s)) == s for every text.
String DeScramble(const String& s);

}  // namespace quor
