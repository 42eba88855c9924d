// Any bytes through the Base64 decoder: no crash, a documented status, at most 3 bytes per 4
// characters; and any bytes encoded, with or without line breaks, decode to themselves.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "codec_round_trip.hpp"
#include "quor/dstruct/byte_codecs.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    quor::TMemoryStream in, out;
    fuzz::Load(in, data, size);
    const int32_t status = quor::DecodeBase64(&in, &out);
    if (status != 0 && status != -1) std::abort();
    if (out.Size() > int64_t(size / 4 * 3 + 2)) std::abort();
    if (in.Position() > int64_t(size)) std::abort();
  }
  fuzz::CheckRoundTrip(
      data, size, [](quor::TStream* i, quor::TStream* o, bool b) { quor::EncodeBase64(i, o, b); },
      [](quor::TStream* i, quor::TStream* o) { return quor::DecodeBase64(i, o); });
  return 0;
}
