/*
 * Refills the reader's window when Next or Available finds it used up. False means the stream has
 * no more bytes to give.
 */
#include "quor/streams/internal/byte_reader.hpp"

namespace quor::internal {

bool ByteReader::Refill() {
  switch (kind_) {
    case Kind::kMemory:
      return false;
    case Kind::kByByte:
      if (s_->Read(&one_, 1) != 1) return false;
      base_ = p_ = &one_;
      end_ = p_ + 1;
      return true;
    case Kind::kHandle: {
      // The consumed bytes must reach the stream's position before base_ moves to the new buffer,
      // or their count would be lost.
      Commit();
      const std::span<const uint8_t> bytes = static_cast<THandleStream*>(s_)->BufferedBytes();
      base_ = p_ = bytes.data();
      end_ = p_ + bytes.size();
      return !bytes.empty();
    }
  }
  return false;
}

}  // namespace quor::internal
