// Text types of the library and their conversions: UTF-16 `String`, Windows-1252 `AnsiString`,
// the fixed-capacity `ShortStr<N>` (`ShortString`, `TNameStr`), case mapping and UTF-8.
//
//   String s = AnsiToString("f\xE9vrier");   // u"février"
//   StringToAnsi(u"€ ∑")                      // "\x80 ?" (no code-page place for ∑)
//   UpperCase(u"abc é")                       // u"ABC é"  (ASCII letters only)
//   AnsiUpperCase(u"abc é")                   // u"ABC É"  (Unicode simple case mapping)
//   ToUtf8(u"é")                              // "\xC3\xA9"
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace quor {

using Char = char16_t;
using String = std::u16string;
using AnsiString = std::string;  // Windows-1252 bytes

namespace internal {

// Code points of the Windows-1252 bytes 0x80..0x9F; 0 marks the five unassigned bytes, which
// map to the C1 control of the same value.
inline constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The UTF-16 character of every Windows-1252 byte, for converting long texts.
inline constexpr struct Cp1252Table {
  char16_t map[256];
  constexpr Cp1252Table() : map() {
    for (int b = 0; b < 256; ++b) {
      map[b] = (b >= 0x80 && b <= 0x9F && kCp1252High[b - 0x80] != 0) ? kCp1252High[b - 0x80] : char16_t(b);
    }
  }
} kCp1252ToUtf16;

// UTF-16 to UTF-8 with an unpaired surrogate kept as its own 3-byte sequence (WTF-8), so that
// every String round-trips through FromWtf8.
std::string ToWtf8(std::u16string_view s);
// The inverse of ToWtf8: as FromUtf8, but encoded surrogates are accepted.
std::u16string FromWtf8(std::string_view bytes);
// The coder of OS names (see paths.hpp): UTF-8 where the bytes decode, and each byte b that does
// not decode as the lone surrogate U+DC00 + b (U+DC80..U+DCFF), which turns back into b. Other
// unpaired surrogates are written in their 3-byte form, as ToWtf8 does.
std::string ToUtf8Escaped(std::u16string_view s);
std::u16string FromUtf8Escaped(std::string_view bytes);

}  // namespace internal

// The UTF-16 character of Windows-1252 byte `b`.
constexpr Char Cp1252ToChar(uint8_t b) { return internal::kCp1252ToUtf16.map[b]; }

// The Windows-1252 byte of `c`, or -1 when the code page has no place for it.
constexpr int CharToCp1252(Char c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  if (c >= 0x80 && c <= 0x9F) {
    return internal::kCp1252High[c - 0x80] == 0 ? int(c) : -1;
  }
  for (int i = 0; i < 32; ++i) {
    if (internal::kCp1252High[i] == c) return 0x80 + i;
  }
  return -1;
}

// Windows-1252 bytes to UTF-16.
String AnsiToString(std::string_view ansi);

// UTF-16 to Windows-1252; characters outside the code page become "?".
AnsiString StringToAnsi(std::u16string_view s);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view s);

// UTF-8 to UTF-16; a malformed sequence becomes one U+FFFD per offending byte.
String FromUtf8(std::string_view utf8);

// ASCII case mapping: only 'a'..'z' and 'A'..'Z' change.
constexpr Char UpCase(Char c) { return (c >= u'a' && c <= u'z') ? Char(c - 32) : c; }
constexpr Char LowCase(Char c) { return (c >= u'A' && c <= u'Z') ? Char(c + 32) : c; }
String UpperCase(std::u16string_view s);
String LowerCase(std::u16string_view s);

// Locale case mapping: the Unicode simple case mapping of the Basic Multilingual Plane
// ('é' <-> 'É', 'ß' stays 'ß'); surrogates are left alone.
Char AnsiUpCase(Char c);
Char AnsiLowCase(Char c);
String AnsiUpperCase(std::u16string_view s);
String AnsiLowerCase(std::u16string_view s);

