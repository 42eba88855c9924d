#include "quor/streams/stream_io.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <string>

#include "quor/host/exceptions.hpp"
#include "quor/host/numbers.hpp"
#include "quor/quorbase/univconst.hpp"
#include "quor/stringl/line_reading.hpp"
#include "quor/streams/internal/byte_reader.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quor {
namespace {

using internal::ByteReader;
using internal::RequireStream;

static_assert(std::numeric_limits<long double>::digits == 64,
              "extended values are stored in the 80-bit x87 format");
constexpr int32_t kExtendedSize = 10;

// The text's low bytes through a 4096-byte buffer, then CR LF when asked.
void WriteText(TStream* s, const String& text, bool crlf) {
  uint8_t buf[4096];
  size_t n = 0;
  auto put = [&](uint8_t b) {
    buf[n++] = b;
    if (n == sizeof buf) {
      s->WriteBuffer(buf, int32_t(n));
      n = 0;
    }
  };
  for (Char c : text) put(uint8_t(c));
  if (crlf) {
    put(13);
    put(10);
  }
  s->WriteBuffer(buf, int32_t(n));
}

template <typename T>
T ReadValue(TStream* s, bool& Error, int32_t size = int32_t(sizeof(T))) {
  T v{};
  try {
    s->ReadBuffer(&v, size);
    Error = false;
  } catch (const Exception&) {
    Error = true;
    v = T{};
  }
  return v;
}

// Appends the bytes as the characters of their codes.
void AppendBytes(String& out, std::span<const uint8_t> bytes) {
  const size_t at = out.size(), n = bytes.size();
  out.resize(at + n);
  Char* dst = out.data() + at;
  const uint8_t* src = bytes.data();
  size_t i = 0;
#if defined(__SSE2__)
  // 16 bytes a step; a last partial step redoes the final 16 bytes.
  const __m128i zero = _mm_setzero_si128();
  const auto widen16 = [&](size_t k) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k + 8), _mm_unpackhi_epi8(v, zero));
  };
  if (n >= 16) {
    for (; i + 16 <= n; i += 16) widen16(i);
    if (i < n) widen16(n - 16);
    return;
  }
#endif
  for (; i < n; ++i) dst[i] = src[i];
}

// Appends the bytes up to and including the first `stop` (all of them when none is) as the
// characters of their codes and gives their count. One pass: each 16-byte block is compared
// and widened into a small buffer on the stack, which is appended a few hundred characters at
// a time, so a short line costs neither a search call nor a zero fill.
size_t AppendBytesThrough(String& out, std::span<const uint8_t> bytes, uint8_t stop) {
  const uint8_t* src = bytes.data();
  const size_t n = bytes.size();
  Char buf[512];
  size_t t = 0, i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i needle = _mm_set1_epi8(char(stop));
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(buf + t), _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(buf + t + 8), _mm_unpackhi_epi8(v, zero));
    const unsigned hits = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, needle)));
    if (hits != 0) {
      const size_t k = size_t(__builtin_ctz(hits)) + 1;
      out.append(buf, t + k);
      return i + k;
    }
    t += 16;
    if (t == std::size(buf)) {
      out.append(buf, t);
      t = 0;
    }
  }
#endif
  for (; i < n;) {
    const uint8_t c = src[i++];
    buf[t++] = c;
    if (c == stop) break;
  }
  out.append(buf, t);
  return i;
}

// The index of the byte of `bytes` that completes the mode's line end, npos when none does;
// `prev` is the byte read before them (-1 for none) and becomes the last byte looked at.
size_t FindLineEnd(std::span<const uint8_t> bytes, int32_t mode, int& prev) {
  constexpr size_t npos = size_t(-1);
  if (bytes.empty()) return npos;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const int c = bytes[i];
    if (internal::EndsLine(mode, prev, c)) {
      prev = c;
      return i;
    }
    prev = c;
  }
  return npos;
}

// The powers of ten that long double holds exactly (5^27 < 2^64).
constexpr long double kPow10[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
                                  1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
                                  1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

// The number text ScanStreamFPNum collects (sign, digits, ".", "E", exponent sign and digits)
// for the decimal conversion, on the stack for ordinary lengths.
class NumberText {
 public:
  void Push(char c) {
    if (n_ < sizeof local_) {
      local_[n_++] = c;
    } else {
      more_.push_back(c);
    }
  }
  String ToString() const {
    String s(local_, local_ + n_);
    s.append(more_.begin(), more_.end());
    return s;
  }

 private:
  char local_[64];
  size_t n_ = 0;
  std::string more_;
};

// Everything from the position to the end of the stream.
std::vector<uint8_t> ReadRest(TStream* s) {
  std::vector<uint8_t> bytes;
  constexpr int32_t kChunk = 1 << 16;
  for (;;) {
    const size_t at = bytes.size();
    bytes.resize(at + kChunk);
    const int32_t got = std::max(s->Read(bytes.data() + at, kChunk), 0);
    bytes.resize(at + size_t(got));
    if (got < kChunk) return bytes;
  }
}

}  // namespace

