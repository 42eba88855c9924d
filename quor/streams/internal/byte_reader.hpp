// Byte-at-a-time reading of a stream without a virtual call per byte. For the library's own
// memory and handle streams (file streams included) the bytes are taken in place from the
// stream's memory or read buffer, and the stream's position moves over the bytes consumed;
// any other stream is read one byte per Read call. Either way the stream ends up exactly
// where one-byte reads would have left it.
#pragma once

#include <cstdint>
#include <span>
#include <typeinfo>

#include "quor/host/streams.hpp"
#include "quor/streams/mixed_file_stream.hpp"

namespace quor::internal {

class ByteReader {
 public:
  // Only streams whose Read is known are read around: a subclass may count or filter reads.
  // The classes are told apart by the address of their type_info, which is cheap; where a
  // build holds two copies of one, the stream is merely read byte by byte.
  explicit ByteReader(TStream* s) : s_(s) {
    const std::type_info* type = &typeid(*s);
    if (type == &typeid(TMemoryStream) || type == &typeid(TStringStream)) {
      kind_ = Kind::kMemory;
      const auto* m = static_cast<TMemoryStream*>(s);
      if (m->pos_ < m->size_) {
        base_ = p_ = m->data_.data() + m->pos_;
        end_ = m->data_.data() + m->size_;
      }
    } else if (type == &typeid(TFileStream) || type == &typeid(THandleStream) || type == &typeid(TMixedFStream)) {
      kind_ = Kind::kHandle;
      const std::span<const uint8_t> bytes = static_cast<THandleStream*>(s)->BufferedNow();
      base_ = p_ = bytes.data();
      end_ = p_ + bytes.size();
    } else {
      kind_ = Kind::kByByte;
    }
  }
  // Moves the stream's position behind the last byte consumed.
  ~ByteReader() { Commit(); }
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
  enum class Kind { kMemory, kHandle, kByByte };
  bool Refill();
  // Hands the bytes consumed since the last refill over to the stream's position.
  void Commit() {
    const int64_t n = p_ - base_;
    base_ = p_;
    if (kind_ == Kind::kMemory) {
      static_cast<TMemoryStream*>(s_)->pos_ += n;
    } else if (kind_ == Kind::kHandle) {
      static_cast<THandleStream*>(s_)->pos_ += n;
    }
  }

  TStream* s_;
  Kind kind_;
  const uint8_t* base_ = nullptr;  // the first byte not yet committed
  const uint8_t* p_ = nullptr;
  const uint8_t* end_ = nullptr;
  uint8_t one_ = 0;
};

}  // namespace quor::internal
