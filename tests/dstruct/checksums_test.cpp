/*
 * Tests the CRC-16, CRC-32 and SHA-1 routines in two ways: against known check values, and against
 * slow byte-at-a-time references built from the single-step functions CalcNextCRC16 and
 * CalcNextCRC32. Any faster kernel that the CPU checks enable must give the reference's result
 * from the same starting register. The file and stream tests first write the data into a scratch
 * directory, then compare the result with the buffer hash of the same bytes. SHA-1 digests are
 * compared as upper-case hex text from SHA1DigestToHex.
 */
#include "quor/dstruct/checksums.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "quor/dstruct/internal/checksum_kernels.hpp"
#include "quor/host/exceptions.hpp"
#include "tests/host/scratch_dir.hpp"

namespace quor {
namespace {

using test_support::ScratchDir;

// Copies the characters as raw bytes without a terminator, so an empty text gives an empty buffer.
TBytes Bytes(const std::string& s) { return TBytes(s.begin(), s.end()); }

// The fixed seed makes the data the same on every run; each byte keeps only the low eight bits of
// one generator output, because of the uint8_t conversion.
TBytes RandomBytes(std::size_t n, uint32_t seed) {
  std::mt19937 gen(seed);
  TBytes b(n);
  for (auto& x : b) x = uint8_t(gen());
  return b;
}

// The definition: one table step per byte.
uint16_t Crc16ByteWise(const uint8_t* p, std::size_t n, uint16_t crc) {
  for (std::size_t i = 0; i < n; ++i) crc = CalcNextCRC16(p[i], crc);
  return crc;
}
// Same reference for CRC-32. It neither inverts the start nor the result, so the caller passes the
// initial register and applies any final complement itself.
uint32_t Crc32ByteWise(const uint8_t* p, std::size_t n, uint32_t crc) {
  for (std::size_t i = 0; i < n; ++i) crc = CalcNextCRC32(p[i], crc);
  return crc;
}

// Converts the UTF-16 hex digest to UTF-8 so it compares directly with narrow string literals.
std::string Hex(const TSHACode& d) { return ToUtf8(SHA1DigestToHex(d)); }

TEST(Checksums, Crc16CatalogueCheckValues) {
  struct Case {
    const char* text;
    TCRC16Mode mode;
    uint16_t want;
  };
  // The empty-input cases show that the start register comes back unchanged: zero for crcZModem
  // and 0xFFFF for crcCCITT. So neither mode applies a final inversion.
  const Case cases[] = {
      {"123456789", crcZModem, 0x31C3},  // CRC-16/XMODEM
      {"123456789", crcCCITT, 0x29B1},   // CRC-16/IBM-3740 (CCITT-FALSE)
      {"", crcZModem, 0x0000},
      {"", crcCCITT, 0xFFFF},
  };
  for (const Case& c : cases) {
    const TBytes b = Bytes(c.text);
    EXPECT_EQ(CRC16ofBuffer(b, int32_t(b.size()), c.mode), c.want) << c.text << " " << int(c.mode);
  }
  // The table's first entries, seen through one step from a zero register.
  EXPECT_EQ(CalcNextCRC16(1, 0), 0x1021);
  // Entry 2 is entry 1 shifted left by one bit, as expected of a table that shifts toward the high
  // bit.
  EXPECT_EQ(CalcNextCRC16(2, 0), 0x2042);
}

TEST(Checksums, Crc32CatalogueCheckValues) {
  struct Case {
    const char* text;
    uint32_t want;
  };
  // The empty case gives 0 because the all-ones start register is complemented at the end.
  const Case cases[] = {
      {"123456789", 0xCBF43926},                                    // CRC-32/ISO-HDLC
      {"The quick brown fox jumps over the lazy dog", 0x414FA339},  // zlib's crc32
      {"", 0},
  };
  for (const Case& c : cases) {
    const TBytes b = Bytes(c.text);
    EXPECT_EQ(CRC32ofBuffer(b, int32_t(b.size())), c.want) << c.text;
  }
  // One step from a zero register exposes entry 1 of the reflected CRC-32 table.
  EXPECT_EQ(CalcNextCRC32(1, 0), 0x77073096u);
}

// A count of zero or less hashes nothing, so the result is the empty-input value. A count beyond
// the buffer is cut to its length, so 1000 over nine bytes gives the nine-byte check value.
TEST(Checksums, CountBelowOneProcessesNothingAndBeyondTheBufferIsCut) {
  const TBytes b = Bytes("123456789");
  EXPECT_EQ(CRC32ofBuffer(b, -5), 0u);
  EXPECT_EQ(CRC16ofBuffer(b, 0, crcCCITT), 0xFFFF);
  EXPECT_EQ(CRC32ofBuffer(b, 4), CRC32ofBuffer(Bytes("1234"), 4));
  EXPECT_EQ(CRC32ofBuffer(b, 1000), 0xCBF43926u);
  EXPECT_EQ(CRC16ofBuffer(b, 1000, crcZModem), 0x31C3);
}

// Every path (sliced tables, carry-less folding) gives the byte-wise result, for every length
// up to 300, at every alignment, and for a long buffer.
TEST(Checksums, FastPathsAgreeWithTheByteWiseDefinition) {
  // The 300 spare bytes past 4096 keep every offset-plus-length slice inside the buffer; the
  // offsets 0, 5, 10 and 15 vary the start alignment.
  const TBytes data = RandomBytes(4096 + 300, 7);
  for (std::size_t offset = 0; offset < 16; offset += 5) {
    for (std::size_t n = 0; n <= 300; ++n) {
      const uint8_t* p = data.data() + offset;
      const TBytes piece(p, p + n);
      // CRC32ofBuffer starts from all ones and complements the result, so the reference is wrapped
      // the same way.
      EXPECT_EQ(CRC32ofBuffer(piece, int32_t(n)), ~Crc32ByteWise(p, n, 0xFFFFFFFF)) << offset << "/" << n;
      // The sliced kernel takes and returns a raw register. An arbitrary start value checks that
      // it carries state in and out without any inversion.
      EXPECT_EQ(internal::CRC32Sliced(0x12345678, p, n), Crc32ByteWise(p, n, 0x12345678)) << n;
      EXPECT_EQ(CRC16ofBuffer(piece, int32_t(n), crcCCITT), Crc16ByteWise(p, n, 0xFFFF)) << offset << "/" << n;
      // The carry-less kernel runs only where the CPU has the instruction, and only on lengths
      // that are at least 64 and whole multiples of 16.
      if (internal::CpuHasPclmul() && n >= 64 && n % 16 == 0) {
        EXPECT_EQ(internal::CRC32Pclmul(0x9ABCDEF0, p, n), Crc32ByteWise(p, n, 0x9ABCDEF0)) << n;
      }
    }
  }
  // All these lengths are multiples of 16 from 256 up, and starting at data + 3 gives an unaligned
  // pointer. The loop stops at once on a CPU without the 512-bit instruction, and then it checks
  // nothing.
  for (std::size_t n : {256u, 272u, 320u, 512u, 560u, 1008u, 4096u}) {
    if (!internal::CpuHasVpclmul512()) break;
    EXPECT_EQ(internal::CRC32Vpclmul512(0x0F1E2D3C, data.data() + 3, n), Crc32ByteWise(data.data() + 3, n, 0x0F1E2D3C))
        << n;
  }
  // 1 << 20 bytes is 1,048,576, far beyond the per-length loop, yet it still fits the int32_t
  // count argument.
  const TBytes big = RandomBytes(1 << 20, 8);
  EXPECT_EQ(CRC32ofBuffer(big, int32_t(big.size())), ~Crc32ByteWise(big.data(), big.size(), 0xFFFFFFFF));
  // crcZModem agrees with the reference started from zero, with no final step.
  EXPECT_EQ(CRC16ofBuffer(big, int32_t(big.size()), crcZModem), Crc16ByteWise(big.data(), big.size(), 0));
}

TEST(Checksums, Crc32OfFile) {
  ScratchDir dir;
  dir.Put("check.txt", "123456789");
  dir.Put("empty", "");
  const TBytes big = RandomBytes(300000, 9);
  dir.Put("big.bin", std::string(big.begin(), big.end()));
  EXPECT_EQ(CalcCRC32ofFile(dir.U("check.txt")), 0xCBF43926u);
  EXPECT_EQ(CalcCRC32ofFile(dir.U("big.bin")), CRC32ofBuffer(big, int32_t(big.size())));
  // Empty, missing and unreadable inputs all give 0, so a zero result alone cannot tell an empty
  // file from a failure.
  EXPECT_EQ(CalcCRC32ofFile(dir.U("empty")), 0u);
  EXPECT_EQ(CalcCRC32ofFile(dir.U("missing")), 0u);
  EXPECT_EQ(CalcCRC32ofFile(dir.U()), 0u);  // a directory cannot be read
}

// FIPS 180 examples and the usual extra vectors.
TEST(Checksums, Sha1KnownAnswers) {
  struct Case {
    std::string text;
    const char* want;
  };
  const Case cases[] = {
      {"abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
      {"", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopq"
       "rstnopqrstu",
       "A49B2446A02C645BF419F995B67091253A04A259"},
      {std::string(1000000, 'a'), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
  };
  // The length, not the text, is printed on failure, which keeps the million-character case
  // readable.
  for (const Case& c : cases) EXPECT_EQ(Hex(SHA1FromString(AnsiString(c.text))), c.want) << c.text.size();
}

TEST(Checksums, Sha1OfStringsHashesTheirUtf16LEBytes) {
  // u"abc" is 61 00 62 00 63 00; the old form takes the first three of those bytes.
  EXPECT_EQ(Hex(SHA1FromString(u"abc")), "9F04F41A848514162050E3D68C1A7ABB441DC2B5");
  // The AnsiString constructor with an explicit length keeps the embedded zero bytes, which a
  // C-string form would cut off.
  EXPECT_EQ(SHA1FromString(u"abc"), SHA1FromString(AnsiString("a\0b\0c\0", 6)));
  EXPECT_EQ(Hex(SHA1FromStringOLd(u"abc")), "4A3DEC2D1F8245280855C42DB0EE4239F917FDB8");
  EXPECT_EQ(SHA1FromStringOLd(u"abc"), SHA1FromString(AnsiString("a\0b", 3)));
  EXPECT_EQ(Hex(SHA1FromString(u"\u20AC")), "CB73F8A8DC63786596BE419DB0C652C9B70C9421");  // AC 20
  // An empty string gives the empty-input digest in the old form too.
  EXPECT_EQ(SHA1FromStringOLd(u""), SHA1FromString(AnsiString()));
}

TEST(Checksums, Sha1PathsAndPiecesAgree) {
  // 40 whole 64-byte blocks, the unit the compression functions work on.
  const TBytes data = RandomBytes(64 * 40, 11);
  if (internal::CpuHasSha()) {
    for (std::size_t blocks : {1u, 2u, 7u, 40u}) {
      // Both state arrays start from the same arbitrary values, so only the compression itself is
      // compared, without padding or the length field.
      uint32_t a[5] = {1, 2, 3, 4, 5}, b[5] = {1, 2, 3, 4, 5};
      internal::SHA1CompressPortable(a, data.data(), blocks);
      internal::SHA1CompressShaNi(b, data.data(), blocks);
      EXPECT_TRUE(std::equal(a, a + 5, b)) << blocks;
    }
  }
  // Fed in two pieces split anywhere, the digest is that of the whole.
  const AnsiString whole(data.begin(), data.begin() + 200);
  const TSHACode want = SHA1FromString(whole);
  for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
    internal::SHA1Context ctx;
    ctx.Update(whole.data(), cut);
    ctx.Update(whole.data() + cut, whole.size() - cut);
    // Final must account for the total length of both pieces to match the one-shot digest.
    EXPECT_EQ(ctx.Final(), want) << cut;
  }
}

TEST(Checksums, Sha1FromStreamHashesFromThePositionToTheEnd) {
  const std::string text = "xxabc";
  TMemoryStream mem;
  mem.WriteBuffer(text.data(), int32_t(text.size()));
  mem.SetPosition(2);
  // From position 2 of "xxabc" only "abc" is hashed, and the position is left at the end, 5.
  EXPECT_EQ(Hex(SHA1FromStream(&mem)), "A9993E364706816ABA3E25717850C26C9CD0D89D");
  EXPECT_EQ(mem.Position(), 5);
  mem.SetPosition(9);  // beyond the end: nothing to hash
  // The result is the same digest as hashing the empty string.
  EXPECT_EQ(Hex(SHA1FromStream(&mem)), "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");

  ScratchDir dir;
  const TBytes big = RandomBytes(200000, 12);
  const std::string bytes(big.begin(), big.end());
  dir.Put("big.bin", bytes);
  const TSHACode want = SHA1FromString(AnsiString(bytes));
  EXPECT_EQ(SHA1FromFile(dir.U("big.bin")), want);
  TFileStream f(dir.U("big.bin"), fmOpenRead);
  // The position is set to the start explicitly, so the stream hash covers the whole file and must
  // equal the file hash.
  f.SetPosition(0);
  EXPECT_EQ(SHA1FromStream(&f), want);
  EXPECT_EQ(f.Position(), int64_t(bytes.size()));
  // A missing file gives 0 from CalcCRC32ofFile, but SHA1FromFile throws EFOpenError.
  EXPECT_THROW(SHA1FromFile(dir.U("missing")), EFOpenError);
}

TEST(Checksums, DigestToHexIsFortyUpperCaseDigits) {
  TSHACode d;
  // Byte i is i*13+15, so the bytes begin 0x0F, 0x1C, 0x29. Each byte gives two digits, high
  // nibble first.
  for (int i = 0; i < 20; ++i) d[i] = uint8_t(i * 13 + 0x0F);
  EXPECT_EQ(ToUtf8(SHA1DigestToHex(d)), "0F1C293643505D6A7784919EABB8C5D2DFECF906");
  d.fill(0xAB);
  // Comparing against a char16_t literal shows that the function returns UTF-16 text.
  EXPECT_EQ(SHA1DigestToHex(d), u"ABABABABABABABABABABABABABABABABABABABAB");
}

}  // namespace
}  // namespace quor
