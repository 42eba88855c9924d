// Fonts: lookup through fontconfig, measuring and rendering through FreeType. One lock guards
// both libraries and the caches (faces by family and style, the installed family list).
#include "quor/host/fonts.hpp"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "quor/host/exceptions.hpp"

namespace quor {
namespace {

std::mutex& Lock() {
  static std::mutex m;
  return m;
}

// The FreeType library and the faces opened so far (kept for the process's life).
struct FontEngine {
  FT_Library library = nullptr;
  std::map<std::string, FT_Face> faces_by_request;  // "family|bold|italic", lower case
  std::map<std::pair<std::string, int>, FT_Face> faces_by_file;
};

FontEngine& Engine() {
  // Built once on first use. FcInit runs here so fontconfig is ready before any match. A failed
  // FreeType start leaves library null, which makes every FaceFor return nullptr and every
  // measurement all zeros.
  static FontEngine engine = [] {
    FontEngine e;
    FcInit();
    if (FT_Init_FreeType(&e.library) != 0) e.library = nullptr;
    return e;
  }();
  return engine;
}

// The face fontconfig picks for the font's name and styles; nullptr when there is none.
FT_Face FaceFor(const TFont& font) {
  FontEngine& e = Engine();
  if (e.library == nullptr) return nullptr;
  const bool bold = font.Style().Contains(fsBold), italic = font.Style().Contains(fsItalic);
  const std::string family = ToUtf8(font.Name());
  // Cache key, e.g. "dejavu sans|bi" for bold italic; lower-casing lets requests that differ only
  // in case share one entry.
  const std::string key = ToUtf8(LowerCase(font.Name())) + (bold ? "|b" : "|") + (italic ? "i" : "");
  // Misses are cached too (the emplace below may store nullptr), so a request that found no face
  // is not looked up again.
  if (auto it = e.faces_by_request.find(key); it != e.faces_by_request.end()) return it->second;

  FT_Face face = nullptr;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Config and default substitution must run before FcFontMatch; they add the fallback families
  // that let a name that is not installed still match something.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      auto file_key = std::make_pair(std::string(reinterpret_cast<const char*>(file)), index);
      // Different requests often resolve to the same file and face index; this second map opens
      // each such face once and shares it.
      if (auto it = e.faces_by_file.find(file_key); it != e.faces_by_file.end()) {
        face = it->second;
      } else if (FT_New_Face(e.library, file_key.first.c_str(), index, &face) == 0) {
        e.faces_by_file.emplace(file_key, face);
      } else {
        face = nullptr;
      }
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  // The key is new here, since the lookup above missed.
  e.faces_by_request.emplace(key, face);
  return face;
}

// Sets the face's size for the font's pixel height; false when that fails.
bool SizeFace(FT_Face face, const TFont& font) {
  int32_t ppem;
  const int32_t h = font.Height();
  // A negative height is the em size in pixels directly: -16 gives 16 ppem.
  if (h < 0) {
    ppem = -h;
  } else if (h > 0) {
    // A positive height is a cell height, scaled to an em through font units. With h = 20,
    // units_per_EM 2048, ascender 1901 and descender -483, the cell is 2384 and 20 * 2048 / 2384 =
    // 17.18, so 17 ppem. A zero cell falls back to h.
    const int32_t cell = face->ascender - face->descender;
    ppem = cell > 0 ? int32_t(std::lround(double(h) * face->units_per_EM / cell)) : h;
  } else {
    // Height 0 is drawn at 12 pixels.
    ppem = 12;
  }
  // Keeps the size asked of FreeType between 1 and 1000 pixels, whatever height is stored.
  ppem = std::clamp(ppem, 1, 1000);
  return FT_Set_Pixel_Sizes(face, 0, FT_UInt(ppem)) == 0;
}

// The code point at s[i], advancing i; lone surrogates stand for themselves.
char32_t NextCodePoint(std::u16string_view s, size_t& i) {
  char32_t c = s[i++];
  // Only a high surrogate followed by a low one combines: 0xD83D 0xDE00 gives 0x10000 + (0x3D <<
  // 10) + 0x200 = 0x1F600.
  if (c >= 0xD800 && c < 0xDC00 && i < s.size() && s[i] >= 0xDC00 && s[i] < 0xE000)
    c = 0x10000 + ((c - 0xD800) << 10) + (s[i++] - 0xDC00);
  return c;
}

// Converts a 26.6 fixed-point value to whole pixels, rounding up: 1000 (15.625 px) gives 16.
int32_t Ceil26(FT_Pos v) { return int32_t((v + 63) >> 6); }

// Metrics of an already sized face, with the advance of each glyph reported to `glyph`.
template <typename GlyphFn>
internal::TextMetrics Walk(FT_Face face, std::u16string_view text, FT_Int32 flags, GlyphFn glyph) {
  internal::TextMetrics m{0, 0, 0};
  m.Ascent = Ceil26(face->size->metrics.ascender);
  // The descender is negative, so it is negated before rounding up and added to the ascent.
  m.Height = m.Ascent + Ceil26(-face->size->metrics.descender);
  for (size_t i = 0; i < text.size();) {
    const char32_t c = NextCodePoint(text, i);
    // Characters FreeType cannot load are skipped and add no width.
    if (FT_Load_Char(face, c, flags) != 0) continue;
    // The callback gets the pen position before this glyph's advance; RenderText uses it as the
    // glyph's origin.
    glyph(m.Width, face->glyph);
    // Each advance is rounded to the nearest pixel (+32, then shift by 6) before it is summed.
    m.Width += int32_t((face->glyph->advance.x + 32) >> 6);
  }
  return m;
}

}  // namespace

// At 96 pixels per inch, 9 points gives Height -12.
TFont::TFont() : name_(u"DejaVu Sans"), ppi_(Screen().PixelsPerInch()) { SetSize(9); }

void TFont::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TFont*>(Source);
  if (other == nullptr) return TPersistent::Assign(Source);
  name_ = other->name_;
  color_ = other->color_;
  style_ = other->style_;
  // With equal resolutions the pixel height is copied exactly. Otherwise the point size is carried
  // over and re-derived: -12 at 96 is 9 points, which becomes round(-9 * 300 / 72) = -38 at 300.
  if (other->ppi_ == ppi_) {
    height_ = other->height_;
  } else {
    SetSize(other->Size());
  }
}

