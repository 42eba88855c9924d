#include "quor/quorcolors/color_array.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "quor/host/exceptions.hpp"
#include "quor/host/numbers.hpp"
#include "quor/quorbase/errors.hpp"
#include "quor/quorcolors/color_models.hpp"

namespace quor {
namespace {

constexpr int32_t kDefaultSize = 1000;

// How many entries beyond the colors a file really holds AdjustSize may add: enough for any
// palette written with a sub-range, small enough (512 KiB for both lists) that a short file
// cannot make the array allocate much more than its own size.
constexpr int64_t kUnbackedEntries = 65536;

// The first two blank-separated tokens of `line` as integers; false when there are fewer or
// one is not an integer of 32 bits.
bool ParseHeader(const String& line, int32_t& first, int32_t& last) {
  int32_t* out[2] = {&first, &last};
  size_t pos = 0;
  for (int32_t* v : out) {
    const size_t start = line.find_first_not_of(u" \t", pos);
    if (start == String::npos) return false;
    pos = std::min(line.find_first_of(u" \t", start), line.size());
    if (!TryStrToInt(line.substr(start, pos - start), *v)) return false;
  }
  return true;
}

// Reads the color lines of indices first..last that the file holds into `out`, skipping those
// of indices below 1 (so out[k] belongs to index max(first, 1) + k). Stops at the end of the
// file, at a read error (the file state is then unknown) or when memory runs out.
void ReadColorLines(TextFile& f, int64_t first, int64_t last, std::vector<TColor>& out) {
  String line;  // reused: one buffer for all lines
  try {
    for (int64_t ix = first; ix <= last && !f.Eof(); ++ix) {
      f.ReadLn(line);
      if (ix >= 1) out.push_back(HexStrToColor(line));
    }
  } catch (const EInOutError&) {
  } catch (const std::bad_alloc&) {
  }
}

// The 8 upper-case hexadecimal digits of `c` into `out` (8 characters).
void PutHex8(TColor c, String& out) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  uint32_t u = uint32_t(c);
  for (int i = 7; i >= 0; --i, u >>= 4) out[size_t(i)] = kDigits[u & 0xF];
}

}  // namespace

TColorArray::TColorArray(TComponent* AOwner) : TComponent(AOwner) {
  try {
    FColArray.resize(kDefaultSize);
    FColArrayBak.resize(kDefaultSize);
  } catch (const std::bad_alloc&) {
    RaiseComponentError<EQUORColArrayError>(this, u"not enough memory on heap");
  }
  FNColors = kDefaultSize;
  FillByInterpolation(0, ColorArray_Rainbow);
  Backup();
}

TColorArray::~TColorArray() = default;

void TColorArray::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TColorArray*>(Source);
  if (src == nullptr) {
    TPersistent::Assign(Source);  // the host's conversion error
    return;
  }
  if (src == this) return;
  std::vector<TColor> colors, backup;
  try {
    colors = src->FColArray;
    backup = src->FColArrayBak;
  } catch (const std::bad_alloc&) {
    RaiseComponentError<EQUORColArrayError>(this, u"not enough memory");
  }
  FColArray.swap(colors);
  FColArrayBak.swap(backup);
  FNColors = src->FNColors;
}

void TColorArray::AssignTo(TPersistent* Dest) {
  // Only another color array can take our colors. (Deferring to any class we merely derive
  // from would send its Assign straight back here, without end.)
  if (auto* dest = dynamic_cast<TColorArray*>(Dest)) {
    dest->Assign(this);
    return;
  }
  TPersistent::AssignTo(Dest);
}

void TColorArray::Changed() {
  if (FOnChange) FOnChange(this);
}

void TColorArray::SetSize(int32_t n) {
  if (n > 0 && n != FNColors) Resize(n);
}

