// The named-color tables and the lookup of a color's name: 466 named colors (the 16 basic
// colors, MoneyGreen, Cream, MedGray, then X11-style names with numbered variants 1..4, darker
// with rising number), the 145 X11 base colors, and the host's 47 predefined color constants.
//
//   AllQUORColorNames[9]                 // u"Red"; AllQUORColors[9] == clRed
//   ObtainColorName(0x00FFFF00)          // u"Aqua" (the first of Aqua and Cyan)
//   ObtainColorName(clRed, true)         // u"$000000FF (clRed)"
//   ObtainColorName(0x12345678)          // u"$12345678"
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "quor/host/graphics_types.hpp"
#include "quor/host/strings.hpp"

namespace quor {

inline constexpr size_t kNamedColorCount = 466;

// The named colors (0x00BBGGRR) and their names without a "cl" prefix, same index. Some values
// occur under several names (Aqua and Cyan); a lookup by value finds the first.
extern const std::array<TColor, kNamedColorCount> AllQUORColors;
extern const std::array<std::u16string_view, kNamedColorCount> AllQUORColorNames;

// The X11 base colors (no numbered variants) in alphabetical order of their names, AliceBlue to
// YellowGreen, without names.
extern const std::array<TColor, 145> X11Colors;

// The host's predefined color constants: the 16 basic colors, MoneyGreen, SkyBlue, Cream,
// MedGray, then the system colors and markers clActiveBorder … clWindowText (full 32 bits).
extern const std::array<TColor, 47> PredefinedColors;

// The name of the first named color equal to the full 32-bit `Color`; with `WithHex` the text
// "$" + 8 hexadecimal digits + " (cl<name>)". A color without a name gives "$" + its digits.
String ObtainColorName(TColor Color, bool WithHex);
// ObtainColorName(Color, false).
String ObtainColorName(TColor Color);

}  // namespace quor