// Height -16 at 96 pixels per inch gives 16 * 72 / 96 = 12 points; a positive height gives a
// negative size.
int32_t TFont::Size() const { return int32_t(std::lround(-double(height_) * 72.0 / ppi_)); }

void TFont::SetSize(int32_t Size) {
  // Clamping before the conversion keeps extreme sizes or resolutions from overflowing int32.
  height_ = int32_t(std::clamp<double>(std::round(-double(Size) * ppi_ / 72.0), -1e9, 1e9));
}

const TStringList& TScreen::Fonts() {
  // Built once under the lock and never freed, so the reference returned stays valid for the
  // process's life. Calling Engine first makes sure FcInit has run.
  static TStringList* fonts = [] {
    std::lock_guard<std::mutex> guard(Lock());
    Engine();
    std::set<std::string> names;
    FcPattern* pattern = FcPatternCreate();
    // Only the family property is fetched; the empty pattern lists every installed font.
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
      for (int i = 0; i < set->nfont; ++i) {
        FcChar8* family = nullptr;
        // A font can carry several family names (indices k = 0, 1, …); each is taken, and the
        // std::set drops duplicates.
        for (int k = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, k, &family) == FcResultMatch; ++k)
          names.insert(reinterpret_cast<const char*>(family));
      }
      FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    auto* list = new TStringList;
    for (const std::string& n : names) list->Add(FromUtf8(n));
    list->Sort();
    return list;
  }();
  return *fonts;
}

TScreen& Screen() {
  static TScreen screen;
  return screen;
}

namespace internal {

int FontFormatIsTrueType(const String& Name) {
  // The first call to Fonts comes before locking, because building the list takes Lock itself and
  // std::mutex is not recursive; by the next line the list is built.
  if (Screen().Fonts().IndexOf(Name) < 0) return -1;
  std::lock_guard<std::mutex> guard(Lock());
  // Queries fontconfig with the list's stored spelling of the family, since IndexOf matched Name
  // without regard to case.
  const std::string family = ToUtf8(Screen().Fonts().Strings(Screen().Fonts().IndexOf(Name)));
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FONTFORMAT, nullptr);
  int result = 0;
  if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* format = nullptr;
      // One TrueType file in the family is enough to answer 1.
      if (FcPatternGetString(set->fonts[i], FC_FONTFORMAT, 0, &format) == FcResultMatch &&
          std::string(reinterpret_cast<const char*>(format)) == "TrueType")
        result = 1;
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return result;
}

