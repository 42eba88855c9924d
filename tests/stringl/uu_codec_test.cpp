#include "quor/stringl/uu_codec.hpp"

#include <gtest/gtest.h>

#include "quor/host/exceptions.hpp"

namespace quor {
namespace {

TEST(UUCodec, KnownLines) {
  // "Cat" is the classic example; the others worked out by hand from the 6-bit groups.
  struct Case { String plain, coded; };
  const Case cases[] = {
      {u"", u"`\n"},
      {u"Cat", u"#0V%T\n`\n"},
      {u"a", u"!80``\n`\n"},
      {String(u"\0\xFF", 2), u"\"`/\\`\n`\n"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(UUEncodeStr(cases[i].plain), cases[i].coded) << i;
    EXPECT_EQ(UUDecodeStr(cases[i].coded), cases[i].plain) << i;
  }
  // 46 bytes: a full line of 45 (length "M", 60 characters) and a line of 1.
  const String coded = UUEncodeStr(String(46, u'A'));
  EXPECT_EQ(coded, u"M" + [] { String s; for (int k = 0; k < 15; ++k) s += u"04%!"; return s; }() + u"\n!00``\n`\n");
}

TEST(UUCodec, RoundTripAndLenientLines) {
  String all;
  for (int k = 0; k < 1000; ++k) all.push_back(Char((k * 37) & 255));
  EXPECT_EQ(UUDecodeStr(UUEncodeStr(all)), all);
  // CR LF line ends, a begin line, blanks for zeros, text behind the empty line.
  EXPECT_EQ(UUDecodeStr(u"begin 644 x\r\n#0V%T\r\n`\r\nend\r\n"), u"Cat");
  EXPECT_EQ(UUDecodeStr(u"!80  \n"), u"a");
}

TEST(UUCodec, BadInput) {
  EXPECT_EQ(UUDecodeStr(u"#0V\n"), u"");       // too short for 3 bytes
  EXPECT_EQ(UUDecodeStr(u"#0V%t\n"), u"");     // "t" is outside " ".."`"
  EXPECT_EQ(UUDecodeStr(u"~abc\n"), u"");
  EXPECT_THROW(UUEncodeStr(u"a\u0100"), EConvertError);
}

}  // namespace
}  // namespace quor
