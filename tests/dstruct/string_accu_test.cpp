/*
 * Tests for TStringAccu, which counts strings case-sensitively and lists each distinct string
 * once, in order of its first Add. Elem and Count take 1-based indices. The second test checks it
 * against a std::map of counts and a vector of first appearances over 300000 adds.
 */
#include "quor/dstruct/string_accu.hpp"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "quor/host/numbers.hpp"

namespace quor {
namespace {

TEST(StringAccu, CountsInOrderOfFirstAppearance) {
  TStringAccu accu(nullptr);
  for (const char16_t* s : {u"a", u"b", u"a", u"A", u"", u"a"}) accu.Add(s);
  // The distinct strings are "a", "b", "A" and "", in that order.
  EXPECT_EQ(accu.Size(), 4);
  EXPECT_EQ(accu.Elem(1), u"a");
  EXPECT_EQ(accu.Count(1), 3);
  EXPECT_EQ(accu.Elem(3), u"A");  // case-sensitive
  EXPECT_EQ(accu.Elem(4), u"");
  EXPECT_EQ(accu.Count(4), 1);
  // Index 0 and indices past Size give an empty string and a count of 0.
  EXPECT_EQ(accu.Elem(0), u"");
  EXPECT_EQ(accu.Count(5), 0);
  accu.Clear();
  EXPECT_EQ(accu.Size(), 0);
  accu.Add(u"b");
  EXPECT_EQ(accu.Count(1), 1);
}

TEST(StringAccu, AgreesWithAMapOnManyStrings) {
  TStringAccu accu(nullptr);
  std::map<String, int32_t> counts;
  std::vector<String> order;
  std::mt19937 rng(9);
  for (int i = 0; i < 300000; ++i) {
    // Keys that differ only late, only in case, or in length.
    const uint32_t r = rng() % 60000;
    // r % 7 sets a prefix length, r gives the late-differing digits and r % 3 picks the case of
    // the last letter.
    const String s = String(r % 7, u'x') + IntToStr(r) + (r % 3 == 0 ? u"K" : u"k");
    accu.Add(s);
    if (counts[s]++ == 0) order.push_back(s);
  }
  ASSERT_EQ(accu.Size(), int32_t(order.size()));
  for (size_t i = 0; i < order.size(); ++i) {
    ASSERT_EQ(accu.Elem(int32_t(i + 1)), order[i]);
    ASSERT_EQ(accu.Count(int32_t(i + 1)), counts[order[i]]);
  }
}

}  // namespace
}  // namespace quor
