#include "quor/dstruct/internal/key_index.hpp"

#include <cstring>

#include "quor/host/strings.hpp"

namespace quor::internal {

namespace {

constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;

// Four code units at a time, each multiplied in and mixed.
inline uint64_t Mix(uint64_t h, uint64_t w) {
  h = (h ^ w) * kMul;
  return h ^ (h >> 29);
}

}  // namespace

uint32_t KeyHash(std::u16string_view key, bool fold) {
  uint64_t h = key.size() * kMul;
  const Char* p = key.data();
  size_t n = key.size();
  for (; n >= 4; p += 4, n -= 4) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    if (fold) {
      // ASCII upper-case letters get bit 0x20 in their own 16-bit lane.
      uint64_t lanes = 0;
      for (int k = 0; k < 4; ++k) lanes |= uint64_t(LowCase(p[k])) << (16 * k);
      w = lanes;
    }
    h = Mix(h, w);
  }
  uint64_t tail = 0;
  for (size_t k = 0; k < n; ++k) tail |= uint64_t(fold ? LowCase(p[k]) : p[k]) << (16 * k);
  h = Mix(h, tail ^ (uint64_t(n) << 62));
  h ^= h >> 32;
  return uint32_t(h * kMul >> 32);
}

bool KeysEqual(std::u16string_view a, std::u16string_view b, bool fold) {
  if (a.size() != b.size()) return false;
  if (!fold) return a == b;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && LowCase(a[i]) != LowCase(b[i])) return false;
  }
  return true;
}

void KeyIndex::Clear() {
  slots_.clear();
  mask_ = 0;
  count_ = 0;
}

void KeyIndex::Grow() {
  // Built aside, so that running out of memory leaves the index as it was.
  std::vector<Slot> grown(slots_.empty() ? 16 : slots_.size() * 2);
  const size_t mask = grown.size() - 1;
  for (const Slot& s : slots_) {
    if (s.ix == 0) continue;
    size_t i = s.hash & mask;
    while (grown[i].ix != 0) i = (i + 1) & mask;
    grown[i] = s;
  }
  slots_.swap(grown);
  mask_ = mask;
}

void KeyIndex::Insert(int32_t ix, uint32_t hash) {
  if (size_t(count_ + 1) * 2 > slots_.size()) Grow();
  size_t i = hash & mask_;
  while (slots_[i].ix != 0) i = (i + 1) & mask_;
  slots_[i] = {ix, hash};
  ++count_;
}

size_t KeyIndex::SlotOf(int32_t ix, uint32_t hash) const {
  if (slots_.empty()) return 0;
  for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
    if (slots_[i].ix == 0) return slots_.size();
    if (slots_[i].ix == ix) return i;
  }
}

void KeyIndex::Erase(int32_t ix, uint32_t hash) {
  size_t hole = SlotOf(ix, hash);
  if (hole >= slots_.size()) return;
  // Backward shift: move later members of the cluster into the hole when their home position
  // lies at or before it (cyclically), so that no probe sequence is cut.
  for (size_t i = (hole + 1) & mask_; slots_[i].ix != 0; i = (i + 1) & mask_) {
    const size_t home = slots_[i].hash & mask_;
    if (((i - home) & mask_) >= ((i - hole) & mask_)) {
      slots_[hole] = slots_[i];
      hole = i;
    }
  }
  slots_[hole] = Slot{};
  --count_;
}

void KeyIndex::Renumber(int32_t from, int32_t to, uint32_t hash) {
  const size_t i = SlotOf(from, hash);
  if (i < slots_.size()) slots_[i].ix = to;
}

}  // namespace quor::internal