bool TColorArray::Resize(int32_t n) {
  if (n == FNColors) return true;
  if (n < 1) return false;
  try {  // allocate both before changing either
    FColArray.reserve(size_t(n));
    FColArrayBak.reserve(size_t(n));
  } catch (const std::bad_alloc&) {
    RaiseComponentError<EQUORColArrayError>(this, u"not enough memory");
  }
  FColArray.resize(size_t(n));  // new entries are 0, black
  FColArrayBak.resize(size_t(n));
  if (n < FNColors) {
    FColArray.shrink_to_fit();
    FColArrayBak.shrink_to_fit();
  }
  FNColors = n;
  Changed();
  return true;
}

TColor TColorArray::GetColorElem(int32_t ix) const {
  if (FColArray.empty()) return 0;
  return FColArray[size_t(std::clamp(ix, 1, FNColors) - 1)];
}

void TColorArray::SetColorElem(int32_t ix, TColor Value) {
  if (ix < 1 || ix > FNColors) return;
  FColArray[size_t(ix - 1)] = Value;
  Changed();
}

void TColorArray::Fill(TColor Color) {
  std::fill(FColArray.begin(), FColArray.end(), Color);
  Changed();
}

void TColorArray::FillByInterpolation(int32_t DiscreteLevels, std::span<const TColor> Colors) {
  if (Colors.size() < 2) return;
  const double k = double(Colors.size() - 1);
  const double n = FNColors;
  for (int32_t i = 1; i <= FNColors; ++i) {
    double a = i;
    if (DiscreteLevels > 0) {
      a = std::nearbyint(std::nearbyint(i / n * DiscreteLevels) * (n / DiscreteLevels));
    }
    // j stays within the key colors: a <= N makes (a − 1)·k/N < k.
    const double j = std::clamp(std::trunc((a - 1) * k / n), 0.0, k - 1);
    const double f = a * k / n - j;
    FColArray[size_t(i - 1)] = InterpolateColor(Colors[size_t(j)], Colors[size_t(j) + 1], f);
  }
  Changed();
}

void TColorArray::LogTransform(double Gamma) {
  const double g = Gamma > 0 ? std::min(Gamma, 1.0) : 0;  // NaN counts as 0
  if (FNColors > 1) {  // a single color can only map to itself (and ln 1 = 0)
    const double n = FNColors;
    const double lnN = std::log(n);
    for (int32_t i = 0; i < FNColors; ++i) {
      const double b = std::nearbyint(g * std::log(i + 1.0) * n / lnN + (1 - g) * i);
      // color i := color min(N, b + 1) − 1; b >= i, so the entry read is not rewritten yet.
      FColArray[size_t(i)] = FColArray[size_t(std::clamp(b, double(i), n - 1))];
    }
  }
  Changed();
}

void TColorArray::MirrorColors() {
  std::reverse(FColArray.begin(), FColArray.end());
  Changed();
}

void TColorArray::InvertColors() {
  std::transform(FColArray.begin(), FColArray.end(), FColArray.begin(), InvertColor);
  Changed();
}

void TColorArray::ReverseRGB() {
  std::transform(FColArray.begin(), FColArray.end(), FColArray.begin(), ReverseRGBColor);
  Changed();
}

void TColorArray::Backup() { FColArrayBak = FColArray; }  // same size: no allocation

void TColorArray::Restore() {
  FColArray = FColArrayBak;
  Changed();
}

bool TColorArray::IsEqual(const TColorArray* OtherColorArray) const {
  return OtherColorArray != nullptr && OtherColorArray->FNColors == FNColors &&
         OtherColorArray->FColArray == FColArray;
}

int32_t TColorArray::ColorToIndex(TColor Color, double& distance) const {
  distance = 1.0;
  int32_t result = 1;
  for (int32_t p = 1; p <= FNColors && distance > 0; ++p) {  // nothing beats distance 0
    const double d = RGBColorDistance(Color, FColArray[size_t(p - 1)]);
    if (d < distance) {
      distance = d;
      result = p;
    }
  }
  return result;
}

