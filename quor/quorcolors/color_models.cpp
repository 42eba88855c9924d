#include "quor/quorcolors/color_models.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "quor/host/numbers.hpp"
#include "quor/host/random.hpp"

namespace quor {
namespace {

struct Rgb {
  int32_t r, g, b;
};

constexpr Rgb Split(TColor c) {
  const uint32_t u = uint32_t(c);
  return {int32_t(u & 0xFF), int32_t((u >> 8) & 0xFF), int32_t((u >> 16) & 0xFF)};
}

// Components 0..255 into 0x00BBGGRR.
constexpr TColor Pack(int32_t r, int32_t g, int32_t b) { return r | (g << 8) | (b << 16); }

// Clamped to 0..1; NaN becomes 0.
double Clamp01(double x) { return x > 0 ? (x < 1 ? x : 1) : 0; }

// Round to nearest, halves to even (the default rounding mode).
int32_t Round(double x) { return int32_t(std::nearbyint(x)); }

// round(255 * x) for x clamped to 0..1, so the result is always a valid channel.
int32_t ToByte(double x) { return Round(Clamp01(x) * 255); }

// The fractional part with the sign of x: Frac(-0.25) == -0.25.
double Frac(double x) { return x - std::trunc(x); }

// The HSL/HSI sector 0..5 of a hue; a hue of 360 or outside 0..360 (or NaN) falls into no
// sector and takes sector 0's formula.
int HueSector(double H) {
  if (!(H >= 0 && H < 360)) return 0;
  const int s = int(H / 60);
  return s < 6 ? s : 0;
}

// 1 - |2 frac(H/120) - 1|: rises 0..1 over each even sector and falls back over each odd one.
// Clamped to 0..1, which only matters for a hue outside every sector.
double HueRamp(double H) { return Clamp01(1 - std::fabs(2 * Frac(H / 120) - 1)); }

// HSL and HSI: which of (C, X, 0) each of R, G, B takes in each sector.
constexpr std::array<std::array<uint8_t, 3>, 6> kChromaSlots = {{
    {0, 1, 2},  // (C, X, 0)
    {1, 0, 2},  // (X, C, 0)
    {2, 0, 1},  // (0, C, X)
    {2, 1, 0},  // (0, X, C)
    {1, 2, 0},  // (X, 0, C)
    {0, 2, 1},  // (C, 0, X)
}};

// R, G, B = round(255 * clamp(slot + m)) with the slots (C, X, 0) arranged by the hue's sector.
void ChromaToRGB(double H, double C, double X, double m, int32_t& R, int32_t& G, int32_t& B) {
  const double v[3] = {C, X, 0};
  const auto& slot = kChromaSlots[size_t(HueSector(H))];
  R = ToByte(v[slot[0]] + m);
  G = ToByte(v[slot[1]] + m);
  B = ToByte(v[slot[2]] + m);
}

// A hue below 0 gets 360 added once, one above 360 loses 360 once.
double WrapHueOnce(double H) {
  if (H < 0) H += 360;
  if (H > 360) H -= 360;
  return H;
}

// HSV: which of (V, p, q, t) each of R, G, B takes in each sector.
constexpr std::array<std::array<uint8_t, 3>, 6> kValueSlots = {{
    {0, 3, 1},  // (V, t, p)
    {2, 0, 1},  // (q, V, p)
    {1, 0, 3},  // (p, V, t)
    {1, 2, 0},  // (p, q, V)
    {3, 1, 0},  // (t, p, V)
    {0, 1, 2},  // (V, p, q)
}};

// Maximum (ties to the earlier channel, with its index 0 = R, 1 = G, 2 = B) and minimum of
// integer components, as HSV and HSI take them.
struct Extremes {
  double max, min;
  int winner;
};

Extremes FindExtremes(int32_t R, int32_t G, int32_t B) {
  Extremes e{double(R), double(R), 0};
  if (G > e.max) e = {double(G), e.min, 1};
  if (B > e.max) e = {double(B), e.min, 2};
  if (G < e.min) e.min = G;
  if (B < e.min) e.min = B;
  return e;
}

// The hue in degrees 0..360 from the winning channel, with d = max - min > 0.
double HueFromWinner(int32_t R, int32_t G, int32_t B, const Extremes& e) {
  const double d = e.max - e.min;
  double h;
  switch (e.winner) {
    case 0: h = (double(G) - B) / d; break;
    case 1: h = (double(B) - R) / d + 2; break;
    default: h = (double(R) - G) / d + 4; break;
  }
  h *= 60;
  return h < 0 ? h + 360 : h;
}

}  // namespace

// ---- Blending and simple transforms.

TColor InterpolateColor(TColor A, TColor B, double Fraction) {
  const double f = Clamp01(Fraction);
  const Rgb a = Split(A), b = Split(B);
  auto mix = [f](int32_t x, int32_t y) { return int32_t(std::trunc(x + (y - x) * f)); };
  return Pack(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b));
}

