/*
 * Draws data-point marks, bevelled frames and rectangle outlines on a canvas, and holds a few font
 * and printer helpers. A mark goes through DrawMarkOnCanvas: codes from 52 up are drawn as one
 * character, and lower codes go to DrawShape, which builds each shape from the line, outline,
 * polygon and pixel-pattern helpers. DrawShape compares the canvas with the printer's canvas to
 * choose between line drawings and pixel patterns for some marks. Filled and Open change the
 * canvas brush, so DrawMarkOnCanvas saves the brush color before drawing and restores it
 * afterwards. CreateMarkAsBitmap fills a new bitmap and draws a mark through the same path.
 */
#include "quor/quorbase/drawing.hpp"

#include <algorithm>
#include <array>

#include "quor/host/printer.hpp"
#include "quor/quorbase/errors.hpp"

namespace quor {
namespace {

using Pattern = std::array<uint8_t, 7>;  // rows top to bottom; bit 6 = X - 3, bit 0 = X + 3

// Screen pixel patterns for marks 1..6 and 18, read by PaintPattern; each is the screen
// counterpart of the line drawing DrawShape uses for the same mark on the printer's canvas.
constexpr Pattern kPlus3 = {0x00, 0x00, 0x08, 0x1C, 0x08, 0x00, 0x00};
constexpr Pattern kPlus5 = {0x00, 0x08, 0x08, 0x3E, 0x08, 0x08, 0x00};
constexpr Pattern kPlus7 = {0x08, 0x08, 0x08, 0x7F, 0x08, 0x08, 0x08};
constexpr Pattern kCross3 = {0x00, 0x00, 0x14, 0x08, 0x14, 0x00, 0x00};
constexpr Pattern kCross5 = {0x00, 0x22, 0x14, 0x08, 0x14, 0x22, 0x00};
constexpr Pattern kCross7 = {0x41, 0x22, 0x14, 0x08, 0x14, 0x22, 0x41};
constexpr Pattern kDots = {0x55, 0x2A, 0x55, 0x2A, 0x55, 0x2A, 0x55};

// Bit `bit` of row `row` sets pixel (x + 3 - bit, y - 3 + row) in the pen color, so the 7 x 7 cell
// is centred on (x, y); e.g. row 3, bit 6 sets (x - 3, y). The brush is not used.
void PaintPattern(TCanvas& c, const Pattern& p, int32_t x, int32_t y) {
  for (int row = 0; row < 7; ++row)
    for (int bit = 0; bit < 7; ++bit)
      if (p[size_t(row)] & (1 << bit)) c.SetPixel(x + 3 - bit, y - 3 + row, c.Pen().Color);
}

// MoveTo first, so each call is a separate segment that does not join the previous pen position;
// the pen position is left at (x1, y1).
void Line(TCanvas& c, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  c.MoveTo(x0, y0);
  c.LineTo(x1, y1);
}

// The arms reach `a` to the left and up and `b` to the right and down; marks 39 and 48..51 pass b
// = a + 1, so the right and lower arms are one pixel longer.
void Plus(TCanvas& c, int32_t x, int32_t y, int32_t a, int32_t b) {
  Line(c, x - a, y, x + b, y);
  Line(c, x, y - a, x, y + b);
}

// Two diagonals, from (x - a, y - a) to (x + b, y + b) and from (x - a, y + a) to (x + b, y - b).
void Cross(TCanvas& c, int32_t x, int32_t y, int32_t a, int32_t b) {
  Line(c, x - a, y - a, x + b, y + b);
  Line(c, x - a, y + a, x + b, y - b);
}

// Polyline through the points, ending where it started.
void Outline(TCanvas& c, std::initializer_list<TPoint> pts) {
  // The list must hold at least one point, because its first element is dereferenced.
  c.MoveTo(pts.begin()->X, pts.begin()->Y);
  for (auto it = pts.begin() + 1; it != pts.end(); ++it) c.LineTo(it->X, it->Y);
  c.LineTo(pts.begin()->X, pts.begin()->Y);
}

// Corners at a distance of h from the centre on both axes; marks 10..12 pass h = 1..3.
void SquareOutline(TCanvas& c, int32_t x, int32_t y, int32_t h) {
  Outline(c, {{x - h, y - h}, {x - h, y + h}, {x + h, y + h}, {x + h, y - h}});
}

// A fixed radius of 3; mark 13 adds the centre pixel, and mark 19 draws the outline alone.
void DiamondOutline(TCanvas& c, int32_t x, int32_t y) {
  Outline(c, {{x - 3, y}, {x, y + 3}, {x + 3, y}, {x, y - 3}});
}

// The span refers to the list's backing array, which lives until the end of the caller's full
// expression and so outlasts the Polygon call. The polygon is filled with whatever the brush
// currently is.
void Poly(TCanvas& c, std::initializer_list<TPoint> pts) {
  c.Polygon(std::span<const TPoint>(pts.begin(), pts.size()));
}

// Filled shapes take the pen color for the brush; open ones a clear brush, then solid.
void Filled(TCanvas& c) { c.Brush().Color = c.Pen().Color; }
// Only the style changes. Every case that calls Open sets bsSolid again after drawing, which is
// why an open shape leaves the brush solid.
void Open(TCanvas& c) { c.Brush().Style = bsClear; }

// `printer` switches marks 1..6 and 18 from pixel patterns to lines and shortens the strokes of
// mark 25. DrawMarkOnCanvas sends only codes 0..51 here, so the empty default is not reached from
// it.
void DrawShape(TCanvas& c, uint8_t mark, int32_t X, int32_t Y, bool printer) {
  switch (mark) {
    case 0: c.SetPixel(X, Y, c.Pen().Color); break;
    case 1: printer ? Plus(c, X, Y, 2, 2) : PaintPattern(c, kPlus3, X, Y); break;
    case 2: printer ? Plus(c, X, Y, 3, 3) : PaintPattern(c, kPlus5, X, Y); break;
    case 3: printer ? Plus(c, X, Y, 4, 4) : PaintPattern(c, kPlus7, X, Y); break;
    case 4: printer ? Cross(c, X, Y, 2, 2) : PaintPattern(c, kCross3, X, Y); break;
    case 5: printer ? Cross(c, X, Y, 3, 3) : PaintPattern(c, kCross5, X, Y); break;
    case 6: printer ? Cross(c, X, Y, 4, 4) : PaintPattern(c, kCross7, X, Y); break;
    case 7: case 8: case 9: {
      // Mark 9 gives h = 3. Rectangle leaves out its right and bottom edges, so the +1 makes the
      // square span X - 3..X + 3, which is 7 pixels.
      const int32_t h = mark - 6;
      Filled(c);
      c.Rectangle(X - h, Y - h, X + h + 1, Y + h + 1);
      break;
    }
    // The half-size is mark - 9: mark 10 gives 1 and mark 12 gives 3.
    case 10: case 11: case 12: SquareOutline(c, X, Y, mark - 9); break;
    case 13: DiamondOutline(c, X, Y); c.SetPixel(X, Y, c.Pen().Color); break;
    case 14: Filled(c); Poly(c, {{X - 2, Y}, {X, Y + 2}, {X + 2, Y}, {X, Y - 2}}); break;
    case 15: Filled(c); Poly(c, {{X - 3, Y}, {X, Y + 3}, {X + 3, Y}, {X, Y - 3}}); break;
    case 16: Open(c); c.Ellipse(X - 2, Y - 2, X + 3, Y + 3); c.Brush().Style = bsSolid; break;
    case 17: Open(c); c.Ellipse(X - 3, Y - 3, X + 4, Y + 4); c.Brush().Style = bsSolid; break;
    case 18:
      if (!printer) {
        PaintPattern(c, kDots, X, Y);
      } else {
        // The pattern is read cell by cell as in PaintPattern, but each set bit becomes a
        // one-pixel-long line from its column to the next one.
        for (int row = 0; row < 7; ++row)
          for (int bit = 0; bit < 7; ++bit)
            if (kDots[size_t(row)] & (1 << bit)) Line(c, X + 3 - bit, Y - 3 + row, X + 4 - bit, Y - 3 + row);
      }
      break;
    case 19: DiamondOutline(c, X, Y); break;
    case 20: case 21: {
      // A chevron from the centre down-left and down-right, with arms of 3 (mark 20) or 4 (mark
      // 21); marks 22 and 23 mirror it upward.
      const int32_t d = mark == 20 ? 3 : 4;
      Line(c, X, Y, X - d, Y + d);
      Line(c, X, Y, X + d, Y + d);
      break;
    }
    case 22: case 23: {
      const int32_t d = mark == 22 ? 3 : 4;
      Line(c, X, Y, X - d, Y - d);
      Line(c, X, Y, X + d, Y - d);
      break;
    }
    case 24: Filled(c); c.Ellipse(X - 3, Y - 3, X + 4, Y + 4); break;
    case 25: {
      // The screen gets a = 4 and b = 3, and the printer a = 3 and b = 2. The six lines form the
      // two diagonals, each with two parallel strokes one pixel beside it.
      const int32_t a = printer ? 3 : 4, b = printer ? 2 : 3;
      Line(c, X - 3, Y - 3, X + a, Y + a);
      Line(c, X - 3, Y - 2, X + b, Y + a);
      Line(c, X - 2, Y - 3, X + a, Y + b);
      Line(c, X - 3, Y + 3, X + a, Y - a);
      Line(c, X - 3, Y + 2, X + b, Y - a);
      Line(c, X - 2, Y + 3, X + a, Y - b);
      break;
    }
    case 26: Filled(c); c.Ellipse(X - 2, Y - 2, X + 3, Y + 3); break;
    case 27: Open(c); c.Ellipse(X - 2, Y - 2, X + 2, Y + 2); c.Brush().Style = bsSolid; break;
    case 28: Filled(c); c.Ellipse(X - 2, Y - 2, X + 2, Y + 2); break;
    case 29: Filled(c); Poly(c, {{X - 2, Y}, {X, Y + 2}, {X + 2, Y}}); break;
    case 30: Filled(c); Poly(c, {{X - 3, Y}, {X, Y + 3}, {X + 3, Y}}); break;
    case 31: Open(c); Poly(c, {{X - 2, Y}, {X, Y + 2}, {X + 2, Y}}); c.Brush().Style = bsSolid; break;
    case 32: Open(c); Poly(c, {{X - 3, Y}, {X, Y + 3}, {X + 3, Y}}); c.Brush().Style = bsSolid; break;
    case 33: case 34:
      // In each pair of marks here and below, the first code is the open outline and the second is
      // the filled one; only the open variant has to reset the brush style to solid.
      mark == 33 ? Open(c) : Filled(c);
      Poly(c, {{X - 4, Y - 3}, {X, Y + 4}, {X + 4, Y - 3}});
      if (mark == 33) c.Brush().Style = bsSolid;
      break;
    case 35: case 36:
      mark == 35 ? Open(c) : Filled(c);
      Poly(c, {{X - 4, Y + 3}, {X, Y - 4}, {X + 4, Y + 3}});
      if (mark == 35) c.Brush().Style = bsSolid;
      break;
    // A bar across the centre and a stroke from the centre up to Y - 8.
    case 37: Line(c, X - 3, Y, X + 4, Y); Line(c, X, Y, X, Y - 8); break;
    case 38:
      Line(c, X - 3, Y - 2, X + 4, Y - 2);
      Line(c, X - 3, Y + 2, X + 4, Y + 2);
      Line(c, X, Y - 2, X, Y + 2);
      break;
    case 39:
      Open(c);
      c.Ellipse(X - 3, Y - 3, X + 4, Y + 4);
      c.Brush().Style = bsSolid;
      Plus(c, X, Y, 3, 4);
      break;
    case 40: case 41:
      mark == 40 ? Open(c) : Filled(c);
      Poly(c, {{X + 3, Y - 2}, {X - 2, Y}, {X + 3, Y + 2}});
      if (mark == 40) c.Brush().Style = bsSolid;
      break;
    case 42: case 43:
      mark == 42 ? Open(c) : Filled(c);
      Poly(c, {{X + 4, Y - 3}, {X - 3, Y}, {X + 4, Y + 3}});
      if (mark == 42) c.Brush().Style = bsSolid;
      break;
    case 44: case 45:
      mark == 44 ? Open(c) : Filled(c);
      Poly(c, {{X - 3, Y - 2}, {X + 2, Y}, {X - 3, Y + 2}});
      if (mark == 44) c.Brush().Style = bsSolid;
      break;
    case 46: case 47:
      mark == 46 ? Open(c) : Filled(c);
      Poly(c, {{X - 4, Y - 3}, {X + 3, Y}, {X - 4, Y + 3}});
      if (mark == 46) c.Brush().Style = bsSolid;
      break;
    case 48:
      Open(c);
      c.Rectangle(X - 3, Y - 3, X + 4, Y + 4);
      c.Brush().Style = bsSolid;
      Plus(c, X, Y, 3, 4);
      break;
    case 49:
      Open(c);
      c.Rectangle(X - 2, Y - 2, X + 3, Y + 3);
      c.Brush().Style = bsSolid;
      Plus(c, X, Y, 4, 5);
      break;
    case 50:
      c.Brush().Style = bsSolid;
      Plus(c, X, Y, 4, 5);
      Cross(c, X, Y, 3, 4);
      break;
    case 51:
      c.Brush().Style = bsSolid;
      Plus(c, X, Y, 4, 5);
      // Four short bars at a distance of 3 from the centre, one across each arm of the plus.
      Line(c, X - 1, Y - 3, X + 2, Y - 3);
      Line(c, X - 1, Y + 3, X + 2, Y + 3);
      Line(c, X - 3, Y - 1, X - 3, Y + 2);
      Line(c, X + 3, Y - 1, X + 3, Y + 2);
      break;
    default: break;
  }
}

}  // namespace

void DrawMarkOnCanvas(TCanvas& Canvas, uint8_t Mark, int32_t X, int32_t Y) {
  // Codes 200..209 become digits: 203 gives u'0' + 3, that is "3". Any other code from 52 up is
  // taken as the character of that code, e.g. 65 gives "A".
  if (Mark >= 52) {
    const Char ch = (Mark >= 200 && Mark <= 209) ? Char(u'0' + (Mark - 200)) : Char(Mark);
    const String text(1, ch);
    Canvas.Font().SetColor(Canvas.Pen().Color);
    // A clear brush keeps the text background from painting over what lies beneath; the style
    // stays clear afterwards.
    Canvas.Brush().Style = bsClear;
    // Half the text extent is subtracted on each axis, so the character is centred on (X, Y).
    Canvas.TextOut(X - Canvas.TextWidth(text) / 2, Y - Canvas.TextHeight(text) / 2, text);
    return;
  }
  // Filled copies the pen color into the brush, so the brush color is saved here and restored
  // after drawing; the brush style is not restored.
  const TColor saved = Canvas.Brush().Color;
  // The printer is recognised only by the address of its canvas; any other canvas gets the screen
  // drawings.
  DrawShape(Canvas, Mark, X, Y, &Canvas == &Printer().Canvas());
  Canvas.Brush().Color = saved;
}

TBitmap* CreateMarkAsBitmap(uint8_t Mark, TColor MarkColor, TColor BackColor, int32_t Margin) {
  // Margin 2 gives a side of 11 and a centre at (5, 5); a margin of 300 is clamped to 255, which
  // gives a side of 517.
  Margin = std::clamp(Margin, 0, 255);
  const int32_t side = 2 * Margin + 7;
  auto* bmp = new TBitmap(side, side);
  TCanvas& c = bmp->Canvas();
  // The pen as well as the brush takes BackColor, so the rectangle's outline is drawn in BackColor
  // too, and the rectangle covers the whole bitmap.
  c.Pen().Color = BackColor;
  c.Brush().Color = BackColor;
  c.Brush().Style = bsSolid;
  c.Rectangle(0, 0, side, side);
  // Marks draw with the pen, and filled shapes copy it into the brush, so setting the pen alone is
  // enough to color the mark.
  c.Pen().Color = MarkColor;
  DrawMarkOnCanvas(c, Mark, Margin + 3, Margin + 3);
  return bmp;
}

void DrawRectangle(TCanvas& Canvas, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  Canvas.MoveTo(Left, Top);
  Canvas.LineTo(Left, Bottom);
  Canvas.LineTo(Right, Bottom);
  Canvas.LineTo(Right, Top);
  Canvas.LineTo(Left, Top);
}

void DrawFrame(TCanvas& Canvas, TFrameStyle Style, int32_t Left, int32_t Top, int32_t Right,
               int32_t Bottom, TColor C1, TColor C2, TColor C3, TColor C4, TColor C5) {
  // The pen colors for each bevelled style, in the order outer top-left, outer bottom-right, inner
  // top-left, inner bottom-right. For fsRaised these are C1, C4, C2 and C3.
  struct Bevel { TFrameStyle style; TColor outer_tl, outer_br, inner_tl, inner_br; };
  const Bevel bevels[] = {{fsRaised, C1, C4, C2, C3},
                          {fsLowered, C3, C1, C4, C2},
                          {fsEmbossed, C1, C3, C3, C1},
                          {fsEngraved, C3, C1, C1, C3}};
  // Bit 7 is masked away, so a style with that bit set draws like the same style without it.
  // fsNone, and any value that is neither fsSimple nor in `bevels`, draws nothing.
  const int style = int(Style) & 0x7F;
  if (style == fsSimple) {
    Canvas.Pen().Color = C5;
    DrawRectangle(Canvas, Left, Top, Right, Bottom);
    return;
  }
  // The outer ring lies on the given bounds and the inner ring one pixel inside them. Each ring
  // changes color at its top-right corner, and the end points at Right + 1 and Left - 1 carry the
  // top and bottom edges one pixel past the corner.
  for (const Bevel& b : bevels) {
    if (b.style != style) continue;
    Canvas.Pen().Color = b.outer_tl;
    Canvas.MoveTo(Left, Bottom);
    Canvas.LineTo(Left, Top);
    Canvas.LineTo(Right + 1, Top);
    Canvas.MoveTo(Right, Top + 1);
    Canvas.Pen().Color = b.outer_br;
    Canvas.LineTo(Right, Bottom);
    Canvas.LineTo(Left - 1, Bottom);
    Canvas.Pen().Color = b.inner_tl;
    Canvas.MoveTo(Left + 1, Bottom - 1);
    Canvas.LineTo(Left + 1, Top + 1);
    Canvas.LineTo(Right, Top + 1);
    Canvas.MoveTo(Right - 1, Top + 2);
    Canvas.Pen().Color = b.inner_br;
    Canvas.LineTo(Right - 1, Bottom - 1);
    Canvas.LineTo(Left, Bottom - 1);
  }
}

void PrintBitmap(const TBitmap& Bitmap, int32_t X, int32_t Y) { Printer().Canvas().Draw(X, Y, Bitmap); }

bool FontIsTrueType(const String& FontName) {
  // A negative answer means the font is not installed and raises EQUORError; 1 means TrueType, and
  // any other value gives false.
  const int answer = internal::FontFormatIsTrueType(FontName);
  if (answer < 0) throw EQUORError(u"Font \"" + FontName + u"\" is not installed");
  return answer == 1;
}

void SetCanvasFontSizeScaled(TCanvas& Canvas, int32_t Size) {
  TFont& font = Canvas.Font();
  const int32_t own = font.PixelsPerInch();
  // When the font already uses the screen's pixels per inch, the size is set directly.
  if (own == Screen().PixelsPerInch()) return font.SetSize(Size);
  // Otherwise the size is set while the font temporarily uses the screen's pixels per inch, and
  // the font's own value is restored afterwards. With a 96 screen and a 600 canvas, 12 points
  // gives 12 * 96 / 72 = 16 pixels instead of 100.
  font.SetPixelsPerInch(Screen().PixelsPerInch());
  font.SetSize(Size);
  font.SetPixelsPerInch(own);
}

}  // namespace quor
