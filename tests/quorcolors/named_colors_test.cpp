/*
 * Checks the named-color tables and the name lookup. AllQUORColorNames and AllQUORColors are
 * parallel arrays, with each name and its value at the same index, and ByName reads them together.
 * TColor keeps red in the low byte, so web #RRGGBB literals pass through Web before they are
 * compared. The tests fix the table order, unique names, the X11 values, the layout of
 * PredefinedColors and the text ObtainColorName gives.
 */
#include "quor/quorcolors/named_colors.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>

#include "quor/quorcolors/color_constants.hpp"

namespace quor {
namespace {

// A web color #RRGGBB as a TColor (0x00BBGGRR).
constexpr TColor Web(uint32_t rgb) {
  // Swaps the outer bytes and keeps green in place: 0xF0F8FF gives 0xFF0000 | 0xF800 | 0xF0 =
  // 0x00FFF8F0. The high byte of the result is always zero.
  return TColor(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

// The value of the named color `name`, or -1 when there is none.
TColor ByName(std::u16string_view name) {
  // This is a linear search that stops at the first equal name, and the offset it finds indexes
  // the value array. That only works while both arrays keep the same order.
  const auto it = std::find(AllQUORColorNames.begin(), AllQUORColorNames.end(), name);
  return it == AllQUORColorNames.end() ? -1 : AllQUORColors[size_t(it - AllQUORColorNames.begin())];
}

TEST(NamedColors, TheHostColorsComeFirst) {
  const std::u16string_view names[] = {
      u"Black",  u"Maroon", u"Green", u"Olive",  u"Navy",    u"Purple", u"Teal",       u"Gray",
      u"Silver", u"Red",    u"Lime",  u"Yellow", u"Blue",    u"Fuchsia", u"Aqua",      u"White",
      u"MoneyGreen", u"Cream", u"MedGray", u"AliceBlue"};
  // The sixteen basic colors come first, then MoneyGreen, Cream, MedGray and AliceBlue. Only the
  // first sixteen values are required to equal PredefinedColors.
  for (size_t i = 0; i < std::size(names); ++i) EXPECT_EQ(AllQUORColorNames[i], names[i]) << i;
  for (size_t i = 0; i < 16; ++i) EXPECT_EQ(AllQUORColors[i], PredefinedColors[i]) << i;
  EXPECT_EQ(AllQUORColors[9], clRed);
  EXPECT_EQ(AllQUORColorNames[465], u"YellowGreen");
  // The web value #9ACD32 in TColor byte order.
  EXPECT_EQ(AllQUORColors[465], 0x0032CD9A);
}

TEST(NamedColors, NamesAreUniqueAndCarryNoPrefix) {
  std::set<std::u16string_view> seen;
  for (std::u16string_view name : AllQUORColorNames) {
    EXPECT_TRUE(seen.insert(name).second) << ToUtf8(name);
    // Names are stored bare, and ObtainColorName puts "cl" in front only in its hex form.
    EXPECT_FALSE(name.starts_with(u"cl")) << ToUtf8(name);
  }
  // No named color has a high byte set, so values such as the system colors can never match a
  // name.
  for (TColor c : AllQUORColors) EXPECT_EQ(c & 0xFF000000, 0);
}

// Values from the X11 color database (rgb.txt), written there as #RRGGBB.
TEST(NamedColors, X11NamesHaveTheirX11Values) {
  struct Case { std::u16string_view name; uint32_t web; };
  const Case cases[] = {
      {u"AliceBlue", 0xF0F8FF},      {u"Tomato", 0xFF6347},         {u"SteelBlue", 0x4682B4},
      {u"DarkOrange", 0xFF8C00},     {u"RebeccaPurple", 0x663399},  {u"Gold", 0xFFD700},
      {u"OliveDrab", 0x6B8E23},      {u"Chartreuse", 0x7FFF00},     {u"LightGoldenRod", 0xEEDD82},
      {u"DodgerBlue3", 0x1874CD},    {u"FireBrick4", 0x8B1A1A},     {u"SeaGreen4", 0x2E8B57},
      {u"NavajoWhite3", 0xCDB38B},   {u"Turquoise1", 0x00F5FF},     {u"Wheat4", 0x8B7E66},
      {u"Snow2", 0xEEE9E9},          {u"HotPink4", 0x8B3A62},       {u"MediumOrchid1", 0xE066FF},
      {u"Khaki2", 0xEEE685},         {u"Coral3", 0xCD5B45},         {u"Bisque4", 0x8B7D6B},
      {u"PeachPuff3", 0xCDAF95},     {u"LavenderBlush2", 0xEEE0E5}, {u"DeepPink3", 0xCD1076},
      {u"DarkSlateGray1", 0x97FFFF}, {u"BurlyWood2", 0xEEC591},     {u"WebMaroon", 0x800000},
      {u"Cyan4", 0x008B8B},          {u"MidnightBlue", 0x191970},   {u"YellowGreen", 0x9ACD32},
  };
  // A name missing from the table gives -1, which never equals a Web result, so it fails here.
  for (const Case& c : cases) EXPECT_EQ(ByName(c.name), Web(c.web)) << ToUtf8(c.name);
}

TEST(NamedColors, X11BaseColorsAreNamedColors) {
  EXPECT_EQ(X11Colors.front(), Web(0xF0F8FF));  // AliceBlue
  EXPECT_EQ(X11Colors[2], clAqua);
  EXPECT_EQ(X11Colors[7], clBlack);
  EXPECT_EQ(X11Colors.back(), Web(0x9ACD32));   // YellowGreen
  for (TColor c : X11Colors) {
    // Each X11 base color must also appear among the named colors, at any index.
    EXPECT_NE(std::find(AllQUORColors.begin(), AllQUORColors.end(), c), AllQUORColors.end())
        << std::hex << c;
  }
}

TEST(NamedColors, PredefinedColorsEndWithTheSystemColors) {
  struct Case { size_t index; TColor want; };
  // The high byte 0xFF marks the system colors, for example clBtnFace is 0xFF00000F. clDefault
  // (0x20000000) and clNone (0x1FFFFFFF) sit between them.
  const Case cases[] = {
      {16, 0x00C0DCC0},            {17, 0x00F0CAA6},            {18, 0x00F0FBFF},
      {19, 0x00A4A0A0},            {20, TColor(0xFF00000Au)},   {24, clBtnFace},
      {29, 0x20000000},            {40, 0x1FFFFFFF},            {41, TColor(0xFF000000u)},
      {46, TColor(0xFF000008u)},
  };
  for (const Case& c : cases) EXPECT_EQ(PredefinedColors[c.index], c.want) << c.index;
  EXPECT_EQ(PredefinedColors[29], clDefault);
  EXPECT_EQ(PredefinedColors[40], clNone);
}

TEST(NamedColors, ObtainColorNameTakesTheFirstMatch) {
  struct Case { TColor color; const char16_t* plain; const char16_t* with_hex; };
  // The search runs in table order, so a value shared by several names returns the earliest one.
  // Without a match, both forms give "$" and eight hex digits of all 32 bits. The hex form puts
  // the name with its "cl" prefix in brackets. A call without the flag gives the same result as
  // false.
  const Case cases[] = {
      {0x00FFFF00, u"Aqua", u"$00FFFF00 (clAqua)"},     // also Cyan and Cyan1
      {clRed, u"Red", u"$000000FF (clRed)"},
      {0x008B0000, u"Blue4", u"$008B0000 (clBlue4)"},   // before DarkBlue
      {0x00808080, u"Gray", u"$00808080 (clGray)"},     // before WebGray
      {0x00D4FF7F, u"Aquamarine", u"$00D4FF7F (clAquamarine)"},
      {0x0032CD9A, u"OliveDrab3", u"$0032CD9A (clOliveDrab3)"},  // YellowGreen comes later
      {0x12345678, u"$12345678", u"$12345678"},
      {clBtnFace, u"$FF00000F", u"$FF00000F"},          // system colors are not resolved
      {0x010000FF, u"$010000FF", u"$010000FF"},         // the full 32 bits must match
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ObtainColorName(c.color), c.plain) << std::hex << c.color;
    EXPECT_EQ(ObtainColorName(c.color, false), c.plain);
    EXPECT_EQ(ObtainColorName(c.color, true), c.with_hex);
  }
}

}  // namespace
}  // namespace quor
