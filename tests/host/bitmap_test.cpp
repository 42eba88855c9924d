// Bitmaps: sizes, PNG round trips, PNGs of every color type read as RGB, and damaged files
// rejected with EInvalidGraphic.
#include "quor/host/bitmap.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/host/scratch_dir.hpp"

namespace quor {
namespace {

using test_support::ScratchDir;

TEST(Bitmap, ResizeKeepsPixelsAndChecksLimits) {
  TBitmap bmp(3, 2);
  // A new bitmap starts white, growing keeps old pixels and fills new ones with white, and a read
  // outside the bitmap returns -1.
  EXPECT_EQ(bmp.Canvas().Pixels(2, 1), 0xFFFFFF);
  bmp.Canvas().SetPixel(1, 1, 0x123456);
  bmp.SetSize(5, 5);
  EXPECT_EQ(bmp.Canvas().Pixels(1, 1), 0x123456);
  EXPECT_EQ(bmp.Canvas().Pixels(4, 4), 0xFFFFFF);
  // Shrinking to width 1 puts column 1 out of range.
  bmp.SetWidth(1);
  EXPECT_EQ(bmp.Canvas().Pixels(1, 1), -1);
  // A negative size, a width of 40000 and a 30000 by 30000 area are all rejected, and a failed
  // SetSize leaves the width at 1.
  EXPECT_THROW(bmp.SetSize(-1, 5), EInvalidGraphic);
  EXPECT_THROW(bmp.SetSize(40000, 1), EInvalidGraphic);
  EXPECT_THROW(bmp.SetSize(30000, 30000), EInvalidGraphic);
  EXPECT_EQ(bmp.Width(), 1);
  TBitmap copy;
  // Assign copies size and pixels from the source bitmap.
  copy.Assign(&bmp);
  EXPECT_EQ(copy.Height(), 5);
  EXPECT_EQ(copy.Canvas().Pixels(0, 1), 0xFFFFFF);
}

TEST(Bitmap, PngRoundTrip) {
  ScratchDir dir;
  TBitmap bmp(31, 17);
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 31; ++x) bmp.Canvas().SetPixel(x, y, (x * 8) | (y * 15) << 8 | (x ^ y) << 16);
  bmp.SaveToFile(OSName{dir.Path("a.png")});
  // The file must begin with the standard 8-byte PNG signature.
  EXPECT_EQ(dir.Get("a.png").substr(0, 8), std::string("\x89PNG\r\n\x1a\n"));
  TBitmap back;
  back.LoadFromFile(dir.U("a.png"));
  ASSERT_EQ(back.Width(), 31);
  ASSERT_EQ(back.Height(), 17);
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 31; ++x) ASSERT_EQ(back.Canvas().Pixels(x, y), bmp.Canvas().Pixels(x, y));
  TBitmap empty;
  // A bitmap with no pixels cannot be saved.
  EXPECT_THROW(empty.SaveToFile(OSName{dir.Path("e.png")}), EInvalidGraphic);
}

// The stream is rewound to 0 after writing, so LoadFromStream reads from the first byte. The
// bitmap is returned so callers can chain Canvas().
TBitmap& Load(TBitmap& bmp, const std::string& bytes) {
  TMemoryStream s;
  s.WriteBuffer(bytes.data(), int32_t(bytes.size()));
  s.SetPosition(0);
  bmp.LoadFromStream(&s);
  return bmp;
}

// Small PNGs built by hand (chunks and zlib data written independently of libpng).
const std::string kGray2x2(  // rows 00 80 / FF 10
    "\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x02"
    "\x08\x00\x00\x00\x00\x57\xDD\x52\xF8\x00\x00\x00\x0E\x49\x44\x41\x54\x78\x9C\x63\x60\x68\x60\xF8"
    "\x2F\x00\x00\x04\x14\x01\x90\x21\xA0\x01\x10\x00\x00\x00\x00\x49\x45\x4E\x44\xAE\x42\x60\x82", 71);
