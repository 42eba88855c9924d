// Any bytes as a string-grid XML file: no crash, a refused data set leaves the grid as it was,
// and an accepted one writes back and reads again to the same cells and attributes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "quor/dstruct/string_grid.hpp"
#include "quor/host/streams.hpp"
#include "quor/host/text_file.hpp"

namespace {

bool ReadFrom(quor::TMemoryStream& stream, quor::TStringArray& g, const quor::String& id) {
  quor::TextFile f;
  f.AssignStream(&stream);
  f.Reset();
  const bool ok = g.ReadFromOpenXMLFile(f, id);
  f.Close();
  return ok;
}

bool Same(const quor::TStringArray& a, const quor::TStringArray& b) {
  if (a.NrOfColumns() != b.NrOfColumns() || a.NrOfRows() != b.NrOfRows()) return false;
  for (int32_t c = 1; c <= a.NrOfColumns(); ++c) {
    if (a.ColAttrib(c) != b.ColAttrib(c)) return false;
  }
  for (int32_t r = 1; r <= a.NrOfRows(); ++r) {
    if (a.RowAttrib(r) != b.RowAttrib(r)) return false;
    for (int32_t c = 0; c <= a.NrOfColumns(); ++c) {
      if (a.Elem(c, r).Ansi() != b.Elem(c, r).Ansi()) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the data id: any, "a" or "b".
  const quor::String id = data[0] % 3 == 0 ? u"" : (data[0] % 3 == 1 ? u"a" : u"b");
  quor::TMemoryStream in;
  in.WriteBuffer(data + 1, int32_t(size - 1));
  quor::TStringArray g(nullptr), before(nullptr);
  g.SetString(1, 1, u"sentinel");
  before.Assign(&g);
  if (!ReadFrom(in, g, id)) {
    if (!Same(g, before)) std::abort();
    return 0;
  }
  quor::TMemoryStream out;
  {
    quor::TextFile f;
    f.AssignStream(&out);
    f.Rewrite();
    g.WriteToOpenXMLFile(f, true, u"x");
    f.Close();
  }
  quor::TStringArray back(nullptr);
  if (!ReadFrom(out, back, u"x") || !Same(g, back)) std::abort();
  return 0;
}