// Ordinal comparison of code units: negative, 0 or positive.
int CompareStr(std::u16string_view a, std::u16string_view b);
// Comparison ignoring ASCII case.
int CompareText(std::u16string_view a, std::u16string_view b);
bool SameText(std::u16string_view a, std::u16string_view b);
// Comparison ignoring locale case (both sides lower-cased by the simple case mapping).
int AnsiCompareText(std::u16string_view a, std::u16string_view b);
bool AnsiSameText(std::u16string_view a, std::u16string_view b);

// A short string: at most N (<= 255) Windows-1252 characters held in place, like a length byte
// followed by the characters. Built from UTF-16 text by substituting "?" for characters outside
// the code page and cutting at N; converts implicitly to `String`.
//
//   ShortString s(u"février");   // 7 bytes
//   String(s) == u"février"
template <int N>
class ShortStr {
  static_assert(N >= 1 && N <= 255, "a short string holds 1 to 255 characters");

 public:
  // Copies move only the first Length() characters; the rest of the storage is always zero.
  constexpr ShortStr() = default;
  constexpr ShortStr(const ShortStr& other) : len_(other.len_) {
    CopyIn(other.data_, other.len_);
  }
  constexpr ShortStr& operator=(const ShortStr& other) {
    if (other.len_ < len_) Clear(other.len_, len_);  // keep the tail zero
    len_ = other.len_;
    CopyIn(other.data_, len_);
    return *this;
  }
  // From a NUL-terminated UTF-16 literal (usable in constant tables).
  constexpr ShortStr(const Char* s) {  // NOLINT: implicit by design
    while (s != nullptr && *s != 0 && len_ < N) Push(*s++);
  }
  constexpr ShortStr(std::u16string_view s) {  // NOLINT: implicit by design
    for (Char c : s) {
      if (len_ == N) break;
      Push(c);
    }
  }
  ShortStr(const String& s) : ShortStr(std::u16string_view(s)) {}  // NOLINT: implicit
  // From Windows-1252 bytes, cut at N.
  static constexpr ShortStr FromAnsi(std::string_view ansi) {
    ShortStr r;
    r.len_ = uint8_t(ansi.size() < size_t(N) ? ansi.size() : size_t(N));
    r.CopyIn(ansi.data(), r.len_);
    return r;
  }
  template <int M>
  constexpr ShortStr(const ShortStr<M>& other) : ShortStr(FromAnsi(other.Ansi())) {}  // NOLINT

  static constexpr int Capacity() { return N; }
  constexpr int Length() const { return len_; }
  constexpr bool Empty() const { return len_ == 0; }
  // The Windows-1252 bytes.
  constexpr std::string_view Ansi() const { return std::string_view(data_, len_); }
  // Character `i` (1-based, 1..Length()).
  constexpr Char operator[](int i) const { return Cp1252ToChar(uint8_t(data_[i - 1])); }
  String Str() const { return AnsiToString(Ansi()); }
  operator String() const { return Str(); }  // NOLINT: implicit by design

  friend constexpr bool operator==(const ShortStr& a, const ShortStr& b) { return a.Ansi() == b.Ansi(); }
  friend bool operator==(const ShortStr& a, std::u16string_view b) { return a.Str() == b; }
  friend bool operator==(const ShortStr& a, const Char* b) { return a.Str() == b; }

 private:
  constexpr void Clear(int from, int to) {
    for (int i = from; i < to; ++i) data_[i] = 0;
  }

  constexpr void CopyIn(const char* from, int n) {
    if (std::is_constant_evaluated()) {
      for (int i = 0; i < n; ++i) data_[i] = from[i];
    } else if (n > 0) {  // an empty view may carry a null pointer, which memcpy must not get
      std::memcpy(data_, from, size_t(n));
    }
  }

  constexpr void Push(Char c) {
    int b = CharToCp1252(c);
    data_[len_++] = char(b < 0 ? '?' : b);
  }

  uint8_t len_ = 0;
  char data_[N] = {};
};

using ShortString = ShortStr<255>;
using TNameStr = ShortStr<50>;

// The UTF-8 form of a short string.
template <int N>
std::string ToUtf8(const ShortStr<N>& s) {
  return ToUtf8(s.Str());
}

}  // namespace quor