const std::string kPalette2x1(  // red, then blue made fully transparent
    "\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x01"
    "\x08\x03\x00\x00\x00\xC3\xFC\x8F\xB8\x00\x00\x00\x06\x50\x4C\x54\x45\xFF\x00\x00\x00\x00\xFF\x6C"
    "\xA1\xFD\x8E\x00\x00\x00\x02\x74\x52\x4E\x53\xFF\x00\xE5\xB7\x30\x4A\x00\x00\x00\x0B\x49\x44\x41"
    "\x54\x78\x9C\x63\x60\x60\x04\x00\x00\x04\x00\x02\xBF\x7A\x3F\x4A\x00\x00\x00\x00\x49\x45\x4E\x44"
    "\xAE\x42\x60\x82", 100);
const std::string kRgb16(  // 1234 5678 9ABC
    "\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01"
    "\x10\x02\x00\x00\x00\xC0\xE7\x8F\x9D\x00\x00\x00\x0F\x49\x44\x41\x54\x78\x9C\x63\x10\x32\x09\xAB"
    "\x98\xB5\x07\x00\x06\x27\x02\x6B\x0E\xDE\xD5\x7A\x00\x00\x00\x00\x49\x45\x4E\x44\xAE\x42\x60\x82", 72);
const std::string kRgbaHalf(  // black at alpha 128
    "\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01"
    "\x08\x06\x00\x00\x00\x1F\x15\xC4\x89\x00\x00\x00\x0D\x49\x44\x41\x54\x78\x9C\x63\x60\x60\x60\x68"
    "\x00\x00\x00\x85\x00\x81\x9A\x94\x93\x87\x00\x00\x00\x00\x49\x45\x4E\x44\xAE\x42\x60\x82", 70);

TEST(Bitmap, ReadsEveryColorType) {
  TBitmap bmp;
  // c stays bound to bmp's canvas, so each later Load changes the pixels seen through the same
  // reference.
  TCanvas& c = Load(bmp, kGray2x2).Canvas();
  EXPECT_EQ(c.Pixels(0, 0), 0x000000);
  EXPECT_EQ(c.Pixels(1, 0), 0x808080);
  EXPECT_EQ(c.Pixels(0, 1), 0xFFFFFF);
  EXPECT_EQ(c.Pixels(1, 1), 0x101010);
  Load(bmp, kPalette2x1);
  EXPECT_EQ(bmp.Width(), 2);
  EXPECT_EQ(c.Pixels(0, 0), 0x0000FF);  // red as 0x00BBGGRR
  EXPECT_EQ(c.Pixels(1, 0), 0xFFFFFF);  // transparent: white
  Load(bmp, kRgb16);
  EXPECT_EQ(c.Pixels(0, 0), 0x9A5612);  // high bytes kept
  // Alpha is blended over white: the white share is 255 - 128 = 127, so each channel ends up at
  // 0x7F.
  Load(bmp, kRgbaHalf);
  EXPECT_EQ(c.Pixels(0, 0), 0x7F7F7F);  // 255 * 127 / 255
}

TEST(Bitmap, DamagedPngsRaiseAndKeepTheBitmap) {
  // bad_crc differs from the valid image by a single bit.
  std::string bad_crc = kGray2x2;
  bad_crc[30] ^= 1;
  // Empty input, text that is not a PNG, a file cut short, a single flipped bit, the signature
  // alone, and a header with four of its bytes replaced.
  const std::string cases[] = {"", "not a png", kGray2x2.substr(0, 40), bad_crc,
                               kGray2x2.substr(0, 8), std::string(kGray2x2).replace(16, 4, "\0\1\0\0", 4)};
  for (const std::string& bytes : cases) {
    TBitmap bmp(2, 3);
    // Each failure leaves the 2x3 bitmap unchanged, so loading must not resize it before the data
    // has been read successfully.
    EXPECT_THROW(Load(bmp, bytes), EInvalidGraphic) << bytes.size();
    EXPECT_EQ(bmp.Width(), 2);
    EXPECT_EQ(bmp.Height(), 3);
  }
  TBitmap bmp;
  // A null stream and a missing file raise their own stream and file-open errors instead of
  // EInvalidGraphic.
  EXPECT_THROW(bmp.LoadFromStream(nullptr), EStreamError);
  EXPECT_THROW(bmp.LoadFromFile(OSName{"/nonexistent/x.png"}), EFOpenError);
}

}  // namespace
}  // namespace quor