void TColorArray::CopyFrom(const TColorArray* ColArraySource, int32_t SourceElemLo,
                           int32_t SourceElemHi, int32_t DestElem) {
  if (ColArraySource == nullptr) return;
  const int64_t m = ColArraySource->FNColors;
  int64_t lo = std::clamp<int64_t>(SourceElemLo, 1, m);
  int64_t hi = SourceElemHi <= 0 ? 1 : std::min<int64_t>(SourceElemHi, m);
  if (hi < lo) std::swap(lo, hi);
  // Source s goes to DestElem + (s − lo); keep the part that lands within 1..N.
  const int64_t shift = int64_t(DestElem) - lo;
  const int64_t from = std::max(lo, 1 - shift);
  const int64_t to = std::min(hi, FNColors - shift);
  if (from <= to) {
    // memmove: copying within one array takes the colors as they were before the copy.
    std::memmove(&FColArray[size_t(from + shift - 1)], &ColArraySource->FColArray[size_t(from - 1)],
                 size_t(to - from + 1) * sizeof(TColor));
  }
  Changed();
}

bool TColorArray::WriteToOpenTextFile(TextFile& F, int32_t FirstElem, int32_t LastElem) {
  if (LastElem < FirstElem) std::swap(FirstElem, LastElem);
  if (FirstElem <= 0) FirstElem = 1;
  if (LastElem > FNColors) LastElem = FNColors;
  try {
    F.WriteLn(IntToStr(FirstElem) + u" " + IntToStr(LastElem));
    String line(8, u'0');
    for (int32_t ix = FirstElem; ix <= LastElem; ++ix) {
      PutHex8(FColArray[size_t(ix - 1)], line);
      F.WriteLn(line);
    }
    F.Flush();  // so that a failing write is reported here
  } catch (const EInOutError&) {
    return false;
  }
  return true;
}

bool TColorArray::StoreOnFile(int32_t FirstElem, int32_t LastElem, const String& FileName) {
  TextFile f;
  try {
    f.Assign(FileName);
    f.Rewrite();
  } catch (const EInOutError&) {
    return false;
  }
  bool ok = WriteToOpenTextFile(f, FirstElem, LastElem);
  try {
    f.Close();
  } catch (const EInOutError&) {
    ok = false;
  }
  return ok;
}

bool TColorArray::ReadFromOpenTextFile(TextFile& F, bool AdjustSize) {
  int32_t first = 0, last = 0;
  try {
    if (F.Eof()) return false;
    String header;
    F.ReadLn(header);
    if (!ParseHeader(header, first, last)) return false;
  } catch (const EInOutError&) {
    return false;
  }

  std::vector<TColor> colors;
  bool lines_read = false;
  if (AdjustSize) {
    bool resize = true;
    if (last > FNColors) {
      // Growing must be backed by the file: read what it holds before allocating.
      ReadColorLines(F, first, last, colors);
      lines_read = true;
      resize = last - int64_t(colors.size()) <= kUnbackedEntries;
    }
    if (resize) {
      try {
        Resize(last);
      } catch (const EQUORColArrayError&) {  // out of memory: the array keeps its size
      }
    }
  }
  bool result = false;
  if (FNColors >= last) {
    result = true;
    if (!lines_read) ReadColorLines(F, first, last, colors);
    // The colors go to indices max(first, 1), …; those beyond N are ignored.
    const int64_t base = std::max<int64_t>(first, 1);
    const int64_t count = std::clamp<int64_t>(FNColors - base + 1, 0, int64_t(colors.size()));
    if (count > 0) std::copy_n(colors.begin(), count, FColArray.begin() + (base - 1));
  }
  Changed();
  return result;
}

bool TColorArray::LoadFromFile(const String& FileName, bool AdjustSize) {
  TextFile f;
  try {
    f.Assign(FileName);
    f.Reset();
  } catch (const EInOutError&) {
    return false;
  }
  const bool ok = ReadFromOpenTextFile(f, AdjustSize);
  try {
    f.Close();
  } catch (const EInOutError&) {  // nothing was written: the colors read stand
  }
  return ok;
}

}  // namespace quor
