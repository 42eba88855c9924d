// Any bytes through both number scanners, called until the stream is used up: every call
// consumes at least one byte, never reads past the end, and gives a result within
// +-uc_MaxDouble; the memory stream (read in place) and a stream read one byte per call
// agree exactly, sign of zero included.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "codec_round_trip.hpp"
#include "quor/quorbase/univconst.hpp"
#include "quor/streams/stream_io.hpp"

namespace {

template <typename Scan>
void Drain(const uint8_t* data, size_t size, Scan scan) {
  quor::TMemoryStream fast;
  fuzz::PlainStream slow;
  fuzz::Load(fast, data, size);
  fuzz::Load(slow, data, size);
  while (fast.Position() < int64_t(size)) {
    const int64_t before = fast.Position();
    const auto a = scan(&fast), b = scan(&slow);
    if (!(a == b) || std::signbit((long double)a) != std::signbit((long double)b)) std::abort();
    if (fast.Position() != slow.Position()) std::abort();
    if (fast.Position() <= before || fast.Position() > int64_t(size)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the scanner's settings; the rest is the text.
  const bool allow_exp = data[0] & 1;
  const int32_t sel = (data[0] >> 1) & 3;
  Drain(data + 1, size - 1, [&](quor::TStream* s) {
    const long double v = quor::ScanStreamFPNum(s, allow_exp, sel);
    if (std::isnan(v) || v > quor::uc_MaxDouble || v < -quor::uc_MaxDouble) std::abort();
    return v;
  });
  Drain(data + 1, size - 1, [](quor::TStream* s) { return quor::ScanStreamDecimal(s); });
  return 0;
}