TColor Interpolate3Colors(TColor A, TColor B, TColor C, double Fraction) {
  const double f = Clamp01(Fraction);
  // 2f·(B − A) + A and g·(C − B) + B are exactly InterpolateColor's sums (2f and (f − 0.5)·2
  // are exact), so the two halves share it.
  return f <= 0.5 ? InterpolateColor(A, B, 2 * f) : InterpolateColor(B, C, (f - 0.5) * 2);
}

TColor MeanColor(TColor A, TColor B) { return InterpolateColor(A, B, 0.5); }

TColor ReverseRGBColor(TColor Color) {
  const Rgb c = Split(Color);
  return Pack(c.b, c.g, c.r);
}

TColor InvertColor(TColor Color) {
  const Rgb c = Split(Color);
  return Pack(255 - c.r, 255 - c.g, 255 - c.b);
}

// ---- Hexadecimal text.

String ColorToHexStr(TColor Color) { return IntToHex(uint64_t(uint32_t(Color)), 8); }

TColor HexStrToColor(const String& S) {
  size_t i = S.find_first_not_of(u' ');
  if (i == String::npos) return 0;
  // Trailing blanks cannot matter: the first blank ends the number anyway.
  if (S[i] == u'$') ++i;
  while (i < S.size() && S[i] == u' ') ++i;
  uint32_t value = 0;
  for (int d; i < S.size() && (d = HexDigitValue(S[i])) >= 0; ++i) value = value * 16 + uint32_t(d);
  return TColor(value);
}

// ---- HSL.

void RGBtoHSL(int32_t R, int32_t G, int32_t B, double& H, double& S, double& L) {
  const double r = Clamp01(R / 255.0), g = Clamp01(G / 255.0), b = Clamp01(B / 255.0);
  const double mx = std::max(r, std::max(g, b)), mn = std::min(r, std::min(g, b));
  const double d = mx - mn;
  if (d == 0) {
    H = 0;
  } else if (r == mx) {
    H = 6 * Frac((g - b) / d / 6);
  } else if (g != mx) {
    H = (r - g) / d + 4;
  } else {
    H = (b - r) / d + 2;
  }
  H *= 60;
  if (H < 0) H += 360;
  L = (mx + mn) / 2;
  S = d != 0 ? d / (1 - std::fabs(2 * L - 1)) : 0;
}

void ColorToHSL(TColor Color, double& H, double& S, double& L) {
  const Rgb c = Split(Color);
  RGBtoHSL(c.r, c.g, c.b, H, S, L);
}

void HSLtoRGB(double H, double S, double L, int32_t& R, int32_t& G, int32_t& B) {
  H = WrapHueOnce(H);
  S = Clamp01(S);
  L = Clamp01(L);
  const double C = (1 - std::fabs(2 * L - 1)) * S;
  ChromaToRGB(H, C, C * HueRamp(H), L - C / 2, R, G, B);
}

TColor HSLtoColor(double H, double S, double L) {
  int32_t r, g, b;
  HSLtoRGB(H, S, L, r, g, b);
  return Pack(r, g, b);
}

// ---- HSV.

void RGBtoHSV(int32_t R, int32_t G, int32_t B, double& H, double& S, double& V) {
  const Extremes e = FindExtremes(R, G, B);
  V = e.max / 255;
  if (e.max == 0) {
    S = 0;
    H = 0;
    return;
  }
  S = (e.max - e.min) / e.max;
  H = S == 0 ? -1 : HueFromWinner(R, G, B, e);
}

void ColorToHSV(TColor Color, double& H, double& S, double& V) {
  const Rgb c = Split(Color);
  RGBtoHSV(c.r, c.g, c.b, H, S, V);
}

void HSVtoRGB(double H, double S, double V, int32_t& R, int32_t& G, int32_t& B) {
  S = Clamp01(S);
  V = Clamp01(V);
  if (!(H >= 0 && H < 360)) H = 0;
  if (S == 0) {
    R = G = B = ToByte(V);
    return;
  }
  const double h = H / 60;
  const double i = std::trunc(h);
  const double f = h - i;
  const double v[4] = {V, V * (1 - S), V * (1 - S * f), V * (1 - S * (1 - f))};  // V, p, q, t
  const auto& slot = kValueSlots[i < 6 ? size_t(i) : 0];
  R = ToByte(v[slot[0]]);
  G = ToByte(v[slot[1]]);
  B = ToByte(v[slot[2]]);
}

TColor HSVtoColor(double H, double S, double V) {
  int32_t r, g, b;
  HSVtoRGB(H, S, V, r, g, b);
  return Pack(r, g, b);
}

// ---- HSI.

void RGBtoHSI(int32_t R, int32_t G, int32_t B, double& H, double& S, double& I) {
  const Extremes e = FindExtremes(R, G, B);
  I = (double(R) + G + B) / 3 / 255;
  if (e.max == 0) {
    S = 0;
    H = 0;
    return;
  }
  S = 1 - (e.min / 255) / I;
  H = S == 0 ? -1 : HueFromWinner(R, G, B, e);
}

void ColorToHSI(TColor Color, double& H, double& S, double& I) {
  const Rgb c = Split(Color);
  RGBtoHSI(c.r, c.g, c.b, H, S, I);
}

