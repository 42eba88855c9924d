#include "quor/streams/stream_io.hpp"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

#include "quor/host/exceptions.hpp"
#include "quor/host/numbers.hpp"
#include "quor/quorbase/univconst.hpp"
#include "quor/stringl/line_reading.hpp"
#include "quor/streams/internal/byte_reader.hpp"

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

void AppendBytes(String& out, std::span<const uint8_t> bytes) {
  const size_t at = out.size();
  out.resize(at + bytes.size());
  Char* dst = out.data() + at;
  const uint8_t* src = bytes.data();
  for (size_t i = 0, n = bytes.size(); i < n; ++i) dst[i] = src[i];
}

// The index of the byte of `bytes` that completes the mode's line end, npos when none does;
// `prev` is the byte read before them (-1 for none) and becomes the last byte looked at.
size_t FindLineEnd(std::span<const uint8_t> bytes, int32_t mode, int& prev) {
  constexpr size_t npos = size_t(-1);
  if (bytes.empty()) return npos;
  if (mode == 0 || mode == 1) {
    const void* hit = std::memchr(bytes.data(), mode == 0 ? 10 : 13, bytes.size());
    const size_t at = hit ? size_t(static_cast<const uint8_t*>(hit) - bytes.data()) : npos;
    prev = bytes[at == npos ? bytes.size() - 1 : at];
    return at;
  }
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

String ReadLnStream(TStream* InStream, bool& EndOfStream, int32_t EOLMode) {
  RequireStream(InStream, "ReadLnStream");
  EndOfStream = false;
  String line;
  ByteReader r(InStream, 128);
  int prev = -1;
  for (;;) {
    const std::span<const uint8_t> bytes = r.Available();
    if (bytes.empty()) {
      EndOfStream = true;
      return line;
    }
    const size_t end = FindLineEnd(bytes, EOLMode, prev);
    const size_t take = end == size_t(-1) ? bytes.size() : end + 1;
    AppendBytes(line, bytes.first(take));
    r.Skip(take);
    if (end != size_t(-1)) break;
  }
  for (int k = 0; k < 2 && !line.empty() && (line.back() == 13 || line.back() == 10); ++k) line.pop_back();
  return line;
}

int32_t ScanStreamDecimal(TStream* InStream) {
  ByteReader r(RequireStream(InStream, "ScanStreamDecimal"), 32);
  int b = r.Next();
  while (b == ' ' || b == 10 || b == 13) b = r.Next();
  const bool negative = b == '-';
  if (b == '-' || b == '+') b = r.Next();
  uint32_t v = 0;
  for (; b >= '0' && b <= '9'; b = r.Next()) v = v * 10u + uint32_t(b - '0');
  return int32_t(negative ? 0u - v : v);
}

long double ScanStreamFPNum(TStream* InStream, bool AllowExp, int32_t DecPChar) {
  ByteReader r(RequireStream(InStream, "ScanStreamFPNum"), 32);
  enum State { kLeading, kSign, kInteger, kFracStart, kFraction, kExponent, kExpSign, kExpDigits, kDone, kFail, kExpOrDone };
  enum Class { cSep, cDigit, cE, cSign, cBlank, cOther };
  static constexpr State kNext[8][6] = {
      // separator   digit       E           + or -      blank       other
      {kFracStart, kInteger, kFail, kSign, kLeading, kFail},           // leading
      {kFracStart, kInteger, kFail, kFail, kFail, kFail},              // sign
      {kFracStart, kInteger, kExpOrDone, kDone, kDone, kDone},         // integer
      {kFail, kFraction, kExpOrDone, kDone, kDone, kDone},             // fraction start
      {kFail, kFraction, kExpOrDone, kDone, kDone, kDone},             // fraction
      {kFail, kExpDigits, kFail, kExpSign, kFail, kFail},              // exponent
      {kFail, kExpDigits, kFail, kFail, kFail, kFail},                 // exponent sign
      {kDone, kExpDigits, kDone, kDone, kDone, kDone},                 // exponent digits
  };
  const bool dot = DecPChar == 1 || DecPChar == 3, comma = DecPChar == 2 || DecPChar == 3;
  String text;
  State state = kLeading;
  int exponent = 0;  // magnitude read so far, stops growing past 4200
  for (;;) {
    int b = r.Next();
    if (b < 0) b = 'Z';  // the end of the stream reads as a letter that ends every number
    const Class cls = (b == '.' && dot) || (b == ',' && comma) ? cSep
                      : b >= '0' && b <= '9'                   ? cDigit
                      : b == 'E' || b == 'e'                   ? cE
                      : b == '+' || b == '-'                   ? cSign
                      : b == ' ' || b == 9 || b == 10 || b == 13 ? cBlank
                                                               : cOther;
    State next = kNext[state][cls];
    if (next == kExpOrDone) next = AllowExp ? kExponent : kDone;
    if (next == kDone || next == kFail) {
      if (next == kFail) return 0;
      break;
    }
    if (cls == cSep) {
      text.push_back(u'.');
    } else if (next == kExpDigits && cls == cDigit) {
      if (exponent <= 4200) {
        text.push_back(Char(b));
        exponent = exponent * 10 + (b - '0');
      }
    } else if (cls != cBlank) {
      text.push_back(Char(UpCase(Char(b))));
    }
    state = next;
  }
  if (text.ends_with(u'.')) text.push_back(u'0');
  long double v = 0;
  int32_t code = 0;
  Val(text, v, code);
  if (code != 0) return 0;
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
  ByteReader r(InStream, 256);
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
  ByteReader r(RequireStream(InStream, "CountLinesInStream"), 1 << 16);
  int64_t lines = 0;
  for (std::span<const uint8_t> bytes; !(bytes = r.Available()).empty(); r.Skip(bytes.size())) {
    lines += std::count(bytes.begin(), bytes.end(), uint8_t(10));
  }
  return lines;
}

bool FindInStream(TStream* InStream, uint8_t Value) {
  ByteReader r(RequireStream(InStream, "FindInStream"), 256);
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
