#include "quor/host/random.hpp"

#include <gtest/gtest.h>

namespace quor {
namespace {

// Saves RandSeed and restores it, so tests do not disturb each other's sequences.
class RandomTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = RandSeed; }
  void TearDown() override { RandSeed = saved_; }

 private:
  int32_t saved_ = 0;
};

// Seeds worked out independently: s := s * 134775813 + 1 (mod 2^32).
TEST_F(RandomTest, FirstValuesOfFixedSeeds) {
  struct Case { int32_t seed; uint32_t next[5]; int32_t draw100[5]; };
  const Case cases[] = {
      {0, {1u, 134775814u, 3698175007u, 870078620u, 1172187917u}, {0, 3, 86, 20, 27}},
      {42, {1365616851u, 3768653856u, 882243745u, 673767206u, 84669375u}, {31, 87, 20, 15, 1}},
      {-1, {4160191484u, 866343917u, 2231304098u, 567969323u, 3754609368u}, {96, 20, 51, 13, 87}},
  };
  for (const Case& c : cases) {
    RandSeed = c.seed;
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(Random(100), c.draw100[i]) << c.seed << " draw " << i;
      EXPECT_EQ(uint32_t(RandSeed), c.next[i]) << c.seed << " draw " << i;
    }
    RandSeed = c.seed;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Random(), c.next[i] / 4294967296.0) << c.seed;
  }
}

TEST_F(RandomTest, EdgesOfTheRange) {
  RandSeed = 1298181734;  // the next seed is 0xFFFFFFFF
  EXPECT_EQ(Random(1000), 999);
  RandSeed = 1298181734;
  const double top = Random();
  EXPECT_LT(top, 1.0);
  EXPECT_EQ(top, 4294967295.0 / 4294967296.0);
  RandSeed = 1298181734;
  EXPECT_EQ(Random(INT32_MAX), INT32_MAX - 1);
  for (int32_t n : {0, -5, INT32_MIN}) {
    RandSeed = 0;
    EXPECT_EQ(Random(n), 0) << n;
    EXPECT_EQ(RandSeed, 1) << n;  // the seed advanced all the same
  }
}

TEST_F(RandomTest, RandomizeSeedsFromTheClock) {
  RandSeed = 12345;
  Randomize();
  EXPECT_NE(RandSeed, 12345);
  const int32_t r = Random(6);
  EXPECT_GE(r, 0);
  EXPECT_LT(r, 6);
}

}  // namespace
}  // namespace quor
