#include "quor/dstruct/nearest_value.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "quor/host/exceptions.hpp"

namespace quor {
namespace {

TEST(NearestValue, Doubles) {
  struct Case {
    double x;
    std::vector<double> values;
    int32_t want;
  };
  const Case cases[] = {
      {2.0, {}, -1},
      {2.0, {1.0, 3.0}, 0},               // a tie: the lower index
      {2.0, {5.0, 1.0, 3.0, 2.1}, 3},     // unsorted, whole array scanned
      {-7.5, {-7.5, -7.5}, 0},
      {0.0, {NAN, 4.0}, 1},               // NaN is never nearer
      {-DBL_MAX, {DBL_MAX}, -1},          // an infinite distance is no candidate
  };
  for (const Case& c : cases) EXPECT_EQ(IndexOfNearestArrayValue(c.x, c.values), c.want) << c.x;
}

TEST(NearestValue, Integers) {
  const std::vector<int32_t> v = {40, 7, 12, 8};
  EXPECT_EQ(IndexOfNearestArrayValue(10, v), 2);  // 12 and 8 tie at 2: index 2 comes first
  EXPECT_EQ(IndexOfNearestArrayValue(10, std::vector<int32_t>{}), -1);
  EXPECT_EQ(IndexOfNearestArrayValue(0, std::vector<int32_t>{INT32_MAX, -INT32_MAX}), 0);
}

TEST(NearestValue, IntegerDifferenceOutsideThe32BitRangeRaises) {
  struct Case {
    int32_t x, value;
  };
  for (const Case& c : {Case{INT32_MIN, 1}, Case{0, INT32_MIN}, Case{-1, INT32_MAX}, Case{INT32_MAX, -1}}) {
    EXPECT_THROW(IndexOfNearestArrayValue(c.x, std::vector<int32_t>{c.value}), EIntOverflow) << c.x << " " << c.value;
  }
}

}  // namespace
}  // namespace quor
