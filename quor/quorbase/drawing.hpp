// Canvas drawing helpers: 52 data-point marks (and any character as a mark), a mark rendered
// into a bitmap, two- and three-dimensional frames, a rectangle outline, printing a bitmap, a
// TrueType test and a screen-scaled font size.
//
//   DrawMarkOnCanvas(bmp.Canvas(), 24, 50, 50);          // filled circle centred at (50, 50)
//   std::unique_ptr<TBitmap> m(CreateMarkAsBitmap(13, clRed, clWhite, 2));   // 11 x 11
//   DrawFrame(c, fsRaised, 10, 10, 90, 40, c1, c2, c3, c4, c5);
//   FontIsTrueType(u"DejaVu Sans")                       // true
#pragma once

#include <cstdint>

#include "quor/host/bitmap.hpp"
#include "quor/host/canvas.hpp"
#include "quor/quorbase/types.hpp"

namespace quor {

// Draws mark `Mark` centred at (X, Y) with the canvas's pen and brush. Codes 0..51 are shapes
// (codes 1..6, 18 and 25 are pixel patterns on the screen and lines on the printer's canvas);
// 200..209 are the digits "0".."9"; any other code is that Latin-1 character in the canvas font,
// in the pen color. The brush color is restored; after an open shape the brush style is solid.
void DrawMarkOnCanvas(TCanvas& Canvas, uint8_t Mark, int32_t X, int32_t Y);

// A new square bitmap of side 2 * margin + 7 (margin clamped to 0..255) filled with `BackColor`,
// with the mark centred in `MarkColor`. The caller owns it.
TBitmap* CreateMarkAsBitmap(uint8_t Mark, TColor MarkColor, TColor BackColor, int32_t Margin);

// A frame around the rectangle: nothing (fsNone), a C5 outline (fsSimple) or two nested bevelled
// outlines from C1 highlight, C2 light, C3 shadow, C4 dark shadow. Only the low 7 bits of the
// style count. The pen keeps the last color used.
void DrawFrame(TCanvas& Canvas, TFrameStyle Style, int32_t Left, int32_t Top, int32_t Right,
               int32_t Bottom, TColor C1, TColor C2, TColor C3, TColor C4, TColor C5);

// The outline through (Left, Top), (Left, Bottom), (Right, Bottom), (Right, Top) with the pen;
// unlike Rectangle, the right and bottom edges lie on Right and Bottom themselves.
void DrawRectangle(TCanvas& Canvas, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom);

// Copies the bitmap onto the printer's page with its top-left corner at (X, Y), pixel for pixel.
// The caller begins and ends the document.
void PrintBitmap(const TBitmap& Bitmap, int32_t X, int32_t Y);

// Whether the installed font `FontName` is a TrueType font; EQUORError when no installed font
// has that name.
bool FontIsTrueType(const String& FontName);

// Sets the canvas font's size so that its pixel height is what `Size` points give on the screen
// (on a printer canvas, text becomes as many pixels high as on the screen).
void SetCanvasFontSizeScaled(TCanvas& Canvas, int32_t Size);

}  // namespace quor
