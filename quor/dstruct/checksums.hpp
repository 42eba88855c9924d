// Checksums and digests of byte buffers, strings, streams and files: CRC-16 in two presets,
// CRC-32, SHA-1 with its hexadecimal form.
//
//   TBytes b = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
//   CRC16ofBuffer(b, 9, crcZModem);        // 0x31C3
//   CRC32ofBuffer(b, 9);                   // 0xCBF43926
//   SHA1DigestToHex(SHA1FromString(AnsiString("abc")))
//                                          // "A9993E364706816ABA3E25717850C26C9CD0D89D"
//   SHA1DigestToHex(SHA1FromFile(u"a.bin"))  // 40 upper-case hex digits
//
// The variants, by their published parameters (check value = CRC of the ASCII "123456789"):
//
//   CRC16ofBuffer, crcZModem   CRC-16/XMODEM     poly 0x1021, init 0x0000, not reflected,
//                                                xorout 0, check 0x31C3
//   CRC16ofBuffer, crcCCITT    CRC-16/IBM-3740   poly 0x1021, init 0xFFFF, not reflected,
//                              (CCITT-FALSE)     xorout 0, check 0x29B1
//   CRC32ofBuffer              CRC-32/ISO-HDLC   poly 0x04C11DB7, init 0xFFFFFFFF, reflected,
//                              (zlib, ZIP)       xorout 0xFFFFFFFF, check 0xCBF43926
//   SHA-1                      FIPS 180-4
//
// Long buffers use the processor's carry-less multiplication (CRC-32) and SHA instructions
// (SHA-1) when it has them, chosen at run time; the results are the same on every path.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "quor/host/streams.hpp"
#include "quor/host/strings.hpp"
#include "quor/quorbase/types.hpp"

namespace quor {

// The CRC-16 presets: start value 0x0000 (crcZModem) or 0xFFFF (crcCCITT).
enum TCRC16Mode : uint8_t { crcZModem, crcCCITT };

// A SHA-1 digest in the standard byte order (byte 0 is the most significant byte of the first
// state word).
using TSHACode = std::array<uint8_t, 20>;

// The CRC-16 register after feeding byte `b` (polynomial 0x1021, most significant bit first).
uint16_t CalcNextCRC16(uint8_t b, uint16_t crc);

// CRC-16 of buffer[0..count-1]; a count of 0 or less gives the preset itself. A count beyond the
// buffer's size is cut to the size.
uint16_t CRC16ofBuffer(const TBytes& buffer, int32_t count, TCRC16Mode mode);

// The CRC-32 register after feeding byte `b` (reflected polynomial 0xEDB88320, no inversion).
uint32_t CalcNextCRC32(uint8_t b, uint32_t crc);

// CRC-32 of buffer[0..count-1] (0 for a count of 0 or less). A count beyond the buffer's size
// is cut to the size.
uint32_t CRC32ofBuffer(const TBytes& buffer, int32_t count);

// CRC-32 of the file's bytes; 0 when it cannot be opened or read (as for an empty file).
uint32_t CalcCRC32ofFile(const String& FileName);

// SHA-1 of the string's UTF-16LE code units (two bytes each).
TSHACode SHA1FromString(const String& s);

// SHA-1 of the 8-bit string's bytes.
TSHACode SHA1FromString(const AnsiString& s);

// SHA-1 of the first s.size() bytes of the string's UTF-16LE storage (for u"abc" the bytes
// 61 00 62): half of what SHA1FromString hashes. Kept for digests made that way.
TSHACode SHA1FromStringOLd(const String& s);

// SHA-1 of `Stream` from its position to its end; the stream is left at its end.
TSHACode SHA1FromStream(TStream* Stream);

// SHA-1 of the file's bytes; raises EFOpenError when it cannot be opened.
TSHACode SHA1FromFile(const String& FileName);

// The digest as 40 upper-case hexadecimal digits, byte 0 first.
String SHA1DigestToHex(const TSHACode& Digest);

namespace internal {

// Feed `n` bytes through the CRC registers: the same as CalcNextCRC16 / CalcNextCRC32 on each
// byte in turn (no preset, no inversion), for checksumming data that arrives in pieces.
uint16_t CRC16Update(uint16_t crc, const uint8_t* data, std::size_t n);
uint32_t CRC32Update(uint32_t crc, const uint8_t* data, std::size_t n);

// An incremental SHA-1: Update with the pieces in order, then Final (which also wipes the
// state; the object must not be updated again).
class SHA1Context {
 public:
  SHA1Context();
  ~SHA1Context();
  SHA1Context(const SHA1Context&) = delete;
  SHA1Context& operator=(const SHA1Context&) = delete;

  void Update(const void* data, std::size_t n);
  TSHACode Final();

 private:
  uint32_t state_[5];
  uint64_t length_ = 0;  // bytes hashed so far
  uint8_t block_[64];
  std::size_t fill_ = 0;  // bytes waiting in block_
};

}  // namespace internal

}  // namespace quor
