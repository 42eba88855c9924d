/*
 * Converts between numbers and UTF-16 text. Parsing first checks the grammar with ScanInteger or
 * ScanDecimal, which report a 1-based stop position on failure. Floats are then copied as ASCII
 * into an AsciiNumber and converted by strtod_l or strtold_l in the C locale. Formatting runs
 * snprintf through CFormat, which switches the thread to the C locale only for the call. The
 * digits are then rebuilt into a String with DecimalSeparator, padding and extra zeros.
 * DecimalSeparator is the only shared state; TryFloat and FloatToStr read it on every call.
 */
#include "quor/host/numbers.hpp"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

#include "quor/host/exceptions.hpp"

namespace quor {

// Read on each call by TryFloat and FloatToStr; Val, FixedForm, ScientificForm and ScanNumberText
// pass or print "." themselves.
Char DecimalSeparator = u'.';

namespace {

// Every long double is m * 2^e with e >= -16445, so 16445 decimals hold it exactly, and its exact
// decimal expansion has fewer significant digits still: further digits are zeros, written by us
// rather than by printf.
constexpr int32_t kMaxExactDigits = 16500;

bool IsDigit(Char c) { return c >= u'0' && c <= u'9'; }

size_t SkipBlanks(std::u16string_view s, size_t i) {
  while (i < s.size() && s[i] == u' ') ++i;
  return i;
}

// Turns a 0-based index into the 1-based Code position (index 0 gives 1), clamped to INT32_MAX so
// very long texts still yield a valid int32_t.
int32_t Pos(size_t i) { return int32_t(std::min<size_t>(i + 1, std::numeric_limits<int32_t>::max())); }

// The C locale, so that "." is the decimal point whatever the program set with setlocale.
locale_t CLocale() {
  // Created once and kept for the whole run; every conversion and CFormat::Print shares it.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
  return c;
}

// Scans an integer of the strict grammar whose value must lie in -(max + 1)..max. Returns 0 and
// sets `value`, or the 1-based position where the text stops being such an integer.
int32_t ScanInteger(std::u16string_view s, uint64_t max, int64_t& value) {
  value = 0;
  size_t i = SkipBlanks(s, 0);
  bool negative = false;
  // The sign comes before the base prefix, so "-$10" parses but "$-10" stops at the "-".
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  unsigned base = 10;
  if (i < s.size() && s[i] == u'$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
    base = 16;
    i += 2;
  }
  // A negative value may reach max + 1: for int32_t, "-2147483648" is accepted and "2147483648" is
  // not.
  const uint64_t limit = negative ? max + 1 : max;
  const size_t first = i;
  uint64_t magnitude = 0;
  for (; i < s.size(); ++i) {
    const int d = base == 16 ? HexDigitValue(s[i]) : (IsDigit(s[i]) ? s[i] - u'0' : -1);
    if (d < 0) return Pos(i);
    // Equivalent to magnitude * base + d > limit, but without overflowing. With limit 127,
    // magnitude 12 and d 8: (127 - 8) / 10 = 11 < 12, so it stops at the "8".
    if (magnitude > (limit - unsigned(d)) / base) return Pos(i);
    magnitude = magnitude * base + unsigned(d);
  }
  // No digits after the sign or prefix ("", "-", "$") fails at the position after them; "" gives
  // 1.
  if (i == first) return Pos(i);
  // Unsigned negation followed by the cast maps a magnitude of 2^63 to INT64_MIN. On failure
  // `value` stays 0.
  value = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
  return 0;
}

[[noreturn]] void RaiseNotInteger(const String& s) {
  throw EConvertError(u"'" + s + u"' is not a valid integer value");
}

// An ASCII copy of a number text for the C conversion: on the stack for ordinary lengths.
class AsciiNumber {
 public:
  // Every pushed char stands for one source character, so `capacity` (the text length) plus the
  // terminator always suffices. The heap is used only from 128 characters on.
  explicit AsciiNumber(size_t capacity) {
    if (capacity >= sizeof(local_)) {
      heap_.resize(capacity + 1);
      data_ = heap_.data();
    }
  }
  // No bounds check: callers rely on the capacity rule of the constructor.
  void Push(char c) { data_[size_++] = c; }
  const char* CStr() {
    data_[size_] = '\0';
    return data_;
  }
  std::string_view View() const { return std::string_view(data_, size_); }

