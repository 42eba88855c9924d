// Any bytes as a PNG: TBitmap::LoadFromStream either loads a bitmap within the size limits or
// raises EInvalidGraphic (libpng's errors never longjmp across C++ frames) and keeps the bitmap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "quor/host/bitmap.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quor::TMemoryStream stream;
  stream.WriteBuffer(data, int32_t(size));
  stream.SetPosition(0);
  quor::TBitmap bmp(3, 2);
  try {
    bmp.LoadFromStream(&stream);
    if (bmp.Width() < 1 || bmp.Height() < 1 || int64_t(bmp.Width()) * bmp.Height() > quor::TBitmap::kMaxPixels)
      std::abort();
  } catch (const quor::EInvalidGraphic&) {
    if (bmp.Width() != 3 || bmp.Height() != 2) std::abort();
  }
  return 0;
}
