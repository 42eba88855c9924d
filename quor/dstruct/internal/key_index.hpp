// A hash index of entry numbers beside the parallel arrays of the associative array and the
// string counter: it stores no keys, only the entry numbers and 32-bit hashes, and asks the
// caller to compare an entry's key. Lookups stay first-match in entry order even when several
// entries share a key (the associative array's key setter can make them).
//
//   internal::KeyIndex index;
//   index.Insert(1, KeyHash(u"alpha", false));
//   index.FindFirst(KeyHash(u"alpha", false), [&](int32_t ix) { return keys[ix - 1] == u"alpha"; });  // 1
//
// Open addressing with linear probing, at most half full, deletion by backward shift.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace quor::internal {

// Hash of `key`, of its ASCII lower-case form when `fold` is set.
uint32_t KeyHash(std::u16string_view key, bool fold);

// True when `a` and `b` are equal, ignoring ASCII letter case when `fold` is set.
bool KeysEqual(std::u16string_view a, std::u16string_view b, bool fold);

class KeyIndex {
 public:
  // Forgets every entry.
  void Clear();
  // Number of entries held.
  int32_t Count() const { return count_; }
  // Adds entry `ix` (>= 1) under `hash`.
  void Insert(int32_t ix, uint32_t hash);
  // Removes entry `ix` held under `hash`; nothing when it is not there.
  void Erase(int32_t ix, uint32_t hash);
  // Entry `from`, held under `hash`, is now entry `to`.
  void Renumber(int32_t from, int32_t to, uint32_t hash);

  // The lowest entry under `hash` for which `same(ix)` holds; 0 when none does.
  template <typename Same>
  int32_t FindFirst(uint32_t hash, Same same) const {
    if (slots_.empty()) return 0;
    int32_t best = 0;
    for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.ix == 0) return best;
      if (s.hash == hash && (best == 0 || s.ix < best) && same(s.ix)) best = s.ix;
    }
  }

  // Any entry under `hash` for which `same(ix)` holds (for keys known to be unique); 0 if none.
  template <typename Same>
  int32_t FindAny(uint32_t hash, Same same) const {
    if (slots_.empty()) return 0;
    for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.ix == 0) return 0;
      if (s.hash == hash && same(s.ix)) return s.ix;
    }
  }

 private:
  struct Slot {
    int32_t ix = 0;  // 0: free
    uint32_t hash = 0;
  };

  size_t SlotOf(int32_t ix, uint32_t hash) const;  // slots_.size() when absent
  void Grow();

  std::vector<Slot> slots_;
  size_t mask_ = 0;
  int32_t count_ = 0;
};

}  // namespace quor::internal
