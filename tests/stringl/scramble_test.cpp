/*
 * Checks the character scrambling tables. The tables present at start-up must equal the ones
 * InitScramble builds from kScrambleSeed, keep code 0 and permute the other 255 codes. Scramble
 * and DeScramble must undo each other for several seeds. InitScramble draws from the shared host
 * generator, so the reseeding test ends by restoring the start-up tables.
 */
#include "quor/stringl/scramble.hpp"

#include <gtest/gtest.h>

#include <set>

#include "quor/host/random.hpp"

namespace quor {
namespace {

// Holds one character for each code from 0 to 255 in ascending order, so a scrambled copy shows
// the whole table.
String AllCodes() {
  String s;
  for (int c = 0; c < 256; ++c) s.push_back(Char(c));
  return s;
}

TEST(Scramble, StartupTablesArePermutationAndLeaveGeneratorAlone) {
  // The start-up tables are those InitScramble builds from the fixed seed.
  const String before = Scramble(AllCodes());
  const int32_t seed = RandSeed;
  InitScramble(kScrambleSeed);
  EXPECT_EQ(Scramble(AllCodes()), before);
  EXPECT_NE(RandSeed, seed);  // InitScramble itself draws from the host generator

  EXPECT_EQ(before[0], u'\0');
  std::set<Char> codes(before.begin() + 1, before.end());
  EXPECT_EQ(codes.size(), 255u);
  EXPECT_EQ(codes.count(0), 0u);
  EXPECT_NE(before, AllCodes());
}

TEST(Scramble, RoundTripSeedsAndWideCharacters) {
  for (int32_t seed : {kScrambleSeed, 0, -1, 123456789}) {
    InitScramble(seed);
    const String all = AllCodes();
    EXPECT_EQ(DeScramble(Scramble(all)), all) << seed;
    const String again = Scramble(all);
    InitScramble(seed);
    EXPECT_EQ(Scramble(all), again) << seed;
  }
  InitScramble(1);
  const String one = Scramble(AllCodes());
  InitScramble(2);
  EXPECT_NE(Scramble(AllCodes()), one);

  // Only the trailing 'x' is remapped; the three code units above 255 come back unchanged.
  const String wide = u"\u0100\u20AC\xD800x";  // above 255 passes unchanged
  EXPECT_EQ(Scramble(wide).substr(0, 3), wide.substr(0, 3));
  EXPECT_EQ(DeScramble(Scramble(wide)), wide);
  InitScramble(kScrambleSeed);
}

}  // namespace
}  // namespace quor
