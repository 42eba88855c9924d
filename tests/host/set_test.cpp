/*
 * Tests the Set template over an enumeration of 200 values, looking at membership next to the
 * edges between words, values outside the range, and union, intersection and difference.
 */
#include "quor/host/set.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace quor {
namespace {

// The uint16_t base lets the test form values such as 200 and 60000 beyond the set's range.
enum TWide : uint16_t { wFirst = 0, wMiddle = 64, wLast = 199 };
using TWideSet = Set<TWide, 200>;  // spans four 64-bit words

TEST(Set, IncludeExcludeContainsAcrossWords) {
  TWideSet s;
  EXPECT_TRUE(s.Empty());
  // Include returns the set, so calls chain. Including wLast twice still counts it once.
  s.Include(wFirst).Include(wMiddle).Include(wLast).Include(wLast);
  EXPECT_EQ(s.Count(), 3);
  for (TWide v : {wFirst, wMiddle, wLast}) EXPECT_TRUE(s.Contains(v)) << int(v);
  // 64 is the first bit of the second word, so its neighbours 63 and 65 sit in different words.
  EXPECT_FALSE(s.Contains(TWide(63)));
  EXPECT_FALSE(s.Contains(TWide(65)));
  s.Exclude(wMiddle).Exclude(wMiddle);
  EXPECT_FALSE(s.Contains(wMiddle));
  EXPECT_EQ(s, (TWideSet{wFirst, wLast}));
}

TEST(Set, ValuesOutsideTheRangeAreNeverMembers) {
  TWideSet s;
  // 200 is the first value outside the range.
  s.Include(TWide(200)).Include(TWide(60000));
  EXPECT_TRUE(s.Empty());
  EXPECT_FALSE(s.Contains(TWide(200)));
  s.Exclude(TWide(60000));  // ignored, no out-of-bounds write
  EXPECT_TRUE(s.Empty());
}

TEST(Set, UnionIntersectionDifference) {
  const TWideSet a = {wFirst, wMiddle};
  const TWideSet b = {wMiddle, wLast};
  EXPECT_EQ(a | b, (TWideSet{wFirst, wMiddle, wLast}));
  EXPECT_EQ(a & b, TWideSet{wMiddle});
  EXPECT_EQ(a - b, TWideSet{wFirst});
  EXPECT_EQ(a, (TWideSet{wMiddle, wFirst}));  // operands unchanged, order irrelevant
  EXPECT_NE(a, b);
  // The static_assert shows that construction, the operators and Count work at compile time.
  static_assert((Set<TWide, 200>{wLast} | Set<TWide, 200>{wFirst}).Count() == 2);
}

}  // namespace
}  // namespace quor
