// Stepping through the k-combinations of 1..n and the permutations of 1..n held in a 256-byte
// array: element 0 holds the count (k or n, 1..255), elements 1..count the members.
//
//   TCombination c{};
//   c[0] = 2; c[1] = 1; c[2] = 2;          // {1, 2}, the first 2 out of 4
//   while (NextCombination(c, 4)) { ... }  // {1,3} {1,4} {2,3} {2,4} {3,4}
//
//   TCombination p{};
//   p[0] = 3; p[1] = 1; p[2] = 2; p[3] = 3;
//   while (NextPermutation(p)) { ... }     // 213 231 132 312 321
#pragma once

#include <array>
#include <cstdint>

namespace quor {

// Element 0: the count; elements 1..count: members counted from 1. Elements above the count
// are neither read nor written.
using TCombination = std::array<uint8_t, 256>;

// Steps `c` (k = c[0] strictly increasing values in 1..n) to the next combination in
// lexicographic order and returns true; returns false and leaves `c` unchanged at the last one
// (n - k + 1, ..., n). An n above 255 counts as 255. The array is not checked.
bool NextCombination(TCombination& c, int32_t n);

// Steps `p` (a permutation of 1..n, n = p[0]) to the next permutation and returns true; from
// the identity, repeated calls visit all n! permutations, moving 1 rightwards first, and end at
// n, ..., 2, 1, where the call returns false and leaves `p` unchanged. The array is not checked
// (a value that is not found ends the stepping with false).
bool NextPermutation(TCombination& p);

}  // namespace quor
