// The packed text pool behind TStringArray: short strings (a length byte and up to 255 bytes)
// stored in 32768-byte blocks and addressed by 32-bit references (block << 16 | position, both
// 1-based; 0 = no storage). Blocks only grow at their end; space given up is reused only after
// Compact or Reset. Blocks are allocated a growing number at a time and never move.
//
//   internal::StringPool pool;
//   uint32_t ref = 0;
//   pool.Store(ref, "abc");     // first fit: block 1, position 1
//   pool.Get(ref)               // "abc"
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <vector>

namespace quor {

// One block of the string grid's text pool.
using TStringPool = std::array<uint8_t, 32768>;

namespace internal {

class StringPool {
 public:
  static constexpr int kBlockSize = 32768;
  // A 16-bit block number addresses at most this many blocks.
  static constexpr int kMaxBlocks = 65535;

  // One empty block. `max_blocks` (1..kMaxBlocks) lowers the block limit for tests.
  explicit StringPool(int max_blocks = kMaxBlocks);
  StringPool(const StringPool& other);
  StringPool& operator=(const StringPool& other);
  void swap(StringPool& other) noexcept;

  int NumBlocks() const { return int(blocks_.size()); }
  // First-free position (1-based) of block `b` (1..NumBlocks()).
  int FirstFree(int b) const { return first_free_[size_t(b - 1)]; }
  // Bytes held for blocks, the unused rest of the newest slab included.
  size_t BytesAllocated() const { return (blocks_.size() + size_t(slab_room_)) * sizeof(TStringPool); }

  // The bytes `ref` points at ("" for 0).
  std::string_view Get(uint32_t ref) const {
    if (ref == 0) return {};
    const uint8_t* p = blocks_[(ref >> 16) - 1]->data() + (ref & 0xFFFF) - 1;
    return std::string_view(reinterpret_cast<const char*>(p + 1), *p);
  }

  // Stores `s` (at most 255 bytes) for the cell whose reference is `ref`: in place when the
  // stored length is at least |s|, else at the first block with room (first fit), else in a
  // new block. A new block beyond the limit raises EQUORDStructError and changes nothing.
  void Store(uint32_t& ref, std::string_view s);

  // Back to one block whose first-free position is 1.
  void Reset();

  // Garbage collection: every non-zero reference in `refs` (taken in the given order) has its
  // string copied, block by block, to the next free place of a fresh copy of its block, and is
  // rewritten; each block's first-free position follows its last copied string. The number of
  // blocks does not change.
  void Compact(std::span<uint32_t> refs);

 private:
  // Restarts the first-fit search hints (after rooms grew).
  void ResetHints() { hint_.fill(0); }

  // Appends an empty block (first-free position 1), from the newest slab or a new one.
  void AddBlock();

  struct Free {
    void operator()(TStringPool* p) const noexcept;
  };
  // Blocks are allocated in slabs; bytes past a block's first-free position are unspecified.
  // A full slab (2 MB) comes from AllocateLarge (huge pages).
  static constexpr int kSlabBlocks = 64;
  std::vector<std::unique_ptr<TStringPool, Free>> slabs_;
  int slab_size_ = 0;  // blocks in the newest slab
  int slab_room_ = 0;  // of those, not yet in use
  std::vector<TStringPool*> blocks_;
  std::vector<int32_t> first_free_;  // FFirstFree
  int max_blocks_;
  // hint_[n]: no block before this index has room for n bytes; rooms only shrink between
  // resets, so first fit never has to look at those blocks again.
  std::array<int32_t, 256> hint_{};
};

}  // namespace internal
}  // namespace quor
