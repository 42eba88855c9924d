// Color models and conversions on `TColor` (0x00BBGGRR): blending, hexadecimal text, the HSL,
// HSV and HSI models, CMY and CMYK, gray values, distance and contrast, random colors and the
// color of a light wavelength.
//
//   ColorToHexStr(clRed)                     // u"000000FF"
//   HexStrToColor(u" $ff ")                  // 255
//   double h, s, v;
//   RGBtoHSV(255, 128, 0, h, s, v);          // h = 30.1..., s = 1, v = 1
//   HSVtoColor(h, s, v)                      // 0x000080FF again
//   InterpolateColor(clBlack, clWhite, 0.5)  // 0x007F7F7F (channels truncated)
//   ContrastBWColor(clNavy)                  // clWhite
//
// Functions that take a `TColor` read only its three low bytes (a system color is not resolved
// to its screen color); functions that build a `TColor` from components return it with a zero
// high byte. Hue is in degrees (0 <= H < 360), all other components are Doubles in 0..1, R, G
// and B are 0..255. "Round" is to the nearest integer with halves to even. Everything is pure
// and thread-safe except the random colors, which draw from the host generator.
#pragma once

#include <cstdint>

#include "quor/host/graphics_types.hpp"
#include "quor/host/strings.hpp"
#include "quor/quorcolors/color_constants.hpp"

namespace quor {

// ---- Blending and simple transforms.

// Per channel truncate(A + (B - A) * Fraction), with Fraction clamped to 0..1.
TColor InterpolateColor(TColor A, TColor B, double Fraction);

// A to B over the first half of Fraction (clamped to 0..1), B to C over the second half;
// 0.5 gives B exactly.
TColor Interpolate3Colors(TColor A, TColor B, TColor C, double Fraction);

// InterpolateColor(A, B, 0.5).
TColor MeanColor(TColor A, TColor B);

// Red and blue exchanged, green kept.
TColor ReverseRGBColor(TColor Color);

// Each of R, G, B replaced by 255 minus itself.
TColor InvertColor(TColor Color);

// ---- Hexadecimal text.

// Exactly 8 upper-case hexadecimal digits of the full 32-bit value, no prefix; a system color
// keeps its high byte.
String ColorToHexStr(TColor Color);

// Reads hexadecimal digits after optional blanks and an optional "$", up to the first other
// character (value * 16 + digit, wrapping at 32 bits). "12G4" gives 0x12; "", "xyz" give 0.
TColor HexStrToColor(const String& S);

// ---- HSL, HSV, HSI. `ColorTo…` split a color into R, G, B first; `…toColor` pack the result.

// RGB (each clamped to 0..255) to hue, saturation, lightness; a gray gives H = 0, S = 0.
void RGBtoHSL(int32_t R, int32_t G, int32_t B, double& H, double& S, double& L);
void ColorToHSL(TColor Color, double& H, double& S, double& L);
// A hue below 0 gets 360 added once, one above 360 loses 360 once; S and L are clamped to 0..1.
void HSLtoRGB(double H, double S, double L, int32_t& R, int32_t& G, int32_t& B);
TColor HSLtoColor(double H, double S, double L);

// RGB to hue, saturation, value; black gives H = 0, S = 0, any other gray H = -1, S = 0.
void RGBtoHSV(int32_t R, int32_t G, int32_t B, double& H, double& S, double& V);
void ColorToHSV(TColor Color, double& H, double& S, double& V);
// A hue below 0 or at/above 360 is taken as 0 (no wrapping); S and V are clamped to 0..1.
void HSVtoRGB(double H, double S, double V, int32_t& R, int32_t& G, int32_t& B);
TColor HSVtoColor(double H, double S, double V);

// RGB to hue, saturation, intensity (the mean of R, G, B); black gives H = 0, S = 0, any
// other gray H = -1, S = 0.
void RGBtoHSI(int32_t R, int32_t G, int32_t B, double& H, double& S, double& I);
void ColorToHSI(TColor Color, double& H, double& S, double& I);
// Hue wrapped once as for HSL; S and I are clamped to 0..1.
void HSItoRGB(double H, double S, double I, int32_t& R, int32_t& G, int32_t& B);
TColor HSItoColor(double H, double S, double I);

// Adds `First` to the color's HSI saturation and `Second` to its intensity (both clamped to
// 0..1 afterwards) and converts back.
TColor AdjustColorIntSat(TColor Color, double First, double Second);

// ---- CMY and CMYK (fractions 0..1).

// C = 1 - R/255, M = 1 - G/255, Y = 1 - B/255.
void RGBtoCMY(uint8_t R, uint8_t G, uint8_t B, double& C, double& M, double& Y);
// C, M, Y clamped to 0..1, then R = round((1 - C) * 255) and so on.
void CMYtoRGB(double C, double M, double Y, uint8_t& R, uint8_t& G, uint8_t& B);
// C, M, Y clamped to 0..1; K := min(C, M, Y) is then subtracted from each of them.
void CMYtoCMYK(double& C, double& M, double& Y, double& K);
// K added to each of C, M, Y, which are then clamped to 0..1.
void CMYKtoCMY(double& C, double& M, double& Y, double K);

// ---- Gray, distance, contrast.

// round(0.3 R + 0.59 G + 0.11 B), computed in 80-bit precision.
int32_t RGBtoGray(uint8_t R, uint8_t G, uint8_t B);
// The gray value in all three channels.
TColor RGBtoGrayColor(uint8_t R, uint8_t G, uint8_t B);
int32_t ColorToGray(TColor Color);
TColor ColorToGrayColor(TColor Color);

// Euclidean RGB distance scaled to 0..1: 0 for equal colors, 1 for black against white.
double RGBColorDistance(TColor A, TColor B);

// Black for a color whose gray value is 140 or more, else white.
TColor ContrastBWColor(TColor Color);

// ---- Random colors (host generator; draws blue first, then green, then red).

// Three draws of Random(256).
TColor RandomColor();
// Each channel Low + Random(High - Low + 1), modulo 256; pass Low <= High (otherwise the
// channel is Low).
TColor RandomColor(uint8_t RLow, uint8_t RHigh, uint8_t GLow, uint8_t GHigh, uint8_t BLow,
                   uint8_t BHigh);

// ---- Wavelength.

// The color of light of `Wavelength` nm (visible 380..779, black outside), each channel
// raised to the power `Gamma` (1 keeps it linear); intensity fades towards both ends.
TColor WavelengthToColor(int32_t Wavelength, double Gamma);

}  // namespace quor
