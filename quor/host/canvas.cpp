// Rasterizer of the host canvas. Each shape is reduced to pixel spans of one row, clipped to
// the bitmap before any loop, so the work is bounded by the pixels actually painted.
#include "quor/host/canvas.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "quor/host/bitmap.hpp"

namespace quor {
namespace {

// The classic desktop scheme, by system color index, written as 0xRRGGBB.
constexpr uint32_t kSystemColors[] = {
    0xC0C0C0, 0x3A6EA5, 0x0A246A, 0x808080, 0xD4D0C8, 0xFFFFFF, 0x000000, 0x000000,
    0x000000, 0xFFFFFF, 0xD4D0C8, 0xD4D0C8, 0x808080, 0x0A246A, 0xFFFFFF, 0xD4D0C8,
    0x808080, 0x808080, 0x000000, 0xD4D0C8, 0xFFFFFF, 0x404040, 0xD4D0C8, 0x000000,
    0xFFFFE1, 0xB5B5B5, 0x000080, 0xA6CAF0, 0xC0C0C0, 0x316AC5, 0xECE9D8,
};

// On and off run lengths of the dash patterns of thin pens.
struct DashPattern {
  uint8_t runs[6];
  uint8_t count;
  uint8_t period;
};
constexpr DashPattern kDashes[] = {
    {{18, 6}, 2, 24},                // psDash
    {{3, 3}, 2, 6},                  // psDot
    {{9, 6, 3, 6}, 4, 24},           // psDashDot
    {{9, 3, 3, 3, 3, 3}, 6, 24},     // psDashDotDot
};

bool DashOn(TPenStyle style, uint32_t phase) {
  const DashPattern& p = kDashes[style - psDash];
  uint32_t at = phase % p.period;
  for (int i = 0; i < p.count; ++i) {
    if (at < p.runs[i]) return i % 2 == 0;
    at -= p.runs[i];
  }
  return false;
}

struct Extent {  // columns Lo..Hi inclusive; empty when Lo > Hi
  int64_t Lo, Hi;
  bool Empty() const { return Lo > Hi; }
};

// The columns of row `y` inside the ellipse inscribed in (l, t, r, b): pixel centres inside or
// on the ellipse; every row keeps at least its middle pixel(s), so the outline stays closed.
Extent EllipseRow(int64_t l, int64_t t, int64_t r, int64_t b, int64_t y) {
  if (y < t || y >= b) return {1, 0};
  const double w = double(r - l), h = double(b - t);
  const double dy = (2.0 * double(y - t) + 1.0 - h) / h;
  const double half = 0.5 * w * std::sqrt(std::max(0.0, 1.0 - dy * dy));
  const double mid = double(l) + 0.5 * w - 0.5;  // centre in pixel-index units
  Extent e{int64_t(std::ceil(mid - half - 1e-9)), int64_t(std::floor(mid + half + 1e-9))};
  if (e.Empty()) e = {int64_t(std::floor(mid)), int64_t(std::ceil(mid))};
  return e;
}

}  // namespace

uint32_t ColorToRGB(TColor Color) {
  if (Color < 0) {
    uint32_t index = uint32_t(Color) & 0xFF;
    if (index >= std::size(kSystemColors)) return 0;
    uint32_t rgb = kSystemColors[index];
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16);
  }
  return uint32_t(Color) & 0xFFFFFF;
}

TColor TCanvas::Pixels(int32_t X, int32_t Y) const {
  if (X < 0 || Y < 0 || X >= bitmap_->Width() || Y >= bitmap_->Height()) return -1;
  return TColor(bitmap_->ScanLine(Y)[X]);
}

void TCanvas::SetPixel(int32_t X, int32_t Y, TColor Color) { Plot(X, Y, ColorToRGB(Color)); }

void TCanvas::Plot(int32_t X, int32_t Y, uint32_t C) {
  if (X < 0 || Y < 0 || X >= bitmap_->Width() || Y >= bitmap_->Height()) return;
  bitmap_->ScanLine(Y)[X] = C;
}

void TCanvas::Span(int32_t Y, int64_t X0, int64_t X1, uint32_t C) {
  if (Y < 0 || Y >= bitmap_->Height()) return;
  X0 = std::max<int64_t>(X0, 0);
  X1 = std::min<int64_t>(X1, bitmap_->Width() - 1);
  if (X0 > X1) return;
  std::fill(bitmap_->ScanLine(Y) + X0, bitmap_->ScanLine(Y) + X1 + 1, C);
}