void WriteStringStream(TStream* OutStream, const String& AString) {
  WriteText(RequireStream(OutStream, "WriteStringStream"), AString, false);
}

void WriteLnStream(TStream* OutStream, const String& AString) {
  WriteText(RequireStream(OutStream, "WriteLnStream"), AString, true);
}

void WriteLongintToStream(TStream* OutStream, int32_t Value) {
  RequireStream(OutStream, "WriteLongintToStream")->WriteBuffer(&Value, 4);
}

void WriteSingleToStream(TStream* OutStream, float Value) {
  RequireStream(OutStream, "WriteSingleToStream")->WriteBuffer(&Value, 4);
}

void WriteDoubleToStream(TStream* OutStream, double Value) {
  RequireStream(OutStream, "WriteDoubleToStream")->WriteBuffer(&Value, 8);
}

void WriteExtendedToStream(TStream* OutStream, long double Value) {
  uint8_t image[sizeof(long double)];
  std::memcpy(image, &Value, sizeof image);
  RequireStream(OutStream, "WriteExtendedToStream")->WriteBuffer(image, kExtendedSize);
}

int32_t ReadLongintFromStream(TStream* InStream, bool& Error) {
  return ReadValue<int32_t>(RequireStream(InStream, "ReadLongintFromStream"), Error);
}

float ReadSingleFromStream(TStream* InStream, bool& Error) {
  return ReadValue<float>(RequireStream(InStream, "ReadSingleFromStream"), Error);
}

double ReadDoubleFromStream(TStream* InStream, bool& Error) {
  return ReadValue<double>(RequireStream(InStream, "ReadDoubleFromStream"), Error);
}

long double ReadExtendedFromStream(TStream* InStream, bool& Error) {
  return ReadValue<long double>(RequireStream(InStream, "ReadExtendedFromStream"), Error, kExtendedSize);
}

void ReadLnStream(TStream* InStream, bool& EndOfStream, int32_t EOLMode, String& Line) {
  RequireStream(InStream, "ReadLnStream");
  EndOfStream = false;
  Line.clear();
  ByteReader r(InStream);
  int prev = -1;
  for (;;) {
    const std::span<const uint8_t> bytes = r.Available();
    if (bytes.empty()) {
      EndOfStream = true;
      return;
    }
    if (EOLMode == 0 || EOLMode == 1) {
      const uint8_t stop = EOLMode == 0 ? 10 : 13;
      const size_t take = AppendBytesThrough(Line, bytes, stop);
      r.Skip(take);
      if (Line.back() == stop) break;
      continue;
    }
    const size_t end = FindLineEnd(bytes, EOLMode, prev);
    const size_t take = end == size_t(-1) ? bytes.size() : end + 1;
    AppendBytes(Line, bytes.first(take));
    r.Skip(take);
    if (end != size_t(-1)) break;
  }
  for (int k = 0; k < 2 && !Line.empty() && (Line.back() == 13 || Line.back() == 10); ++k) Line.pop_back();
}

String ReadLnStream(TStream* InStream, bool& EndOfStream, int32_t EOLMode) {
  String line;
  ReadLnStream(InStream, EndOfStream, EOLMode, line);
  return line;
}

int32_t ScanStreamDecimal(TStream* InStream) {
  ByteReader r(RequireStream(InStream, "ScanStreamDecimal"));
  int b = r.Next();
  while (b == ' ' || b == 10 || b == 13) b = r.Next();
  const bool negative = b == '-';
  if (b == '-' || b == '+') b = r.Next();
  uint32_t v = 0;
  for (; b >= '0' && b <= '9'; b = r.Next()) v = v * 10u + uint32_t(b - '0');
  return int32_t(negative ? 0u - v : v);
}

