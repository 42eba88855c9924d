// The rasterizer's rules, pixel by pixel: pictures are drawn on small bitmaps and compared as
// rows of characters ('.' white, 'P' pen color, 'B' brush color).
#include "quor/host/canvas.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quor/host/bitmap.hpp"

namespace quor {
namespace {

constexpr TColor kPen = 0x000000FF, kBrush = 0x00FF0000;

std::vector<std::string> Picture(const TBitmap& bmp) {
  std::vector<std::string> rows;
  for (int32_t y = 0; y < bmp.Height(); ++y) {
    std::string row;
    for (int32_t x = 0; x < bmp.Width(); ++x) {
      const uint32_t c = bmp.ScanLine(y)[x];
      row += c == 0xFFFFFF ? '.' : c == uint32_t(kPen) ? 'P' : c == uint32_t(kBrush) ? 'B' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

struct Fixture {
  TBitmap bmp;
  TCanvas& c;
  Fixture(int w, int h) : bmp(w, h), c(bmp.Canvas()) {
    c.Pen().Color = kPen;
    c.Brush().Color = kBrush;
  }
};

TEST(Canvas, LinesLeaveOutTheirEndPoint) {
  struct Case { int x0, y0, x1, y1; std::vector<std::string> want; };
  const Case cases[] = {
      {0, 0, 4, 0, {"PPPP.", ".....", "....."}},
      {4, 2, 0, 2, {".....", ".....", ".PPPP"}},
      {0, 0, 2, 2, {"P....", ".P...", "....."}},
      // Minor coordinate rounded, halves upwards: (0,0) (1,1) (2,1) (3,2).
      {0, 0, 4, 2, {"P....", ".PP..", "...P."}},
      {2, 1, 2, 1, {".....", ".....", "....."}},
  };
  for (const Case& k : cases) {
    Fixture f(5, 3);
    f.c.MoveTo(k.x0, k.y0);
    f.c.LineTo(k.x1, k.y1);
    EXPECT_EQ(Picture(f.bmp), k.want) << k.x0 << "," << k.y0 << " -> " << k.x1 << "," << k.y1;
    EXPECT_EQ(f.c.PenPos(), (TPoint{k.x1, k.y1}));
  }
}

TEST(Canvas, PenStylesAndWidths) {
  Fixture f(14, 5);
  f.c.Pen().Style = psDot;  // 3 on, 3 off
  f.c.MoveTo(0, 0);
  f.c.LineTo(14, 0);
  f.c.Pen().Style = psClear;
  f.c.MoveTo(0, 1);
  f.c.LineTo(14, 1);
  f.c.Pen().Style = psSolid;
  f.c.Pen().Width = 2;  // a 2-pixel square stamp: the extra pixel goes down
  f.c.MoveTo(1, 3);
  f.c.LineTo(4, 3);
  EXPECT_EQ(Picture(f.bmp), (std::vector<std::string>{"PPP...PPP...PP", "..............",
                                                        "..............", ".PPPP.........",
                                                        ".PPPP........."}));
}

TEST(Canvas, RectangleBoundsAndBrush) {
  Fixture f(7, 5);
  f.c.Rectangle(5, 4, 1, 0);  // corners in any order
  EXPECT_EQ(Picture(f.bmp), (std::vector<std::string>{".PPPP..", ".PBBP..", ".PBBP..", ".PPPP..",
                                                        "......."}));
  Fixture g(7, 5);
  g.c.Pen().Style = psClear;  // no outline: one pixel less to the right and bottom
  g.c.Rectangle(1, 0, 5, 4);
  g.c.Brush().Style = bsClear;
  g.c.Pen().Style = psSolid;
  g.c.Rectangle(0, 0, 0, 5);  // empty
  EXPECT_EQ(Picture(g.bmp), (std::vector<std::string>{".BBB...", ".BBB...", ".BBB...", ".......",
                                                        "......."}));
  Fixture h(4, 3);
  h.c.FillRect({1, 1, 3, 9});
  EXPECT_EQ(Picture(h.bmp), (std::vector<std::string>{"....", ".BB.", ".BB."}));
}

TEST(Canvas, EllipseShapes) {
  Fixture f(12, 6);
  f.c.Ellipse(0, 0, 5, 5);
  f.c.Brush().Style = bsClear;
  f.c.Ellipse(6, 0, 10, 4);
  f.c.Ellipse(11, 0, 12, 6);  // one column wide: every row keeps a pixel
  EXPECT_EQ(Picture(f.bmp), (std::vector<std::string>{".PPP...PP..P", "PBBBP.P..P.P",
                                                        "PBBBP.P..P.P", "PBBBP..PP..P",
                                                        ".PPP.......P", "...........P"}));
}

TEST(Canvas, PolygonFillsEvenOdd) {
  // An outer square and an inner one traced in the same direction: even-odd leaves a hole.
  Fixture f(9, 9);
  f.c.Pen().Style = psClear;
  const std::vector<TPoint> pts = {{0, 0}, {8, 0}, {8, 8}, {0, 8}, {0, 0},
                                   {2, 2}, {6, 2}, {6, 6}, {2, 6}, {2, 2}};
  f.c.Polygon(pts);
  EXPECT_EQ(f.c.Pixels(1, 4), kBrush);
  EXPECT_EQ(f.c.Pixels(4, 4), 0xFFFFFF);
  EXPECT_EQ(f.c.Pixels(7, 7), kBrush);
  EXPECT_EQ(f.c.Pixels(8, 4), 0xFFFFFF);  // centre outside
  // A triangle: filled, then outlined through every vertex; the position is unchanged.
  Fixture g(5, 3);
  g.c.MoveTo(4, 2);
  const std::vector<TPoint> tri = {{0, 0}, {4, 0}, {2, 2}};
  g.c.Polygon(tri);
  EXPECT_EQ(Picture(g.bmp), (std::vector<std::string>{"PPPPP", ".PBP.", "..P.."}));
  EXPECT_EQ(g.c.PenPos(), (TPoint{4, 2}));
}

TEST(Canvas, FarCoordinatesAreClippedQuickly) {
  Fixture f(3, 3);
  f.c.MoveTo(INT32_MIN, INT32_MIN);
  f.c.LineTo(INT32_MAX, INT32_MAX);  // passes through the diagonal
  EXPECT_EQ(f.c.Pixels(1, 1), kPen);
  f.c.Rectangle(-2000000000, -2000000000, 2000000000, 2000000000);
  f.c.Ellipse(-2000000000, -2000000000, 2000000000, 2000000000);
  EXPECT_EQ(f.c.Pixels(1, 1), kBrush);
  f.c.Pen().Width = 2000000000;
  f.c.LineTo(0, 0);
  EXPECT_EQ(f.c.Pixels(0, 0), kPen);
  EXPECT_EQ(f.c.Pixels(3, 0), -1);
  f.c.SetPixel(-1, 5, kPen);  // ignored
}

TEST(Canvas, SystemColorsResolve) {
  EXPECT_EQ(ColorToRGB(TColor(0xFF00000Fu)), 0xC8D0D4u);  // button face
  EXPECT_EQ(ColorToRGB(TColor(0xFF000005u)), 0xFFFFFFu);  // window
  EXPECT_EQ(ColorToRGB(0x02123456), 0x123456u);
}

TEST(Canvas, TextIsDrawnAndMeasured) {
  TBitmap bmp(60, 30);
  TCanvas& c = bmp.Canvas();
  c.Font().SetColor(kPen);
  c.Brush().Style = bsClear;
  EXPECT_GT(c.TextHeight(u"A"), 8);
  EXPECT_LT(c.TextWidth(u"ii"), c.TextWidth(u"WW"));
  EXPECT_EQ(c.TextWidth(u""), 0);
  c.TextOut(2, 2, u"A");
  int painted = 0, exact = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x) {
      painted += c.Pixels(x, y) != 0xFFFFFF;
      exact += c.Pixels(x, y) == kPen;
      if (c.Pixels(x, y) != 0xFFFFFF) {
        EXPECT_GE(x, 2);
        EXPECT_LE(x, 2 + c.TextWidth(u"A") + 2);  // glyphs may overhang a little
        EXPECT_LT(y, 2 + c.TextHeight(u"A"));
      }
    }
  EXPECT_GT(painted, 10);
  EXPECT_GT(exact, 3);
  TFont bold;
  bold.SetStyle({fsBold});
  c.Font().Assign(&bold);
  EXPECT_GT(c.TextWidth(u"WWWW"), 0);
  c.Brush().Style = bsSolid;  // an opaque cell
  c.Brush().Color = kBrush;
  c.TextOut(30, 0, u"x");
  EXPECT_EQ(c.Pixels(30, 0), kBrush);
}

}  // namespace
}  // namespace quor
