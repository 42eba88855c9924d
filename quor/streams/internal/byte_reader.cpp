#include "quor/streams/internal/byte_reader.hpp"

#include <algorithm>
#include <typeinfo>

#include "quor/streams/mixed_file_stream.hpp"

namespace quor::internal {
namespace {

constexpr int32_t kMaxBlock = 1 << 16;

}  // namespace

// Only streams whose Read is known are read around: a subclass may count or filter reads.
// The classes are told apart by the address of their type_info, which is cheap; where a
// build holds two copies of one, the stream is merely read byte by byte.
ByteReader::ByteReader(TStream* s, int32_t first_block) : s_(s), block_(std::max(first_block, 16)) {
  const std::type_info* type = &typeid(*s);
  if (type == &typeid(TMemoryStream) || type == &typeid(TStringStream)) {
    kind_ = Kind::kMemory;
    auto* m = static_cast<TMemoryStream*>(s);
    origin_ = m->Position();
    const int64_t size = m->Size();
    if (origin_ < size) {
      base_ = p_ = m->Memory() + origin_;
      end_ = m->Memory() + size;
    }
  } else if (type == &typeid(TFileStream) || type == &typeid(TMixedFStream)) {
    kind_ = Kind::kReadAhead;
    origin_ = s->Position();
  } else {
    kind_ = Kind::kByByte;
  }
}

ByteReader::~ByteReader() {
  // A read-ahead reader that used up its block already stands where it should.
  const bool moved = kind_ == Kind::kMemory ? base_ != nullptr : kind_ == Kind::kReadAhead && p_ != end_;
  if (!moved) return;
  try {
    s_->SetPosition(origin_ + (p_ - base_));
  } catch (...) {
    // Moving back inside bytes just read cannot fail for these streams.
  }
}

bool ByteReader::Refill() {
  switch (kind_) {
    case Kind::kMemory:
      return false;
    case Kind::kByByte:
      if (s_->Read(&one_, 1) != 1) return false;
      base_ = p_ = &one_;
      end_ = p_ + 1;
      return true;
    case Kind::kReadAhead: {
      origin_ += end_ - base_;
      uint8_t* dst = small_;
      if (block_ > int32_t(sizeof small_)) {
        if (buf_size_ < block_) {
          buf_.reset(new uint8_t[size_t(block_)]);  // not zeroed: every byte used is read first
          buf_size_ = block_;
        }
        dst = buf_.get();
      }
      const int32_t got = s_->Read(dst, block_);
      block_ = std::min(block_ * 2, kMaxBlock);
      base_ = p_ = dst;
      end_ = p_ + std::max(got, 0);
      return got > 0;
    }
  }
  return false;
}

}  // namespace quor::internal