 private:
  char local_[128];
  std::string heap_;
  char* data_ = local_;
  size_t size_ = 0;
};

// Scans a decimal float: blanks, sign, digits, `separator`, digits, exponent; then trailing
// blanks when `trailing_blanks`. Copies the number (with ".") into `out`. Returns 0 or the
// 1-based position where the text stops being a number.
int32_t ScanDecimal(std::u16string_view s, Char separator, bool trailing_blanks, AsciiNumber& out) {
  size_t i = SkipBlanks(s, 0);
  auto copy_digits = [&] {
    const size_t start = i;
    while (i < s.size() && IsDigit(s[i])) out.Push(char(s[i++]));
    return i - start;
  };
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) out.Push(char(s[i++]));
  size_t digits = copy_digits();
  // The separator is accepted once, and the digits on both sides are counted together: "1." and
  // ".5" pass, "." alone fails at 2.
  if (i < s.size() && s[i] == separator) {
    ++i;
    out.Push('.');
    digits += copy_digits();
  }
  // Checked before the exponent, so "e5" fails at 1.
  if (digits == 0) return Pos(i);
  if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
    out.Push('e');
    ++i;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) out.Push(char(s[i++]));
    // An exponent without digits fails: "1e" gives 3.
    if (copy_digits() == 0) return Pos(i);
  }
  if (trailing_blanks) i = SkipBlanks(s, i);
  // Without trailing_blanks, "1 " stops at the blank and gives 2.
  return i == s.size() ? 0 : Pos(i);
}

template <typename F>
F ConvertC(const char* text);
template <>
long double ConvertC<long double>(const char* text) { return strtold_l(text, nullptr, CLocale()); }
template <>
double ConvertC<double>(const char* text) { return strtod_l(text, nullptr, CLocale()); }

template <typename F>
void ValFloat(const String& s, F& v, int32_t& code) {
  AsciiNumber text(s.size());
  code = ScanDecimal(s, u'.', false, text);
  // V is 0 whenever Code is not 0.
  v = code == 0 ? ConvertC<F>(text.CStr()) : F(0);
}

template <typename I>
void ValInt(const String& s, I& v, int32_t& code) {
  int64_t value;
  // ScanInteger leaves `value` at 0 on failure, so V is 0 then as well.
  code = ScanInteger(s, uint64_t(std::numeric_limits<I>::max()), value);
  v = I(value);
}

// True when `s` from `i` holds exactly the upper-case ASCII `word`, ignoring case.
bool IsWordAt(std::u16string_view s, size_t i, std::string_view word) {
  // The rest of `s` must be exactly the word's length, so any trailing text rejects it.
  if (s.size() - i != word.size()) return false;
  for (char c : word) {
    if (UpCase(s[i++]) != Char(c)) return false;
  }
  return true;
}

// "INF", "+INF", "-INF", "NAN" (any case) between blanks; false for any other text.
bool ParseSpecial(std::u16string_view s, long double& value) {
  size_t i = SkipBlanks(s, 0);
  size_t end = s.size();
  while (end > i && s[end - 1] == u' ') --end;
  s = s.substr(0, end);
  bool negative = false;
  if (i < end && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  if (IsWordAt(s, i, "INF")) {
    value = negative ? -HUGE_VALL : HUGE_VALL;
    return true;
  }
  // Only "-NAN" is refused; "NAN" and "+NAN" pass.
  if (IsWordAt(s, i, "NAN") && !negative) {
    value = std::numeric_limits<long double>::quiet_NaN();
    return true;
  }
  return false;
}

template <typename F>
bool TryFloat(const String& s, F& value) {
  long double special;
  if (ParseSpecial(s, special)) {
    value = F(special);
    return true;
  }
  AsciiNumber text(s.size());
  // Unlike Val, this uses DecimalSeparator and allows trailing blanks.
  if (ScanDecimal(s, DecimalSeparator, true, text) != 0) return false;
  const F v = ConvertC<F>(text.CStr());
  // Overflow past F's range fails; underflow is accepted as 0 or a subnormal.
  if (std::isinf(v)) return false;
  value = v;
  return true;
}

// snprintf into a stack buffer, on the heap only for long texts (fixed form of 1e4932, many
// digits), always with "." as the decimal point.
class CFormat {
 public:
  template <typename... Args>
  std::string_view Print(const char* format, Args... args) {
    // uselocale changes only the calling thread's locale and is restored before returning.
    const locale_t previous = uselocale(CLocale());
    int n = std::snprintf(local_, sizeof(local_), format, args...);
    const char* data = local_;
    // snprintf returns the full length needed, not counting the terminator. A truncated first pass
    // is therefore redone into a heap buffer of exactly that size.
    if (n >= int(sizeof(local_))) {
      heap_.resize(size_t(n) + 1);
      n = std::snprintf(heap_.data(), heap_.size(), format, args...);
      data = heap_.data();
    }
    uselocale(previous);
    // The view points into this object's buffers and stays valid only until the next Print.
    return std::string_view(data, size_t(std::max(n, 0)));
  }

 private:
  char local_[512];
  std::string heap_;
};

void AppendAscii(String& out, std::string_view s) { out.append(s.begin(), s.end()); }

// `text` right-aligned in `width`, followed by `zeros` zero digits.
String RightAligned(std::string_view text, int32_t width, size_t zeros = 0) {
  const size_t length = text.size() + zeros;
  // Padding is added only when `width` exceeds the text; a zero or negative width adds none.
  const size_t pad = width > 0 && size_t(width) > length ? size_t(width) - length : 0;
  String r;
  r.reserve(pad + length);
  r.append(pad, u' ');
  AppendAscii(r, text);
  r.append(zeros, u'0');
  return r;
}

// "NAN", "INF", "-INF" for a value that is not finite.
std::string_view SpecialText(long double v) {
  if (std::isnan(v)) return "NAN";
  return v < 0 ? "-INF" : "INF";
}

// The decimal exponent of a "%e" text ("1.5e-07" -> -7).
int ExponentOf(std::string_view e_text) {
  int exponent = 0;
  const size_t e = e_text.find('e');
  const char* first = e_text.data() + e + 1;
  // std::from_chars does not accept a leading "+". Callers pass only "%e" texts of finite values,
  // so an "e" is always present.
  if (*first == '+') ++first;
  std::from_chars(first, e_text.data() + e_text.size(), exponent);
  return exponent;
}

}  // namespace

