// Fonts of the host graphics: `TFont` (name, size in points, pixel height, color, styles,
// pixels per inch) and `Screen` (the installed font families, 96 pixels per inch). Fonts are
// found through fontconfig and rendered through FreeType; a name that is not installed is
// replaced by fontconfig's best match, so drawing never fails for want of a font.
//
//   TFont f;                       // "DejaVu Sans", 9 points at 96 pixels per inch
//   f.SetSize(12);                 // Height() == -16: a 16-pixel em
//   f.SetPixelsPerInch(300);       // Height() stays -16, Size() becomes 4
//   Screen().Fonts().IndexOf(u"dejavu sans")   // >= 0 (case ignored)
#pragma once

#include <cstdint>

#include "quor/host/classes.hpp"
#include "quor/host/graphics_types.hpp"
#include "quor/host/string_list.hpp"
#include "quor/host/strings.hpp"

namespace quor {

// A font description. The pixel height is what is stored: a negative Height is the em height
// in pixels (the usual form, which SetSize gives), a positive one the cell height (ascent plus
// descent). Size is derived from Height and PixelsPerInch, so changing PixelsPerInch keeps the
// pixel height and changes the point size.
class TFont : public TPersistent {
 public:
  TFont();
  String ClassName() const override { return u"TFont"; }

  // Copies name, color, styles and the point size of another TFont; this font keeps its own
  // pixels per inch (so the text keeps its size in points). Any other source raises EConvertError.
  void Assign(TPersistent* Source) override;

  const String& Name() const { return name_; }
  void SetName(const String& Name) { name_ = Name; }
  // Point size: -Height * 72 / PixelsPerInch, rounded (for a positive Height the sign flips).
  int32_t Size() const;
  // Sets Height to -(Size * PixelsPerInch / 72), rounded.
  void SetSize(int32_t Size);
  int32_t Height() const { return height_; }
  void SetHeight(int32_t Height) { height_ = Height; }
  TColor Color() const { return color_; }
  void SetColor(TColor Color) { color_ = Color; }
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles Style) { style_ = Style; }
  int32_t PixelsPerInch() const { return ppi_; }
  // Values below 1 are taken as 1.
  void SetPixelsPerInch(int32_t PixelsPerInch) { ppi_ = PixelsPerInch < 1 ? 1 : PixelsPerInch; }

 private:
  String name_;
  int32_t height_;
  TColor color_ = 0;
  TFontStyles style_;
  int32_t ppi_;
};

// The screen: its resolution and the installed fonts.
class TScreen {
 public:
  // Installed font family names (every name fontconfig knows a family by), sorted, each once;
  // read once and kept. IndexOf ignores case.
  const TStringList& Fonts();
  int32_t PixelsPerInch() const { return 96; }
};

// The process's screen.
TScreen& Screen();

namespace internal {

// Whether the installed family `Name` (case ignored) is a TrueType font: 1 yes, 0 no, -1 when
// no installed font has that family name.
int FontFormatIsTrueType(const String& Name);

// Measures `Text` in `Font`: the advance width and the cell height (ascent + descent) in
// pixels, and the ascent.
struct TextMetrics {
  int32_t Width;
  int32_t Height;
  int32_t Ascent;
};
TextMetrics MeasureText(const TFont& Font, std::u16string_view Text);

// Renders `Text` in `Font` with its top-left corner at (X, Y) into a 0x00BBGGRR raster of
// `Width` x `Height` pixels (rows of `Stride` values), blending the glyphs' coverage with
// `Color` (already resolved to RGB); underline and strike-out lines included.
void RenderText(const TFont& Font, std::u16string_view Text, int32_t X, int32_t Y, uint32_t Color,
                uint32_t* Pixels, int32_t Width, int32_t Height, int32_t Stride);

}  // namespace internal

}  // namespace quor