namespace {

enum FPState : uint8_t { kLeading, kSign, kInteger, kFracStart, kFraction, kExponent, kExpSign, kExpDigits, kDone, kFail, kExpOrDone };
enum FPClass : uint8_t { cSep, cDigit, cE, cSign, cBlank, cOther };
constexpr FPState kFPNext[8][6] = {
    // separator   digit       E           + or -      blank       other
    {kFracStart, kInteger, kFail, kSign, kLeading, kFail},    // leading
    {kFracStart, kInteger, kFail, kFail, kFail, kFail},       // sign
    {kFracStart, kInteger, kExpOrDone, kDone, kDone, kDone},  // integer
    {kFail, kFraction, kExpOrDone, kDone, kDone, kDone},      // fraction start
    {kFail, kFraction, kExpOrDone, kDone, kDone, kDone},      // fraction
    {kFail, kExpDigits, kFail, kExpSign, kFail, kFail},       // exponent
    {kFail, kExpDigits, kFail, kFail, kFail, kFail},          // exponent sign
    {kDone, kExpDigits, kDone, kDone, kDone, kDone},          // exponent digits
};
using FPClasses = std::array<FPClass, 256>;
// The class of every byte, for each choice of separators (none, ".", ",", both).
constexpr auto kFPClasses = [] {
  std::array<FPClasses, 4> t{};
  for (int sep = 0; sep < 4; ++sep) {
    for (int b = 0; b < 256; ++b) {
      t[sep][b] = (b == '.' && (sep & 1)) || (b == ',' && (sep & 2)) ? cSep
                  : b >= '0' && b <= '9'                             ? cDigit
                  : b == 'E' || b == 'e'                             ? cE
                  : b == '+' || b == '-'                             ? cSign
                  : b == ' ' || b == 9 || b == 10 || b == 13         ? cBlank
                                                                     : cOther;
    }
  }
  return t;
}();

// The number as mantissa * 10^(scale ± exponent), while its significant digits fit 64 bits.
struct DecimalParts {
  uint64_t mantissa = 0;
  int significant = 0, scale = 0, exponent = 0;
  bool digits = false, negative = false, exp_negative = false;

  void AddDigit(int b, bool fraction) {
    digits = true;
    if (mantissa != 0 || b != '0') {  // leading zeros only move the point
      ++significant;
      mantissa = mantissa * 10 + uint64_t(b - '0');
    }
    scale -= fraction;
  }
  // The magnitude stops growing past 4200 (far beyond any long double).
  void AddExponentDigit(int b) {
    if (exponent <= 4200) exponent = exponent * 10 + (b - '0');
  }
  // The correctly rounded value when the significant digits fit 64 bits and the power of ten
  // lies within 10^27 (exact in long double): one multiplication or division then rounds as
  // the decimal conversion does. False for other numbers and a text without digits.
  bool Exact(long double& v) const {
    const int e = scale + (exp_negative ? -exponent : exponent);
    constexpr int kMaxPow = int(std::size(kPow10)) - 1;
    if (!digits || significant > 19 || (mantissa != 0 && (e < -kMaxPow || e > kMaxPow))) return false;
    const long double m = (long double)mantissa;
    v = mantissa == 0 ? 0 : e >= 0 ? m * kPow10[e] : m / kPow10[-e];
    if (negative) v = -v;
    return true;
  }
};

// The common case of ScanStreamFPNum without the state table: a number whose end lies in
// `bytes` and whose value Exact gives. Returns the bytes it takes (the ending byte included,
// as the table's reader takes it), or 0 when the general reader must decide.
size_t ScanFPNumInPlace(std::span<const uint8_t> bytes, bool allow_exp, const FPClasses& classes, long double& v) {
  const uint8_t* p = bytes.data();
  const uint8_t* const end = p + bytes.size();
  DecimalParts n;
  while (p != end && classes[*p] == cBlank) ++p;
  if (p != end && classes[*p] == cSign) n.negative = *p++ == '-';
  for (; p != end && classes[*p] == cDigit; ++p) n.AddDigit(*p, false);
  if (p != end && classes[*p] == cSep) {
    ++p;
    for (; p != end && classes[*p] == cDigit; ++p) n.AddDigit(*p, true);
  }
  if (!n.digits || p == end) return 0;
  if (classes[*p] == cE && allow_exp) {
    if (++p != end && classes[*p] == cSign) n.exp_negative = *p++ == '-';
    if (p == end || classes[*p] != cDigit) return 0;
    for (; p != end && classes[*p] == cDigit; ++p) n.AddExponentDigit(*p);
  } else if (classes[*p] == cSep) {
    return 0;  // a second separator fails
  }
  if (p == end || !n.Exact(v)) return 0;
  return size_t(p - bytes.data()) + 1;
}

}  // namespace