TextMetrics MeasureText(const TFont& Font, std::u16string_view Text) {
  std::lock_guard<std::mutex> guard(Lock());
  FT_Face face = FaceFor(Font);
  // With no face, or a face that cannot be sized, the metrics are all zero.
  if (face == nullptr || !SizeFace(face, Font)) return {0, 0, 0};
  return Walk(face, Text, FT_LOAD_DEFAULT, [](int32_t, FT_GlyphSlot) {});
}

void RenderText(const TFont& Font, std::u16string_view Text, int32_t X, int32_t Y, uint32_t Color,
                uint32_t* Pixels, int32_t Width, int32_t Height, int32_t Stride) {
  std::lock_guard<std::mutex> guard(Lock());
  FT_Face face = FaceFor(Font);
  if (face == nullptr || !SizeFace(face, Font)) return;
  // Y is the top of the text, and the baseline lies one rounded-up ascent below it; 64-bit
  // arithmetic avoids overflow near the int32 limits.
  const int64_t baseline = int64_t(Y) + Ceil26(face->size->metrics.ascender);
  // Blends coverage `a` (0..255) of the text color into pixel (x, y).
  auto blend = [&](int64_t x, int64_t y, uint32_t a) {
    // Clips to the raster, so a glyph is drawn only where it overlaps it.
    if (a == 0 || x < 0 || y < 0 || x >= Width || y >= Height) return;
    uint32_t& px = Pixels[size_t(y) * size_t(Stride) + size_t(x)];
    uint32_t out = 0;
    // Blends the three low bytes separately and leaves the top byte 0: d = 0, s = 255, a = 128
    // gives (32640 + 127) / 255 = 128.
    for (int shift = 0; shift < 24; shift += 8) {
      const uint32_t d = (px >> shift) & 0xFF, s = (Color >> shift) & 0xFF;
      out |= ((d * (255 - a) + s * a + 127) / 255) << shift;
    }
    px = out;
  };
  const TextMetrics m = Walk(face, Text, FT_LOAD_RENDER, [&](int32_t pen_x, FT_GlyphSlot g) {
    const FT_Bitmap& b = g->bitmap;
    const int64_t left = int64_t(X) + pen_x + g->bitmap_left, top = baseline - g->bitmap_top;
    for (unsigned row = 0; row < b.rows; ++row) {
      // The pitch may be negative for bottom-up bitmaps, hence the signed product.
      const unsigned char* src = b.buffer + int64_t(row) * b.pitch;
      for (unsigned col = 0; col < b.width; ++col) {
        // Monochrome bitmaps pack 8 pixels per byte, most significant bit first, and a set bit
        // counts as full coverage; grey bitmaps give coverage per byte.
        const uint32_t a = b.pixel_mode == FT_PIXEL_MODE_MONO
                               ? ((src[col >> 3] >> (7 - (col & 7))) & 1) * 255
                               : src[col];
        blend(left + col, top + row, a);
      }
    }
  });
  // Underline and strike-out: bars across the text's advance width.
  const int32_t thick = std::max<int32_t>(
      1, int32_t(FT_MulFix(face->underline_thickness, face->size->metrics.y_scale) >> 6));
  auto bar = [&](int64_t y0) {
    for (int64_t y = y0; y < y0 + thick; ++y)
      for (int64_t x = std::max<int64_t>(X, 0); x < std::min<int64_t>(int64_t(X) + m.Width, Width); ++x)
        blend(x, y, 255);
  };
  if (Font.Style().Contains(fsUnderline))
    bar(baseline - (FT_MulFix(face->underline_position, face->size->metrics.y_scale) >> 6));
  // Strike-out lies 3/10 of the em above the baseline: at 16 ppem, 48 / 10 = 4 pixels.
  if (Font.Style().Contains(fsStrikeOut)) bar(baseline - int64_t(face->size->metrics.y_ppem) * 3 / 10);
}

}  // namespace internal

}  // namespace quor
