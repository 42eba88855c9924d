/*
 * Tests the free color functions in both directions: hex text, linear interpolation, and channel
 * swap and inversion. It also covers HSL, HSV and HSI with their clamping and hue wrapping, CMY
 * and CMYK, gray and black-or-white contrast, RGB distance, seeded random colors and wavelength
 * colors. TColor keeps red in the low byte (0x00BBGGRR), so Web turns a #RRGGBB literal into that
 * layout for the published-value checks. Most tests are tables, each row traced through one call.
 * One test sweeps all 2^24 colors through HSV and HSL round trips, split across two threads.
 */
#include "quor/quorcolors/color_models.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

#include "quor/host/random.hpp"

namespace quor {
namespace {

// NaN and infinity feed the conversions inputs that lie outside every range.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A web color #RRGGBB as a TColor (0x00BBGGRR).
constexpr TColor Web(uint32_t rgb) {
  // The red and blue bytes trade places: #663399 becomes 0x00993366.
  return TColor(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

TEST(ColorModels, HexStrToColorReadsDigitsUpToTheFirstOtherCharacter) {
  struct Case { const char16_t* text; TColor want; };
  const Case cases[] = {
      {u"$FF", 255},
      {u"FF", 255},
      {u"  ff  ", 255},
      {u" $ff ", 255},
      {u"$  1f", 0x1F},             // blanks behind the "$" are skipped too
      {u"12G4", 0x12},
      {u"xyz", 0},
      {u"", 0},
      {u"    ", 0},
      {u"$", 0},
      {u"$$1", 0},
      {u"-1", 0},
      {u"00FFFF00", 0x00FFFF00},
      {u"FF00000F", TColor(0xFF00000Fu)},
      {u"123456789", 0x23456789},   // 32 bits, wrapping
      {u"aBcDeF", 0xABCDEF},
  };
  // Parsing skips blanks and one optional "$" and stops at the first non-hex character. It yields
  // 0 when no digit comes first ("-1", "$$1") and keeps only the low 32 bits, so nine digits lose
  // the leading 1.
  for (const Case& c : cases) EXPECT_EQ(HexStrToColor(c.text), c.want) << ToUtf8(c.text);
}

TEST(ColorModels, ColorToHexStrKeepsAll32BitsAndRoundTrips) {
  struct Case { TColor color; const char16_t* text; };
  const Case cases[] = {
      {clRed, u"000000FF"},
      {0, u"00000000"},
      {0x00ABCDEF, u"00ABCDEF"},
      {clBtnFace, u"FF00000F"},
      {clNone, u"1FFFFFFF"},
      {-1, u"FFFFFFFF"},
  };
  for (const Case& c : cases) {
    // The text always has 8 uppercase digits, high byte included, and parsing it back gives the
    // same TColor, negative values too.
    EXPECT_EQ(ColorToHexStr(c.color), c.text);
    EXPECT_EQ(HexStrToColor(ColorToHexStr(c.color)), c.color);
  }
}

TEST(ColorModels, InterpolationClampsTheFractionAndTruncates) {
  struct Case { TColor a, b; double f; TColor want; };
  const Case cases[] = {
      {clBlack, clWhite, 0.5, 0x007F7F7F},          // 127.5 truncated
      {clBlack, clWhite, -3, clBlack},
      {clBlack, clWhite, 7, clWhite},
      {clBlack, clWhite, kNaN, clBlack},            // no fraction: the first color
      {clWhite, clBlack, 0.25, 0x00BFBFBF},         // 191.25
      {clWhite, clBlack, 0.999, clBlack},           // 0.255 truncated toward zero
      {0x00102030, 0x00302010, 0.5, 0x00202020},    // channels move independently
      {clBtnFace, clWhite, 0, 0x0000000F},          // the high byte is ignored
  };
  // Each channel becomes a + (b − a)·f, with f limited to 0..1 and the result truncated toward
  // zero; NaN acts as 0, and only the low three bytes take part.
  for (const Case& c : cases) {
    EXPECT_EQ(InterpolateColor(c.a, c.b, c.f), c.want) << std::hex << c.a << " " << c.b << " " << c.f;
  }
  // Midway from red to blue gives 127.5 in both the red and blue bytes, truncated to 0x7F.
  EXPECT_EQ(MeanColor(clRed, clBlue), 0x007F007F);
}

TEST(ColorModels, Interpolate3ColorsPassesThroughTheMiddleColor) {
  struct Case { double f; TColor want; };
  const Case cases[] = {
      {0, clRed},   {0.5, clLime}, {1, clBlue},        {-1, clRed},
      {2, clBlue},  {0.25, 0x00007F7F},                {0.75, 0x007F7F00},
  };
  for (const Case& c : cases) {
    // Below 0.5 the fraction blends the first color into the middle one, and above 0.5 the middle
    // into the last; 0.25 lies halfway from red to lime, giving 0x7F in red and green.
    EXPECT_EQ(Interpolate3Colors(clRed, clLime, clBlue, c.f), c.want) << c.f;
  }
}

TEST(ColorModels, ChannelSwapAndInversionDropTheHighByte) {
  EXPECT_EQ(ReverseRGBColor(0x00123456), 0x00563412);
  EXPECT_EQ(InvertColor(0x00123456), 0x00EDCBA9);
  // The high byte is dropped, so in 0xFF000012 only the red byte moves, into blue.
  EXPECT_EQ(ReverseRGBColor(TColor(0xFF000012u)), 0x00120000);
  EXPECT_EQ(InvertColor(clBtnFace), 0x00FFFFF0);
}

// Published HSL and HSV values of CSS named colors (hue to 0.1 degree, fractions to 3 digits).
struct PublishedColor {
  // Hue is in degrees, and the two saturations differ between the models; tolerances of 0.05 and
  // 0.0005 cover the rounding of the published figures.
  uint32_t web;
  double h, s_hsl, l, s_hsv, v;
};
const PublishedColor kPublished[] = {
    {0x663399, 270, 0.5, 0.4, 0.667, 0.6},        // rebeccapurple
    {0xFFA500, 38.8, 1, 0.5, 1, 1},               // orange
    {0x008080, 180, 1, 0.251, 1, 0.502},          // teal
    {0x6495ED, 218.5, 0.792, 0.661, 0.578, 0.929},  // cornflowerblue
    {0x708090, 210, 0.126, 0.502, 0.222, 0.565},  // slategray
    {0xFF6347, 9.1, 1, 0.639, 0.722, 1},          // tomato
    {0x4682B4, 207.3, 0.44, 0.49, 0.611, 0.706},  // steelblue
    {0x9ACD32, 79.7, 0.608, 0.5, 0.756, 0.804},   // yellowgreen
    {0xFF0000, 0, 1, 0.5, 1, 1},
    {0xFF00FF, 300, 1, 0.5, 1, 1},
};

TEST(ColorModels, HslAndHsvMatchPublishedValues) {
  for (const PublishedColor& p : kPublished) {
    double h, s, l, v;
    ColorToHSL(Web(p.web), h, s, l);
    EXPECT_NEAR(h, p.h, 0.05) << std::hex << p.web;
    EXPECT_NEAR(s, p.s_hsl, 0.0005) << std::hex << p.web;
    EXPECT_NEAR(l, p.l, 0.0005) << std::hex << p.web;
    ColorToHSV(Web(p.web), h, s, v);
    EXPECT_NEAR(h, p.h, 0.05) << std::hex << p.web;
    EXPECT_NEAR(s, p.s_hsv, 0.0005) << std::hex << p.web;
    EXPECT_NEAR(v, p.v, 0.0005) << std::hex << p.web;
  }
}

TEST(ColorModels, HsvGivesMinusOneHueForGrayButZeroForBlack) {
  struct Case { int32_t r, g, b; double h, s, v; };
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0},
      {128, 128, 128, -1, 0, 128 / 255.0},
      {255, 255, 255, -1, 0, 1},
  };
  for (const Case& c : cases) {
    double h, s, v;
    RGBtoHSV(c.r, c.g, c.b, h, s, v);
    // Black gets hue 0, and gray and white get exactly −1; only v is compared with a floating
    // tolerance.
    EXPECT_EQ(h, c.h) << c.r;
    EXPECT_EQ(s, c.s) << c.r;
    EXPECT_DOUBLE_EQ(v, c.v) << c.r;
  }
  // HSL has no such marker: a gray has hue 0.
  double h, s, l;
  RGBtoHSL(128, 128, 128, h, s, l);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(s, 0);
}

TEST(ColorModels, HueJustBelowRedWrapsToBelow360) {
  double h, s, x;
  // Red is the maximum and blue exceeds green by 1, so the hue is −60·1/255, brought into range by
  // adding 360.
  RGBtoHSL(255, 0, 1, h, s, x);
  EXPECT_NEAR(h, 360 - 60 / 255.0, 1e-9);
  RGBtoHSV(255, 0, 1, h, s, x);
  EXPECT_NEAR(h, 360 - 60 / 255.0, 1e-9);
  RGBtoHSI(255, 0, 1, h, s, x);
  EXPECT_NEAR(h, 360 - 60 / 255.0, 1e-9);
  // Ties: red wins over green and blue, green over blue.
  RGBtoHSL(255, 255, 0, h, s, x);
  EXPECT_DOUBLE_EQ(h, 60);
  RGBtoHSL(0, 255, 255, h, s, x);
  EXPECT_DOUBLE_EQ(h, 180);
  // Components outside 0..255 are clamped by HSL.
  RGBtoHSL(300, -5, 0, h, s, x);
  // 300 and −5 are clamped to 255 and 0, which is pure red: hue 0, saturation 1, lightness 0.5.
  EXPECT_EQ(h, 0);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(x, 0.5);
}

TEST(ColorModels, HueWrappingOfTheBackConversions) {
  // HSV takes a hue outside 0..360 as 0; HSL and HSI add or subtract 360 once.
  struct Case { double h; double same_as; };
  const Case hsl_cases[] = {{-10, 350}, {370, 10}, {360, 0}, {-360, 0}, {720, 360}};
  for (const Case& c : hsl_cases) {
    // 720 becomes 360 after one subtraction, the same result as passing 360; HSL and HSI follow
    // the same table.
    EXPECT_EQ(HSLtoColor(c.h, 1, 0.5), HSLtoColor(c.same_as, 1, 0.5)) << c.h;
    EXPECT_EQ(HSItoColor(c.h, 0.8, 0.5), HSItoColor(c.same_as, 0.8, 0.5)) << c.h;
  }
  // 0x55 is 85, a third of 255, in the blue byte.
  EXPECT_EQ(HSLtoColor(-20, 1, 0.5), 0x005500FF);  // 340 degrees: red with a third of blue
  // Hue 360, negative values, huge values and NaN all give the color of hue 0.
  for (double h : {360.0, -10.0, 1e9, kNaN}) EXPECT_EQ(HSVtoColor(h, 1, 1), clRed) << h;
  EXPECT_EQ(HSVtoColor(120, 1, 1), clLime);
  // Half saturation at full value puts red and green at 128, while blue stays 255.
  EXPECT_EQ(HSVtoColor(240, 0.5, 1), Web(0x8080FF));
}

TEST(ColorModels, BackConversionsStayInRangeForAnyInput) {
  const double odd[] = {-1e300, -721, -400, -0.0, 359.999999, 360, 400, 1e300, kNaN, kInf, -kInf};
  const double fractions[] = {-1, 0, 0.3, 1, 2, kNaN, kInf};
  for (double h : odd) {
    for (double s : fractions) {
      for (double x : fractions) {
        for (TColor c : {HSLtoColor(h, s, x), HSVtoColor(h, s, x), HSItoColor(h, s, x)}) {
          // The high byte stays 0 for every mix of out-of-range, infinite and NaN inputs.
          EXPECT_EQ(c & 0xFF000000, 0) << h << " " << s << " " << x;
        }
      }
    }
  }
  // Clamped S and L: full saturation at half lightness is pure red.
  EXPECT_EQ(HSLtoColor(0, 5, 0.5), clRed);
  // Lightness below 0 clamps to black, and above 1 to white.
  EXPECT_EQ(HSLtoColor(0, 1, -2), clBlack);
  EXPECT_EQ(HSLtoColor(0, 1, 2), clWhite);
}

TEST(ColorModels, HsiKnownValuesAndItsLimitOfOne) {
  double h, s, i;
  RGBtoHSI(255, 0, 0, h, s, i);
  EXPECT_EQ(h, 0);
  EXPECT_DOUBLE_EQ(s, 1);
  EXPECT_DOUBLE_EQ(i, 1 / 3.0);
  RGBtoHSI(0, 0, 0, h, s, i);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(s, 0);
  RGBtoHSI(90, 90, 90, h, s, i);
  // Gray gets the −1 hue marker as in HSV, while black gets 0.
  EXPECT_EQ(h, -1);
  EXPECT_EQ(s, 0);
  // 102, 51, 153: I = 0.4, S = 1 - 0.2/0.4.
  RGBtoHSI(102, 51, 153, h, s, i);
  EXPECT_NEAR(h, 270, 1e-9);
  EXPECT_NEAR(s, 0.5, 1e-12);
  EXPECT_NEAR(i, 0.4, 1e-12);

  EXPECT_EQ(HSItoColor(0, 1, 1 / 3.0), clRed);
  EXPECT_EQ(HSItoColor(60, 1, 2 / 3.0), clYellow);
  EXPECT_EQ(HSItoColor(0, 1, 1), clRed);          // R1 + m = 3, limited to 1
  EXPECT_EQ(HSItoColor(-1, 0, 128 / 255.0), 0x00808080);  // a gray's -1 hue
}

TEST(ColorModels, AdjustColorIntSatChangesSaturationThenIntensity) {
  // No change keeps the gray, and adding or subtracting a full intensity of 1 reaches white or
  // black.
  EXPECT_EQ(AdjustColorIntSat(0x00808080, 0, 0), 0x00808080);
  EXPECT_EQ(AdjustColorIntSat(0x00808080, 0, 1), clWhite);
  EXPECT_EQ(AdjustColorIntSat(0x00808080, 0, -1), clBlack);
  EXPECT_EQ(AdjustColorIntSat(clRed, -1, 0), 0x00555555);  // no saturation: gray of I = 1/3
  EXPECT_EQ(AdjustColorIntSat(clRed, 0.5, 0), clRed);       // S clamped to 1
}

// Every one of the 2^24 colors survives RGB -> HSV -> RGB and RGB -> HSL -> RGB. Two threads
// split the colors so that the sanitizer build stays within seconds.
TEST(ColorModels, EveryRgbColorRoundTripsThroughHsvAndHsl) {
  constexpr int kThreads = 2;
  std::vector<int> failures(kThreads, 0);
  std::vector<TColor> first_failure(kThreads, -1);
  // Each thread takes every second color, starting at its part number, and writes only its own
  // slots of failures and first_failure, so the joins are the only synchronization needed.
  auto run = [&](int part) {
    for (int32_t c = part; c < (1 << 24); c += kThreads) {
      // The channels come from c in TColor order, red in the low byte, so c itself is the expected
      // round-trip result.
      const int32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = c >> 16;
      double h, s, x;
      RGBtoHSV(r, g, b, h, s, x);
      const TColor via_hsv = HSVtoColor(h, s, x);
      RGBtoHSL(r, g, b, h, s, x);
      const TColor via_hsl = HSLtoColor(h, s, x);
      if (via_hsv != c || via_hsl != c) {
        // Only the first failing color of each thread is kept; the count covers the rest.
        if (failures[size_t(part)]++ == 0) first_failure[size_t(part)] = c;
      }
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(run, t);
  for (auto& t : threads) t.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(failures[size_t(t)], 0) << "first failing color " << std::hex << first_failure[size_t(t)];
  }
}

TEST(ColorModels, CmyAndCmyk) {
  double c, m, y, k;
  RGBtoCMY(255, 0, 51, c, m, y);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(m, 1);
  // Each CMY component is 1 − channel/255, so 51 gives 0.8.
  EXPECT_DOUBLE_EQ(y, 0.8);

  uint8_t r, g, b;
  CMYtoRGB(-1, 2, 0.5, r, g, b);  // clamped; 127.5 rounds to even 128
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 128);
  CMYtoRGB(0, 1, 0.8, r, g, b);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 51);

