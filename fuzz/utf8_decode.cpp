// Any bytes through the UTF-8 and Windows-1252 decoders: no crash, and the results re-encode
// to themselves.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "quor/host/strings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const quor::String s = quor::FromUtf8(bytes);
  if (quor::FromUtf8(quor::ToUtf8(s)) != s) std::abort();
  if (quor::internal::FromWtf8(quor::internal::ToWtf8(s)) != s) std::abort();
  if (quor::StringToAnsi(quor::AnsiToString(bytes)) != bytes) std::abort();
  return 0;
}
