// Any bytes as a text-label XML file: no crash, no endless loop; a failed read leaves the label
// unchanged without OnChange, a successful one fires OnChange once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "quor/host/streams.hpp"
#include "quor/host/text_file.hpp"
#include "quor/quorbase/text_labels.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quor::TMemoryStream stream;
  stream.WriteBuffer(data, int32_t(size));
  stream.SetPosition(0);
  quor::TextFile f;
  f.AssignStream(&stream);
  f.Reset();
  quor::TCustomTextLabel lbl;
  int fired = 0;
  lbl.OnChange = [&](quor::TObject*) { ++fired; };
  const bool ok = lbl.ReadFromOpenXMLFile(f, size % 2 ? u"label1" : u"");
  f.Close();
  if (fired != (ok ? 1 : 0)) std::abort();
  if (!ok && (lbl.PosX() != 100.0 || lbl.Caption() != u"" || lbl.Layer() != 1)) std::abort();
  return 0;
}
