// The COLOR argument of `quor color`: a TColor in hexadecimal or a color name.
//
//   ParseColorArg("$0000FF", c)   // true, c == clRed
//   ParseColorArg("tomato", c)    // true, c == clTomato
//   ParseColorArg("$", c)         // false
#pragma once

#include <string_view>

#include "quor/host/graphics_types.hpp"

namespace quor::cli {

// Reads `text` (UTF-8) as a color: 1..8 hexadecimal digits after an optional "$" (00BBGGRR,
// system colors like FF00000F too), or one of the named colors, ASCII case ignored. False for
// anything else.
bool ParseColorArg(std::string_view text, TColor& color);

}  // namespace quor::cli
