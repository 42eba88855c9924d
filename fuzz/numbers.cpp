// Any text through the number parsers, differentially against the C library: Val (all four
// overloads), StrToFloat / TryStrToFloat, StrToInt / TryStrToInt / TryStrToInt64; and any double
// through FloatToStr and back. Wherever the text is a number in the shared syntax (ASCII digits,
// ".", exponent), our value must be the double strtod gives and the long double strtold gives
// (both correctly rounded), and the integer strtoll / strtoull give; elsewhere the error code
// must point where the documented grammar stops. FloatToStr of a finite double must read back
// as strtod reads the same value printed with "%.15g".
//
// Input: a double, a flag byte (bit 0: each byte picks from "0123456789.eE+- $xF" so that most
// texts are near-numbers; bit 1: DecimalSeparator "," for StrToFloat), then the text.
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "fuzz_input.hpp"
#include "quor/host/exceptions.hpp"
#include "quor/host/numbers.hpp"

namespace {

using quor::String;

bool Digit(char c) { return c >= '0' && c <= '9'; }

// Val's float grammar; returns 0 when all of `t` is a number, else the 1-based position where
// it stops being one (length + 1 when it ends too early).
int32_t FloatGrammar(const std::string& t, char separator = '.') {
  size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  size_t digits = 0;
  while (i < t.size() && Digit(t[i])) ++i, ++digits;
  if (i < t.size() && t[i] == separator) {
    ++i;
    while (i < t.size() && Digit(t[i])) ++i, ++digits;
  }
  if (digits == 0) return int32_t(i) + 1;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (i == t.size() || !Digit(t[i])) return int32_t(i) + 1;
    while (i < t.size() && Digit(t[i])) ++i;
  }
  return i == t.size() ? 0 : int32_t(i) + 1;
}

bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (a == 0 && b == 0); }
bool SameLongDouble(long double a, long double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

void CheckVal(const std::string& t, const String& s) {
  const int32_t want = FloatGrammar(t);
  long double ld = 1;
  double d = 1;
  int32_t code = -1, dcode = -1;
  quor::Val(s, ld, code);
  quor::Val(s, d, dcode);
  FUZZ_CHECK(code == want && dcode == want);
  if (want != 0) {
    FUZZ_CHECK(ld == 0 && d == 0);
    return;
  }
  FUZZ_CHECK(SameLongDouble(ld, std::strtold(t.c_str(), nullptr)));
  FUZZ_CHECK(SameDouble(d, std::strtod(t.c_str(), nullptr)));
}

// StrToInt's grammar: blanks, a sign, then decimal digits or hexadecimal digits behind "$",
// "0x" or "0X", nothing after them. Gives whether `t` is such a text and, if its magnitude fits
// 64 bits, the magnitude.
bool IntGrammar(const std::string& t, bool& negative, bool& fits, uint64_t& magnitude) {
  size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  negative = i < t.size() && t[i] == '-';
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  int base = 10;
  if (i < t.size() && t[i] == '$') {
    base = 16, i += 1;
  } else if (t.compare(i, 2, "0x") == 0 || t.compare(i, 2, "0X") == 0) {
    base = 16, i += 2;
  }
  const size_t first = i;
  while (i < t.size() && (base == 16 ? std::isxdigit(uint8_t(t[i])) != 0 : Digit(t[i]))) ++i;
  if (i == first || i != t.size()) return false;
  errno = 0;
  magnitude = std::strtoull(t.c_str() + first, nullptr, base);
  fits = errno != ERANGE;
  return true;
}

template <typename T>
bool IntModel(const std::string& t, T& value) {
  bool negative = false, fits = false;
  uint64_t m = 0;
  if (!IntGrammar(t, negative, fits, m) || !fits) return false;
  const uint64_t limit = negative ? uint64_t(std::numeric_limits<T>::max()) + 1 : uint64_t(std::numeric_limits<T>::max());
  if (m > limit) return false;
  value = negative ? T(0 - m) : T(m);
  return true;
}

void CheckIntegers(const std::string& t, const String& s) {
  int64_t want64 = 0;
  int32_t want32 = 0;
  const bool ok64 = IntModel(t, want64), ok32 = IntModel(t, want32);

  int64_t v64 = 7;
  int32_t v32 = 7;
  FUZZ_CHECK(quor::TryStrToInt64(s, v64) == ok64 && (!ok64 || v64 == want64));
  FUZZ_CHECK(quor::TryStrToInt(s, v32) == ok32 && (!ok32 || v32 == want32));
  bool raised = false;
  try {
    FUZZ_CHECK(quor::StrToInt(s) == want32);
  } catch (const quor::EConvertError&) {
    raised = true;
  }
  FUZZ_CHECK(raised == !ok32);
  FUZZ_CHECK(quor::StrToInt64Def(s, -3) == (ok64 ? want64 : -3));

  int32_t code = -1;
  quor::Val(s, v64, code);
  FUZZ_CHECK((code == 0) == ok64 && (!ok64 || v64 == want64));
  FUZZ_CHECK(code >= 0 && code <= int32_t(t.size()) + 1);
  quor::Val(s, v32, code);
  FUZZ_CHECK((code == 0) == ok32 && (!ok32 || v32 == want32));
  FUZZ_CHECK(code >= 0 && code <= int32_t(t.size()) + 1);

  // Where the decimal grammar holds, strtoll agrees.
  bool negative = false, fits = false;
  uint64_t m = 0;
  if (IntGrammar(t, negative, fits, m) && t.find_first_of("$xX") == std::string::npos) {
    errno = 0;
    const long long c = std::strtoll(t.c_str(), nullptr, 10);
    FUZZ_CHECK((errno != ERANGE) == ok64 && (!ok64 || c == want64));
  }
}

// StrToFloat: as Val with DecimalSeparator, plus blanks behind and the words INF, -INF, NAN.
void CheckStrToFloat(std::string t, const String& s, bool comma) {
  std::string upper = t;
  for (auto& c : upper) c = char(std::toupper(uint8_t(c)));
  const size_t b = upper.find_first_not_of(' '), e = upper.find_last_not_of(' ');
  const std::string word = b == std::string::npos ? "" : upper.substr(b, e - b + 1);
  const bool special = word == "INF" || word == "-INF" || word == "NAN";
  if (word == "+INF" || word == "-NAN" || word == "+NAN") return;  // either way is fine
  std::string trimmed = e == std::string::npos ? t : t.substr(0, e + 1);
  const bool number = FloatGrammar(trimmed, comma ? ',' : '.') == 0;
  if (comma) {
    for (auto& c : trimmed) c = c == ',' ? '.' : (c == '.' ? ',' : c);
  }

  long double ld = 5;
  double d = 5;
  const bool ldok = quor::TryStrToFloat(s, ld), dok = quor::TryStrToFloat(s, d);
  if (!number && !special) {
    FUZZ_CHECK(!ldok && !dok);
    bool raised = false;
    try {
      quor::StrToFloat(s);
    } catch (const quor::EConvertError&) {
      raised = true;
    }
    FUZZ_CHECK(raised);
    return;
  }
  if (number) {
    const long double cld = std::strtold(trimmed.c_str(), nullptr);
    const double cd = std::strtod(trimmed.c_str(), nullptr);
    FUZZ_CHECK(ldok == std::isfinite(cld) && (!ldok || SameLongDouble(ld, cld)));
    FUZZ_CHECK(dok == std::isfinite(cd) && (!dok || SameDouble(d, cd)));
    if (ldok) FUZZ_CHECK(SameLongDouble(quor::StrToFloat(s), cld));
  } else {
    FUZZ_CHECK(ldok && dok && (word == "NAN" ? std::isnan(ld) && std::isnan(d) : std::isinf(ld) && std::isinf(d)));
  }
}

void CheckFloatToStr(double v) {
  const String s = quor::FloatToStr(v);
  const std::string t(s.begin(), s.end());
  if (!std::isfinite(v)) {
    FUZZ_CHECK(t == (std::isnan(v) ? "NAN" : v > 0 ? "INF" : "-INF"));
    return;
  }
  size_t digits = 0;
  for (size_t i = 0; i < t.size() && t[i] != 'E'; ++i) digits += Digit(t[i]);
  FUZZ_CHECK(digits <= 15 + 5);  // 15 significant digits and up to 5 zeros behind "0."
  char c[64];
  std::snprintf(c, sizeof c, "%.15g", v);
  double back = 0;
  int32_t code = -1;
  quor::Val(s, back, code);
  FUZZ_CHECK(code == 0 && SameDouble(back, std::strtod(c, nullptr)));
  // The default separator: StrToFloat reads the text back too (unless it overflows a double).
  long double lback = 0;
  FUZZ_CHECK(quor::TryStrToFloat(s, lback) && SameLongDouble(lback, std::strtold(c, nullptr)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const double v = in.Take<double>();
  const uint8_t flags = in.Take<uint8_t>();
  std::string t(in.Rest());
  if (flags & 1) {
    static constexpr char kAlphabet[] = "0123456789.eE+- $xF";
    for (auto& c : t) c = kAlphabet[uint8_t(c) % (sizeof kAlphabet - 1)];
  }
  if (t.find('\0') != std::string::npos) return 0;  // the C functions stop at NUL
  const String s = fuzz::Text(t, false);

  CheckVal(t, s);
  CheckIntegers(t, s);
  CheckFloatToStr(v);
  if (flags & 2) quor::DecimalSeparator = u',';
  CheckStrToFloat(t, s, flags & 2);
  quor::DecimalSeparator = u'.';
  return 0;
}
