/*
 * Tests the host number conversions: integer to decimal and hex text, strict integer parsing, Val
 * with its error positions, float parsing under the global DecimalSeparator, and the default,
 * fixed and scientific float texts. SeparatorScope changes DecimalSeparator for one scope only.
 * CFormat and MantissaDigits derive reference text from the C library's printf, which a seeded
 * random test uses over many magnitudes and precisions. Further tests check that conversions do
 * not follow the C locale and that CheckedInt32 rejects values outside the 32-bit range.
 */
#include "quor/host/numbers.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "quor/host/exceptions.hpp"

namespace quor {
namespace {

// Sets DecimalSeparator for one test and restores it.
class SeparatorScope {
 public:
  // The destructor restores the saved separator even when a failing ASSERT leaves the test early,
  // so later tests see the original one.
  explicit SeparatorScope(Char c) : saved_(DecimalSeparator) { DecimalSeparator = c; }
  ~SeparatorScope() { DecimalSeparator = saved_; }

 private:
  Char saved_;
};

// The first snprintf with a null buffer returns the needed length n; a buffer of n+1 holds the
// terminator, and resize drops it again. The format must take two ints and then a long double,
// e.g. "%*.*Lf" with width and decimals.
std::string CFormat(const char* format, int a, int b, long double v) {
  const int n = std::snprintf(nullptr, 0, format, a, b, v);
  std::string s(size_t(n) + 1, '\0');
  std::snprintf(s.data(), s.size(), format, a, b, v);
  s.resize(size_t(n));
  return s;
}

// The digits in front of the exponent letter ("-1.25e+02" -> "125").
std::string MantissaDigits(const std::string& s) {
  std::string digits;
  // The sign, the point and any padding are dropped, so only the digit sequences are compared, not
  // the spelling of the exponent.
  for (char ch : s.substr(0, s.find_first_of("eE"))) {
    if (ch >= '0' && ch <= '9') digits += ch;
  }
  return digits;
}

TEST(Numbers, IntegerText) {
  EXPECT_EQ(IntToStr(0), u"0");
  EXPECT_EQ(IntToStr(INT64_MIN), u"-9223372036854775808");
  EXPECT_EQ(UIntToStr(UINT64_MAX), u"18446744073709551615");
  struct Case { uint64_t value; int digits; const char16_t* want; };
  // Zeros pad up to the digit count, but a smaller or negative count never cuts digits: 0xDEADBEEF
  // with -5 still gives all eight, and 0 with 0 digits gives "0".
  const Case cases[] = {
      {255, 4, u"00FF"}, {255, 1, u"FF"}, {0, 0, u"0"}, {0, 3, u"000"},
      {0xDEADBEEF, -5, u"DEADBEEF"}, {UINT64_MAX, 20, u"0000FFFFFFFFFFFFFFFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(IntToHex(c.value, c.digits), c.want) << c.value;
  // A negative value is shown as the bit pattern of its own width: 8 hex digits for int32_t and 16
  // for int64_t.
  EXPECT_EQ(IntToHex(int32_t(-1), 2), u"FFFFFFFF");  // the 32-bit pattern
  EXPECT_EQ(IntToHex(int64_t(-2), 1), u"FFFFFFFFFFFFFFFE");
}

TEST(Numbers, StrictIntegerParse) {
  struct Case { const char16_t* text; bool ok; int32_t want; };
  // Only leading spaces are allowed (a tab fails) and nothing may follow. There is one sign, then
  // decimal digits or hex after "$" or "0x". The range check includes the sign, so "-$80000000" is
  // INT32_MIN while "$80000000" overflows.
  const Case cases[] = {
      {u"0", true, 0},           {u"0012", true, 12},       {u"  42", true, 42},
      {u"+7", true, 7},          {u"-7", true, -7},         {u"2147483647", true, INT32_MAX},
      {u"-2147483648", true, INT32_MIN},                    {u"2147483648", false, 0},
      {u"-2147483649", false, 0}, {u"99999999999999999999999", false, 0},
      {u"$1F", true, 31},        {u"0x1f", true, 31},       {u"0X1F", true, 31},
      {u"-$10", true, -16},      {u"$7FFFFFFF", true, INT32_MAX},
      {u"$80000000", false, 0},  {u"-$80000000", true, INT32_MIN},
      {u"", false, 0},           {u"   ", false, 0},        {u"12 ", false, 0},
      {u"12x", false, 0},        {u"1 2", false, 0},        {u"+", false, 0},
      {u"-", false, 0},          {u"$", false, 0},          {u"0x", false, 0},
      {u"--1", false, 0},        {u"+-1", false, 0},        {u"- 1", false, 0},
      {u"\t1", false, 0},        {u"1.0", false, 0},        {u"$G", false, 0},
      {u"x1", false, 0},         {u"\uFF11", false, 0},     {u"1e3", false, 0},
  };
  for (const Case& c : cases) {
    // Starting at -99 shows whether TryStrToInt wrote v on failure.
    int32_t v = -99;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << ToUtf8(c.text);
    EXPECT_EQ(v, c.ok ? c.want : -99) << ToUtf8(c.text);  // untouched on failure
    EXPECT_EQ(StrToIntDef(c.text, -5), c.ok ? c.want : -5) << ToUtf8(c.text);
  }
  try {
    StrToInt(u" 12x");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    // The message quotes the text exactly as given, including its leading space.
    EXPECT_EQ(e.Message(), u"' 12x' is not a valid integer value");
  }
  EXPECT_EQ(StrToInt(u"-$1F"), -31);
}

TEST(Numbers, StrictInt64Parse) {
  struct Case { const char16_t* text; bool ok; int64_t want; };
  // Hex beyond INT64_MAX fails instead of wrapping to a negative value.
  const Case cases[] = {
      {u"4294967296", true, 4294967296LL},
      {u"-9223372036854775808", true, INT64_MIN},
      {u"9223372036854775807", true, INT64_MAX},
      {u"9223372036854775808", false, 0},
      {u"$7FFFFFFFFFFFFFFF", true, INT64_MAX},
      {u"$FFFFFFFFFFFFFFFF", false, 0},
      {u"0x10000000000000000", false, 0},
  };
  for (const Case& c : cases) {
    int64_t v = 0;
    EXPECT_EQ(TryStrToInt64(c.text, v), c.ok) << ToUtf8(c.text);
    if (c.ok) {
      EXPECT_EQ(v, c.want) << ToUtf8(c.text);
    }
  }
  EXPECT_EQ(StrToInt64(u"-12"), -12);
  EXPECT_EQ(StrToInt64Def(u"12 ", 3), 3);
  EXPECT_THROW(StrToInt64(u""), EConvertError);
}

TEST(Numbers, ValReportsTheFirstUnconvertedPosition) {
  const long double inf = std::numeric_limits<long double>::infinity();
  struct Case { const char16_t* text; int32_t code; long double want; };
  // code 0 means the whole text was read; otherwise it is the 1-based position of the first
  // character not taken, e.g. "12x" gives 3. A lone sign or point reports the position just past
  // the text. Leading spaces count, so "  x" gives 3. On failure the value is 0, and exponent
  // overflow gives infinity with code 0.
  const Case cases[] = {
      {u"1", 0, 1},          {u" 1.5", 0, 1.5L},    {u"1.", 0, 1},        {u".5", 0, 0.5L},
      {u"-.5e1", 0, -5},     {u"1E-2", 0, 0.01L},   {u"+1e+3", 0, 1000},  {u"007", 0, 7},
      {u"", 1, 0},           {u".", 2, 0},          {u"+", 2, 0},         {u"-", 2, 0},
      {u"1e", 3, 0},         {u"1e+", 4, 0},        {u"1ex", 3, 0},       {u"12x", 3, 0},
      {u"1 ", 2, 0},         {u"1.2.3", 4, 0},      {u"x", 1, 0},         {u"  x", 3, 0},
      {u"1,5", 2, 0},        {u"0x10", 2, 0},       {u"e5", 1, 0},        {u"1d5", 2, 0},
      {u"1e99999", 0, inf},  {u"-1e99999", 0, -inf}, {u"1e-99999", 0, 0}, {u"\u0661", 1, 0},
  };
  for (const Case& c : cases) {
    // Both outputs start at -99, so each case proves that Val wrote both of them.
    long double v = -99;
    int32_t code = -99;
    Val(c.text, v, code);
    EXPECT_EQ(code, c.code) << ToUtf8(c.text);
    EXPECT_EQ(v, c.want) << ToUtf8(c.text);
  }
}

TEST(Numbers, ValRoundsCorrectlyForEachType) {
  long double ld;
  double d;
  int32_t code;
  // 2^53 + 1: exact in 80 bits, a tie in 64 bits that goes to even.
  Val(u"9007199254740993", ld, code);
  EXPECT_EQ(ld, 9007199254740993.0L);
  // The same text read into double is rounded for that type directly.
  Val(u"9007199254740993", d, code);
  EXPECT_EQ(d, 9007199254740992.0);
  Val(u"0.1", d, code);
  EXPECT_EQ(d, 0.1);
  Val(u"0.1", ld, code);
  EXPECT_EQ(ld, 0.1L);
  // Longer than any stack copy.
  Val(u"0." + String(300, u'0') + u"1", ld, code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ld, 1e-301L);
  SeparatorScope comma(u',');  // Val keeps "."
  Val(u"2.5", d, code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(d, 2.5);
}

TEST(Numbers, ValIntegerForms) {
  struct Case { const char16_t* text; int32_t code; int32_t want; };
  const Case cases[] = {
      {u" -12", 0, -12}, {u"$ff", 0, 255}, {u"", 1, 0},       {u"12a", 3, 0},
      {u"2147483648", 10, 0},  // the digit that leaves the range
      {u"0x", 3, 0},     {u"1 ", 2, 0},
  };
  for (const Case& c : cases) {
    int32_t v = -99, code = -99;
    Val(c.text, v, code);
    EXPECT_EQ(code, c.code) << ToUtf8(c.text);
    EXPECT_EQ(v, c.want) << ToUtf8(c.text);
  }
  int64_t v64;
  int32_t code;
  // The 64-bit target takes the value that overflowed the 32-bit one.
  Val(u"2147483648", v64, code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(v64, 2147483648LL);
}

TEST(Numbers, StrToFloatUsesTheDecimalSeparator) {
  // StrToFloat trims spaces on both sides, where TryStrToInt rejects trailing ones.
  EXPECT_EQ(StrToFloat(u"  -1.25e2  "), -125.0L);
  EXPECT_EQ(StrToFloatDef(u"1,5", 7), 7.0L);
  {
    // With ',' as separator, "." is no longer accepted, and FloatToStr writes ',' as well.
    SeparatorScope comma(u',');
    EXPECT_EQ(StrToFloat(u"1,5"), 1.5L);
    EXPECT_EQ(StrToFloat(u" ,5 "), 0.5L);
    EXPECT_EQ(StrToFloatDef(u"1.5", 7), 7.0L);
    EXPECT_EQ(FloatToStr(1.5L), u"1,5");
  }
  struct Case { const char16_t* text; bool ok; long double want; };
  // Overflow fails and underflow succeeds with 0: "1e4000" still fits long double, "1e5000" does
  // not, and "1e-5000" gives 0.
  const Case cases[] = {
      {u"", false, 0},     {u"  ", false, 0},   {u".", false, 0},    {u"1e", false, 0},
      {u"1 2", false, 0},  {u"1x", false, 0},   {u"3.", true, 3},    {u"-0", true, 0},
      {u"1e4000", true, 1e4000L},               {u"1e5000", false, 0},  // beyond long double
      {u"1e-5000", true, 0},
  };
  for (const Case& c : cases) {
    long double v = -99;
    EXPECT_EQ(TryStrToFloat(c.text, v), c.ok) << ToUtf8(c.text);
    EXPECT_EQ(v, c.ok ? c.want : -99) << ToUtf8(c.text);
  }
  double d = 0;
  // The double overload checks the double range: 1e400 fits long double but not double.
  EXPECT_FALSE(TryStrToFloat(u"1e400", d));  // beyond double
  EXPECT_TRUE(TryStrToFloat(u"9007199254740993", d));
  EXPECT_EQ(d, 9007199254740992.0);
  try {
    StrToFloat(u"1.2.3");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"'1.2.3' is not a valid floating point value");
  }
}

TEST(Numbers, FloatToStrTextsReadBack) {
  long double v;
  // The special texts read back case-insensitively and with spaces around them; "-NAN" and
  // "INFINITY" are rejected.
  EXPECT_TRUE(TryStrToFloat(u" inf ", v));
  EXPECT_EQ(v, HUGE_VALL);
  EXPECT_TRUE(TryStrToFloat(u"-INF", v));
  EXPECT_EQ(v, -HUGE_VALL);
  EXPECT_TRUE(TryStrToFloat(u"NaN", v));
  EXPECT_TRUE(std::isnan(v));
  EXPECT_FALSE(TryStrToFloat(u"-NAN", v));
  EXPECT_FALSE(TryStrToFloat(u"INFINITY", v));
  const long double values[] = {1e15L, -1.5e-6L, 0.1L, 123456789012345.0L, 1e-300L};
  for (long double x : values) {
    // Each text FloatToStr writes must read back through StrToFloat to the same value as strtold
    // gives for that text.
    EXPECT_EQ(StrToFloat(FloatToStr(x)), std::strtold(ToUtf8(FloatToStr(x)).c_str(), nullptr));
  }
}

TEST(Numbers, FloatToStrForms) {
  struct Case { long double value; const char16_t* want; };
  // At most 15 significant digits and no trailing zeros, and -0 prints "0". Scientific form uses
  // "E" with no plus sign or padding on the exponent, and it applies below 1e-5 or from 1e15 up:
  // 0.00001 stays plain, while 0.0000015 becomes "1.5E-6".
  const Case cases[] = {
      {0, u"0"},
      {-0.0L, u"0"},
      {100, u"100"},
      {-2.5L, u"-2.5"},
      {0.1L, u"0.1"},
      {1.0L / 3, u"0.333333333333333"},
      {2.0L / 3, u"0.666666666666667"},
      {12345.678L, u"12345.678"},
      {0.0001L, u"0.0001"},
      {0.00001L, u"0.00001"},
      {0.0000015L, u"1.5E-6"},
      {123456789012345.0L, u"123456789012345"},
      {999999999999999.0L, u"999999999999999"},
      {999999999999999.9L, u"1E15"},  // rounding carries into the exponent
      {1e15L, u"1E15"},
      {1234567890123456.0L, u"1.23456789012346E15"},
      {9223372036854775808.0L, u"9.22337203685478E18"},
      {1e100L, u"1E100"},
      {-1e-300L, u"-1E-300"},
      {std::numeric_limits<long double>::quiet_NaN(), u"NAN"},
      {HUGE_VALL, u"INF"},
      {-HUGE_VALL, u"-INF"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToStr(c.value), c.want) << double(c.value);
}

TEST(Numbers, FixedForm) {
  struct Case { long double value; int32_t width, decimals; const char16_t* want; };
  // The value is padded on the left up to the width and never cut. Ties to even apply to values
  // that are exact in binary, such as 0.125 and 0.375. Negative decimals count as 0, and NAN and
  // INF are padded like numbers.
  const Case cases[] = {
      {-3.14159L, 8, 2, u"   -3.14"},
      {3.14159L, 2, 2, u"3.14"},  // the field grows
      {3.14159L, -4, 0, u"3"},
      {2.5L, 0, 0, u"2"},         // exact ties: half to even
      {3.5L, 0, 0, u"4"},
      {0.125L, 0, 2, u"0.12"},
      {0.375L, 0, 2, u"0.38"},
      {-0.0L, 5, 2, u" 0.00"},    // no sign for -0
      {-0.001L, 0, 2, u"-0.00"},  // a negative value keeps its sign
      {1e20L, 0, 0, u"100000000000000000000"},
      {0.5L, 4, -3, u"   0"},     // negative decimals count as 0
      {7.0L, INT32_MIN, INT32_MIN, u"7"},
      {std::numeric_limits<long double>::quiet_NaN(), 6, 2, u"   NAN"},
      {HUGE_VALL, 2, 2, u"INF"},
      {-HUGE_VALL, 6, 0, u"  -INF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FixedForm(c.value, c.width, c.decimals), c.want) << double(c.value);
    // With decimals of 0 or more FloatToStrF gives the fixed form; with -1 it gives the scientific
    // form, as the test further down shows.
    if (c.decimals >= 0) {
      EXPECT_EQ(FloatToStrF(c.value, c.width, c.decimals), c.want);
    }
  }
}

TEST(Numbers, FixedFormOfExtremeValuesIsExact) {
  const String max = FixedForm(LDBL_MAX, 0, 1);
  // LDBL_MAX has 4933 integer digits; the point and one decimal make 4935 characters.
  EXPECT_EQ(max.size(), 4933u + 2u);
  EXPECT_EQ(ToUtf8(max), CFormat("%*.*Lf", 0, 1, LDBL_MAX));
  // 2^-16445 = 5^16445 / 10^16445: its last decimal is the 16445th, a 5 (as every power of 5).
  const long double tiny = std::numeric_limits<long double>::denorm_min();
  const String exact = FixedForm(tiny, 0, 16445);
  EXPECT_EQ(exact.back(), u'5');
  EXPECT_EQ(exact.substr(0, 10), u"0.00000000");
  // Past the 16445th decimal the exact expansion has ended, so only zeros follow.
  EXPECT_EQ(FixedForm(tiny, 0, 17000), exact + String(17000 - 16445, u'0'));
  EXPECT_EQ(FixedForm(0.5L, 0, 16600), u"0.5" + String(16599, u'0'));
}

TEST(Numbers, ScientificForm) {
  struct Case { long double value; int32_t width; const char16_t* want; };
  // A sign column (space or '-'), one digit and a point, then width-9 decimals and "E" with a sign
  // and four exponent digits. Width 14 thus gives 5 decimals, "1.23456", and a width below 9 is
  // raised to 9, which leaves no decimals.
  const Case cases[] = {
      {123.456L, 14, u" 1.23456E+0002"},
      {-123.456L, 14, u"-1.23456E+0002"},
      {0, 14, u" 0.00000E+0000"},
      {-0.0L, 10, u" 0.0E+0000"},
      {123.456L, 9, u" 1.E+0002"},
      {123.456L, 3, u" 1.E+0002"},         // the field grows to 9
      {999.9996L, 12, u" 1.000E+0003"},    // rounding carries into the exponent
      {0.125L, 10, u" 1.2E-0001"},         // exact tie: half to even
      {1.5e-300L, 12, u" 1.500E-0300"},
      {LDBL_MAX, 12, u" 1.190E+4932"},
      {std::numeric_limits<long double>::denorm_min(), 10, u" 3.6E-4951"},
      {std::numeric_limits<long double>::quiet_NaN(), 5, u"  NAN"},
      {-HUGE_VALL, 2, u"-INF"},
      {2.5L, INT32_MIN, u" 2.E+0000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScientificForm(c.value, c.width), c.want) << double(c.value);
    EXPECT_EQ(FloatToStrF(c.value, c.width, -1), c.want) << double(c.value);
  }
  const String wide = ScientificForm(2.0L / 3, 20000);
  EXPECT_EQ(wide.size(), 20000u);
  // Once the exact binary expansion runs out, the remaining decimals are zeros.
  EXPECT_EQ(wide.substr(wide.size() - 9), u"000E-0001");  // exact digits, then zeros
}

// Both forms against the C library over many magnitudes, signs, widths and decimals.
TEST(Numbers, FormsAgreeWithCPrintf) {
  // A fixed seed keeps the generated cases the same on every run.
  std::mt19937_64 rng(20240305);
  for (int i = 0; i < 4000; ++i) {
    // Every tenth value takes a binary exponent in -16000..15999 to reach the extremes; the others
    // stay in -80..80.
    const int binary_exponent = i % 10 == 0 ? int(rng() % 32000) - 16000 : int(rng() % 161) - 80;
    // 64 random bits with the top bit set, divided by 2^64, lie in [0.5, 1), so every value
    // carries a full 64-bit mantissa.
    long double v = std::ldexp((long double)(rng() | (1ULL << 63)) / 18446744073709551616.0L, binary_exponent);
    if (rng() & 1) v = -v;
    const int width = int(rng() % 30);
    const int decimals = int(rng() % 19);
    if (std::fabs(v) < 1e300L) {
      EXPECT_EQ(ToUtf8(FixedForm(v, width, decimals)), CFormat("%*.*Lf", width, decimals, v))
          << double(v) << " " << decimals;
    }
    // Scientific: same digits and exponent as "%.*Le", in a field of exactly max(width, 9).
    const int sci_width = 9 + decimals;
    const std::string c = CFormat("%*.*Le", 0, decimals, v);
    const std::string ours = ToUtf8(ScientificForm(v, sci_width));
    ASSERT_EQ(ours.size(), size_t(sci_width));
    EXPECT_EQ(ours[0], v < 0 ? '-' : ' ');
    EXPECT_EQ(MantissaDigits(ours), MantissaDigits(c)) << c;
    // The two exponents are spelled differently (four digits here), so their values are compared
    // by parsing both texts.
    EXPECT_EQ(std::strtold(ours.c_str(), nullptr), std::strtold(c.c_str(), nullptr)) << c;
    // Default text: the value of "%.15Lg", scientific exactly outside 1e-5 <= |v| < 1e15.
    const std::string g = CFormat("%*.*Lg", 0, 15, v);
    const std::string text = ToUtf8(FloatToStr(v));
    EXPECT_EQ(std::strtold(text.c_str(), nullptr), std::strtold(g.c_str(), nullptr)) << g;
    const long double shown = std::fabs(std::strtold(g.c_str(), nullptr));
    EXPECT_EQ(text.find('E') != std::string::npos, shown >= 1e15L || shown < 1e-5L) << text;
  }
}

TEST(Numbers, ConversionsIgnoreTheCLocale) {
  // The test is skipped when the German locale is not installed; that locale uses a comma as
  // decimal point, which would change the C library's own parsing and printing.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no German locale";
  long double v;
  int32_t code;
  Val(u"1.5", v, code);
  const String fixed = FixedForm(1.5L, 0, 1);
  // The "C" locale is restored before any expectation, so a failing check cannot leave the German
  // locale for later tests.
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(v, 1.5L);
  EXPECT_EQ(fixed, u"1.5");
}

TEST(Numbers, CheckedInt32) {
  // In-range values pass through unchanged, and one step past either end throws EIntOverflow.
  EXPECT_EQ(CheckedInt32(INT32_MIN), INT32_MIN);
  EXPECT_EQ(CheckedInt32(INT32_MAX), INT32_MAX);
  EXPECT_THROW(CheckedInt32(int64_t(INT32_MAX) + 1), EIntOverflow);
  EXPECT_THROW(CheckedInt32(int64_t(INT32_MIN) - 1), EIntOverflow);
}

}  // namespace
}  // namespace quor
