/*
 * Checks ParseColorArg on hexadecimal texts with or without "$", on case-insensitive color names,
 * and on texts it must refuse. The refused texts include empty text, blanks, "0x", a doubled "$",
 * nine digits and unknown names. For every case, got is reset before the call.
 */
#include "parsers/color_arg.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quor::cli {
namespace {

TEST(ColorArg, HexadecimalFormsAndNames) {
  // Colors are 00BBGGRR; Tomato is RGB 255, 99, 71 and SteelBlue 70, 130, 180 (CSS).
  const std::pair<std::string, TColor> cases[] = {
      {"$0000FF", 0x0000FF}, {"0000ff", 0x0000FF}, {"f", 0xF},        {"$FF00000F", TColor(0xFF00000F)},
      {"Tomato", 0x4763FF},  {"tOMATO", 0x4763FF}, {"SteelBlue", 0xB48246},
  };
  for (const auto& [text, want] : cases) {
    TColor got = 0;
    EXPECT_TRUE(ParseColorArg(text, got)) << text;
    EXPECT_EQ(got, want) << text;
  }
  for (const std::string text : {"", "$", "$$1", "123456789", "$ 1", " 1", "Tomato ", "0x1", "clTomato", "g"}) {
    TColor got = 0;
    EXPECT_FALSE(ParseColorArg(text, got)) << text;
  }
}

}  // namespace
}  // namespace quor::cli
