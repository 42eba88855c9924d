// Value types of the host graphics: colors, points, rectangles, text alignment and font styles.
//
//   TColor red = 0x000000FF;              // 0x00BBGGRR
//   TRect r = {0, 0, 100, 50};            // right and bottom exclusive when drawn
//   TFontStyles s = {fsBold, fsItalic};
//   s.Contains(fsUnderline)               // false
#pragma once

#include <cstdint>

#include "quor/host/set.hpp"

namespace quor {

// A color as 0x00BBGGRR; negative values stand for system colors.
using TColor = int32_t;

struct TPoint {
  int32_t X;
  int32_t Y;
  friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
  int32_t Left;
  int32_t Top;
  int32_t Right;
  int32_t Bottom;
  friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

// Horizontal alignment of text.
enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };

// One style of a font; a font carries a set of them.
enum TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = Set<TFontStyle, 4>;

// How a pen draws lines: solid, one of the dash patterns (for pens of width 1; wider pens draw
// solid), not at all (psClear), or solid inside the shape's bounds (psInsideFrame).
enum TPenStyle : uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

// How a brush fills: with its color, or not at all.
enum TBrushStyle : uint8_t { bsSolid, bsClear };

}  // namespace quor
