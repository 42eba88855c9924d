// Any bytes through the ASCII85 decoder: no crash, a documented status or the documented
// overflow error, at most 4 bytes per character; and any bytes encoded, with or without line
// breaks, decode to themselves.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "quor/dstruct/byte_codecs.hpp"
#include "quor/host/exceptions.hpp"

namespace {

void Load(quor::TMemoryStream& s, const uint8_t* data, size_t size) {
  s.WriteBuffer(data, int32_t(size));
  s.SetPosition(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    quor::TMemoryStream in, out;
    Load(in, data, size);
    try {
      const int32_t status = quor::DecodeASCII85(&in, &out);
      if (status != 0 && status != -1 && status != -2) std::abort();
    } catch (const quor::EIntOverflow&) {
    }
    if (out.Size() > int64_t(size) * 4) std::abort();
    if (in.Position() > int64_t(size)) std::abort();
  }
  for (bool breaks : {false, true}) {
    quor::TMemoryStream in, coded, back;
    Load(in, data, size);
    quor::EncodeASCII85(&in, &coded, breaks);
    coded.SetPosition(0);
    if (quor::DecodeASCII85(&coded, &back) != 0) std::abort();
    if (back.Size() != int64_t(size) || (size > 0 && std::memcmp(back.Memory(), data, size) != 0)) std::abort();
  }
  return 0;
}
