/*
 * Checks that TBoolArray acts as a vector of plain bools. Its elements bind to bool&, its storage
 * converts to spans, and growth, insertion, erasure, copy and move follow std::vector.
 */
#include "quor/host/bool_vector.hpp"

#include <gtest/gtest.h>

#include "quor/quorbase/types.hpp"
#include "quor/stringl/formatting.hpp"

namespace quor {
namespace {

void SetFlag(bool& out) { out = true; }

// TBoolArray passes where spans of bool and bool& out parameters are expected.
TEST(BoolVector, WorksWithSpansAndBoolReferences) {
  TBoolArray b = {true, false, true};
  // CreateParList must give the same text for the array and for a span over its data.
  EXPECT_EQ(CreateParList(b, false, 0, true), CreateParList(std::span<const bool>(b.data(), 3), false, 0, true));
  SetFlag(b[1]);
  EXPECT_EQ(b, (TBoolArray{true, true, true}));
  const std::span<bool> view(b);
  view[0] = false;
  EXPECT_FALSE(b[0]);
}

TEST(BoolVector, GrowsInsertsAndErasesLikeAVector) {
  TBoolArray b(2, true);
  b.resize(5);
  EXPECT_EQ(b, (TBoolArray{true, true, false, false, false}));
  // Index 5 holds i = 0, which is true, and index 6 holds i = 1, which is false.
  for (int i = 0; i < 100; ++i) b.push_back(i % 3 == 0);  // across several reallocations
  EXPECT_EQ(b.size(), 105u);
  EXPECT_TRUE(b[5]);
  EXPECT_FALSE(b[6]);
  b.insert(b.begin() + 1, false);
  b.erase(b.begin() + 3, b.end());
  EXPECT_EQ(b, (TBoolArray{true, false, true}));
  TBoolArray copy = b;
  copy.back() = false;
  EXPECT_TRUE(b.back());
  TBoolArray moved = std::move(copy);
  EXPECT_EQ(moved.size(), 3u);
  EXPECT_THROW(moved.at(3), std::out_of_range);
  TBool2DArray grid(2, TBoolArray(3));
  grid[1][2] = true;
  EXPECT_TRUE(grid[1][2]);
}

}  // namespace
}  // namespace quor
