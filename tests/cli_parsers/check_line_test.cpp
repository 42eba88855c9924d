#include "parsers/check_line.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quor::cli {
namespace {

const std::string kEmptySha1 = "da39a3ee5e6b4b0d3255bfef95601890afd80709";

// Lines as GNU sha1sum 9.1 writes them for these names (a carriage return is escaped too).
TEST(CheckLine, WritesTheSha1sumForm) {
  struct Case {
    std::string name, want;
  };
  const Case cases[] = {
      {"plain name", kEmptySha1 + "  plain name"},
      {"we\\ird", "\\" + kEmptySha1 + "  we\\\\ird"},
      {"a\nb", "\\" + kEmptySha1 + "  a\\nb"},
      {"a\rb", "\\" + kEmptySha1 + "  a\\rb"},
      {"c\r", "\\" + kEmptySha1 + "  c\\r"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ListLine(kEmptySha1, c.name), c.want) << c.name;
    std::string digest, name;
    ASSERT_TRUE(ParseListLine(c.want, 40, digest, name)) << c.want;
    EXPECT_EQ(digest, kEmptySha1);
    EXPECT_EQ(name, c.name);
  }
}

TEST(CheckLine, ReadsTheForms) {
  struct Case {
    std::string line;
    size_t digits;
    bool ok;
    std::string digest, name;
  };
  const Case cases[] = {
      {"CBF43926 *nine", 8, true, "cbf43926", "nine"},
      {"cbf43926  nine\r", 8, true, "cbf43926", "nine"},  // a list with CR LF line ends
      {"cbf43926  two  blanks ", 8, true, "cbf43926", "two  blanks "},
      {"\\31c3  x\\\\y\\n", 4, true, "31c3", "x\\y\n"},
      {"31c3  x\\y", 4, true, "31c3", "x\\y"},  // unescaped line: the backslash is the name's
      {"31c3  ", 4, false, "", ""},             // no name
      {"31c3 x", 4, false, "", ""},
      {"31c3\t x", 4, false, "", ""},
      {"31cg  x", 4, false, "", ""},
      {"31c3a  x", 4, false, "", ""},            // a longer digest
      {"\\31c3  x\\ty", 4, false, "", ""},       // unknown escape
      {"\\31c3  x\\", 4, false, "", ""},         // escape at the end
      {"", 40, false, "", ""},
  };
  for (const Case& c : cases) {
    std::string digest, name;
    EXPECT_EQ(ParseListLine(c.line, c.digits, digest, name), c.ok) << c.line;
    if (c.ok) {
      EXPECT_EQ(digest + "|" + name, c.digest + "|" + c.name) << c.line;
    }
  }
}

}  // namespace
}  // namespace quor::cli