// A square of side W centred on (X, Y) (for even W the extra pixel goes right and down).
void TCanvas::Stamp(int32_t X, int32_t Y, uint32_t C, int32_t W) {
  if (W <= 1) return Plot(X, Y, C);
  const int64_t lo = -int64_t(W - 1) / 2, hi = int64_t(W) / 2;
  const int64_t y0 = std::max<int64_t>(int64_t(Y) + lo, 0);
  const int64_t y1 = std::min<int64_t>(int64_t(Y) + hi, int64_t(bitmap_->Height()) - 1);
  for (int64_t y = y0; y <= y1; ++y) Span(int32_t(y), int64_t(X) + lo, int64_t(X) + hi, C);
}

// The pixels of the line (X0, Y0) -> (X1, Y1) without its end point: along the major axis every
// step, the minor coordinate rounded (halves upwards). Only the steps that can reach the bitmap
// are visited; the dash pattern advances over the skipped ones too.
void TCanvas::Stroke(int32_t X0, int32_t Y0, int32_t X1, int32_t Y1) {
  const int64_t dx = int64_t(X1) - X0, dy = int64_t(Y1) - Y0;
  const int64_t n = std::max(std::abs(dx), std::abs(dy));
  if (n == 0 || !PenDraws()) return;
  const bool x_major = std::abs(dx) >= std::abs(dy);
  const int64_t major0 = x_major ? X0 : Y0, minor0 = x_major ? Y0 : X0;
  const int64_t dmajor = x_major ? dx : dy, dminor = x_major ? dy : dx;
  const int64_t step = dmajor > 0 ? 1 : -1;
  const int32_t width = PenWidth();
  const int64_t reach = width;  // a stamp reaches this far from its centre
  const int64_t limit = (x_major ? bitmap_->Width() : bitmap_->Height()) - 1;
  // Steps i in [first, last] keep the major coordinate within [-reach, limit + reach].
  int64_t first, last;
  if (step > 0) {
    first = std::max<int64_t>(0, -reach - major0);
    last = std::min<int64_t>(n - 1, limit + reach - major0);
  } else {
    first = std::max<int64_t>(0, major0 - limit - reach);
    last = std::min<int64_t>(n - 1, major0 + reach);
  }
  const bool dashed = width == 1 && pen_.Style >= psDash && pen_.Style <= psDashDotDot;
  const uint32_t color = ColorToRGB(pen_.Color);
  if (first <= last) {
    // The start needs 2 * first * dminor, which may exceed 64 bits for far end points.
    __extension__ typedef __int128 Wide;
    const int64_t two_n = 2 * n;
    const Wide num = Wide(2) * first * dminor + n;
    Wide quot = num / two_n;
    if (num % two_n != 0 && num < 0) --quot;
    int64_t minor = minor0 + int64_t(quot);
    int64_t rem = int64_t(num - quot * two_n);
    for (int64_t i = first; i <= last; ++i) {
      const int64_t major = major0 + step * i;
      if (!dashed || DashOn(pen_.Style, uint32_t(dash_phase_ + i))) {
        int64_t x = x_major ? major : minor, y = x_major ? minor : major;
        if (x >= -reach && y >= -reach && x <= INT32_MAX && y <= INT32_MAX)
          Stamp(int32_t(x), int32_t(y), color, width);
      }
      rem += 2 * dminor;
      if (rem >= two_n) {
        rem -= two_n;
        ++minor;
      } else if (rem < 0) {
        rem += two_n;
        --minor;
      }
    }
  }
  dash_phase_ += uint32_t(n);
}

// The pen width in pixels, at least 1; a pen wider than twice the bitmap covers it all anyway.
int32_t TCanvas::PenWidth() const {
  const int64_t most = 2 * int64_t(std::max(bitmap_->Width(), bitmap_->Height())) + 2;
  return int32_t(std::clamp<int64_t>(pen_.Width, 1, most));
}

void TCanvas::MoveTo(int32_t X, int32_t Y) {
  pos_ = {X, Y};
  dash_phase_ = 0;
}

