// Next combination and next permutation, in place.
#include "quor/dstruct/combinatorics.hpp"

#include <algorithm>

namespace quor {

bool NextCombination(TCombination& c, int32_t n) {
  const int k = c[0];
  n = std::min(n, int32_t(255));
  // The rightmost member that can still grow: c[p] < n - k + p.
  int p = k;
  while (p >= 1 && c[p] >= n - k + p) --p;
  if (p < 1) return false;
  ++c[p];
  for (int i = p + 1; i <= k; ++i) c[i] = uint8_t(c[i - 1] + 1);
  return true;
}

bool NextPermutation(TCombination& p) {
  const int n = p[0];
  // Level m works on places 1..m and moves the value v = n + 1 - m one place to the right; when
  // v stands at place m, the level below steps first and then places 1..m rotate right by one
  // (v goes back to place 1). Levels that wait for their rotation are m+1..n, outermost last.
  for (int m = n; m > 1; --m) {
    const int v = n + 1 - m;
    int i = 1;
    while (i <= m && p[i] != v) ++i;
    if (i > m) return false;
    if (i < m) {
      std::swap(p[i], p[i + 1]);
      for (int level = m + 1; level <= n; ++level) std::rotate(&p[1], &p[level], &p[level] + 1);
      return true;
    }
  }
  return false;
}

}  // namespace quor
