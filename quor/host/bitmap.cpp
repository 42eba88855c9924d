// TBitmap and its PNG form. libpng reports errors by calling a handler that must not return;
// ours records the message and longjmps, but only into a small C-style frame (a function whose
// locals are plain data, holding the setjmp) around each group of libpng calls. The frame then
// returns a failure and the C++ code raises EInvalidGraphic, so no longjmp ever crosses a C++
// frame with destructors, and no C++ exception ever crosses libpng.
#include "quor/host/bitmap.hpp"

#include <png.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

namespace quor {
namespace {

// What the libpng callbacks share with the frames: plain data only.
struct PngJob {
  jmp_buf jump;
  char message[256];
  const uint8_t* in;               // reading: the whole PNG in memory
  size_t in_size;
  size_t in_pos;
  std::vector<uint8_t>* out;       // writing: the PNG as it is produced
};

extern "C" void PngOnError(png_structp png, png_const_charp message) {
  PngJob* job = static_cast<PngJob*>(png_get_error_ptr(png));
  std::snprintf(job->message, sizeof job->message, "%s", message ? message : "libpng error");
  longjmp(job->jump, 1);
}

extern "C" void PngOnWarning(png_structp, png_const_charp) {}

extern "C" void PngRead(png_structp png, png_bytep data, size_t count) {
  PngJob* job = static_cast<PngJob*>(png_get_io_ptr(png));
  if (count > job->in_size - job->in_pos) png_error(png, "unexpected end of the PNG data");
  std::memcpy(data, job->in + job->in_pos, count);
  job->in_pos += count;
}

bool AppendBytes(std::vector<uint8_t>* out, const uint8_t* data, size_t count) noexcept {
  try {
    out->insert(out->end(), data, data + count);
    return true;
  } catch (...) {
    return false;
  }
}

extern "C" void PngWrite(png_structp png, png_bytep data, size_t count) {
  PngJob* job = static_cast<PngJob*>(png_get_io_ptr(png));
  if (!AppendBytes(job->out, data, count)) png_error(png, "out of memory");
}

extern "C" void PngFlush(png_structp) {}

// The frames. Each returns false after a libpng error, with the message in the job.

png_structp CreateReadFrame(PngJob* job) {
  if (setjmp(job->jump)) return nullptr;
  return png_create_read_struct(PNG_LIBPNG_VER_STRING, job, PngOnError, PngOnWarning);
}

png_structp CreateWriteFrame(PngJob* job) {
  if (setjmp(job->jump)) return nullptr;
  return png_create_write_struct(PNG_LIBPNG_VER_STRING, job, PngOnError, PngOnWarning);
}

png_infop CreateInfoFrame(PngJob* job, png_structp png) {
  if (setjmp(job->jump)) return nullptr;
  return png_create_info_struct(png);
}

// Reads the header and sets the transformations that turn every PNG into 8-bit RGBA.
bool ReadHeaderFrame(PngJob* job, png_structp png, png_infop info, png_uint_32* width,
                     png_uint_32* height, size_t* row_bytes) {
  if (setjmp(job->jump)) return false;
  png_set_read_fn(png, job, PngRead);
  png_set_user_limits(png, TBitmap::kMaxSide, TBitmap::kMaxSide);
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  *width = png_get_image_width(png, info);
  *height = png_get_image_height(png, info);
  *row_bytes = png_get_rowbytes(png, info);
  return true;
}

bool ReadImageFrame(PngJob* job, png_structp png, png_bytepp rows) {
  if (setjmp(job->jump)) return false;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  return true;
}

// Writes 8-bit RGB from rows of 0x00BBGGRR values.
bool WriteFrame(PngJob* job, png_structp png, png_infop info, png_uint_32 width,
                png_uint_32 height, png_bytepp rows) {
  if (setjmp(job->jump)) return false;
  png_set_write_fn(png, job, PngWrite, PngFlush);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  if constexpr (std::endian::native == std::endian::little) {
    png_set_filler(png, 0, PNG_FILLER_AFTER);  // memory order R, G, B, unused
  } else {
    png_set_filler(png, 0, PNG_FILLER_BEFORE);  // memory order unused, B, G, R
    png_set_bgr(png);
  }
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

[[noreturn]] void RaisePng(const PngJob& job, const char* action) {
  throw EInvalidGraphic(u"Cannot " + FromUtf8(action) + u" PNG: " + FromUtf8(job.message));
}

void CheckSize(int64_t width, int64_t height) {
  if (width < 0 || height < 0 || width > TBitmap::kMaxSide || height > TBitmap::kMaxSide ||
      width * height > TBitmap::kMaxPixels)
    throw EInvalidGraphic(u"Invalid bitmap size " + FromUtf8(std::to_string(width)) + u" x " +
                          FromUtf8(std::to_string(height)));
}

}  // namespace

TBitmap::TBitmap() : canvas_(std::make_unique<TCanvas>(this)) {}

TBitmap::TBitmap(int32_t Width, int32_t Height) : TBitmap() { SetSize(Width, Height); }

void TBitmap::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TBitmap*>(Source);
  if (other == nullptr) return TPersistent::Assign(Source);
  if (other == this) return;
  pixels_ = other->pixels_;
  width_ = other->width_;
  height_ = other->height_;
}

void TBitmap::SetSize(int32_t Width, int32_t Height) {
  CheckSize(Width, Height);
  if (Width == width_ && Height == height_) return;
  std::vector<uint32_t> grown(size_t(Width) * size_t(Height), 0x00FFFFFF);
  const int32_t keep_w = std::min(Width, width_), keep_h = std::min(Height, height_);
  for (int32_t y = 0; y < keep_h; ++y)
    std::copy_n(ScanLine(y), keep_w, grown.data() + size_t(y) * size_t(Width));
  pixels_.swap(grown);
  width_ = Width;
  height_ = Height;
}

void TBitmap::SaveToStream(TStream* Stream) {
  internal::RequireStream(Stream, "SaveToStream");
  if (width_ == 0 || height_ == 0) throw EInvalidGraphic(u"Cannot save an empty bitmap as PNG");
  std::vector<png_bytep> rows(static_cast<size_t>(height_));
  for (int32_t y = 0; y < height_; ++y) rows[size_t(y)] = reinterpret_cast<png_bytep>(ScanLine(y));
  std::vector<uint8_t> out;
  out.reserve(size_t(width_) * size_t(height_) / 4 + 1024);
  PngJob job{};
  job.out = &out;
  png_structp png = CreateWriteFrame(&job);
  if (png == nullptr) RaisePng(job, "write");
  png_infop info = CreateInfoFrame(&job, png);
  const bool ok = info != nullptr &&
                  WriteFrame(&job, png, info, png_uint_32(width_), png_uint_32(height_), rows.data());
  png_destroy_write_struct(&png, info ? &info : nullptr);
  if (!ok) RaisePng(job, "write");
  Stream->WriteBuffer(out.data(), int32_t(out.size()));
}

void TBitmap::LoadFromStream(TStream* Stream) {
  internal::RequireStream(Stream, "LoadFromStream");
  std::vector<uint8_t> in;
  uint8_t chunk[65536];
  for (int32_t n; (n = Stream->Read(chunk, sizeof chunk)) > 0;) in.insert(in.end(), chunk, chunk + n);

  PngJob job{};
  job.in = in.data();
  job.in_size = in.size();
  png_structp png = CreateReadFrame(&job);
  if (png == nullptr) RaisePng(job, "read");
  png_infop info = CreateInfoFrame(&job, png);
  png_uint_32 w = 0, h = 0;
  size_t row_bytes = 0;
  bool ok = info != nullptr && ReadHeaderFrame(&job, png, info, &w, &h, &row_bytes);
  // The RGBA bytes are read into the pixel buffer itself and turned into pixels in place.
  std::vector<uint32_t> pixels;
  std::vector<png_bytep> rows;
  if (ok) {
    try {
      CheckSize(w, h);
      if (row_bytes != size_t(w) * 4) throw EInvalidGraphic(u"Cannot read PNG: unexpected row layout");
      pixels.resize(size_t(w) * size_t(h));
      rows.resize(h);
    } catch (...) {
      png_destroy_read_struct(&png, &info, nullptr);
      throw;
    }
    for (size_t y = 0; y < h; ++y) rows[y] = reinterpret_cast<png_bytep>(pixels.data() + y * w);
    ok = ReadImageFrame(&job, png, rows.data());
  }
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  if (!ok) RaisePng(job, "read");

  // Transparency is blended onto white.
  for (uint32_t& px : pixels) {
    uint8_t p[4];
    std::memcpy(p, &px, 4);
    const uint32_t a = p[3];
    auto blend = [a](uint32_t v) { return (v * a + 255 * (255 - a) + 127) / 255; };
    px = blend(p[0]) | (blend(p[1]) << 8) | (blend(p[2]) << 16);
  }
  pixels_.swap(pixels);
  width_ = int32_t(w);
  height_ = int32_t(h);
}

void TBitmap::SaveToFile(const String& FileName) {
  TFileStream f(FileName, fmCreate);
  SaveToStream(&f);
  f.Flush();  // a late write failure is raised here, not lost in the destructor
}

void TBitmap::SaveToFile(const OSName& FileName) {
  TFileStream f(FileName, fmCreate);
  SaveToStream(&f);
  f.Flush();  // a late write failure is raised here, not lost in the destructor
}

void TBitmap::LoadFromFile(const String& FileName) {
  TFileStream f(FileName, fmOpenRead);
  LoadFromStream(&f);
}

void TBitmap::LoadFromFile(const OSName& FileName) {
  TFileStream f(FileName, fmOpenRead);
  LoadFromStream(&f);
}

}  // namespace quor
