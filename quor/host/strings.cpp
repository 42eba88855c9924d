#include "quor/host/strings.hpp"

#include <algorithm>
#include <array>
#include <memory>

namespace quor {
namespace {

struct CasePair {
  uint16_t from;
  uint16_t to;
};
#include "quor/host/internal/case_table.inc"

// Full 64K lookup tables, built once from the generated pairs.
struct CaseTables {
  std::array<Char, 0x10000> upper;
  std::array<Char, 0x10000> lower;
  CaseTables() {
    for (uint32_t c = 0; c < 0x10000; ++c) upper[c] = lower[c] = Char(c);
    for (const CasePair& p : kUpperPairs) upper[p.from] = Char(p.to);
    for (const CasePair& p : kLowerPairs) lower[p.from] = Char(p.to);
  }
};

const CaseTables& Tables() {
  static const std::unique_ptr<CaseTables> tables = std::make_unique<CaseTables>();
  return *tables;
}

template <typename F>
String MapChars(std::u16string_view s, F f) {
  String r(s);
  for (Char& c : r) c = f(c);
  return r;
}

template <typename F>
int CompareMapped(std::u16string_view a, std::u16string_view b, F f) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const Char x = f(a[i]), y = f(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Writes the UTF-8 form of `cp` at `p`; returns the position behind it.
char* PutUtf8(char* p, uint32_t cp) {
  if (cp < 0x80) {
    *p++ = char(cp);
  } else if (cp < 0x800) {
    *p++ = char(0xC0 | (cp >> 6));
    *p++ = char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *p++ = char(0xE0 | (cp >> 12));
    *p++ = char(0x80 | ((cp >> 6) & 0x3F));
    *p++ = char(0x80 | (cp & 0x3F));
  } else {
    *p++ = char(0xF0 | (cp >> 18));
    *p++ = char(0x80 | ((cp >> 12) & 0x3F));
    *p++ = char(0x80 | ((cp >> 6) & 0x3F));
    *p++ = char(0x80 | (cp & 0x3F));
  }
  return p;
}


// What the UTF-8 coder does with what UTF-8 cannot hold: an unpaired surrogate on the way out, a
// malformed byte on the way in.
enum class Lossy : uint8_t {
  kReplace,  // U+FFFD
  kWtf8,     // an unpaired surrogate as its own 3-byte sequence, and such sequences read back
  kEscape,   // a malformed byte b as the lone surrogate U+DC00 + b, and back
};

// UTF-16 to UTF-8, unpaired surrogates as `mode` says.
std::string EncodeUtf8(std::u16string_view s, Lossy mode) {
  std::string out(s.size() * 3, '\0');  // a code unit never needs more than 3 bytes
  char* p = out.data();
  const size_t n = s.size();
  for (size_t i = 0; i < n; ++i) {
    uint32_t c = s[i];
    if (c < 0x80) {
      *p++ = char(c);
      continue;
    }
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      if (mode == Lossy::kEscape && c >= 0xDC80 && c <= 0xDCFF) {
        *p++ = char(c - 0xDC00);
        continue;
      }
      if (mode == Lossy::kReplace) c = 0xFFFD;
    }
    p = PutUtf8(p, c);
  }
  out.resize(size_t(p - out.data()));
  return out;
}

// UTF-8 to UTF-16; each byte of a malformed sequence becomes U+FFFD, or its escape. Encoded
// surrogates count as malformed unless the mode is kWtf8.
String DecodeUtf8(std::string_view utf8, Lossy mode) {
  String out;
  out.reserve(utf8.size());
  const size_t n = utf8.size();
  size_t i = 0;
  while (i < n) {
    const uint8_t b = uint8_t(utf8[i]);
    if (b < 0x80) {
      out += Char(b);
      ++i;
      continue;
    }
    int len = 0;
    uint32_t cp = 0, min = 0;
    if ((b & 0xE0) == 0xC0) {
      len = 2, cp = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3, cp = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4, cp = b & 0x07, min = 0x10000;
    }
    bool ok = len > 0 && i + len <= n;
    for (int k = 1; ok && k < len; ++k) {
      const uint8_t cb = uint8_t(utf8[i + k]);
      ok = (cb & 0xC0) == 0x80;
      cp = (cp << 6) | (cb & 0x3F);
    }
    ok = ok && cp >= min && cp <= 0x10FFFF && (mode == Lossy::kWtf8 || !(cp >= 0xD800 && cp <= 0xDFFF));
    if (!ok) {
      out += mode == Lossy::kEscape ? Char(0xDC00 + b) : Char(0xFFFD);
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += Char(0xD800 + (cp >> 10));
      out += Char(0xDC00 + (cp & 0x3FF));
    } else {
      out += Char(cp);
    }
    i += len;
  }
  return out;
}

}  // namespace

String AnsiToString(std::string_view ansi) {
  String r(ansi.size(), u'\0');
  for (size_t i = 0; i < ansi.size(); ++i) r[i] = Cp1252ToChar(uint8_t(ansi[i]));
  return r;
}

AnsiString StringToAnsi(std::u16string_view s) {
  AnsiString r(s.size(), '\0');
  for (size_t i = 0; i < s.size(); ++i) {
    const int b = CharToCp1252(s[i]);
    r[i] = char(b < 0 ? '?' : b);
  }
  return r;
}

std::string ToUtf8(std::u16string_view s) { return EncodeUtf8(s, Lossy::kReplace); }
String FromUtf8(std::string_view utf8) { return DecodeUtf8(utf8, Lossy::kReplace); }

namespace internal {
std::string ToWtf8(std::u16string_view s) { return EncodeUtf8(s, Lossy::kWtf8); }
String FromWtf8(std::string_view bytes) { return DecodeUtf8(bytes, Lossy::kWtf8); }
std::string ToUtf8Escaped(std::u16string_view s) { return EncodeUtf8(s, Lossy::kEscape); }
String FromUtf8Escaped(std::string_view bytes) { return DecodeUtf8(bytes, Lossy::kEscape); }
}  // namespace internal

String UpperCase(std::u16string_view s) { return MapChars(s, UpCase); }
String LowerCase(std::u16string_view s) { return MapChars(s, LowCase); }

Char AnsiUpCase(Char c) { return Tables().upper[c]; }
Char AnsiLowCase(Char c) { return Tables().lower[c]; }

String AnsiUpperCase(std::u16string_view s) {
  const CaseTables& t = Tables();
  return MapChars(s, [&t](Char c) { return t.upper[c]; });
}

String AnsiLowerCase(std::u16string_view s) {
  const CaseTables& t = Tables();
  return MapChars(s, [&t](Char c) { return t.lower[c]; });
}

int CompareStr(std::u16string_view a, std::u16string_view b) {
  return CompareMapped(a, b, [](Char c) { return c; });
}

int CompareText(std::u16string_view a, std::u16string_view b) { return CompareMapped(a, b, LowCase); }
bool SameText(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && CompareText(a, b) == 0;
}

int AnsiCompareText(std::u16string_view a, std::u16string_view b) {
  const CaseTables& t = Tables();
  return CompareMapped(a, b, [&t](Char c) { return t.lower[c]; });
}
bool AnsiSameText(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && AnsiCompareText(a, b) == 0;
}

}  // namespace quor
