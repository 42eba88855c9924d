#include "quor/stringl/line_reading.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quor {
namespace {

// Every line of `text` read with `mode`, each followed by "|" when the end was reported.
std::string AllLines(const String& text, int mode) {
  std::string out;
  int pos = 1;
  bool end = false;
  for (int guard = 0; !end && guard < 100; ++guard) {
    out += ToUtf8(ReadLnString(text, pos, end, mode));
    out += end ? "|" : ",";
  }
  return out;
}

TEST(LineReading, EveryModeOnMixedLineEnds) {
  // "a" LF "b" CR "c" CR LF "d" LF CR "e"
  const String text = u"a\nb\rc\r\nd\n\re";
  struct Case { int mode; const char* want; };
  const Case cases[] = {
      {0, "a,bc,d,e|"},   // LF ends; CR dropped
      {1, "ab,c,d,e|"},   // CR ends; LF dropped
      {2, "a,b,c,,d,,e|"},  // either; CR LF and LF CR give an extra empty line
      {3, "abcd,e|"},     // only a CR right after an LF
      {4, "abc,de|"},     // only an LF right after a CR
      {7, "abcde|"},      // never
  };
  for (const Case& c : cases) EXPECT_EQ(AllLines(text, c.mode), c.want) << "mode " << c.mode;
}

TEST(LineReading, PositionAndEndFlag) {
  const String text = u"ab\r\ncd";
  int pos = 1;
  bool end = true;
  EXPECT_EQ(ReadLnString(text, pos, end, 4), u"ab");
  EXPECT_EQ(pos, 5);
  EXPECT_FALSE(end);
  EXPECT_EQ(ReadLnString(text, pos, end, 4), u"cd");
  EXPECT_TRUE(end);
  EXPECT_EQ(ReadLnString(text, pos, end, 4), u"");
  EXPECT_TRUE(end);

  pos = 1;
  EXPECT_EQ(ReadLnString(u"a\tb\x01\n", pos, end, 0), u"ab");  // control characters dropped
  EXPECT_FALSE(end);
  pos = -5;  // below 1 reads from the start
  EXPECT_EQ(ReadLnString(u"xy", pos, end, 0), u"xy");
  pos = 1;
  EXPECT_EQ(ReadLnString(u"", pos, end, 0), u"");
  EXPECT_TRUE(end);
}

TEST(LineReading, TextLineCoords) {
  const String text = u"ab\r\ncd\ne\rf";  // lines "ab", "cd", "e", "f"
  struct Case { int pos, line, col; };
  const Case cases[] = {
      {1, 1, 1}, {2, 1, 2}, {3, 1, 3}, {4, 1, 4},  // CR and LF belong to line 1
      {5, 2, 1}, {7, 2, 3}, {8, 3, 1}, {9, 3, 2},
      {10, 4, 1}, {11, 4, 2},  // one past the end
      {0, 0, 0}, {12, 0, 0},
  };
  for (const Case& c : cases) {
    int line = -1, col = -1;
    TextLineCoords(text, c.pos, line, col);
    EXPECT_EQ(line, c.line) << c.pos;
    EXPECT_EQ(col, c.col) << c.pos;
  }
  int line, col;
  TextLineCoords(u"a\r", 3, line, col);  // a final lone CR ends its line
  EXPECT_EQ(line, 2);
  EXPECT_EQ(col, 1);
}

}  // namespace
}  // namespace quor
