// Any bytes through ReadLnStream in every end-of-line mode until the end of the stream: the
// memory stream (read in place) and a stream read one byte per call give the same lines and
// positions, and the lines are those of a byte-by-byte model of the documented rule.
// Input: a byte choosing the mode (0..4, and 5 for an unknown mode), then the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "codec_round_trip.hpp"
#include "quor/stringl/line_reading.hpp"
#include "quor/streams/stream_io.hpp"

namespace {

// The next line by the documented rule, starting at `at`; moves `at` behind the bytes read.
quor::String ModelLine(const uint8_t* data, size_t size, size_t& at, int32_t mode, bool& eos) {
  quor::String line;
  int prev = -1;
  for (;;) {
    if (at == size) {
      eos = true;
      return line;  // a line ended by the end of the stream keeps all its characters
    }
    const int c = data[at++];
    line += quor::Char(c);
    if (quor::internal::EndsLine(mode, prev, c)) break;
    prev = c;
  }
  eos = false;
  for (int k = 0; k < 2 && !line.empty() && (line.back() == 13 || line.back() == 10); ++k) line.pop_back();
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int32_t mode = data[0] % 6;
  ++data, --size;
  quor::TMemoryStream fast;
  fuzz::PlainStream slow;
  fuzz::Load(fast, data, size);
  fuzz::Load(slow, data, size);
  quor::String a, b;  // reused, as a caller reading many lines does
  size_t at = 0;
  for (bool eos = false; !eos;) {
    bool eos_fast = false, eos_slow = false;
    quor::ReadLnStream(&fast, eos_fast, mode, a);
    quor::ReadLnStream(&slow, eos_slow, mode, b);
    const quor::String want = ModelLine(data, size, at, mode, eos);
    if (a != want || b != want || eos_fast != eos || eos_slow != eos) std::abort();
    if (fast.Position() != int64_t(at) || slow.Position() != int64_t(at)) std::abort();
  }
  return 0;
}
