// Marks pixel by pixel against their patterns and coordinates, the pen and brush rules, frames,
// mark bitmaps, printing and fonts.
#include "quor/quorbase/drawing.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "quor/host/printer.hpp"
#include "quor/quorbase/errors.hpp"
#include "tests/host/scratch_dir.hpp"

namespace quor {
namespace {

using Pixels = std::set<std::pair<int, int>>;  // (dx, dy) from the mark's centre
// The pen color used by every mark here, chosen to differ from the white background and from the
// brush color MarkPixels sets, so any pixel of another color shows up.
constexpr TColor kPen = 0x000000FF;

// The pixels a mark paints around (10, 10) of a white bitmap, and whether all are pen colored.
Pixels MarkPixels(TCanvas& c, int w, uint8_t mark, bool* all_pen = nullptr) {
  // White pen and brush, both solid, so the rectangle wipes all w×w pixels and earlier marks on a
  // reused bitmap leave nothing behind.
  c.Brush().Color = 0x00FFFFFF;
  c.Brush().Style = bsSolid;
  c.Pen().Style = psSolid;
  c.Pen().Color = 0x00FFFFFF;
  c.Rectangle(0, 0, w, w);
  c.Pen().Color = kPen;
  // The brush gets a color that is neither white nor kPen, so a mark that fills with the brush
  // makes *all_pen false.
  c.Brush().Color = 0x00FF0000;
  DrawMarkOnCanvas(c, mark, 10, 10);
  Pixels out;
  if (all_pen) *all_pen = true;
  // Offsets are taken from the centre (10, 10): pixel (9, 11) is stored as (-1, 1).
  for (int y = 0; y < w; ++y)
    for (int x = 0; x < w; ++x)
      if (c.Pixels(x, y) != 0xFFFFFF) {
        out.insert({x - 10, y - 10});
        if (all_pen && c.Pixels(x, y) != kPen) *all_pen = false;
      }
  return out;
}

// Every point of the square lo..hi on both axes, inclusive: Box(-1, 1) has 9 points and Box(-3, 3)
// has 49.
Pixels Box(int lo, int hi) {
  Pixels p;
  for (int y = lo; y <= hi; ++y)
    for (int x = lo; x <= hi; ++x) p.insert({x, y});
  return p;
}

TEST(DrawMark, ShapesOnTheScreen) {
  // The 3×3 box without its centre, 8 points: the outline expected for mark 10.
  Pixels ring3 = Box(-1, 1);
  ring3.erase({0, 0});
  struct Case { uint8_t mark; Pixels want; };
  const Case cases[] = {
      {0, {{0, 0}}},
      {1, {{0, -1}, {-1, 0}, {0, 0}, {1, 0}, {0, 1}}},                       // pattern 1
      {4, {{-1, -1}, {1, -1}, {0, 0}, {-1, 1}, {1, 1}}},                     // pattern 4
      {7, Box(-1, 1)},
      {9, Box(-3, 3)},
      {10, ring3},
      {13, {{-3, 0}, {-2, 1}, {-1, 2}, {0, 3}, {1, 2}, {2, 1}, {3, 0}, {2, -1}, {1, -2},
            {0, -3}, {-1, -2}, {-2, -1}, {0, 0}}},
      {16, {{-1, -2}, {0, -2}, {1, -2}, {-2, -1}, {-2, 0}, {-2, 1}, {2, -1}, {2, 0}, {2, 1},
            {-1, 2}, {0, 2}, {1, 2}}},
      {20, {{0, 0}, {-1, 1}, {-2, 2}, {1, 1}, {2, 2}}},
      {29, {{-2, 0}, {-1, 0}, {0, 0}, {1, 0}, {2, 0}, {-1, 1}, {0, 1}, {1, 1}, {0, 2}}},
      {37, {{-3, 0}, {-2, 0}, {-1, 0}, {0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, -1}, {0, -2},
            {0, -3}, {0, -4}, {0, -5}, {0, -6}, {0, -7}}},
  };
  // One bitmap serves all cases because MarkPixels repaints it first.
  TBitmap bmp(21, 21);
  for (const Case& k : cases) {
    bool all_pen = false;
    EXPECT_EQ(MarkPixels(bmp.Canvas(), 21, k.mark, &all_pen), k.want) << int(k.mark);
    EXPECT_TRUE(all_pen) << int(k.mark);
  }
  // Pattern 18: 25 dots, corners set, a checkerboard.
  const Pixels dots = MarkPixels(bmp.Canvas(), 21, 18);
  EXPECT_EQ(dots.size(), 25u);
  // A negative odd sum gives -1 under C++ %, not 1, so this check still rejects it.
  for (auto [x, y] : dots) EXPECT_EQ((x + y) % 2, 0);
  EXPECT_TRUE(dots.count({-3, -3}) && dots.count({3, 3}));
}

TEST(DrawMark, BrushStateRules) {
  TBitmap bmp(21, 21);
  TCanvas& c = bmp.Canvas();
  c.Brush().Color = 0x00123456;
  c.Brush().Style = bsClear;
  DrawMarkOnCanvas(c, 16, 10, 10);  // open: style solid afterwards, color kept
  EXPECT_EQ(c.Brush().Style, bsSolid);
  EXPECT_EQ(c.Brush().Color, 0x00123456);
  c.Pen().Color = kPen;
  DrawMarkOnCanvas(c, 24, 10, 10);  // filled with the pen color, brush color restored
  EXPECT_EQ(c.Pixels(10, 10), kPen);
  EXPECT_EQ(c.Brush().Color, 0x00123456);
  DrawMarkOnCanvas(c, 65, 10, 10);  // a character: font color := pen, brush clear (both kept)
  EXPECT_EQ(c.Font().Color(), kPen);
  EXPECT_EQ(c.Brush().Style, bsClear);
  for (int code = 0; code < 256; ++code) DrawMarkOnCanvas(c, uint8_t(code), 10, 10);  // never fails
}

TEST(DrawMark, CharactersAreCentred) {
  TBitmap bmp(21, 21);
  for (uint8_t mark : {uint8_t(65), uint8_t(200), uint8_t(209)}) {
    const Pixels p = MarkPixels(bmp.Canvas(), 21, mark);
    ASSERT_FALSE(p.empty()) << int(mark);
    // Start values outside the ±10 offset range, so the first pixel sets all four bounds.
    int minx = 99, maxx = -99, miny = 99, maxy = -99;
    for (auto [x, y] : p) {
      minx = std::min(minx, x), maxx = std::max(maxx, x);
      miny = std::min(miny, y), maxy = std::max(maxy, y);
    }
    // minx + maxx is twice the offset of the bounding box centre: a glyph spanning -3..4 gives 1,
    // within the limit. Vertically 3 is allowed.
    EXPECT_LE(std::abs(minx + maxx), 2) << int(mark);
    EXPECT_LE(std::abs(miny + maxy), 3) << int(mark);
  }
  // 200 is the digit 0 written as text, not the character with code 200.
  const Pixels zero = MarkPixels(bmp.Canvas(), 21, 200);
  // Reference picture: "0" written with a clear brush on a fresh bitmap and centred by halving its
  // text width and height. Mark 200 must give exactly the same pixels.
  TBitmap text(21, 21);
  TCanvas& c = text.Canvas();
  c.Font().SetColor(kPen);
  c.Brush().Style = bsClear;
  c.TextOut(10 - c.TextWidth(u"0") / 2, 10 - c.TextHeight(u"0") / 2, u"0");
  Pixels written;
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x)
      if (c.Pixels(x, y) != 0xFFFFFF) written.insert({x - 10, y - 10});
  EXPECT_EQ(zero, written);
}

TEST(DrawMark, PrinterDrawsLines) {
  test_support::ScratchDir dir;
  TPrinter& p = Printer();
  // The printer writes its page to a file in the scratch directory.
  p.SetOutputFile(dir.U("p.png"));
  p.SetPageSize(21, 21);
  p.BeginDocument();
  // On the printer the plus loses its right and bottom end points. The arms run -2..1, plus (0, 1)
  // below the centre, giving 7 pixels.
  const Pixels plus = MarkPixels(p.Canvas(), 21, 1);  // plus(2, 2), end points left out
  EXPECT_EQ(plus, (Pixels{{-2, 0}, {-1, 0}, {0, 0}, {1, 0}, {0, -2}, {0, -1}, {0, 1}}));
  EXPECT_EQ(MarkPixels(p.Canvas(), 21, 18).size(), 25u);
  // PrintBitmap copies pixel for pixel.
  TBitmap bmp(3, 2);
  bmp.Canvas().SetPixel(2, 1, kPen);
  // The bitmap's pixel (2, 1) lands at (5+2, 6+1) = (7, 7). Its top left pixel at (5, 6) stays
  // white.
  PrintBitmap(bmp, 5, 6);
  EXPECT_EQ(p.Canvas().Pixels(7, 7), kPen);
  EXPECT_EQ(p.Canvas().Pixels(5, 6), 0xFFFFFF);
  // On the printer a scaled font gets the screen's pixel height.
  SetCanvasFontSizeScaled(p.Canvas(), 12);
  // Size 12 gives height -16 here, the same as on the 1×1 screen bitmap below, even though the
  // printer font reports 300 pixels per inch.
  EXPECT_EQ(p.Canvas().Font().Height(), -16);
  EXPECT_EQ(p.Canvas().Font().PixelsPerInch(), 300);
  p.Abort();
  TBitmap screen(1, 1);
  SetCanvasFontSizeScaled(screen.Canvas(), 12);
  EXPECT_EQ(screen.Canvas().Font().Height(), -16);
}

TEST(DrawMark, MarkBitmapsClampTheMargin) {
  struct Case { int margin, side; };
  // The side is 7 + 2·margin, with the margin clamped to 0..255. -5 → 0 → 7, 2 → 11, and 300 → 255
  // → 517.
  for (const Case& k : {Case{-5, 7}, Case{0, 7}, Case{2, 11}, Case{300, 517}}) {
    std::unique_ptr<TBitmap> bmp(CreateMarkAsBitmap(0, kPen, 0x00FF0000, k.margin));
    EXPECT_EQ(bmp->Width(), k.side);
    EXPECT_EQ(bmp->Height(), k.side);
    const int mid = k.side / 2;
    // Mark 0 is a single centre pixel in the pen color. The corners keep the background color
    // passed in.
    EXPECT_EQ(bmp->Canvas().Pixels(mid, mid), kPen);
    EXPECT_EQ(bmp->Canvas().Pixels(0, 0), 0x00FF0000);
    EXPECT_EQ(bmp->Canvas().Pixels(k.side - 1, k.side - 1), 0x00FF0000);
  }
}

// Frame colors 1..5 are all single digits, so each pixel prints as its color value, with '.' for
// white. The frame spans (1,1)..(6,5) inclusive.
std::vector<std::string> FramePicture(TFrameStyle style) {
  TBitmap bmp(8, 7);
  TCanvas& c = bmp.Canvas();
  c.Pen().Color = 0x777777;
  DrawFrame(c, style, 1, 1, 6, 5, 1, 2, 3, 4, 5);
  std::vector<std::string> rows;
  for (int y = 0; y < 7; ++y) {
    std::string row;
    for (int x = 0; x < 8; ++x) row += c.Pixels(x, y) == 0xFFFFFF ? '.' : char('0' + c.Pixels(x, y));
    rows.push_back(row);
  }
  // Only the high bit 0x80 is stripped from the style. The pen is left at 5 after fsSimple, at 3
  // after fsRaised, and untouched after fsNone.
  const int low = style & 0x7F;
  EXPECT_EQ(c.Pen().Color, low == fsNone ? 0x777777 : low == fsSimple ? 5 : low == fsRaised ? 3 : -1);
  return rows;
}

TEST(DrawFrame, StylesAndColors) {
  EXPECT_EQ(FramePicture(fsNone), std::vector<std::string>(7, "........"));
  EXPECT_EQ(FramePicture(fsSimple), (std::vector<std::string>{"........", ".555555.", ".5....5.",
                                                                ".5....5.", ".5....5.", ".555555.",
                                                                "........"}));
  // Outer top/left edges take color 1, inner ones 2, inner bottom/right 3 and outer bottom/right
  // 4.
  EXPECT_EQ(FramePicture(fsRaised), (std::vector<std::string>{"........", ".111111.", ".122224.",
                                                                ".12..34.", ".133334.", ".444444.",
                                                                "........"}));
  EXPECT_EQ(FramePicture(TFrameStyle(fsSimple | 0x80)), FramePicture(fsSimple));  // low 7 bits
}

TEST(DrawRectangle, EdgesOnRightAndBottom) {
  TBitmap bmp(6, 5);
  bmp.Canvas().Pen().Color = kPen;
  DrawRectangle(bmp.Canvas(), 1, 1, 4, 3);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      // Right and bottom coordinates are inclusive: column 4 and row 3 are edges.
      const bool edge = (x >= 1 && x <= 4 && (y == 1 || y == 3)) || (y >= 1 && y <= 3 && (x == 1 || x == 4));
      EXPECT_EQ(bmp.Canvas().Pixels(x, y), edge ? kPen : 0xFFFFFF) << x << "," << y;
    }
}

TEST(Fonts, TrueTypeTest) {
  EXPECT_TRUE(FontIsTrueType(u"DejaVu Sans"));
  // The family name is matched regardless of letter case.
  EXPECT_TRUE(FontIsTrueType(u"dejavu sans mono"));
  try {
    FontIsTrueType(u"No Such Font Family");
    // Reached only if no exception was thrown.
    FAIL();
  } catch (const EQUORError& e) {
    EXPECT_EQ(e.Message(), u"Font \"No Such Font Family\" is not installed");
  }
}

}  // namespace
}  // namespace quor
