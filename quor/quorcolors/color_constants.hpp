// The host's predefined color constants: the 16 basic colors, four extra named colors and the
// system colors. A system color is 0xFF000000 plus the index of a screen element; it is not a
// color of its own, and the color models treat it by its low three bytes like any other value.
//
//   TColor c = clRed;                    // 0x000000FF
//   ColorToHexStr(clBtnFace)             // u"FF00000F" (see color_models.hpp)
//   if (c == clNone) ...                 // 0x1FFFFFFF, "no color"
#pragma once

#include "quor/host/graphics_types.hpp"

namespace quor {

// ---- The 16 basic colors.
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;

// ---- Four more named colors.
inline constexpr TColor clMoneyGreen = 0xC0DCC0;
inline constexpr TColor clSkyBlue = 0xF0CAA6;
inline constexpr TColor clCream = 0xF0FBFF;
inline constexpr TColor clMedGray = 0xA4A0A0;

// ---- Markers: "no color" and "the default color".
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

// ---- System colors (negative: the high byte is 0xFF).
inline constexpr TColor clScrollBar = TColor(0xFF000000u);
inline constexpr TColor clBackground = TColor(0xFF000001u);
inline constexpr TColor clActiveCaption = TColor(0xFF000002u);
inline constexpr TColor clInactiveCaption = TColor(0xFF000003u);
inline constexpr TColor clMenu = TColor(0xFF000004u);
inline constexpr TColor clWindow = TColor(0xFF000005u);
inline constexpr TColor clWindowFrame = TColor(0xFF000006u);
inline constexpr TColor clMenuText = TColor(0xFF000007u);
inline constexpr TColor clWindowText = TColor(0xFF000008u);
inline constexpr TColor clCaptionText = TColor(0xFF000009u);
inline constexpr TColor clActiveBorder = TColor(0xFF00000Au);
inline constexpr TColor clInactiveBorder = TColor(0xFF00000Bu);
inline constexpr TColor clAppWorkSpace = TColor(0xFF00000Cu);
inline constexpr TColor clHighlight = TColor(0xFF00000Du);
inline constexpr TColor clHighlightText = TColor(0xFF00000Eu);
inline constexpr TColor clBtnFace = TColor(0xFF00000Fu);
inline constexpr TColor clBtnShadow = TColor(0xFF000010u);
inline constexpr TColor clGrayText = TColor(0xFF000011u);
inline constexpr TColor clBtnText = TColor(0xFF000012u);
inline constexpr TColor clInactiveCaptionText = TColor(0xFF000013u);
inline constexpr TColor clBtnHighlight = TColor(0xFF000014u);
inline constexpr TColor cl3DDkShadow = TColor(0xFF000015u);
inline constexpr TColor cl3DLight = TColor(0xFF000016u);
inline constexpr TColor clInfoText = TColor(0xFF000017u);
inline constexpr TColor clInfoBk = TColor(0xFF000018u);

}  // namespace quor
