// Any bytes as a color-array text file, read with and without AdjustSize (the first byte
// chooses): no crash, no huge allocation, a size of at least 1; what was read writes back and
// reads again to the same colors. The round trip takes at most the first kRoundTrip entries, so
// a header that sizes the array to 65,536 entries does not cost a 600 KB file per input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "quor/host/streams.hpp"
#include "quor/host/text_file.hpp"
#include "quor/quorcolors/color_array.hpp"

namespace {

constexpr int32_t kRoundTrip = 1024;

bool ReadFrom(quor::TMemoryStream& stream, quor::TColorArray& a, bool adjust) {
  quor::TextFile f;
  f.AssignStream(&stream);
  f.Reset();
  const bool ok = a.ReadFromOpenTextFile(f, adjust);
  f.Close();
  return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool adjust = (data[0] & 1) != 0;
  quor::TMemoryStream in;
  in.WriteBuffer(data + 1, int32_t(size - 1));
  quor::TColorArray a(nullptr);
  a.SetSize(int32_t(data[0] >> 1) + 1);  // 1..128 entries before reading
  ReadFrom(in, a, adjust);
  if (a.Size() < 1 || a.Size() > 65536 + int32_t(size) + 128) std::abort();

  quor::TColorArray head(nullptr);
  head.SetSize(std::min(a.Size(), kRoundTrip));
  head.CopyFrom(&a, 1, head.Size(), 1);
  quor::TMemoryStream out;
  quor::TextFile f;
  f.AssignStream(&out);
  f.Rewrite();
  if (!head.WriteToOpenTextFile(f, 1, head.Size())) std::abort();
  f.Close();
  quor::TColorArray b(nullptr);
  if (!ReadFrom(out, b, true) || !b.IsEqual(&head)) std::abort();
  return 0;
}