  struct Case { double c, m, y, want_c, want_m, want_y, want_k; };
  const Case cases[] = {
      {0.25, 0.5, 0.75, 0, 0.25, 0.5, 0.25},
      {1.5, -1, 0.5, 1, 0, 0.5, 0},  // clamped first
      {0.6, 0.6, 0.6, 0, 0, 0, 0.6},
  };
  for (const Case& t : cases) {
    c = t.c, m = t.m, y = t.y;
    // K is the smallest of the clamped C, M and Y and is subtracted from each, so 0.25, 0.5, 0.75
    // give K = 0.25 and 0, 0.25, 0.5.
    CMYtoCMYK(c, m, y, k);
    EXPECT_DOUBLE_EQ(c, t.want_c);
    EXPECT_DOUBLE_EQ(m, t.want_m);
    EXPECT_DOUBLE_EQ(y, t.want_y);
    EXPECT_DOUBLE_EQ(k, t.want_k);
    CMYKtoCMY(c, m, y, k);  // and back
    // Adding K back restores the clamped original.
    EXPECT_DOUBLE_EQ(c, std::min(std::max(t.c, 0.0), 1.0));
  }
  c = 0.5, m = 0.9, y = 0;
  // 0.5 + 0.3 = 0.8, 0.9 + 0.3 = 1.2 limited to 1, and 0 + 0.3 = 0.3.
  CMYKtoCMY(c, m, y, 0.3);
  EXPECT_DOUBLE_EQ(c, 0.8);
  EXPECT_EQ(m, 1);  // clamped
  EXPECT_DOUBLE_EQ(y, 0.3);
}

TEST(ColorModels, GrayUsesTheClassicLumaWeights) {
  struct Case { uint8_t r, g, b; int32_t want; };
  const Case cases[] = {
      {255, 255, 255, 255}, {0, 0, 0, 0},         {255, 0, 0, 76},  // 76.5 to even
      {0, 255, 0, 150},     {0, 0, 255, 28},      {100, 154, 174, 140},
      {100, 151, 181, 139},
  };
  for (const Case& c : cases) {
    // Gray is 0.3·R + 0.59·G + 0.11·B rounded half to even: green alone gives 150.45 → 150, and
    // blue alone 28.05 → 28.
    EXPECT_EQ(RGBtoGray(c.r, c.g, c.b), c.want) << int(c.r) << " " << int(c.g) << " " << int(c.b);
    const TColor color = c.r | (c.g << 8) | (c.b << 16);
    EXPECT_EQ(ColorToGray(color), c.want);
    // Multiplying by 0x010101 repeats the gray in all three channels.
    EXPECT_EQ(ColorToGrayColor(color), c.want * 0x010101);
    EXPECT_EQ(RGBtoGrayColor(c.r, c.g, c.b), c.want * 0x010101);
  }
}

TEST(ColorModels, ContrastSwitchesToBlackAtGray140) {
  struct Case { TColor color; TColor want; };
  const Case cases[] = {
      {0x008C8C8C, clBlack},            // gray 140
      {0x008B8B8B, clWhite},            // gray 139
      {100 | 154 << 8 | 174 << 16, clBlack},  // 0.3·100 + 0.59·154 + 0.11·174 = 140
      {100 | 151 << 8 | 181 << 16, clWhite},  // = 139
      {clYellow, clBlack},
      {clNavy, clWhite},
  };
  // A gray of 140 or above gives black, and below 140 gives white; yellow's gray is 226.95 → 227
  // and navy's 14.08 → 14.
  for (const Case& c : cases) EXPECT_EQ(ContrastBWColor(c.color), c.want) << std::hex << c.color;
}

TEST(ColorModels, DistanceIsScaledToOne) {
  // Distance is the Euclidean channel distance divided by 255·√3, so black to white is exactly 1
  // and black to red is 255/(255·√3) = √(1/3).
  EXPECT_DOUBLE_EQ(RGBColorDistance(clBlack, clWhite), 1);
  EXPECT_EQ(RGBColorDistance(0x123456, 0x123456), 0);
  EXPECT_DOUBLE_EQ(RGBColorDistance(clBlack, clRed), std::sqrt(1 / 3.0));
  EXPECT_EQ(RGBColorDistance(clBtnFace, 0x0F), 0);  // high byte ignored
}

TEST(ColorModels, RandomColorsDrawBlueThenGreenThenRed) {
  RandSeed = 12345;
  const int32_t d1 = Random(256), d2 = Random(256), d3 = Random(256);
  RandSeed = 12345;
  // With the same seed, the three draws go to blue, green and red in that order; the first draw
  // lands in the top byte.
  EXPECT_EQ(RandomColor(), d3 | d2 << 8 | d1 << 16);

  RandSeed = 777;
  const int32_t b = 100 + Random(51);
  // A one-value range still consumes a draw, Random(1), which keeps this sequence aligned with the
  // three calls inside RandomColor.
  const int32_t g = 7 + Random(1);
  const int32_t r = 200 + Random(56);
  RandSeed = 777;
  // The arguments are low and high for red, green and blue, and each channel is low + Random(high
  // − low + 1): 255 − 200 + 1 = 56.
  EXPECT_EQ(RandomColor(200, 255, 7, 7, 100, 150), r | g << 8 | b << 16);
  // A reversed range gives its low end; a full range stays within one byte.
  RandSeed = 1;
  for (int i = 0; i < 200; ++i) {
    const TColor c = RandomColor(0, 255, 0, 255, 9, 3);
    // Blue's reversed range 9..3 always yields 9.
    EXPECT_EQ(c >> 16, 9);
  }
}

TEST(ColorModels, WavelengthLimitsAndSectors) {
  struct Case { int32_t nm; double gamma; TColor want; };
  const Case cases[] = {
      {300, 1, clBlack},    {379, 1, clBlack},      {800, 1, clBlack},
      {780, 1, clBlack},    {645, 1, clRed},        {645, 0.8, clRed},
      {700, 1, clRed},      {701, 1, 0x000000FD},   // F = 0.99125
      {779, 1, 0x0000004F},                         // F = 0.30875
      {440, 1, clBlue},     {490, 1, clAqua},       {510, 1, clLime},
      {580, 1, clYellow},   {420, 1, 0x00FF0055},   // R = 1/3
      {475, 0.5, 0x00FFD500},                       // G = sqrt(0.7)
      {500, 0, 0x00FFFF00},                         // gamma 0: every lit channel full
  };
  for (const Case& c : cases) {
    // From 700 to 780 nm, a fall-off F = 0.3 + 0.7·(780 − nm)/80 scales the channel before ×255 is
    // rounded: 0.99125 gives 252.8 → 0xFD and 0.30875 gives 78.7 → 0x4F. At 420 nm, R = (440 −
    // 420)/60 = 1/3 → 0x55; at 475 nm, G = (475 − 440)/50 = 0.7, raised to the power 0.5 → 0xD5.
    EXPECT_EQ(WavelengthToColor(c.nm, c.gamma), c.want) << c.nm << " nm, gamma " << c.gamma;
  }
  for (double gamma : {-5.0, kNaN, 1e6}) {
    // A negative, NaN or huge gamma still leaves the high byte 0.
    EXPECT_EQ(WavelengthToColor(550, gamma) & 0xFF000000, 0) << gamma;
  }
}

}  // namespace
}  // namespace quor
