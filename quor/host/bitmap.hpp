// `TBitmap`: an RGB raster with a canvas, saved and loaded as PNG (through libpng).
//
//   TBitmap bmp(64, 32);                 // white, 64 x 32
//   bmp.Canvas().Ellipse(0, 0, 64, 32);
//   bmp.SaveToFile(u"oval.png");
//   TBitmap back; back.LoadFromFile(u"oval.png");   // same size and pixels
//
// Pixels are held as 0x00BBGGRR values (the TColor form), one uint32_t each, row after row.
// A PNG is read in any of its color types and depths; transparency is blended onto white.
// Damaged or hostile files raise EInvalidGraphic with libpng's reason and leave the bitmap as it
// was.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "quor/host/canvas.hpp"
#include "quor/host/classes.hpp"
#include "quor/host/exceptions.hpp"
#include "quor/host/paths.hpp"
#include "quor/host/streams.hpp"

namespace quor {

// A bitmap that cannot be made, read or written: bad size, damaged PNG data.
class EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};

class TBitmap : public TPersistent {
 public:
  // The largest side and pixel count a bitmap may have.
  static constexpr int32_t kMaxSide = 32767;
  static constexpr int64_t kMaxPixels = int64_t(1) << 25;

  TBitmap();
  TBitmap(int32_t Width, int32_t Height);
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;
  String ClassName() const override { return u"TBitmap"; }

  // Copies size and pixels of another TBitmap (not its canvas state).
  void Assign(TPersistent* Source) override;

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  void SetWidth(int32_t Width) { SetSize(Width, height_); }
  void SetHeight(int32_t Height) { SetSize(width_, Height); }
  // Keeps the pixels that stay inside and makes new ones white; a negative side or a size above
  // the limits raises EInvalidGraphic.
  void SetSize(int32_t Width, int32_t Height);

  TCanvas& Canvas() { return *canvas_; }
  // Row `Row` (0-based, must be in range) as Width() pixel values.
  uint32_t* ScanLine(int32_t Row) { return pixels_.data() + size_t(Row) * size_t(width_); }
  const uint32_t* ScanLine(int32_t Row) const {
    return pixels_.data() + size_t(Row) * size_t(width_);
  }

  // PNG, 8-bit RGB. A library name (translated when in Windows form) or an OS name.
  void SaveToFile(const String& FileName);
  void SaveToFile(const OSName& FileName);
  void SaveToStream(TStream* Stream);
  void LoadFromFile(const String& FileName);
  void LoadFromFile(const OSName& FileName);
  // Reads a PNG from the stream's position to its end.
  void LoadFromStream(TStream* Stream);

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<uint32_t> pixels_;
  std::unique_ptr<TCanvas> canvas_;
};

}  // namespace quor
