// Any bytes through the ASCII85 decoder: no crash, a documented status or the documented
// overflow error, at most 4 bytes per character; and any bytes encoded, with or without line
// breaks, decode to themselves.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "codec_round_trip.hpp"
#include "quor/dstruct/byte_codecs.hpp"
#include "quor/host/exceptions.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    quor::TMemoryStream in, out;
    fuzz::Load(in, data, size);
    try {
      const int32_t status = quor::DecodeASCII85(&in, &out);
      if (status != 0 && status != -1 && status != -2) std::abort();
    } catch (const quor::EIntOverflow&) {
    }
    if (out.Size() > int64_t(size) * 4) std::abort();
    if (in.Position() > int64_t(size)) std::abort();
  }
  fuzz::CheckRoundTrip(
      data, size, [](quor::TStream* i, quor::TStream* o, bool b) { quor::EncodeASCII85(i, o, b); },
      [](quor::TStream* i, quor::TStream* o) { return quor::DecodeASCII85(i, o); });
  return 0;
}