void TCanvas::LineTo(int32_t X, int32_t Y) {
  Stroke(pos_.X, pos_.Y, X, Y);
  pos_ = {X, Y};
}

void TCanvas::Rectangle(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  int64_t l = std::min(Left, Right), r = std::max(Left, Right);
  int64_t t = std::min(Top, Bottom), b = std::max(Top, Bottom);
  if (l == r || t == b) return;
  if (!PenDraws()) {
    --r;
    --b;
    if (BrushFills()) {
      const uint32_t fill = ColorToRGB(brush_.Color);
      for (int64_t y = std::max<int64_t>(t, 0); y < std::min<int64_t>(b, bitmap_->Height()); ++y)
        Span(int32_t(y), l, r - 1, fill);
    }
    return;
  }
  if (BrushFills()) {
    const uint32_t fill = ColorToRGB(brush_.Color);
    for (int64_t y = std::max<int64_t>(t + 1, 0); y < std::min<int64_t>(b - 1, bitmap_->Height()); ++y)
      Span(int32_t(y), l + 1, r - 2, fill);
  }
  const uint32_t line = ColorToRGB(pen_.Color);
  if (pen_.Width <= 1 && pen_.Style != psDash && pen_.Style != psDot && pen_.Style != psDashDot &&
      pen_.Style != psDashDotDot) {
    Span(int32_t(t), l, r - 1, line);
    Span(int32_t(b - 1), l, r - 1, line);
    for (int64_t y = std::max<int64_t>(t, 0); y < std::min<int64_t>(b, bitmap_->Height()); ++y) {
      if (l >= 0 && l < bitmap_->Width()) bitmap_->ScanLine(int32_t(y))[l] = line;
      if (r - 1 >= 0 && r - 1 < bitmap_->Width()) bitmap_->ScanLine(int32_t(y))[r - 1] = line;
    }
    return;
  }
  const TPoint saved = pos_;
  MoveTo(int32_t(l), int32_t(t));
  LineTo(int32_t(r - 1), int32_t(t));
  LineTo(int32_t(r - 1), int32_t(b - 1));
  LineTo(int32_t(l), int32_t(b - 1));
  LineTo(int32_t(l), int32_t(t));
  pos_ = saved;
}

void TCanvas::Ellipse(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  const int64_t l = std::min(Left, Right), r = std::max(Left, Right);
  const int64_t t = std::min(Top, Bottom), b = std::max(Top, Bottom);
  if (l == r || t == b) return;
  const uint32_t fill = ColorToRGB(brush_.Color), line = ColorToRGB(pen_.Color);
  const int32_t width = PenWidth();
  const int64_t y0 = std::max<int64_t>(t, int64_t(0) - width);
  const int64_t y1 = std::min<int64_t>(b, int64_t(bitmap_->Height()) + width);
  Extent up = EllipseRow(l, t, r, b, y0 - 1), row = EllipseRow(l, t, r, b, y0);
  for (int64_t y = y0; y < y1; ++y) {
    const Extent down = EllipseRow(l, t, r, b, y + 1);
    // Inside the outline: pixels whose four neighbours all belong to the ellipse.
    Extent in{row.Lo + 1, row.Hi - 1};
    if (up.Empty() || down.Empty()) {
      in = {1, 0};
    } else {
      in.Lo = std::max({in.Lo, up.Lo, down.Lo});
      in.Hi = std::min({in.Hi, up.Hi, down.Hi});
    }
    const int32_t yy = int32_t(y);
    if (!PenDraws()) {
      if (BrushFills()) Span(yy, row.Lo, row.Hi, fill);
    } else {
      if (BrushFills() && !in.Empty()) Span(yy, in.Lo, in.Hi, fill);
      const Extent left{row.Lo, in.Empty() ? row.Hi : in.Lo - 1};
      const Extent right{in.Empty() ? 1 : in.Hi + 1, in.Empty() ? 0 : row.Hi};
      for (const Extent& part : {left, right}) {
        if (part.Empty()) continue;
        if (width == 1) {
          Span(yy, part.Lo, part.Hi, line);
        } else {
          for (int64_t x = std::max<int64_t>(part.Lo, -width);
               x <= std::min<int64_t>(part.Hi, int64_t(bitmap_->Width()) + width); ++x)
            Stamp(int32_t(x), yy, line, width);
        }
      }
    }
    up = row;
    row = down;
  }
}

