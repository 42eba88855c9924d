// The index of the array element nearest to a value, in arrays of doubles or integers.
//
//   std::vector<double> v = {1.0, 3.0};
//   IndexOfNearestArrayValue(2.0, v);      // 0: 1.0 and 3.0 tie, the lower index wins
//   std::vector<int32_t> w = {40, 7, 12};
//   IndexOfNearestArrayValue(10, w);       // 2
#pragma once

#include <cstdint>
#include <span>

namespace quor {

// The index of the element with the smallest |values[i] - x| (the lowest index among equal
// distances), or -1 for an empty array or when no distance is below 1.7e308. The array need not
// be sorted.
int32_t IndexOfNearestArrayValue(double x, std::span<const double> values);

// As above for integers; raises EIntOverflow "Integer overflow" when a difference leaves the
// 32-bit signed range or is -2147483648.
int32_t IndexOfNearestArrayValue(int32_t x, std::span<const int32_t> values);

}  // namespace quor