String IntToStr(int64_t Value) {
  // 24 bytes hold the longest value, INT64_MIN, which is 20 characters.
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof(buf), Value);
  return String(buf, r.ptr);
}

String UIntToStr(uint64_t Value) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof(buf), Value);
  return String(buf, r.ptr);
}

String IntToHex(uint64_t Value, int Digits) {
  char buf[16];
  int n = 0;
  do {
    // Fills the buffer from its end, at most 16 digits for 64 bits. The do-while writes "0" for 0.
    // Example: 255 with Digits 4 gives "FF", then two leading zeros, "00FF".
    buf[15 - n++] = "0123456789ABCDEF"[Value & 15];
    Value >>= 4;
  } while (Value != 0);
  String r(size_t(std::max(Digits - n, 0)), u'0');
  r.append(buf + 16 - n, buf + 16);
  return r;
}

bool TryStrToInt64(const String& S, int64_t& Value) {
  int64_t v;
  // On failure Value is left unchanged.
  if (ScanInteger(S, uint64_t(INT64_MAX), v) != 0) return false;
  Value = v;
  return true;
}

bool TryStrToInt(const String& S, int32_t& Value) {
  int64_t v;
  if (ScanInteger(S, uint64_t(INT32_MAX), v) != 0) return false;
  Value = int32_t(v);
  return true;
}

int32_t StrToInt(const String& S) {
  int32_t v;
  if (!TryStrToInt(S, v)) RaiseNotInteger(S);
  return v;
}

int64_t StrToInt64(const String& S) {
  int64_t v;
  if (!TryStrToInt64(S, v)) RaiseNotInteger(S);
  return v;
}

int32_t StrToIntDef(const String& S, int32_t Default) {
  int32_t v;
  return TryStrToInt(S, v) ? v : Default;
}

int64_t StrToInt64Def(const String& S, int64_t Default) {
  int64_t v;
  return TryStrToInt64(S, v) ? v : Default;
}

namespace internal {

NumberScan ScanNumberText(std::u16string_view S, NumberText& Out) {
  Out = NumberText{};
  AsciiNumber text(S.size());
  if (ScanDecimal(S, u'.', true, text) != 0) return NumberScan::kNotANumber;
  std::string_view t = text.View();
  // Success implies at least one pushed digit, so t[0] exists.
  Out.negative = t[0] == '-';
  if (t[0] == '-' || t[0] == '+') t.remove_prefix(1);
  Out.integral = t.find_first_of(".e") == std::string_view::npos;
  if (Out.integral) {
    // A magnitude beyond 64 bits makes from_chars report out of range; `magnitude` then stays 0
    // and `fits` false.
    const auto r = std::from_chars(t.data(), t.data() + t.size(), Out.magnitude);
    Out.fits = r.ec == std::errc();
  }
  Out.value = ConvertC<double>(text.CStr());
  return std::isinf(Out.value) ? NumberScan::kOutOfRange : NumberScan::kOk;
}

}  // namespace internal

void Val(const String& S, long double& V, int32_t& Code) { ValFloat(S, V, Code); }
void Val(const String& S, double& V, int32_t& Code) { ValFloat(S, V, Code); }
void Val(const String& S, int64_t& V, int32_t& Code) { ValInt(S, V, Code); }
void Val(const String& S, int32_t& V, int32_t& Code) { ValInt(S, V, Code); }

bool TryStrToFloat(const String& S, long double& Value) { return TryFloat(S, Value); }
bool TryStrToFloat(const String& S, double& Value) { return TryFloat(S, Value); }

long double StrToFloat(const String& S) {
  long double v;
  if (!TryFloat(S, v)) throw EConvertError(u"'" + S + u"' is not a valid floating point value");
  return v;
}