void TCanvas::Polygon(std::span<const TPoint> Points) {
  if (Points.empty()) return;
  if (BrushFills() && Points.size() >= 3) {
    int64_t ymin = Points[0].Y, ymax = Points[0].Y;
    for (const TPoint& p : Points) {
      ymin = std::min<int64_t>(ymin, p.Y);
      ymax = std::max<int64_t>(ymax, p.Y);
    }
    ymin = std::max<int64_t>(ymin, 0);
    ymax = std::min<int64_t>(ymax, bitmap_->Height());
    const uint32_t fill = ColorToRGB(brush_.Color);
    std::vector<double> xs;
    for (int64_t y = ymin; y < ymax; ++y) {
      const double yc = double(y);
      xs.clear();
      for (size_t i = 0; i < Points.size(); ++i) {
        const TPoint& a = Points[i];
        const TPoint& c = Points[(i + 1) % Points.size()];
        if ((a.Y <= yc) == (c.Y <= yc)) continue;
        xs.push_back(double(a.X) + (yc - a.Y) * double(int64_t(c.X) - a.X) / double(int64_t(c.Y) - a.Y));
      }
      std::sort(xs.begin(), xs.end());
      // Even-odd: between the 1st and 2nd crossing, the 3rd and 4th, ...; pixel centres sit on
      // the integer coordinates (as for lines), and a pixel is inside when x lies in [from, to).
      for (size_t k = 0; k + 1 < xs.size(); k += 2) {
        const double from = std::clamp(xs[k], -2.0, double(bitmap_->Width()) + 2.0);
        const double to = std::clamp(xs[k + 1], -2.0, double(bitmap_->Width()) + 2.0);
        Span(int32_t(y), int64_t(std::ceil(from)), int64_t(std::ceil(to)) - 1, fill);
      }
    }
  }
  const TPoint saved = pos_;
  MoveTo(Points[0].X, Points[0].Y);
  for (size_t i = 1; i <= Points.size(); ++i) {
    const TPoint& p = Points[i % Points.size()];
    LineTo(p.X, p.Y);
  }
  if (Points.size() == 1 && PenDraws()) Stamp(Points[0].X, Points[0].Y, ColorToRGB(pen_.Color), PenWidth());
  pos_ = saved;
}

void TCanvas::FillRect(const TRect& R) {
  if (!BrushFills()) return;
  const uint32_t fill = ColorToRGB(brush_.Color);
  for (int64_t y = std::max<int64_t>(R.Top, 0); y < std::min<int64_t>(R.Bottom, bitmap_->Height()); ++y)
    Span(int32_t(y), R.Left, int64_t(R.Right) - 1, fill);
}

void TCanvas::TextOut(int32_t X, int32_t Y, const String& Text) {
  const internal::TextMetrics m = internal::MeasureText(font_, Text);
  if (BrushFills())
    FillRect({X, Y, int32_t(std::min<int64_t>(int64_t(X) + m.Width, INT32_MAX)),
              int32_t(std::min<int64_t>(int64_t(Y) + m.Height, INT32_MAX))});
  if (bitmap_->Width() == 0 || bitmap_->Height() == 0) return;
  internal::RenderText(font_, Text, X, Y, ColorToRGB(font_.Color()), bitmap_->ScanLine(0),
                       bitmap_->Width(), bitmap_->Height(), bitmap_->Width());
}

int32_t TCanvas::TextWidth(const String& Text) const { return internal::MeasureText(font_, Text).Width; }

int32_t TCanvas::TextHeight(const String& Text) const {
  return internal::MeasureText(font_, Text).Height;
}

void TCanvas::Draw(int32_t X, int32_t Y, const TBitmap& Source) {
  for (int32_t row = 0; row < Source.Height(); ++row) {
    const int64_t y = int64_t(Y) + row;
    if (y < 0) continue;
    if (y >= bitmap_->Height()) break;
    const int64_t x0 = std::max<int64_t>(X, 0);
    const int64_t x1 = std::min<int64_t>(int64_t(X) + Source.Width(), bitmap_->Width());
    if (x0 >= x1) continue;
    const uint32_t* src = Source.ScanLine(row) + (x0 - X);
    std::copy(src, src + (x1 - x0), bitmap_->ScanLine(int32_t(y)) + x0);
  }
}

}  // namespace quor
