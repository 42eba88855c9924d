// Linear scans for the nearest element.
#include "quor/dstruct/nearest_value.hpp"

#include <cmath>

#include "quor/host/exceptions.hpp"
#include "quor/quorbase/univconst.hpp"

namespace quor {
namespace {

// Only a distance strictly below the best so far wins, so ties keep the lower index, and a NaN or
// infinite distance never wins; an empty span returns -1.
template <typename T, typename Distance>
int32_t Nearest(std::span<const T> values, Distance distance) {
  double best = double(uc_MaxDouble);
  int32_t result = -1;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double d = distance(values[i]);
    if (d < best) {
      best = d;
      result = int32_t(i);
    }
  }
  return result;
}

}  // namespace

int32_t IndexOfNearestArrayValue(double x, std::span<const double> values) {
  return Nearest(values, [x](double v) { return std::fabs(v - x); });
}

int32_t IndexOfNearestArrayValue(int32_t x, std::span<const int32_t> values) {
  return Nearest(values, [x](int32_t v) {
    // The difference is taken in 64 bits so the subtraction cannot overflow: v = 2147483647 and x
    // = -2 give 2147483649, which is above INT32_MAX and raises.
    const int64_t diff = int64_t(v) - x;
    // The magnitude must fit too: -2147483648 has none in 32 bits.
    if (diff <= INT32_MIN || diff > INT32_MAX) throw EIntOverflow(u"Integer overflow");
    return double(diff < 0 ? -diff : diff);
  });
}

}  // namespace quor
