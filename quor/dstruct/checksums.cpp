// CRC-16, CRC-32 and the SHA-1 entry points. The byte-at-a-time steps are the definition; long
// buffers go 16 bytes per step through sliced tables, or through carry-less multiplication
// folding (CRC-32, when the processor has it).
#include "quor/dstruct/checksums.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <utility>

#include "quor/dstruct/internal/checksum_kernels.hpp"
#include "quor/host/exceptions.hpp"

namespace quor {
namespace {

// Sliced tables: row 0 is the classic one-byte table; row k gives the effect of a byte followed
// by k zero bytes, so that 16 bytes fold into the register with 16 independent look-ups.
struct Crc16Tables {
  uint16_t t[16][256];
  constexpr Crc16Tables() : t() {
    for (int i = 0; i < 256; ++i) {
      uint16_t r = uint16_t(i << 8);
      for (int bit = 0; bit < 8; ++bit) r = uint16_t((r & 0x8000) ? (r << 1) ^ 0x1021 : r << 1);
      t[0][i] = r;
    }
    for (int k = 1; k < 16; ++k) {
      for (int i = 0; i < 256; ++i) t[k][i] = uint16_t((t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 8]);
    }
  }
};

struct Crc32Tables {
  uint32_t t[16][256];
  constexpr Crc32Tables() : t() {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t r = i;
      for (int bit = 0; bit < 8; ++bit) r = (r & 1) ? (r >> 1) ^ 0xEDB88320u : r >> 1;
      t[0][i] = r;
    }
    for (int k = 1; k < 16; ++k) {
      for (int i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    }
  }
};

constexpr Crc16Tables kCrc16;
constexpr Crc32Tables kCrc32;

static_assert(kCrc16.t[0][1] == 0x1021 && kCrc16.t[0][2] == 0x2042);
static_assert(kCrc32.t[0][1] == 0x77073096);

uint64_t LoadLE64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

// XOR of t[15 - i][byte i] over the 16 bytes lo (bytes 0..7) and hi (bytes 8..15).
template <typename Reg, std::size_t... I>
Reg Fold16(const Reg (&t)[16][256], uint64_t lo, uint64_t hi, std::index_sequence<I...>) {
  return Reg(((t[15 - I][(lo >> (8 * I)) & 0xFF] ^ t[7 - I][(hi >> (8 * I)) & 0xFF]) ^ ...));
}

// 16 bytes per step; `inject` places the register on the first bytes of each step, `step` does
// the bytes left over.
template <typename Reg, typename Inject, typename Step>
Reg SlicedLoop(const Reg (&t)[16][256], Reg crc, const uint8_t* p, std::size_t n, Inject inject, Step step) {
  for (; n >= 16; p += 16, n -= 16) {
    crc = Fold16(t, LoadLE64(p) ^ inject(crc), LoadLE64(p + 8), std::make_index_sequence<8>());
  }
  for (; n > 0; --n) crc = step(*p++, crc);
  return crc;
}

// Buffers shorter than this are not worth the set-up of the folding path.
constexpr std::size_t kFoldMin = 64;
constexpr std::size_t kWideFoldMin = 256;

}  // namespace

uint16_t CalcNextCRC16(uint8_t b, uint16_t crc) {
  return uint16_t(kCrc16.t[0][(crc >> 8) ^ b] ^ (crc << 8));
}

uint32_t CalcNextCRC32(uint8_t b, uint32_t crc) {
  return kCrc32.t[0][(crc ^ b) & 0xFF] ^ (crc >> 8);
}

namespace internal {

uint16_t CRC16Sliced(uint16_t crc, const uint8_t* data, std::size_t n) {
  // Not reflected: the register's high byte meets the first data byte.
  return SlicedLoop(
      kCrc16.t, crc, data, n, [](uint16_t r) { return uint64_t((r >> 8) | ((r & 0xFF) << 8)); }, CalcNextCRC16);
}

uint32_t CRC32Sliced(uint32_t crc, const uint8_t* data, std::size_t n) {
  // Reflected: the register's low byte meets the first data byte.
  return SlicedLoop(kCrc32.t, crc, data, n, [](uint32_t r) { return uint64_t(r); }, CalcNextCRC32);
}

uint16_t CRC16Update(uint16_t crc, const uint8_t* data, std::size_t n) { return CRC16Sliced(crc, data, n); }

uint32_t CRC32Update(uint32_t crc, const uint8_t* data, std::size_t n) {
  if (n >= kFoldMin && CpuHasPclmul()) {
    const std::size_t folded = n & ~std::size_t(15);
    crc = (folded >= kWideFoldMin && CpuHasVpclmul512()) ? CRC32Vpclmul512(crc, data, folded)
                                                          : CRC32Pclmul(crc, data, folded);
    data += folded;
    n -= folded;
  }
  return CRC32Sliced(crc, data, n);
}

}  // namespace internal

namespace {

std::size_t ClampCount(const TBytes& buffer, int32_t count) {
  return count <= 0 ? 0 : std::min(std::size_t(count), buffer.size());
}

}  // namespace

uint16_t CRC16ofBuffer(const TBytes& buffer, int32_t count, TCRC16Mode mode) {
  const uint16_t preset = mode == crcCCITT ? 0xFFFF : 0x0000;
  return internal::CRC16Update(preset, buffer.data(), ClampCount(buffer, count));
}

uint32_t CRC32ofBuffer(const TBytes& buffer, int32_t count) {
  return ~internal::CRC32Update(0xFFFFFFFFu, buffer.data(), ClampCount(buffer, count));
}

uint32_t CalcCRC32ofFile(const String& FileName) {
  // Large blocks pass the file stream's own buffer by; the result does not depend on the size.
  constexpr int32_t kBlock = 1 << 18;
  try {
    TFileStream f(FileName, fmOpenRead | fmShareDenyNone);
    std::unique_ptr<uint8_t[]> buf(new uint8_t[kBlock]);
    uint32_t crc = 0xFFFFFFFFu;
    for (int32_t got; (got = f.Read(buf.get(), kBlock)) > 0;) crc = internal::CRC32Update(crc, buf.get(), std::size_t(got));
    return ~crc;
  } catch (const EStreamError&) {
    return 0;
  }
}

// ---- SHA-1

namespace internal {

namespace {
constexpr uint32_t kSha1Init[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
}  // namespace

SHA1Context::SHA1Context() { std::copy(std::begin(kSha1Init), std::end(kSha1Init), state_); }

SHA1Context::~SHA1Context() { SecureZero(this, sizeof *this); }

void SHA1Context::Update(const void* data, std::size_t n) {
  auto p = static_cast<const uint8_t*>(data);
  length_ += n;
  if (fill_ > 0) {
    const std::size_t take = std::min(n, sizeof block_ - fill_);
    std::memcpy(block_ + fill_, p, take);
    fill_ += take;
    p += take;
    n -= take;
    if (fill_ < sizeof block_) return;
    SHA1Compress(state_, block_, 1);
    fill_ = 0;
  }
  const std::size_t blocks = n / 64;
  if (blocks > 0) SHA1Compress(state_, p, blocks);
  p += blocks * 64;
  n -= blocks * 64;
  std::memcpy(block_, p, n);
  fill_ = n;
}

TSHACode SHA1Context::Final() {
  // 0x80, zeros up to 56 bytes into a block, then the length in bits, big-endian.
  const uint64_t bits = length_ * 8;
  block_[fill_++] = 0x80;
  if (fill_ > 56) {
    std::memset(block_ + fill_, 0, sizeof block_ - fill_);
    SHA1Compress(state_, block_, 1);
    fill_ = 0;
  }
  std::memset(block_ + fill_, 0, 56 - fill_);
  for (int i = 0; i < 8; ++i) block_[56 + i] = uint8_t(bits >> (56 - 8 * i));
  SHA1Compress(state_, block_, 1);
  TSHACode digest;
  for (int i = 0; i < 20; ++i) digest[i] = uint8_t(state_[i / 4] >> (24 - 8 * (i % 4)));
  SecureZero(this, sizeof *this);
  return digest;
}

}  // namespace internal

namespace {

TSHACode SHA1OfBytes(const void* data, std::size_t n) {
  internal::SHA1Context ctx;
  ctx.Update(data, n);
  return ctx.Final();
}

// The UTF-16LE bytes of `s` (the storage itself on a little-endian machine).
template <typename Fn>
TSHACode WithUtf16LE(const String& s, std::size_t bytes, Fn digest) {
  if constexpr (std::endian::native == std::endian::little) {
    return digest(s.data(), bytes);
  } else {
    std::string le(s.size() * 2, '\0');
    for (std::size_t i = 0; i < s.size(); ++i) {
      le[2 * i] = char(s[i] & 0xFF);
      le[2 * i + 1] = char(s[i] >> 8);
    }
    return digest(le.data(), bytes);
  }
}

}  // namespace

TSHACode SHA1FromString(const String& s) { return WithUtf16LE(s, s.size() * 2, SHA1OfBytes); }

TSHACode SHA1FromString(const AnsiString& s) { return SHA1OfBytes(s.data(), s.size()); }

TSHACode SHA1FromStringOLd(const String& s) { return WithUtf16LE(s, s.size(), SHA1OfBytes); }

TSHACode SHA1FromStream(TStream* Stream) {
  internal::RequireStream(Stream, "SHA1FromStream");
  internal::SHA1Context ctx;
  // A memory stream is hashed in place; the position ends where reading would leave it.
  if (auto* mem = dynamic_cast<TMemoryStream*>(Stream)) {
    const int64_t pos = mem->Position(), size = mem->Size();
    if (pos < size) {
      ctx.Update(mem->Memory() + pos, std::size_t(size - pos));
      mem->Seek(0, soEnd);
    }
    return ctx.Final();
  }
  constexpr int32_t kBlock = 1 << 16;
  std::unique_ptr<uint8_t[]> buf(new uint8_t[kBlock]);
  for (int32_t got; (got = Stream->Read(buf.get(), kBlock)) > 0;) ctx.Update(buf.get(), std::size_t(got));
  return ctx.Final();
}

TSHACode SHA1FromFile(const String& FileName) {
  TFileStream f(FileName, fmOpenRead);
  return SHA1FromStream(&f);
}

String SHA1DigestToHex(const TSHACode& Digest) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  String s(40, u'0');
  for (std::size_t i = 0; i < Digest.size(); ++i) {
    s[2 * i] = kHex[Digest[i] >> 4];
    s[2 * i + 1] = kHex[Digest[i] & 0xF];
  }
  return s;
}

}  // namespace quor
