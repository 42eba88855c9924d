// Any numbers through the number formatters: strff and strffForcePlus against C's "%*.*Lf"
// and "%.*Le", SigDigStr and AutoFormatData read back within their significant digits,
// FormatData, TimeString in every format, IntToStrGrouped, and StrToTriState on the rest of
// the input as text. Input: a double, a long double built from a 64-bit mantissa and an
// exponent, width and decimals bytes, a format byte, an int64, then the text. Any double
// counts (NaN, infinities, subnormals); widths reach a few hundred characters.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_input.hpp"
#include "quor/stringl/formatting.hpp"
#include "quor/stringl/string_tools.hpp"

namespace {

using quor::String;

std::string Ascii(const String& s) { return std::string(s.begin(), s.end()); }

// The fixed form as C writes it.
std::string CFixed(long double v, int width, int decimals, bool zeros) {
  char buf[6000];
  std::snprintf(buf, sizeof buf, zeros ? "%0*.*Lf" : "%*.*Lf", width, decimals, v);
  return buf;
}

// The scientific form of strff (Decimals < 0) from C's "%#.*Le": a sign position, the
// mantissa in upper case, a signed exponent of four digits (two when `short_exp`).
std::string CScientific(long double v, int width, bool short_exp) {
  const int field = width < 9 ? 9 : width;
  char buf[1024];
  std::snprintf(buf, sizeof buf, "%#.*Le", field - 9, v);
  std::string c = buf;
  const size_t e = c.find('e');
  std::string out = c[0] == '-' ? c.substr(0, e) : " " + c.substr(0, e);
  const long exp = std::strtol(c.c_str() + e + 1, nullptr, 10);
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%0*ld", exp < 0 ? '-' : '+', short_exp ? 2 : 4, std::labs(exp));
  if (short_exp && std::labs(exp) > 99) return std::string(out.size() + 4, '*');
  return out + tail;
}

// `text` read back lies within `rel` of `v` relative to |v| (and a few units in the last place).
void CheckReadsBack(const String& text, double v, double rel) {
  const std::string a = Ascii(text);
  if (a.find('*') != std::string::npos) return;  // an exponent too long for its field
  char* end = nullptr;
  const double back = std::strtod(a.c_str(), &end);
  FUZZ_CHECK(end != a.c_str());
  const double tol = std::fabs(v) * rel + 4 * std::fabs(std::nextafter(v, 0.0) - v);
  FUZZ_CHECK(std::fabs(back - v) <= tol);
}

void CheckStrff(long double v, int32_t width, int32_t decimals) {
  const String s = quor::strff(v, width, decimals);
  const String plus = quor::strffForcePlus(v, width, decimals);
  const int w = width < 0 ? -width : width;
  if (!std::isfinite(v)) {
    FUZZ_CHECK(s.size() >= size_t(w));
    return;
  }
  if (decimals >= 0) {
    FUZZ_CHECK(Ascii(s) == CFixed(v == 0 ? 0.0L : v, w, decimals, width < 0));  // -0 has no sign
  } else if (v != 0) {
    std::string want = CScientific(v, decimals == -2 ? w + 2 : w, decimals == -2);
    if (width < 0 && want[0] == ' ') want[0] = '0';  // zero padding takes the sign blank
    FUZZ_CHECK(Ascii(s) == want);
  }
  // The forced "+" takes the place of a blank or padding zero in front, or goes in front.
  if (v >= 0) {
    FUZZ_CHECK(plus.size() == s.size() || plus.size() == s.size() + 1);
    const size_t first = plus.find_first_not_of(u' ');
    FUZZ_CHECK(first != String::npos && plus[first] == u'+');
  } else {
    FUZZ_CHECK(plus == s);
  }
}

void CheckDigits(double v, int32_t width, int32_t sig) {
  const String s = quor::SigDigStr(v, width, sig);
  if (std::isfinite(v) && sig >= 1 && sig <= 17) CheckReadsBack(s, v, 5 * std::pow(10.0, 1 - sig));
  FUZZ_CHECK(quor::SigDigStr(v, width, sig, true) == quor::StripLTBlanks(s));

  const String a = quor::AutoFormatData(v, sig);
  FUZZ_CHECK(a.find(u' ') == String::npos);
  const int n = sig < 2 ? 2 : (sig > 16 ? 16 : sig);
  if (std::isfinite(v)) CheckReadsBack(a, v, 5 * std::pow(10.0, 1 - n));
  String comma = a;
  for (auto& c : comma) c = c == u'.' ? u',' : c;
  FUZZ_CHECK(quor::AutoFormatData(v, sig, true) == comma);

  const String f = quor::FormatData(v, width, sig % 12);
  if (std::isfinite(v)) CheckReadsBack(f, v, 1.0);
}

void CheckTime(double seconds) {
  for (uint8_t format = 0; format <= 6; ++format) {
    const String t = quor::TimeString(seconds, format);
    FUZZ_CHECK(format == 6 ? t.empty() : !t.empty() && t.size() < 340);
  }
  if (seconds >= 0 && seconds < 1e12) {
    // "hh:mm:ss.cc" reads back to the seconds, truncated to hundredths.
    const std::string t = Ascii(quor::TimeString(seconds, 0));
    long long h = 0;
    int m = 0, s = 0, c = 0;
    FUZZ_CHECK(std::sscanf(t.c_str(), "%lld:%2d:%2d.%2d", &h, &m, &s, &c) == 4);
    FUZZ_CHECK(m < 60 && s < 60);
    const double back = double(h) * 3600 + m * 60 + s + c / 100.0;
    FUZZ_CHECK(back <= seconds + 1e-6 * (1 + seconds) && seconds - back < 0.01 + 1e-6 * (1 + seconds));
  }
}

void CheckGrouped(int64_t value, quor::Char separator) {
  if ((separator >= u'0' && separator <= u'9') || separator == u'-') separator = u',';
  const String g = quor::IntToStrGrouped(value, separator);
  String plain;
  for (quor::Char c : g) {
    if (c != separator) plain += c;
  }
  FUZZ_CHECK(Ascii(plain) == std::to_string(value));
}

// StrToTriState's rules, from its documentation.
quor::TTriState TriStateModel(const String& text) {
  size_t b = 0, e = text.size();
  while (b < e && text[b] == u' ') ++b;
  while (e > b && text[e - 1] == u' ') --e;
  String t = text.substr(b, e - b);
  for (auto& c : t) c = c >= u'A' && c <= u'Z' ? quor::Char(c + 32) : c;
  if (t == u"true" || t == u"1" || t == u"+1" || t == u"yes") return quor::tsTrue;
  if (t == u"false" || t == u"-1" || t == u"no") return quor::tsFalse;
  return quor::tsUndefined;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const double d = in.Take<double>();
  const uint64_t mantissa = in.Take<uint64_t>();
  const int16_t exponent = in.Take<int16_t>();
  const int32_t width = int32_t(in.Take<int16_t>()) % 400;
  const int32_t decimals = int32_t(in.Take<int8_t>());  // -128..127
  const uint8_t format = in.Take<uint8_t>();
  const int64_t integer = in.Take<int64_t>();
  const String text = fuzz::Text(in.Rest(), format & 1);

  // A long double of any magnitude, subnormals, zero and infinity included.
  long double ld = std::ldexp(static_cast<long double>(mantissa), exponent % 16600 - 63);
  if (format & 2) ld = -ld;

  CheckStrff(d, width, decimals);
  CheckStrff(ld, width, decimals % 60);
  CheckDigits(d, width, decimals % 24);
  CheckTime(d);
  CheckGrouped(integer, quor::Char(format));
  FUZZ_CHECK(quor::StrToTriState(text) == TriStateModel(text));
  return 0;
}
