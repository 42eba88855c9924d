// Byte-at-a-time reading of a stream without a virtual call per byte. For the library's own
// memory and file streams the bytes are taken from the stream's memory or read ahead in
// growing blocks, and the stream is put back behind the last byte consumed when the reader
// goes away; any other stream is read one byte per Read call. Either way the stream ends up
// exactly where one-byte reads would have left it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "quor/host/streams.hpp"

namespace quor::internal {

class ByteReader {
 public:
  // `first_block` is the first read-ahead size for file streams (it doubles up to 64 KiB).
  explicit ByteReader(TStream* s, int32_t first_block = 256);
  ~ByteReader();
  ByteReader(const ByteReader&) = delete;
  ByteReader& operator=(const ByteReader&) = delete;

  // The next byte, -1 at the end of the stream.
  int Next() {
    if (p_ == end_ && !Refill()) return -1;
    return *p_++;
  }
  // The bytes available without another read (refilling when none are); empty at the end.
  std::span<const uint8_t> Available() {
    if (p_ == end_) Refill();
    return {p_, size_t(end_ - p_)};
  }
  // Consumes `n` bytes of Available().
  void Skip(size_t n) { p_ += n; }

 private:
  enum class Kind { kMemory, kReadAhead, kByByte };
  bool Refill();

  TStream* s_;
  Kind kind_;
  int64_t origin_ = 0;          // stream position of base_[0]
  const uint8_t* base_ = nullptr;
  const uint8_t* p_ = nullptr;
  const uint8_t* end_ = nullptr;
  std::unique_ptr<uint8_t[]> buf_;  // read-ahead blocks beyond the small one
  int32_t buf_size_ = 0;
  int32_t block_;
  uint8_t small_[256];             // the first blocks: most lines and numbers fit
  uint8_t one_ = 0;
};

}  // namespace quor::internal
