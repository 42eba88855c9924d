/*
 * Checks the String conversions: Windows-1252 to and from UTF-16, UTF-8 both ways with U+FFFD for
 * malformed input, ASCII-only versus locale case mapping and comparison, and fixed-capacity short
 * strings that truncate and turn unmappable characters into '?'.
 */
#include "quor/host/strings.hpp"

#include <gtest/gtest.h>

namespace quor {
namespace {

TEST(Strings, Cp1252RoundTripsEveryByte) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += char(b);
  // Every byte 0..255 survives the round trip, including the unassigned ones.
  EXPECT_EQ(StringToAnsi(AnsiToString(all)), all);
  // Published Windows-1252 assignments of the 0x80..0x9F block.
  EXPECT_EQ(Cp1252ToChar(0x80), u'\u20AC');
  EXPECT_EQ(Cp1252ToChar(0x9F), u'\u0178');
  EXPECT_EQ(Cp1252ToChar(0x81), u'\u0081');  // unassigned: the C1 control
  EXPECT_EQ(CharToCp1252(u'\u2122'), 0x99);
  // Characters with no Windows-1252 byte become '?'.
  EXPECT_EQ(StringToAnsi(u"\u20AC \u2211 \u00E9"), "\x80 ? \xE9");
}

TEST(Strings, Utf8BothWaysAndMalformedInput) {
  const String s = u"a\u00E9\u20AC\U0001F600";
  EXPECT_EQ(ToUtf8(s), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(FromUtf8(ToUtf8(s)), s);
  // A lone high surrogate has no UTF-8 form, so the replacement character's three bytes are
  // written instead.
  EXPECT_EQ(ToUtf8(String(1, Char(0xD800))), "\xEF\xBF\xBD");  // lone surrogate
  struct Case { std::string in; String want; };
  // Each malformed byte becomes its own U+FFFD, so the overlong pair gives two and the encoded
  // surrogate three, while valid bytes around a bad one are kept.
  const Case cases[] = {
      {"\xC3", u"\uFFFD"},                      // truncated
      {"\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
      {"x\xFFy", u"x\uFFFDy"},
  };
  for (const Case& c : cases) EXPECT_EQ(FromUtf8(c.in), c.want) << c.in;
}

TEST(Strings, CaseMappingAsciiAndLocale) {
  // UpperCase and LowerCase touch only ASCII letters; the Ansi variants follow the locale and also
  // map accented, Greek and Cyrillic letters, leave ß as it is and lower İ to a plain i.
  EXPECT_EQ(UpperCase(u"abc \u00E9z"), u"ABC \u00E9Z");
  EXPECT_EQ(LowerCase(u"ABC \u00C9Z"), u"abc \u00C9z");
  EXPECT_EQ(AnsiUpperCase(u"abc \u00E9\u00DF\u03C9\u044F"), u"ABC \u00C9\u00DF\u03A9\u042F");
  EXPECT_EQ(AnsiLowerCase(u"\u00C9\u0130\u0391"), u"\u00E9i\u03B1");
  EXPECT_EQ(AnsiUpCase(u'\u00FF'), u'\u0178');
  EXPECT_EQ(CompareText(u"abc", u"ABD"), -1);
  EXPECT_TRUE(SameText(u"Hello", u"hELLO"));
  // SameText folds ASCII only, so é and É differ; AnsiSameText treats them as equal.
  EXPECT_FALSE(SameText(u"\u00E9", u"\u00C9"));
  EXPECT_TRUE(AnsiSameText(u"\u00E9t\u00E9", u"\u00C9T\u00C9"));
  // CompareStr is case sensitive and compares code units, so B sorts before a.
  EXPECT_LT(CompareStr(u"B", u"a"), 0);
  EXPECT_GT(CompareStr(u"ab", u"a"), 0);
}

TEST(Strings, ShortStringSubstitutesAndTruncates) {
  // ShortStr<4> keeps the first four characters and works in a constant expression.
  constexpr ShortStr<4> s(u"f\u00E9vrier");
  static_assert(s.Length() == 4);
  EXPECT_EQ(String(s), u"f\u00E9vr");
  EXPECT_EQ(ShortString(u"\u2211x").Ansi(), "?x");
  // ShortString holds at most 255 characters and TNameStr at most 50; longer input is cut.
  EXPECT_EQ(ShortString(String(300, u'a')).Length(), 255);
  // Index 1 addresses the first character.
  EXPECT_EQ(ShortString(u"\u20AC")[1], u'\u20AC');
  TNameStr n = ShortString(String(60, u'z'));
  EXPECT_EQ(n.Length(), 50);
}

}  // namespace
}  // namespace quor
