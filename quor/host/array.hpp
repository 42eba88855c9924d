// `Array<T, Lo, Hi>`: a fixed array indexed Lo..Hi, so that tables read with their own bounds
// (`MonthShort[lgEnglish][1]`, `HTMLLat1Entities[160]`, `uc_LnFactorial[1000]`).
//
//   constexpr Array<int, 1, 3> a = {10, 20, 30};
//   a[1] == 10; a.Low() == 1; a.High() == 3
#pragma once

#include <cassert>
#include <cstddef>

namespace quor {

template <typename T, long Lo, long Hi>
struct Array {
  static_assert(Hi >= Lo, "an Array holds at least one element");

  static constexpr long Low() { return Lo; }
  static constexpr long High() { return Hi; }
  static constexpr std::size_t Count() { return std::size_t(Hi - Lo + 1); }

  // Element `i`, Lo <= i <= Hi (an enumeration value indexes as its ordinal).
  constexpr const T& operator[](long i) const {
    assert(i >= Lo && i <= Hi);
    return data[i - Lo];
  }
  constexpr T& operator[](long i) {
    assert(i >= Lo && i <= Hi);
    return data[i - Lo];
  }
  constexpr bool Contains(long i) const { return i >= Lo && i <= Hi; }

  constexpr const T* begin() const { return data; }
  constexpr const T* end() const { return data + Count(); }
  constexpr T* begin() { return data; }
  constexpr T* end() { return data + Count(); }

  T data[Hi - Lo + 1];  // public so that the type stays an aggregate
};

}  // namespace quor
