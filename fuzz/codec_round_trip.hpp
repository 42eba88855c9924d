// Shared by the codec and stream fuzz targets: loading fuzz bytes into a memory stream, a
// memory stream the library reads one byte per Read call, and the check that any bytes,
// encoded with or without line breaks, decode to themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "quor/host/streams.hpp"

namespace fuzz {

// A memory stream of a class of its own: the library's readers take bytes in place only from
// its own stream classes, so they read this one a byte per Read call.
class PlainStream : public quor::TMemoryStream {};

inline void Load(quor::TMemoryStream& s, const uint8_t* data, size_t size) {
  s.WriteBuffer(data, int32_t(size));
  s.SetPosition(0);
}

// Aborts unless decode(encode(data)) == data with status 0, for both line-break settings.
template <typename Encode, typename Decode>
void CheckRoundTrip(const uint8_t* data, size_t size, Encode encode, Decode decode) {
  for (bool breaks : {false, true}) {
    quor::TMemoryStream in, coded, back;
    Load(in, data, size);
    encode(&in, &coded, breaks);
    coded.SetPosition(0);
    if (decode(&coded, &back) != 0) std::abort();
    if (back.Size() != int64_t(size) || (size > 0 && std::memcmp(back.Memory(), data, size) != 0)) std::abort();
  }
}

}  // namespace fuzz
