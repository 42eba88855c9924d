#include "quor/dstruct/internal/string_pool.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "quor/host/internal/large_alloc.hpp"
#include "quor/host/numbers.hpp"
#include "quor/quorbase/errors.hpp"

namespace quor::internal {
namespace {

// Room for a string of n bytes at first-free position f: f + n < kBlockSize.
constexpr bool Fits(int32_t f, size_t n) { return f + int32_t(n) < StringPool::kBlockSize; }

void Put(TStringPool& block, int32_t pos, std::string_view s) {
  block[size_t(pos - 1)] = uint8_t(s.size());
  if (!s.empty()) std::memmove(block.data() + pos, s.data(), s.size());
}

}  // namespace

StringPool::StringPool(int max_blocks) : max_blocks_(std::clamp(max_blocks, 1, kMaxBlocks)) { AddBlock(); }

StringPool::StringPool(const StringPool& other) : max_blocks_(other.max_blocks_) {
  for (int b = 0; b < other.NumBlocks(); ++b) {
    AddBlock();
    const int32_t f = other.first_free_[size_t(b)];
    std::memcpy(blocks_.back()->data(), other.blocks_[size_t(b)]->data(), size_t(f - 1));
    first_free_.back() = f;
  }
}

StringPool& StringPool::operator=(const StringPool& other) {
  if (this != &other) {
    StringPool copy(other);
    swap(copy);
  }
  return *this;
}

void StringPool::swap(StringPool& other) noexcept {
  slabs_.swap(other.slabs_);
  std::swap(slab_size_, other.slab_size_);
  std::swap(slab_room_, other.slab_room_);
  blocks_.swap(other.blocks_);
  first_free_.swap(other.first_free_);
  std::swap(max_blocks_, other.max_blocks_);
  std::swap(hint_, other.hint_);
}

void StringPool::Store(uint32_t& ref, std::string_view s) {
  const size_t n = std::min<size_t>(s.size(), 255);
  s = s.substr(0, n);
  if (ref != 0) {
    TStringPool& block = *blocks_[(ref >> 16) - 1];
    const int32_t pos = int32_t(ref & 0xFFFF);
    if (block[size_t(pos - 1)] >= n) {
      Put(block, pos, s);
      return;
    }
  }
  int32_t& hint = hint_[n];
  while (hint < NumBlocks() && !Fits(first_free_[size_t(hint)], n)) ++hint;
  if (hint == NumBlocks()) {
    if (NumBlocks() >= max_blocks_) {
      RaiseClassError<EQUORDStructError>(u"TStringArray",
                                         u"the text pool is full (" + IntToStr(max_blocks_) + u" blocks)");
    }
    AddBlock();  // existing blocks stay where they are, so `s` may point into one
    const int32_t b = NumBlocks();
    Put(*blocks_.back(), 1, s);
    first_free_.back() = int32_t(n) + 2;
    ref = (uint32_t(b) << 16) | 1u;
    return;
  }
  const int32_t f = first_free_[size_t(hint)];
  Put(*blocks_[size_t(hint)], f, s);
  first_free_[size_t(hint)] = f + int32_t(n) + 1;
  ref = (uint32_t(hint + 1) << 16) | uint32_t(f);
}

void StringPool::Free::operator()(TStringPool* p) const noexcept { FreeLarge(p); }

void StringPool::AddBlock() {
  if (slab_room_ == 0) {
    // Slabs of 1, 1, 2, 4, ... blocks (the pool doubles), at most kSlabBlocks (2 MB): few
    // allocations for a big grid, no waste for a small one.
    const int n = std::clamp(NumBlocks(), 1, kSlabBlocks);
    blocks_.reserve(blocks_.size() + size_t(n));  // nothing below fails once the slab is kept
    first_free_.reserve(first_free_.size() + size_t(n));
    std::unique_ptr<TStringPool, Free> slab(static_cast<TStringPool*>(AllocateLarge(size_t(n) * sizeof(TStringPool))));
    slabs_.push_back(std::move(slab));
    slab_size_ = slab_room_ = n;
  }
  blocks_.push_back(slabs_.back().get() + (slab_size_ - slab_room_));
  first_free_.push_back(1);
  --slab_room_;
}

void StringPool::Reset() {
  // The first slab holds exactly the first block.
  slabs_.resize(1);
  slab_size_ = 1;
  slab_room_ = 0;
  blocks_.resize(1);
  first_free_.assign(1, 1);
  ResetHints();
}

void StringPool::Compact(std::span<uint32_t> refs) {
  // Bucket the references by block (keeping their order), then rebuild one block at a time
  // in a single scratch block: linear in cells plus blocks.
  const size_t nb = blocks_.size();
  std::vector<uint32_t> start(nb + 1, 0);
  for (uint32_t r : refs) {
    if (r != 0) ++start[r >> 16];
  }
  for (size_t b = 1; b <= nb; ++b) start[b] += start[b - 1];
  std::vector<uint32_t> order(start[nb]);
  std::vector<uint32_t> fill(start.begin(), start.end() - 1);
  for (size_t i = 0; i < refs.size(); ++i) {
    if (refs[i] != 0) order[fill[(refs[i] >> 16) - 1]++] = uint32_t(i);
  }
  auto scratch = std::make_unique<TStringPool>();
  for (size_t b = 0; b < nb; ++b) {
    int32_t next = 1;
    for (uint32_t k = start[b]; k < start[b + 1]; ++k) {
      uint32_t& r = refs[order[k]];
      const std::string_view s = Get(r);
      Put(*scratch, next, s);
      r = (uint32_t(b + 1) << 16) | uint32_t(next);
      next += int32_t(s.size()) + 1;
    }
    std::memcpy(blocks_[b]->data(), scratch->data(), size_t(next - 1));
    first_free_[b] = next;
  }
  ResetHints();
}

}  // namespace quor::internal