long double StrToFloatDef(const String& S, long double Default) {
  long double v;
  return TryFloat(S, v) ? v : Default;
}

String FloatToStr(long double Value) {
  if (!std::isfinite(Value)) return RightAligned(SpecialText(Value), 0);
  // -0 compares equal to 0, so it gives "0" as well.
  if (Value == 0) return u"0";
  // e_text below must be consumed before the second Print overwrites the buffer; the digits are
  // copied out first.
  CFormat format;
  // "d.dddddddddddddde+XX": 15 significant digits.
  const std::string_view e_text = format.Print("%.14Le", std::fabs(Value));
  const int exponent = ExponentOf(e_text);
  char digits[15];
  int n = 0;
  for (char c : e_text.substr(0, e_text.find('e'))) {
    if (c != '.') digits[n++] = c;
  }
  while (n > 1 && digits[n - 1] == '0') --n;

  String r;
  r.reserve(24);
  if (Value < 0) r += u'-';
  auto append_digits = [&](int from, int to) { r.append(digits + from, digits + to); };
  // 1.5e-6 has exponent -6, so it is written "1.5E-6"; 1e-5 has exponent -5 and stays fixed.
  if (exponent >= 15 || exponent < -5) {
    append_digits(0, 1);
    if (n > 1) {
      r += DecimalSeparator;
      append_digits(1, n);
    }
    r += u'E';
    AppendAscii(r, format.Print("%d", exponent));
  } else if (exponent < 0) {
    // Exponent -5 writes "0.", then four zeros, then "1": "0.00001".
    r += u'0';
    r += DecimalSeparator;
    r.append(size_t(-exponent - 1), u'0');
    append_digits(0, n);
  } else {
    // `whole` is the count of integer digits. For 123.45, whole 3 and digits "12345" give
    // "123.45". For 1000 (digits "1") three zeros are appended.
    const int whole = exponent + 1;
    append_digits(0, std::min(whole, n));
    if (n < whole) r.append(size_t(whole - n), u'0');
    if (n > whole) {
      r += DecimalSeparator;
      append_digits(whole, n);
    }
  }
  return r;
}

String FixedForm(long double Value, int32_t Width, int32_t Decimals) {
  if (!std::isfinite(Value)) return RightAligned(SpecialText(Value), Width);
  // Assigning 0 clears the sign bit of -0. A small negative value that rounds to zero still prints
  // "-0.00".
  if (Value == 0) Value = 0;  // -0 gets no sign
  const int32_t decimals = std::max(Decimals, 0);
  // Decimals past kMaxExactDigits are not printed by printf; RightAligned appends them as zeros
  // instead.
  const int32_t printed = std::min(decimals, kMaxExactDigits);
  CFormat format;
  return RightAligned(format.Print("%.*Lf", int(printed), Value), Width, size_t(decimals - printed));
}

String ScientificForm(long double Value, int32_t Width) {
  if (!std::isfinite(Value)) return RightAligned(SpecialText(Value), Width);
  // The sign, leading digit, ".", "E", exponent sign and four exponent digits take 9 characters.
  // Width 14 therefore leaves 5 decimals.
  const int32_t digits = Width > 9 ? Width - 9 : 0;
  const int32_t printed = std::min(digits, kMaxExactDigits);
  CFormat format;
  const std::string_view e_text = format.Print("%.*Le", int(printed), std::fabs(Value));
  const int exponent = ExponentOf(e_text);
  const unsigned magnitude = unsigned(std::abs(exponent));
  String r;
  r.reserve(size_t(digits) + 9);
  // -0 is not < 0 and gets a blank; printf sees only the magnitude.
  r += Value < 0 ? u'-' : u' ';
  AppendAscii(r, e_text.substr(0, e_text.find('e')));
  // "%.0Le" prints no point, so one is added: " 1.E+0002".
  if (printed == 0) r += u'.';
  r.append(size_t(digits - printed), u'0');
  r += u'E';
  r += exponent < 0 ? u'-' : u'+';
  // Always four digits from the thousands down: exponent 2 is written "0002".
  for (unsigned scale = 1000; scale != 0; scale /= 10) r += Char(u'0' + magnitude / scale % 10);
  return r;
}

String FloatToStrF(long double Value, int32_t Width, int32_t Decimals) {
  // A negative Decimals selects the scientific form; the value of Decimals is otherwise unused
  // there.
  return Decimals >= 0 ? FixedForm(Value, Width, Decimals) : ScientificForm(Value, Width);
}

int32_t CheckedInt32(int64_t Value) {
  // The bounds are inclusive: INT32_MIN and INT32_MAX themselves pass.
  if (Value < INT32_MIN || Value > INT32_MAX) throw EIntOverflow(u"Integer overflow");
  return int32_t(Value);
}

}  // namespace quor
