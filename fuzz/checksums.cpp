// Any bytes through the checksums, against the reference implementations: CRC-32 against zlib,
// SHA-1 against OpenSSL, CRC-16 against the bitwise register, in the buffer, string and stream
// forms and fed in pieces of any sizes. Input: a flag byte (bit 0 pieces of 64 times their
// size), the number of piece sizes (0..7), the piece sizes, a 16-bit count (prefix and stream position), then the bytes.
#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "fuzz_input.hpp"
#include "quor/dstruct/checksums.hpp"
#include "quor/host/streams.hpp"

namespace {

using quor::TSHACode;

TSHACode OpenSslSha1(const void* data, size_t n) {
  TSHACode md{};
  unsigned int len = 0;
  FUZZ_CHECK(EVP_Digest(data, n, md.data(), &len, EVP_sha1(), nullptr) == 1 && len == md.size());
  return md;
}

// A read-only stream over bytes that hands out at most `piece` bytes per Read, as a pipe may.
class PieceStream : public quor::TStream {
 public:
  PieceStream(std::string_view bytes, int32_t piece) : bytes_(bytes), piece_(piece) {}
  int32_t Read(void* Buffer, int32_t Count) override {
    const int32_t n = int32_t(std::min<size_t>({size_t(std::max(Count, 0)), size_t(piece_), bytes_.size() - pos_}));
    if (n > 0) std::memcpy(Buffer, bytes_.data() + pos_, size_t(n));
    pos_ += size_t(n);
    return n;
  }
  int32_t Write(const void*, int32_t) override { return 0; }
  int64_t Seek(int64_t Offset, quor::TSeekOrigin Origin) override {
    const int64_t base = Origin == quor::soBeginning ? 0 : Origin == quor::soCurrent ? int64_t(pos_) : int64_t(bytes_.size());
    pos_ = size_t(std::clamp<int64_t>(base + Offset, 0, int64_t(bytes_.size())));
    return int64_t(pos_);
  }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
  int32_t piece_;
};

// Calls feed(p, n) for consecutive pieces of `bytes` whose sizes cycle through `sizes`
// (empty pieces included; a list without sizes feeds everything at once).
template <typename Feed>
void InPieces(std::string_view bytes, const std::vector<size_t>& sizes, Feed feed) {
  size_t at = 0;
  for (size_t k = 0; at < bytes.size() && !sizes.empty(); ++k) {
    const size_t n = std::min(sizes[k % sizes.size()], bytes.size() - at);
    feed(reinterpret_cast<const uint8_t*>(bytes.data()) + at, n);
    at += n;
    if (k > 4 * bytes.size() + 8) break;  // only empty pieces: feed the rest at once
  }
  feed(reinterpret_cast<const uint8_t*>(bytes.data()) + at, bytes.size() - at);
}

void CheckCrcs(std::string_view bytes, const std::vector<size_t>& sizes, int32_t count) {
  const quor::TBytes buffer(bytes.begin(), bytes.end());
  const auto* p = reinterpret_cast<const Bytef*>(bytes.data());
  const uint32_t zlib = uint32_t(crc32(0, p, uInt(bytes.size())));
  FUZZ_CHECK(quor::CRC32ofBuffer(buffer, int32_t(bytes.size())) == zlib);
  // A count below the size takes a prefix; one beyond it is cut to the size.
  const size_t prefix = std::clamp<int64_t>(count, 0, int64_t(bytes.size()));
  FUZZ_CHECK(quor::CRC32ofBuffer(buffer, count) == (count <= 0 ? 0 : uint32_t(crc32(0, p, uInt(prefix)))));

  uint32_t crc = 0xFFFFFFFF;
  InPieces(bytes, sizes, [&](const uint8_t* q, size_t n) { crc = quor::internal::CRC32Update(crc, q, n); });
  FUZZ_CHECK((crc ^ 0xFFFFFFFF) == zlib);

  for (const quor::TCRC16Mode mode : {quor::crcZModem, quor::crcCCITT}) {
    const uint16_t preset = mode == quor::crcZModem ? 0x0000 : 0xFFFF;
    uint16_t bitwise = preset;
    for (size_t i = 0; i < prefix; ++i) bitwise = quor::CalcNextCRC16(uint8_t(bytes[i]), bitwise);
    FUZZ_CHECK(quor::CRC16ofBuffer(buffer, count, mode) == bitwise);
    uint16_t pieces = preset;
    InPieces(bytes.substr(0, prefix), sizes,
             [&](const uint8_t* q, size_t n) { pieces = quor::internal::CRC16Update(pieces, q, n); });
    FUZZ_CHECK(pieces == bitwise);
  }
  uint32_t bytewise = 0xFFFFFFFF;
  for (const char c : bytes.substr(0, std::min<size_t>(bytes.size(), 256))) {
    bytewise = quor::CalcNextCRC32(uint8_t(c), bytewise);
  }
  FUZZ_CHECK((bytewise ^ 0xFFFFFFFF) == uint32_t(crc32(0, p, uInt(std::min<size_t>(bytes.size(), 256)))));
}

void CheckSha1(std::string_view bytes, const std::vector<size_t>& sizes, int32_t count) {
  const TSHACode want = OpenSslSha1(bytes.data(), bytes.size());
  FUZZ_CHECK(quor::SHA1FromString(quor::AnsiString(bytes)) == want);

  quor::internal::SHA1Context ctx;
  InPieces(bytes, sizes, [&](const uint8_t* q, size_t n) { ctx.Update(q, n); });
  FUZZ_CHECK(ctx.Final() == want);

  // A memory stream is hashed from its position, which ends at the end.
  const size_t from = std::clamp<int64_t>(count, 0, int64_t(bytes.size()));
  quor::TMemoryStream mem;
  mem.WriteBuffer(bytes.data(), int32_t(bytes.size()));
  mem.SetPosition(int64_t(from));
  FUZZ_CHECK(quor::SHA1FromStream(&mem) == OpenSslSha1(bytes.data() + from, bytes.size() - from));
  FUZZ_CHECK(mem.Position() == int64_t(bytes.size()));

  PieceStream pipe(bytes, int32_t(sizes.empty() ? 1 : std::max<size_t>(sizes[0], 1)));
  FUZZ_CHECK(quor::SHA1FromStream(&pipe) == want);

  // The UTF-16 forms hash the code units' little-endian bytes (all of them, or the first half).
  quor::String s(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < s.size(); ++i) s[i] = char16_t(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8);
  FUZZ_CHECK(quor::SHA1FromString(s) == OpenSslSha1(bytes.data(), 2 * s.size()));
  FUZZ_CHECK(quor::SHA1FromStringOLd(s) == OpenSslSha1(bytes.data(), s.size()));

  static constexpr char kHex[] = "0123456789ABCDEF";
  const quor::String hex = quor::SHA1DigestToHex(want);
  FUZZ_CHECK(hex.size() == 40);
  for (size_t i = 0; i < 20; ++i) {
    FUZZ_CHECK(hex[2 * i] == char16_t(kHex[want[i] >> 4]) && hex[2 * i + 1] == char16_t(kHex[want[i] & 15]));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t flags = in.Take<uint8_t>();
  std::vector<size_t> sizes(in.Take<uint8_t>() % 8);
  for (auto& n : sizes) n = size_t(in.Take<uint8_t>()) * (flags & 1 ? 64 : 1);
  const int32_t count = int32_t(in.Take<int16_t>());
  const std::string_view bytes = in.Rest();

  CheckCrcs(bytes, sizes, count);
  CheckSha1(bytes, sizes, count);
  return 0;
}