void HSItoRGB(double H, double S, double I, int32_t& R, int32_t& G, int32_t& B) {
  H = WrapHueOnce(H);
  S = Clamp01(S);
  I = Clamp01(I);
  const double Z = HueRamp(H);
  const double C = 3 * I * S / (1 + Z);
  ChromaToRGB(H, C, C * Z, I * (1 - S), R, G, B);  // ToByte limits each channel to 1
}

TColor HSItoColor(double H, double S, double I) {
  int32_t r, g, b;
  HSItoRGB(H, S, I, r, g, b);
  return Pack(r, g, b);
}

TColor AdjustColorIntSat(TColor Color, double First, double Second) {
  double h, s, i;
  ColorToHSI(Color, h, s, i);
  return HSItoColor(h, Clamp01(s + First), Clamp01(i + Second));
}

// ---- CMY and CMYK.

void RGBtoCMY(uint8_t R, uint8_t G, uint8_t B, double& C, double& M, double& Y) {
  C = 1 - R / 255.0;
  M = 1 - G / 255.0;
  Y = 1 - B / 255.0;
}

void CMYtoRGB(double C, double M, double Y, uint8_t& R, uint8_t& G, uint8_t& B) {
  R = uint8_t(ToByte(1 - Clamp01(C)));
  G = uint8_t(ToByte(1 - Clamp01(M)));
  B = uint8_t(ToByte(1 - Clamp01(Y)));
}

void CMYtoCMYK(double& C, double& M, double& Y, double& K) {
  C = Clamp01(C);
  M = Clamp01(M);
  Y = Clamp01(Y);
  K = std::min({C, M, Y});
  C -= K;
  M -= K;
  Y -= K;
}

void CMYKtoCMY(double& C, double& M, double& Y, double K) {
  C = Clamp01(C + K);
  M = Clamp01(M + K);
  Y = Clamp01(Y + K);
}

// ---- Gray, distance, contrast.

int32_t RGBtoGray(uint8_t R, uint8_t G, uint8_t B) {
  return int32_t(std::nearbyint(0.3L * R + 0.59L * G + 0.11L * B));
}

TColor RGBtoGrayColor(uint8_t R, uint8_t G, uint8_t B) {
  const int32_t v = RGBtoGray(R, G, B);  // 0..255: the weights sum to 1
  return Pack(v, v, v);
}

int32_t ColorToGray(TColor Color) {
  const Rgb c = Split(Color);
  return RGBtoGray(uint8_t(c.r), uint8_t(c.g), uint8_t(c.b));
}

TColor ColorToGrayColor(TColor Color) {
  const Rgb c = Split(Color);
  return RGBtoGrayColor(uint8_t(c.r), uint8_t(c.g), uint8_t(c.b));
}

double RGBColorDistance(TColor A, TColor B) {
  const Rgb a = Split(A), b = Split(B);
  const int32_t dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return std::sqrt(double(dr * dr + dg * dg + db * db) / 195075);
}

TColor ContrastBWColor(TColor Color) { return ColorToGray(Color) >= 140 ? clBlack : clWhite; }

// ---- Random colors.

TColor RandomColor() {
  const int32_t b = Random(256);
  const int32_t g = Random(256);
  const int32_t r = Random(256);
  return Pack(r, g, b);
}

TColor RandomColor(uint8_t RLow, uint8_t RHigh, uint8_t GLow, uint8_t GHigh, uint8_t BLow,
                   uint8_t BHigh) {
  auto draw = [](uint8_t lo, uint8_t hi) { return (lo + Random(hi - lo + 1)) & 0xFF; };
  const int32_t b = draw(BLow, BHigh);
  const int32_t g = draw(GLow, GHigh);
  const int32_t r = draw(RLow, RHigh);
  return Pack(r, g, b);
}

// ---- Wavelength.

TColor WavelengthToColor(int32_t Wavelength, double Gamma) {
  const double w = Wavelength;
  double r = 0, g = 0, b = 0;
  if (w >= 380 && w < 440) {
    r = (440 - w) / 60;
    b = 1;
  } else if (w >= 440 && w < 490) {
    g = (w - 440) / 50;
    b = 1;
  } else if (w >= 490 && w < 510) {
    g = 1;
    b = (510 - w) / 20;
  } else if (w >= 510 && w < 580) {
    r = (w - 510) / 70;
    g = 1;
  } else if (w >= 580 && w < 645) {
    r = 1;
    g = (645 - w) / 65;
  } else if (w >= 645 && w < 780) {
    r = 1;
  }
  double F = w > 700 ? 0.3 + 0.7 * (780 - w) / 80 : w >= 420 ? 1 : 0.3 + 0.7 * (w - 380) / 40;
  if (F < 0) F = 0;
  // (c·F)^Gamma as exp(Gamma·ln(c·F)); clamped so that a negative Gamma cannot overflow.
  auto channel = [F, Gamma](double c) {
    return F == 0 || c == 0 ? 0 : ToByte(std::exp(Gamma * std::log(c * F)));
  };
  return Pack(channel(r), channel(g), channel(b));
}

}  // namespace quor
