// Any bytes as an associative array's XML stream: no crash, a refused data set leaves the array
// as it was, and an accepted one writes back and reads again to the same text (the written
// form names every key, type and value, so equal texts mean equal entries, NaNs included).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "quor/dstruct/assoc_array.hpp"
#include "quor/host/exceptions.hpp"
#include "quor/host/streams.hpp"

namespace {

std::string Written(const quor::TAssocArray& a) {
  quor::TMemoryStream s;
  a.WriteToXMLStream(&s, true, u"x");
  return std::string(reinterpret_cast<const char*>(s.Memory()), size_t(s.Size()));
}

bool Read(quor::TAssocArray& a, const uint8_t* data, size_t size, const quor::String& id) {
  quor::TMemoryStream s;
  s.WriteBuffer(data, int32_t(size));
  s.SetPosition(0);
  return a.ReadFromXMLStream(&s, id);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1 << 20)) return 0;
  // The first byte chooses the data id (any, "a" or "b") and the key comparison.
  const quor::String id = data[0] % 3 == 0 ? u"" : (data[0] % 3 == 1 ? u"a" : u"b");
  quor::TAssocArray a(nullptr);
  a.SetIgnoreCase(data[0] & 4);
  a.Add(u"sentinel", 1.5);
  const std::string before = Written(a);
  if (!Read(a, data + 1, size - 1, id)) {
    if (Written(a) != before) std::abort();
    return 0;
  }
  const std::string text = Written(a);
  quor::TAssocArray back(nullptr);
  if (!Read(back, reinterpret_cast<const uint8_t*>(text.data()), text.size(), u"x") || Written(back) != text) {
    std::abort();
  }
  // Lookups and the read-outs must not fail on whatever was read, except for the documented
  // conversion errors of the host's variants.
  for (int32_t i = 1; i <= a.NumEntries(); ++i) {
    const quor::String key = a.Keys(i);
    a.Resolve(key);
    a.ResolveAsNumber(key);
    try {
      a.ResolveAsInt(key);
      a.ResolveAsString(key);
    } catch (const quor::EVariantError&) {
    }
  }
  return 0;
}
