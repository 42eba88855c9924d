// `Set<E, N>`: a small set over the values 0..N-1 of an enumeration (or integer type), held as
// bits, with the operations a set of flags needs (`TFontStyles` is `Set<TFontStyle, 4>`).
//
//   TFontStyles s = {fsBold};
//   s.Include(fsItalic);
//   s.Contains(fsBold)                      // true
//   (s & TFontStyles{fsItalic}).Count()     // 1
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>

namespace quor {

template <typename E, int N>
class Set {
  static_assert(N >= 1 && N <= 65536, "a Set holds 1 to 65536 possible values");

 public:
  constexpr Set() = default;
  constexpr Set(std::initializer_list<E> values) {  // NOLINT: implicit, like a set literal
    for (E v : values) Include(v);
  }

  // Adds `v`; a value outside 0..N-1 is ignored.
  constexpr Set& Include(E v) {
    if (InRange(v)) words_[Word(v)] |= Bit(v);
    return *this;
  }
  // Removes `v`; a value outside 0..N-1 is ignored.
  constexpr Set& Exclude(E v) {
    if (InRange(v)) words_[Word(v)] &= ~Bit(v);
    return *this;
  }
  // Whether `v` is a member (never for a value outside 0..N-1).
  constexpr bool Contains(E v) const { return InRange(v) && (words_[Word(v)] & Bit(v)) != 0; }

  // Whether the set has no member.
  constexpr bool Empty() const {
    for (uint64_t w : words_) {
      if (w != 0) return false;
    }
    return true;
  }
  // Number of members.
  constexpr int Count() const {
    int n = 0;
    for (uint64_t w : words_) n += std::popcount(w);
    return n;
  }

  friend constexpr bool operator==(const Set& a, const Set& b) = default;
  // Union, intersection and difference, in place and as values.
  constexpr Set& operator|=(const Set& b) { return Combine(b, [](uint64_t x, uint64_t y) { return x | y; }); }
  constexpr Set& operator&=(const Set& b) { return Combine(b, [](uint64_t x, uint64_t y) { return x & y; }); }
  constexpr Set& operator-=(const Set& b) {
    return Combine(b, [](uint64_t x, uint64_t y) { return x & ~y; });
  }
  friend constexpr Set operator|(Set a, const Set& b) { return a |= b; }
  friend constexpr Set operator&(Set a, const Set& b) { return a &= b; }
  friend constexpr Set operator-(Set a, const Set& b) { return a -= b; }

 private:
  static constexpr int kWords = (N + 63) / 64;

  static constexpr int64_t Ord(E v) { return static_cast<int64_t>(v); }
  static constexpr bool InRange(E v) { return Ord(v) >= 0 && Ord(v) < N; }
  static constexpr int Word(E v) { return int(Ord(v) / 64); }
  static constexpr uint64_t Bit(E v) { return uint64_t(1) << (Ord(v) % 64); }

  template <typename F>
  constexpr Set& Combine(const Set& b, F f) {
    for (int i = 0; i < kWords; ++i) words_[i] = f(words_[i], b.words_[i]);
    return *this;
  }

  uint64_t words_[kWords] = {};
};

}  // namespace quor
