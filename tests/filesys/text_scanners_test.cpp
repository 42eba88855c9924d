/*
 * Checks the two number scanners table by table. Each case gives the text, the 1-based start
 * position, the value expected and where the position must end after the call. The end position is
 * one past the last character taken, so both the result and how far each scanner advanced are
 * checked.
 */
#include "quor/filesys/text_scanners.hpp"

#include <gtest/gtest.h>

#include "quor/quorbase/univconst.hpp"

namespace quor {
namespace {

TEST(ScanDecimal, ReadsSignAndDigitsAndStopsOnTheRest) {
  // Positions are 1-based. For example, "  -17abc" read from 1 skips two spaces, takes -17 from
  // characters 3 to 5 and leaves pos at 6, on the 'a'. "- 5" takes only the sign and stops at 2.
  struct Case { const char16_t* text; int32_t start; int32_t want; int32_t end; };
  const Case cases[] = {
      {u"  -17abc", 1, -17, 6}, {u"abc", 1, 0, 1},       {u"", 1, 0, 1},        {u"+42", 1, 42, 4},
      {u"   ", 1, 0, 3},        {u"x 7", 2, 7, 4},       {u"- 5", 1, 0, 2},     {u"007x", 1, 7, 4},
      {u"4294967297", 1, 1, 11},  // no range check: wraps modulo 2^32
      {u"-2147483648", 1, INT32_MIN, 12},
  };
  for (const Case& c : cases) {
    int32_t pos = c.start;
    EXPECT_EQ(ScanDecimal(c.text, pos), c.want) << ToUtf8(c.text);
    EXPECT_EQ(pos, c.end) << ToUtf8(c.text);
  }
}

TEST(ScanFPNum, FollowsTheStateTable) {
  // exp allows an exponent, and sep chooses which decimal separators count. As the cases show, 3
  // accepts ',' and '.', 1 accepts only '.', and 0 accepts neither, so "3.25" with 0 gives 3 and
  // stops at 2. Exponents past the double range clamp to plus or minus uc_MaxDouble, or underflow
  // to 0.
  struct Case { const char16_t* text; bool exp; int32_t sep; double want; int32_t end; };
  const Case cases[] = {
      {u"3,5", true, 3, 3.5, 4},        {u"3.5", true, 3, 3.5, 4},     {u"1e3", true, 3, 1000, 4},
      {u"-", true, 3, 0, 2},            {u"", true, 3, 0, 1},          {u"  -2.25;", true, 1, -2.25, 8},
      {u" 3,25E2;", true, 3, 325, 8},   {u" 3,25E2;", false, 3, 3.25, 6},
      {u"3.25", true, 0, 3, 2},         {u"3,25", true, 1, 3, 2},      {u"5.", true, 1, 5, 3},
      {u"1E", true, 3, 0, 3},           {u"abc", true, 3, 0, 1},       {u".5", true, 1, 0.5, 3},
      {u"1e-2x", true, 3, 0.01, 5},     {u"1.5.2", true, 3, 0, 4},     {u"2\t", true, 3, 2, 2},
      {u"7 8", true, 3, 7, 2},          {u"+-1", true, 3, 0, 2},       {u"1e+", true, 3, 0, 4},
      {u"1e5E", true, 3, 1e5, 4},       {u"1e999", true, 3, double(uc_MaxDouble), 6},
      {u"-1e99999", true, 3, -double(uc_MaxDouble), 9},              {u"1e-99999", true, 3, 0, 9},
  };
  for (const Case& c : cases) {
    int32_t pos = 1;
    EXPECT_DOUBLE_EQ(ScanFPNum(c.text, pos, c.exp, c.sep), c.want) << ToUtf8(c.text) << " " << c.sep;
    EXPECT_EQ(pos, c.end) << ToUtf8(c.text);
  }
}

}  // namespace
}  // namespace quor