long double ScanStreamFPNum(TStream* InStream, bool AllowExp, int32_t DecPChar) {
  ByteReader r(RequireStream(InStream, "ScanStreamFPNum"));
  const FPClasses& classes = kFPClasses[DecPChar >= 1 && DecPChar <= 3 ? DecPChar : 0];
  long double v = 0;
  if (const size_t taken = ScanFPNumInPlace(r.Available(), AllowExp, classes, v)) {
    r.Skip(taken);
    return std::clamp(v, -uc_MaxDouble, uc_MaxDouble);
  }
  NumberText text;
  FPState state = kLeading;
  DecimalParts n;
  for (int b = r.Next();;) {
    // The end of the stream reads as a letter, which ends every number.
    const FPClass cls = b < 0 ? cOther : classes[size_t(b)];
    FPState next = kFPNext[state][cls];
    if (next == kExpOrDone) next = AllowExp ? kExponent : kDone;
    if (next == kDone) break;
    if (next == kFail) return 0;
    if (cls == cDigit) {
      // A run of digits keeps the state it entered.
      state = next;
      do {
        if (state != kExpDigits) {
          text.Push(char(b));
          n.AddDigit(b, state == kFraction);
        } else if (n.exponent <= 4200) {
          text.Push(char(b));
          n.AddExponentDigit(b);
        }
      } while ((b = r.Next()) >= '0' && b <= '9');
      continue;
    }
    if (cls == cSep) {
      text.Push('.');
    } else if (cls == cSign) {
      text.Push(char(b));
      (state == kLeading ? n.negative : n.exp_negative) = b == '-';
    } else if (cls == cE) {
      text.Push('E');
    }
    state = next;
    b = r.Next();
  }
  if (!n.Exact(v)) {
    if (state == kFracStart) text.Push('0');  // "5." reads as "5.0"
    int32_t code = 0;
    Val(text.ToString(), v, code);
    if (code != 0) return 0;
  }
  return std::clamp(v, -uc_MaxDouble, uc_MaxDouble);
}

String StreamAsString(TStream* InStream) {
  const std::vector<uint8_t> bytes = ReadRest(RequireStream(InStream, "StreamAsString"));
  String out(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < out.size(); ++i) out[i] = Char(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return out;
}

String StreamAsByteString(TStream* InStream) {
  const std::vector<uint8_t> bytes = ReadRest(RequireStream(InStream, "StreamAsByteString"));
  String out;
  AppendBytes(out, bytes);
  return out;
}

String ReadStreamUntil(TStream* InStream, const String& Delimiter, int32_t& Status) {
  RequireStream(InStream, "ReadStreamUntil");
  Status = -1;
  String text;
  const String delim = LowerCase(Delimiter);
  const size_t m = delim.size();
  auto fold_eq = [](Char a, Char b) { return LowCase(a) == LowCase(b); };
  auto fold_hash = [](Char c) { return std::hash<Char>()(LowCase(c)); };
  const std::boyer_moore_horspool_searcher searcher(delim.begin(), delim.end(), fold_hash, fold_eq);
  ByteReader r(InStream);
  for (;;) {
    const std::span<const uint8_t> bytes = r.Available();
    if (bytes.empty()) return text;
    const size_t before = text.size();
    AppendBytes(text, bytes);
    if (m == 0) {
      r.Skip(bytes.size());
      continue;
    }
    // Only a match ending in the new bytes can be new.
    const size_t from = before >= m - 1 ? before - (m - 1) : 0;
    const auto hit = std::search(text.begin() + std::ptrdiff_t(from), text.end(), searcher);
    if (hit == text.end()) {
      r.Skip(bytes.size());
      continue;
    }
    const size_t keep = size_t(hit - text.begin()) + m;
    r.Skip(keep - before);
    text.resize(keep);
    Status = 0;
    return text;
  }
}

int64_t CountLinesInStream(TStream* InStream) {
  ByteReader r(RequireStream(InStream, "CountLinesInStream"));
  int64_t lines = 0;
  for (std::span<const uint8_t> bytes; !(bytes = r.Available()).empty(); r.Skip(bytes.size())) {
    lines += std::count(bytes.begin(), bytes.end(), uint8_t(10));
  }
  return lines;
}

bool FindInStream(TStream* InStream, uint8_t Value) {
  ByteReader r(RequireStream(InStream, "FindInStream"));
  for (std::span<const uint8_t> bytes; !(bytes = r.Available()).empty();) {
    const void* hit = std::memchr(bytes.data(), Value, bytes.size());
    if (hit != nullptr) {
      r.Skip(size_t(static_cast<const uint8_t*>(hit) - bytes.data()) + 1);
      return true;
    }
    r.Skip(bytes.size());
  }
  return false;
}

}  // namespace quor
