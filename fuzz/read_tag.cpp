// Any bytes through the tag readers with a fixed tag list, called until the input is used
// up: each call consumes input, returns an index of the list, and its outputs hold no more
// characters than the input; the stream reader (fast and byte-by-byte paths) and the string
// reader consume the same characters and give the same results.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "codec_round_trip.hpp"
#include "quor/stringl/xml_attrib.hpp"
#include "quor/streams/tag_reader.hpp"

namespace {

const std::vector<quor::String> kTags = {u"item", u"p", u"?xml", u"", u"other"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quor::TMemoryStream fast;
  fuzz::PlainStream slow;
  fuzz::Load(fast, data, size);
  fuzz::Load(slow, data, size);
  const quor::String text(data, data + size);
  int pos = 1;
  for (int calls = 0; fast.Position() < int64_t(size); ++calls) {
    if (calls > int(size)) std::abort();  // every call consumes at least one byte
    quor::String a1, c1, a2, c2, a3, c3;
    const int32_t i1 = quor::ReadNextTagInStream(&fast, kTags, a1, c1);
    const int32_t i2 = quor::ReadNextTagInStream(&slow, kTags, a2, c2);
    const int32_t i3 = quor::ReadNextTagInString(text, pos, kTags, a3, c3);
    if (i1 < 0 || i1 >= int32_t(kTags.size())) std::abort();
    if (i1 != i2 || i1 != i3 || a1 != a2 || a1 != a3 || c1 != c2 || c1 != c3) std::abort();
    if (fast.Position() != slow.Position() || fast.Position() != pos - 1) std::abort();
    if (a1.size() + c1.size() > size) std::abort();
  }
  return 0;
}
