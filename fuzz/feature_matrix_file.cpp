// Any bytes as a feature-matrix text file: no crash, a documented result, dimensions the file
// justifies; whatever was read writes back and reads again to the same matrix.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "quor/dstruct/feature_matrix.hpp"
#include "quor/host/streams.hpp"
#include "quor/host/text_file.hpp"

namespace {

int32_t ReadFrom(quor::TMemoryStream& stream, quor::TFeatureMatrix& m) {
  quor::TextFile f;
  f.AssignStream(&stream);
  f.Reset();
  const int32_t r = m.LoadFromOpenFile(f);
  f.Close();
  return r;
}

bool SameMatrix(quor::TFeatureMatrix& a, quor::TFeatureMatrix& b) {
  if (a.NFeatures() != b.NFeatures() || a.NObjects() != b.NObjects()) return false;
  for (int32_t f = 1; f <= a.NFeatures(); ++f) {
    quor::TFeatMatProps& p = *a.FeatProps(f);
    quor::TFeatMatProps& q = *b.FeatProps(f);
    if (p.FeatNum() != q.FeatNum() || p.FeatName() != q.FeatName() || p.FeatKind() != q.FeatKind() ||
        p.Comment() != q.Comment() || p.PresetValues() != q.PresetValues() || p.Sorted() != q.Sorted()) {
      return false;
    }
    // Values of every kind, read as text.
    p.SetFeatKind(quor::fkString);
    q.SetFeatKind(quor::fkString);
    for (int32_t o = 1; o <= a.NObjects(); ++o) {
      if (a.FeatVal(f, o) != b.FeatVal(f, o)) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quor::TMemoryStream in;
  if (size > 0) in.WriteBuffer(data, int32_t(size));
  quor::TFeatureMatrix a(nullptr);
  const int32_t r = ReadFrom(in, a);
  if (r != 0 && r != -1 && r != -2) std::abort();
  const int64_t cells = int64_t(a.NFeatures()) * a.NObjects();
  if (cells > 2 * quor::TFeatureMatrix::kMaxUnbackedCells + 64 * int64_t(size)) std::abort();

  quor::TMemoryStream out;
  quor::TextFile f;
  f.AssignStream(&out);
  f.Rewrite();
  a.SaveToOpenFile(f);
  f.Close();
  quor::TFeatureMatrix b(nullptr);
  if (ReadFrom(out, b) != 0 || !SameMatrix(a, b)) std::abort();
  return 0;
}
