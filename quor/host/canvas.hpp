// The host canvas: pen, brush and font, and drawing into a bitmap with the classic raster rules
// so that every pixel is predictable:
//   - a line from A to B paints A but not B (Bresenham, ties rounded towards +infinity);
//   - Rectangle and Ellipse take (Left, Top, Right, Bottom) with Right and Bottom exclusive: the
//     shape covers columns Left..Right-1 and rows Top..Bottom-1; with a clear pen Rectangle fills
//     one pixel less to the right and bottom;
//   - Polygon fills by the even-odd rule (a pixel is inside when its integer coordinates are,
//     left and top edges inclusive, right and bottom exclusive), then outlines every edge;
//   - filled shapes are filled with the brush (unless bsClear) and outlined with the pen
//     (unless psClear).
// Everything is clipped to the bitmap; coordinates far outside it cost nothing.
//
//   TBitmap bmp(100, 50);                  // white
//   TCanvas& c = bmp.Canvas();
//   c.Pen().Color = clRed;  c.Brush().Color = 0x00FF0000;
//   c.Rectangle(10, 10, 20, 20);           // red outline on columns 10 and 19, blue inside
//   c.MoveTo(0, 0); c.LineTo(5, 0);        // pixels (0,0)..(4,0)
#pragma once

#include <cstdint>
#include <span>

#include "quor/host/fonts.hpp"
#include "quor/host/graphics_types.hpp"
#include "quor/host/strings.hpp"

namespace quor {

class TBitmap;

// Lines: color, style, width in pixels (0 and 1 both give one pixel).
struct TPen {
  TColor Color = 0;
  TPenStyle Style = psSolid;
  int32_t Width = 1;
};

// Fills: color and style.
struct TBrush {
  TColor Color = 0x00FFFFFF;
  TBrushStyle Style = bsSolid;
};

// The RGB value (0x00BBGGRR) a color is drawn with: system colors (negative values, low byte
// the system color index) take the classic desktop scheme's values; the high byte is dropped.
uint32_t ColorToRGB(TColor Color);

// Draws into its bitmap (owned by the bitmap; not copyable).
class TCanvas {
 public:
  explicit TCanvas(TBitmap* Bitmap) : bitmap_(Bitmap) {}
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TPen& Pen() { return pen_; }
  TBrush& Brush() { return brush_; }
  TFont& Font() { return font_; }
  const TPen& Pen() const { return pen_; }
  const TBrush& Brush() const { return brush_; }
  const TFont& Font() const { return font_; }

  // The color of pixel (X, Y); -1 outside the bitmap.
  TColor Pixels(int32_t X, int32_t Y) const;
  // Sets pixel (X, Y); ignored outside the bitmap.
  void SetPixel(int32_t X, int32_t Y, TColor Color);

  // Current position for LineTo; MoveTo also restarts the pen's dash pattern.
  void MoveTo(int32_t X, int32_t Y);
  // A line from the current position to (X, Y), which is not painted and becomes the position.
  void LineTo(int32_t X, int32_t Y);
  TPoint PenPos() const { return pos_; }

  void Rectangle(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  void Ellipse(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom);
  // A closed polygon through `Points` (the last joined to the first); the position is unchanged.
  void Polygon(std::span<const TPoint> Points);
  // Fills columns Left..Right-1 of rows Top..Bottom-1 with the brush; no outline.
  void FillRect(const TRect& R);

  // Writes `Text` in the font with its top-left corner at (X, Y); with a solid brush the text's
  // cell is first filled with the brush color.
  void TextOut(int32_t X, int32_t Y, const String& Text);
  int32_t TextWidth(const String& Text) const;
  int32_t TextHeight(const String& Text) const;

  // Copies `Source` pixel for pixel with its top-left corner at (X, Y).
  void Draw(int32_t X, int32_t Y, const TBitmap& Source);

 private:
  void Plot(int32_t X, int32_t Y, uint32_t C);
  void Stamp(int32_t X, int32_t Y, uint32_t C, int32_t W);
  void Span(int32_t Y, int64_t X0, int64_t X1, uint32_t C);  // columns X0..X1 inclusive
  void Stroke(int32_t X0, int32_t Y0, int32_t X1, int32_t Y1);
  int32_t PenWidth() const;
  bool PenDraws() const { return pen_.Style != psClear; }
  bool BrushFills() const { return brush_.Style != bsClear; }

  TBitmap* bitmap_;
  TPen pen_;
  TBrush brush_;
  TFont font_;
  TPoint pos_{0, 0};
  uint32_t dash_phase_ = 0;
};

}  // namespace quor
