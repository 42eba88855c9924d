#include "parsers/numeric_key.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quor::cli {
namespace {

std::string Key(const std::string& text) {
  std::string out;
  return std::string(NumericKey(text, out));
}

// Texts in ascending order of their leading numbers (then of the rest): each key must sort
// strictly behind the one before it.
TEST(NumericKey, OrdersByValue) {
  const std::vector<std::string> ascending = {
      "-99999999999999999999999",  // more digits than any integer type
      "-1e3",
      "-2",
      "-1.5",
      "-1.25",
      "-1.2",
      "-1 apples",
      "-1 pears",
      "-.5",
      "-1e-300",
      "0",
      "1e-9999",
      "0.0012",
      ".5",
      "1",
      "1,2",  // a decimal comma, as csv stats reads it
      "1.25",
      "2",
      "10",
      "12abc",
      "12.5",
      "120",
      "1e3",
      "99999999999999999999999",
      "1e400",
  };
  for (size_t i = 1; i < ascending.size(); ++i) {
    EXPECT_LT(Key(ascending[i - 1]), Key(ascending[i])) << ascending[i - 1] << " < " << ascending[i];
  }
}

// The same value written differently gives the same key; texts without a number keep theirs.
TEST(NumericKey, EqualValuesAndPlainTexts) {
  const std::pair<std::string, std::string> same[] = {
      {"100", "100.0"}, {"1.50", "+1.5"}, {"  7", "7"}, {"-0", "0.000"}, {"1e2", "100"}, {"0.5", ".5e0"},
  };
  for (const auto& [a, b] : same) EXPECT_EQ(Key(a), Key(b)) << a << " = " << b;
  for (const std::string text : {"", "   ", "abc", "-", "+.", ".e5", "- 5", "x12"}) {
    EXPECT_EQ(Key(text), text) << text;
  }
  EXPECT_LT(Key("1e"), Key("1f"));  // no exponent digits: "e" is text behind the 1
  EXPECT_EQ(Key("1e+x").substr(Key("1").size()), "e+x");
}

}  // namespace
}  // namespace quor::cli
