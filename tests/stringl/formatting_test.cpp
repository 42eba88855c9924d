/*
 * Checks the stringl formatting helpers against tables of expected text. Covered are strff and
 * strffForcePlus for fixed and scientific floating-point fields, and FormatData, SigDigStr and
 * AutoFormatData, which choose between those forms. It also covers integer grouping, durations,
 * Booleans and tri-states, parameter lists, Variant conversion, and the padding helpers. Every
 * result, and every UTF-16 expectation, goes through U8 so that gtest compares and prints
 * std::string. Each table row streams its inputs after the check, so a failure names its case.
 * StrffAgreesWithPrintf also cross-checks strff against snprintf on seeded random values.
 */
#include "quor/stringl/formatting.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "quor/quorcolors/color_constants.hpp"

namespace quor {
namespace {

// NaN and positive infinity drive the cases where the formatters write the words NAN and INF
// instead of digits; -kInf supplies the negative infinity.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Both sides of every text comparison pass through here, so a mismatch prints as readable UTF-8
// rather than as UTF-16 code units.
std::string U8(const String& s) { return ToUtf8(s); }

// ---- Floating-point fields.

struct FieldCase {
  // A long double keeps values such as 9.9999996e99L and 1.5e-100L exact on their way into strff;
  // the FormatData and SigDigStr tables narrow it to double first.
  long double value;
  // A negative width asks for zero padding to its magnitude, with the sign kept in front (-8 turns
  // -3.14159 into -0003.14). Decimals of 0 and up give the fixed form; negative decimals give the
  // scientific ones.
  int32_t width, decimals;
  // Expected field text as a UTF-16 literal, compared after U8.
  const char16_t* want;
};

// The fixed form pads with blanks on the left and never cuts digits. The -2 scientific form fills
// the whole field with '*' when the exponent needs three digits. For 9.9999996e99 at width 12 the
// mantissa rounds up to 10.00000, which turns the exponent into 100, so the field is again all
// asterisks.
TEST(Formatting, StrffFixedScientificAndZeroPadding) {
  // In the -2 form, sign or blank, leading digit, point, E and a signed two-digit exponent take 7
  // characters, so the mantissa gets width - 7 decimals (12 gives 1.50000). The other negative
  // form has four exponent digits and so gets width - 9 decimals (14 gives 1.23456E+0002).
  const FieldCase cases[] = {
      {3.14159L, 8, 2, u"    3.14"},
      {12345.678L, 3, 1, u"12345.7"},  // the field grows
      {3.14159L, -8, 2, u"00003.14"},
      {-3.14159L, -8, 2, u"-0003.14"},
      {-3.5L, -8, 2, u"-0003.50"},
      {-3.5L, -2, 2, u"-3.50"},  // no room for padding: unchanged
      {7, -3, 0, u"007"},
      {0.125L, 6, 2, u"  0.12"},  // exact ties: half to even
      {0.375L, 6, 2, u"  0.38"},
      {2.5L, 1, 0, u"2"},
      {3.5L, 1, 0, u"4"},
      {123.456L, 14, -1, u" 1.23456E+0002"},  // other negative decimals: four exponent digits
      {123.456L, 12, -2, u" 1.23456E+02"},
      {-123.456L, 12, -2, u"-1.23456E+02"},
      {1.5L, 12, -2, u" 1.50000E+00"},
      {0, 12, -2, u" 0.00000E+00"},
      {1.5e-99L, 12, -2, u" 1.50000E-99"},
      {1e200L, 12, -2, u"************"},
      {1.5e-100L, 12, -2, u"************"},
      {9.9999996e99L, 12, -2, u"************"},  // rounding carries into a third digit
      {-1e100L, 8, -2, u"********"},
      {123.456L, 5, -2, u" 1.E+02"},  // below 7 characters the field grows
      {1.5L, -12, -2, u"01.50000E+00"},
      {-1.5L, -12, -2, u"-1.50000E+00"},
      {1e200L, -12, -2, u"************"},
  };
  for (const FieldCase& c : cases) {
    EXPECT_EQ(U8(strff(c.value, c.width, c.decimals)), U8(c.want))
        << double(c.value) << " " << c.width << " " << c.decimals;
  }
}

// The words are right-aligned like digits. A negative width pads them with zeros after any minus
// sign, as -kInf at -6 gives -00INF.
TEST(Formatting, StrffNaNAndInfinitiesAreWordsInTheField) {
  const FieldCase cases[] = {
      {kNaN, 6, 2, u"   NAN"},
      {kInf, 6, 2, u"   INF"},
      {-kInf, 6, 2, u"  -INF"},
      {kNaN, 2, 0, u"NAN"},
      {kNaN, 12, -2, u"         NAN"},  // as wide as the numbers of that width
      {-kInf, 6, -2, u"  -INF"},
      {kNaN, -6, 1, u"000NAN"},   // zero padding applies as to any text
      {-kInf, -6, 1, u"-00INF"},
  };
  for (const FieldCase& c : cases) {
    EXPECT_EQ(U8(strff(c.value, c.width, c.decimals)), U8(c.want))
        << double(c.value) << " " << c.width << " " << c.decimals;
  }
  // Positive infinity takes a plus sign like any positive number, here replacing the blank in
  // front of INF.
  EXPECT_EQ(U8(strffForcePlus(kInf, 5, 1)), " +INF");
  EXPECT_EQ(U8(strffForcePlus(kNaN, 5, 1)), "  NAN");  // no sign for "not a number"
}

// For non-negative values, strffForcePlus first tries to replace a leading blank, then a leading
// padding zero, and otherwise puts the plus sign in front, growing the field by one. Zero counts
// as non-negative, and -0.001 keeps its minus even though it rounds to -0.00.
TEST(Formatting, StrffForcePlusRules) {
  const FieldCase cases[] = {
      {0, 4, 1, u"+0.0"},
      {-2, 4, 1, u"-2.0"},     // negative: unchanged
      {-0.001L, 5, 2, u"-0.00"},
      {1.5L, 4, 1, u"+1.5"},   // rule 1: the blank in front becomes "+"
      {12, 5, 0, u"  +12"},
      {1.5L, 12, -2, u"+1.50000E+00"},
      {12.5L, -6, 1, u"+012.5"},  // rule 2: a padding zero becomes "+"
      {5, -2, 0, u"+5"},
      {1.5L, -12, -2, u"+1.50000E+00"},
      {0.5L, 1, 1, u"+0.5"},   // rule 3: "+" in front
      {0, 1, 0, u"+0"},
      {7, 1, 0, u"+7"},
      {0.5L, -3, 1, u"+0.5"},
  };
  for (const FieldCase& c : cases) {
    EXPECT_EQ(U8(strffForcePlus(c.value, c.width, c.decimals)), U8(c.want))
        << double(c.value) << " " << c.width << " " << c.decimals;
  }
}

// The fixed form is C's "%*.*Lf"; the scientific forms have "%.*Le"'s mantissa digits and
// exponent. Random doubles over many magnitudes, plus dyadic values that are exact ties.
TEST(Formatting, StrffAgreesWithPrintf) {
  // A fixed seed makes every run check the same values, so any failure reproduces exactly.
  std::mt19937_64 gen(20261212);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  // Powers of ten from -40 to 40 exercise the fixed form; -300 to 300 give the scientific forms
  // three-digit exponents. Widths 0 to 30 cover both padded fields and fields that must grow.
  std::uniform_int_distribution<int> exponent(-40, 40), wide_exponent(-300, 300), width(0, 30);
  std::vector<double> values;
  for (int i = 0; i < 600; ++i) {
    const double v = mantissa(gen) * std::pow(10.0, exponent(gen));
    // Odd indices are negated so both signs meet every magnitude range.
    values.push_back(i % 2 ? -v : v);
  }
  // Small integers scaled by powers of two down to 2^-11 are exact binary fractions, many of them
  // exact rounding ties. For example, i = 1 gives 37 / 2 = 18.5, which strff must round at 0
  // decimals as snprintf does.
  for (int i = 1; i < 200; ++i) values.push_back(std::ldexp(double(i * 37 % 1000), -(i % 12)));
  // The buffer holds a field of up to 30 characters or a value near 10^40 with 18 decimals, with
  // room to spare.
  char buf[512];
  for (const double v : values) {
    for (int32_t d = 0; d <= 18; ++d) {
      const int32_t w = width(gen);
      // The same width and decimals passed to C's %*.*Lf give the expected text; the cast matches
      // the L length modifier.
      std::snprintf(buf, sizeof buf, "%*.*Lf", w, d, static_cast<long double>(v));
      // ASSERT stops at the first mismatch, so one rounding difference cannot flood the log with
      // thousands of failures.
      ASSERT_EQ(U8(strff(v, w, d)), buf) << v << " width " << w << " decimals " << d;
    }
  }

  // Mantissa digits and exponent value of a scientific text "sd.ddddE+xx".
  auto split = [](const std::string& s, std::string& digits, int& exp) {
    // Everything before 'E' is the sign and mantissa.
    const size_t e = s.find('E');
    digits = s.substr(0, e);
    // strff writes a blank where printf's %+ writes '+', so the blank becomes '+' before
    // comparing.
    if (digits[0] == ' ') digits[0] = '+';
    // atoi reads the exponent's sign and all its digits, so E+0002 and E+02 both give 2.
    exp = std::atoi(s.c_str() + e + 1);
  };
  for (int i = 0; i < 600; ++i) {
    const double v = (i % 2 ? -1 : 1) * mantissa(gen) * std::pow(10.0, wide_exponent(gen));
    // Widths 9, 12, ..., 30 leave w - 9 mantissa decimals in the -1 form, from 0 up to 21.
    for (int32_t w = 9; w <= 30; w += 3) {
      // %+.*LE with w - 9 decimals produces the same mantissa digits and exponent that strff(v, w,
      // -1) must produce.
      std::snprintf(buf, sizeof buf, "%+.*LE", w - 9, static_cast<long double>(v));
      std::string want_digits, got_digits;
      int want_exp = 0, got_exp = 0;
      split(buf, want_digits, want_exp);
      if (w == 9) want_digits += '.';  // the point stays when no digit follows it
      const std::string sci = U8(strff(v, w, -1));
      // The four-digit exponent leaves room for every exponent in this range, so the -1 text must
      // fill exactly w characters.
      ASSERT_EQ(sci.size(), size_t(w)) << sci;
      split(sci, got_digits, got_exp);
      EXPECT_EQ(got_digits, want_digits) << v << " width " << w;
      EXPECT_EQ(got_exp, want_exp) << v << " width " << w;

      // Decimals -2 in a field of w - 2: the same digits; two exponent digits or all "*".
      const std::string sci2 = U8(strff(v, w - 2, -2));
      ASSERT_EQ(sci2.size(), size_t(w - 2)) << sci2;
      // A three-digit exponent cannot fit in two places, so the whole field must be asterisks.
      if (std::abs(want_exp) >= 100) {
        EXPECT_EQ(sci2, std::string(size_t(w - 2), '*')) << v;
      } else {
        split(sci2, got_digits, got_exp);
        EXPECT_EQ(got_digits, want_digits) << v << " width " << w - 2;
        EXPECT_EQ(got_exp, want_exp) << v << " width " << w - 2;
        // From 'E' to the end there must be four characters: E, the sign and two digits.
        EXPECT_EQ(sci2.size() - sci2.find('E'), 4u) << sci2;
      }
    }
  }
}

// FormatData keeps the fixed form while the magnitude lies within the bounds listed below for its
// decimals (0.001 to 99999.999 for 3), and zero is always fixed. Otherwise it writes strff(v,
// width + 6, -2); width 8 then gives 14 characters, as for 0.0005 and NaN. The fixed field grows
// instead of cutting digits, as 99999.999 in width 8 shows.
TEST(Formatting, FormatDataFixedWithinTheBoundsElseScientific) {
  const FieldCase cases[] = {
      {0, 8, 3, u"   0.000"},
      {0.0005L, 8, 3, u" 5.0000000E-04"},  // below 0.001: strff(v, 14, -2)
      {0.001L, 8, 3, u"   0.001"},
      {99999.999L, 8, 3, u"99999.999"},
      {100000, 8, 3, u" 1.0000000E+05"},
      {999999999, 10, 0, u" 999999999"},
      {1e9L, 10, 0, u" 1.000000000E+09"},
      {-0.5L, 6, 1, u"  -0.5"},
      {-0.05L, 6, 1, u"-5.00000E-02"},
      {0.5L, 10, 8, u"0.50000000"},
      {1, 10, 8, u" 1.000000000E+00"},
      {1, 8, 9, u" 1.0000000E+00"},  // decimals above 8: always scientific
      {1, 8, -1, u" 1.0000000E+00"},
      {kNaN, 8, 3, u"           NAN"},
  };
  for (const FieldCase& c : cases) {
    EXPECT_EQ(U8(FormatData(double(c.value), c.width, c.decimals)), U8(c.want))
        << double(c.value) << " " << c.width << " " << c.decimals;
  }

  // The bounds of each decimals count, compared in extended precision: the last doubles
  // inside give the fixed form, the first outside the scientific one.
  const char* const bounds[][2] = {
      {"1", "999999999"},  {"0.1", "9999999.9"},   {"0.01", "999999.99"},
      {"0.001", "99999.999"}, {"0.0001", "9999.9999"}, {"0.00001", "999.99999"},
      {"0.000001", "99.999999"}, {"0.0000001", "9.9999999"}, {"0.00000001", "0.99999999"},
  };
  // The fixed form is recognised by the absence of an exponent letter.
  auto is_fixed = [](double v, int32_t d) { return U8(FormatData(v, 12, d)).find('E') == std::string::npos; };
  for (int32_t d = 0; d <= 8; ++d) {
    // Parsing the decimal bounds as long double compares against the exact bound rather than
    // against its nearest double.
    const long double lower = std::strtold(bounds[d][0], nullptr);
    const long double upper = std::strtold(bounds[d][1], nullptr);
    double lo_in = double(lower);
    // lo_in is the smallest double not below the lower bound: if the nearest double fell below it,
    // it steps one unit up.
    if (lo_in < lower) lo_in = std::nextafter(lo_in, kInf);
    double hi_in = double(upper);
    // hi_in is the largest double not above the upper bound, stepping one unit toward zero when
    // the nearest double lies above it.
    if (hi_in > upper) hi_in = std::nextafter(hi_in, 0.0);
    EXPECT_TRUE(is_fixed(lo_in, d)) << d;
    EXPECT_TRUE(is_fixed(-lo_in, d)) << d;
    // One double toward zero from the first fixed value already lies below the bound and must
    // switch to scientific.
    EXPECT_FALSE(is_fixed(std::nextafter(lo_in, 0.0), d)) << d;
    EXPECT_TRUE(is_fixed(hi_in, d)) << d;
    EXPECT_FALSE(is_fixed(std::nextafter(hi_in, kInf), d)) << d;
    EXPECT_FALSE(is_fixed(-std::nextafter(hi_in, kInf), d)) << d;
  }
  // So the double nearest 9999999.9 (slightly above it) already takes the scientific form.
  EXPECT_EQ(U8(FormatData(9999999.9, 10, 1)), " 9.999999900E+06");
}

// SigDigStr reads decimals as the number n of significant digits. It writes the value fixed with
// the decimals n digits need, padded to width, and keeps an integer part longer than n whole. When
// the integer digits or the leading zeros would not fit, it switches to the -2 scientific form
// with n - 1 mantissa decimals (12345678 with n = 3 gives 1.23E+07).
TEST(Formatting, SigDigStrFixedUntilTheFieldIsTooNarrow) {
  const FieldCase cases[] = {
      {0, 8, 3, u"    0.00"},
      {0, 8, 0, u"       0"},
      {123.456L, 8, 4, u"   123.5"},
      {123456, 8, 3, u"  123456"},          // fewer digits asked than the integer part has
      {1234567, 8, 3, u" 1234567"},
      {12345678, 8, 3, u" 1.23E+07"},      // e = 8 > width - 1: strff(v, 9, -2)
      {0.00123456L, 8, 3, u" 0.00123"},
      {0.000123456L, 8, 3, u" 1.23E-04"},  // e = -3 < n - width + 3
      {-2.5L, 6, 2, u"  -2.5"},
      {0.5L, 4, 1, u" 0.5"},
      {1000, 8, 4, u"    1000"},          // exact powers of ten count their digits exactly
      {100, 8, 3, u"     100"},
      {0.001L, 8, 2, u"  0.0010"},
      {1.5L, 8, 12, u" 1.50000000000E+00"},  // width max(8, 18)
      {kNaN, 6, 3, u"   NAN"},
      {-kInf, 6, 3, u"  -INF"},
  };
  for (const FieldCase& c : cases) {
    EXPECT_EQ(U8(SigDigStr(double(c.value), c.width, c.decimals)), U8(c.want))
        << double(c.value) << " " << c.width << " " << c.decimals;
  }
  // true drops the left padding and returns the bare digits; false keeps the blank-padded field.
  EXPECT_EQ(U8(SigDigStr(123.456, 10, 4, true)), "123.5");
  EXPECT_EQ(U8(SigDigStr(123.456, 10, 4, false)), "     123.5");
}

// AutoFormatData writes n significant digits, with n clamped to 2..16. From 1 up, the decimals are
// n minus the integer digits: 12.5 with n = 4 gives 12.50 and 100 gives 100.0. Below 1, and for
// zero, it uses n - 1 decimals. Values from 10^(n-1) up and from 0.1 down switch to scientific
// form with n - 1 mantissa decimals.
TEST(Formatting, AutoFormatDataSignificantDigits) {
  struct Case {
    double value;
    int32_t digits;
    const char* want;
  };
  const Case cases[] = {
      {12.5, 4, "12.50"},
      {0.5, 4, "0.500"},
      {12346, 4, "1.235E+04"},
      {0.01, 4, "1.000E-02"},
      {-12.5, 4, "-12.50"},
      {0, 4, "0.000"},
      {100, 4, "100.0"},
      {1000, 4, "1.000E+03"},  // 10^(n-1) is scientific
      {0.1, 4, "1.000E-01"},   // and so is 0.1
      {0.5, 1, "0.5"},         // digits clamped to 2..16
      {0.5, -3, "0.5"},
      {1.0 / 3, 20, "0.333333333333333"},  // n - 1 decimals below 1
      {1.0 / 3, 16, "0.333333333333333"},
      {kNaN, 4, "NAN"},
      {-kInf, 4, "-INF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(U8(AutoFormatData(c.value, c.digits)), c.want) << c.value << " " << c.digits;
  }
  // The third argument true writes a comma as the decimal separator, in the fixed and scientific
  // forms alike.
  EXPECT_EQ(U8(AutoFormatData(12.5, 4, true)), "12,50");
  EXPECT_EQ(U8(AutoFormatData(12346, 4, true)), "1,235E+04");
  EXPECT_EQ(U8(AutoFormatData(12.5, 4, false)), "12.50");
}

// ---- Integers, durations, Booleans.

TEST(Formatting, IntToStrGroupedNeverSeparatesTheSign) {
  // The separator goes in every three digits counted from the right. INT64_MIN has no positive
  // int64_t counterpart, yet its magnitude must still be grouped correctly.
  struct Case {
    int64_t value;
    Char separator;
    const char* want;
  };
  const Case cases[] = {
      {1234567, u',', "1,234,567"},
      {123456, u',', "123,456"},
      {999, u',', "999"},
      {1000, u'\'', "1'000"},
      {0, u',', "0"},
      {-123456, u',', "-123,456"},
      {-1234, u'.', "-1.234"},
      {-12, u',', "-12"},
      {INT64_MAX, u',', "9,223,372,036,854,775,807"},
      {INT64_MIN, u',', "-9,223,372,036,854,775,808"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(U8(IntToStrGrouped(c.value, c.separator)), c.want) << c.value;
  }
}

TEST(Formatting, TimeStringFormats) {
  struct Case {
    double seconds;
    uint8_t format;
    const char* want;
  };
  const Case cases[] = {
      {3725.5, 0, "01:02:05.50"},
      {3725.5, 1, "01:02:05"},
      {3725.5, 2, " 1h02"},
      {3725.5, 3, " 1h02'05\""},
      {3725.5, 4, "01:02"},
      {3725.5, 5, " 1:02a"},
      {3725.5, 6, ""},
      {3725.5, 9, ""},
      {-5, 1, "00:00:00"},
      {kNaN, 0, "00:00:00.00"},
      {59.999, 0, "00:00:59.99"},
      {360000, 0, "100:00:00.00"},  // hours beyond 99 keep all digits
      {360000, 2, "100h00"},
      {65536.0 * 3600 + 61, 1, "65536:01:01"},  // no wrap at 16 bits
      {0, 5, "12:00a"},
      {12 * 3600, 5, "12:00p"},
      {13 * 3600 + 60, 5, " 1:01p"},
      {23 * 3600 + 59 * 60, 5, "11:59p"},
      {25 * 3600, 5, " 1:00a"},  // the hour within its day
      {kInf, 4, "INF:00"},
      {kInf, 5, "INF:00"},  // no hour of the day: the hours as the other formats give them
      {kNaN, 5, "12:00a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(U8(TimeString(c.seconds, c.format)), c.want) << c.seconds << " " << int(c.format);
  }
  // Huge and infinite durations keep their fields in range.
  for (const double s : {1e300, kInf}) {
    const std::string t = U8(TimeString(s, 0));
    ASSERT_GE(t.size(), 11u) << t;
    const std::string tail = t.substr(t.size() - 9);
    EXPECT_TRUE(tail[0] == ':' && tail[3] == ':' && tail[6] == '.' && tail[1] <= '5' && tail[4] <= '5')
        << t;
  }
}

TEST(Formatting, BooleansAndTriStates) {
  const char* const styles[][2] = {{"TRUE", "FALSE"}, {"T", "F"},   {".T.", ".F."}, {"1", "0"},
                                   {"-1", "0"},       {"FF", "00"}, {"YES", "NO"},  {"GOOD", "BAD"}};
  // Style s selects the pair in row s of styles; true takes the first word and false the second.
  for (int32_t s = 0; s < 8; ++s) {
    EXPECT_EQ(U8(BoolToStr(true, s)), styles[s][0]) << s;
    EXPECT_EQ(U8(BoolToStr(false, s)), styles[s][1]) << s;
  }
  // Any style outside 0..7, negative or large, falls back to TRUE and FALSE.
  for (const int32_t other : {-1, 8, INT32_MAX}) {
    EXPECT_EQ(U8(BoolToStr(true, other)), "TRUE");
    EXPECT_EQ(U8(BoolToStr(false, other)), "FALSE");
  }
  // BinString returns its second argument for true and its third for false.
  EXPECT_EQ(BinString(true, u"on", u"off"), u"on");
  EXPECT_EQ(BinString(false, u"on", u"off"), u"off");

  struct TriCase {
    const char16_t* text;
    TTriState want;
  };
  // Blanks around the word are trimmed but tabs are not, and the words compare without case. 0,
  // the empty text and anything with extra characters are undefined.
  const TriCase parses[] = {
      {u"true", tsTrue},   {u"  YES ", tsTrue},  {u"1", tsTrue},       {u"+1", tsTrue},
      {u"False", tsFalse}, {u"-1", tsFalse},     {u" no", tsFalse},    {u"0", tsUndefined},
      {u"", tsUndefined},  {u"yes!", tsUndefined}, {u"\tyes", tsUndefined},
  };
  for (const TriCase& c : parses) EXPECT_EQ(StrToTriState(c.text), c.want) << U8(c.text);

  // The loop indexes texts[s][t] directly with the state, which relies on tsFalse, tsTrue and
  // tsUndefined converting to 0, 1 and 2.
  const char* const texts[][3] = {{"false", "true", ""}, {"-1", "1", "0"}, {"no", "yes", "unknown"}};
  for (int32_t s = 0; s < 3; ++s) {
    for (const TTriState t : {tsFalse, tsTrue, tsUndefined}) {
      EXPECT_EQ(U8(TriStateToStr(t, s)), texts[s][t]) << s << " " << int(t);
    }
  }
  // Styles outside 0..2 fall back to the first style, and state values outside the three states
  // give an empty text in any style.
  EXPECT_EQ(U8(TriStateToStr(tsTrue, 7)), "true");
  EXPECT_EQ(U8(TriStateToStr(tsTrue, -1)), "true");
  EXPECT_EQ(U8(TriStateToStr(TTriState(3), 1)), "");
  EXPECT_EQ(U8(TriStateToStr(TTriState(255), 2)), "");
}

// ---- Lists.

TEST(Formatting, CreateParListTruncationAndBrackets) {
  // A max_count above 0 lists that many elements and then "..."; 0, a negative value, or a count
  // at least the size lists all. trailing adds a comma after the closing bracket. An empty list
  // gives [] or nothing, plus that comma.
  const TIntArray ints = {1, 2, 3};
  const TIntArray none;
  struct Case {
    bool trailing;
    int32_t max_count;
    bool brackets;
    const char* want;
    const char* want_empty;
  };
  const Case cases[] = {
      {false, 2, true, "[1,2,...]", "[]"},
      {false, 0, false, "1,2,3", ""},
      {true, 0, false, "1,2,3,", ","},
      {true, 0, true, "[1,2,3],", "[],"},
      {false, 3, true, "[1,2,3]", "[]"},
      {false, 5, true, "[1,2,3]", "[]"},
      {false, -1, true, "[1,2,3]", "[]"},
      {true, 1, false, "1,...,", ","},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(U8(CreateParList(ints, c.trailing, c.max_count, c.brackets)), c.want)
        << c.trailing << " " << c.max_count << " " << c.brackets;
    EXPECT_EQ(U8(CreateParList(none, c.trailing, c.max_count, c.brackets)), c.want_empty)
        << c.trailing << " " << c.max_count << " " << c.brackets;
  }

  const int32_t open_ints[] = {-7, 0, 2147483647};  // an open array as well as a growable one
  EXPECT_EQ(U8(CreateParList(open_ints, false, 0, true)), "[-7,0,2147483647]");
  const bool flags[] = {true, false, true};
  EXPECT_EQ(U8(CreateParList(flags, false, 2, true)), "[TRUE,FALSE,...]");
  // With the final true, a named color prints as its name and others as $ with eight hex digits.
  // With false, every color prints as eight hex digits, clRed as 000000FF.
  const TColor colors[] = {clRed, 0x12345678};
  EXPECT_EQ(U8(CreateParList(colors, false, 0, true, true)), "[Red,$12345678]");
  EXPECT_EQ(U8(CreateParList(colors, true, 0, false, false)), "000000FF,12345678,");
  // For doubles, the argument after max_count is the significant-digit count, and the texts follow
  // AutoFormatData. With 2 digits, 12.5 becomes 1.2E+01 because 1.25 rounds half to even.
  const TDoubleArray doubles = {12.5, 0.5, 12346, 0};
  EXPECT_EQ(U8(CreateParList(doubles, false, 0, 4, true)), "[12.50,0.500,1.235E+04,0.000]");
  EXPECT_EQ(U8(CreateParList(doubles, false, 1, 2, false)), "1.2E+01,...");
}

// ---- Variants.

TEST(Formatting, ConvertVariantScalars) {
  // Integers of every width print in full, floating values as strff(v, 12, -2), and Booleans as
  // TRUE or FALSE. Types it does not convert are named by their type code.
  struct Case {
    Variant v;
    const char* want;
  };
  const Case cases[] = {
      {Variant::Null(), "NULL"},
      {Variant(int8_t(-5)), "-5"},
      {Variant(int16_t(-300)), "-300"},
      {Variant(int32_t(123456)), "123456"},
      {Variant(INT64_MIN), "-9223372036854775808"},
      {Variant(uint8_t(255)), "255"},
      {Variant(uint16_t(65535)), "65535"},
      {Variant(uint32_t(4294967295u)), "4294967295"},
      {Variant(UINT64_MAX), "18446744073709551615"},
      {Variant(1.5f), " 1.50000E+00"},
      {Variant(-123.456), "-1.23456E+02"},
      {Variant(1e200), "************"},
      {Variant(true), "TRUE"},
      {Variant(false), "FALSE"},
      {Variant(AnsiString("caf\xE9")), "caf\xC3\xA9"},
      {Variant(String(u"\u00E4b")), "\xC3\xA4" "b"},
      {Variant(), "(unknown type: 0)"},
      {Variant::Currency(15000), "(unknown type: 6)"},
      {Variant::Date(1.5), "(unknown type: 7)"},
      {Variant::OleStr(u"x"), "(unknown type: 8)"},
  };
  for (const Case& c : cases) EXPECT_EQ(U8(ConvertVariant(c.v)), c.want) << c.want;
}

// 0-based array of variants holding `n` integers first + 0, first + 1, ...
Variant Ints(int n, int first = 0) {
  std::vector<Variant> items;
  // Each element is a Variant built from an int holding first + i.
  for (int i = 0; i < n; ++i) items.emplace_back(first + i);
  return VarArrayOf(items);
}

// Builds a 0-based variant array from mixed elements, nested arrays included, in the given order.
Variant Nested(std::initializer_list<Variant> items) { return VarArrayOf(items); }

TEST(Formatting, ConvertVariantOneLevel) {
  // An upper bound below the lower one, or no elements at all, gives the words undefined array
  // instead of a header.
  EXPECT_EQ(U8(ConvertVariant(VarArrayCreate({0, -1}, varInteger))), "undefined array");
  EXPECT_EQ(U8(ConvertVariant(VarArrayOf(std::span<const Variant>()))), "undefined array");
  // One dimension prints a header with its bounds, CRLF, then at most twelve comma-separated
  // elements, with "..." when more follow.
  EXPECT_EQ(U8(ConvertVariant(Ints(20))), "Array[0,19]:\r\n0,1,2,3,4,5,6,7,8,9,10,11...");
  EXPECT_EQ(U8(ConvertVariant(Ints(12))), "Array[0,11]:\r\n0,1,2,3,4,5,6,7,8,9,10,11");

  Variant neg = VarArrayCreate({-3, -1}, varDouble);  // negative bounds hold data too
  // Only index -2 is set; the other two elements stay zero and print in the 12-character
  // scientific form.
  neg.PutElement({-2}, 2.5);
  EXPECT_EQ(U8(ConvertVariant(neg)), "Array[-3,-1]:\r\n 0.00000E+00, 2.50000E+00, 0.00000E+00");

  // Arrays of variants among the elements are left out; other values use the scalar rule.
  const Variant mixed = Nested({1, u"x", Ints(2), Variant::Null(), VarArrayCreate({0, 1}, varDouble)});
  EXPECT_EQ(U8(ConvertVariant(mixed)), "Array[0,4]:\r\n1,x,NULL,array of double");
  EXPECT_EQ(U8(ConvertVariant(Nested({1, Ints(2)}))), "Array[0,1]:\r\n1");
}

TEST(Formatting, ConvertVariantNestedTwoAndThreeLevels) {
  // Columns are first-level indices, lines second-level ones.
  EXPECT_EQ(U8(ConvertVariant(Nested({Ints(2, 0), Ints(2, 10), Ints(2, 20)}))),
            "Array[0,2][0,1]:\r\n0,10,20\r\n1,11,21\r\n");

  // 13 columns and 11 lines: each line ends in "...", the lines in " ......".
  std::vector<Variant> wide;
  // Thirteen columns of eleven values, where column i, line j holds 100 * i + j.
  for (int i = 0; i < 13; ++i) wide.push_back(Ints(11, 100 * i));
  std::string want = "Array[0,12][0,10]:\r\n";
  for (int j = 0; j < 10; ++j) {
    // Only twelve columns and ten lines are expected; the twelfth value of each line is followed
    // by "..." and a line break instead of a comma.
    for (int i = 0; i < 12; ++i) want += std::to_string(100 * i + j) + (i < 11 ? "," : "...\r\n");
  }
  want += " ......";
  EXPECT_EQ(U8(ConvertVariant(VarArrayOf(wide))), want);

  // A ragged array: missing elements stay empty between their commas.
  EXPECT_EQ(U8(ConvertVariant(Nested({Ints(2, 1), Ints(1, 3), 7}))), "Array[0,2][0,1]:\r\n1,3,\r\n2,,\r\n");

  // Three levels: 2 x 2 x 4 shows three layers, then " ... more layers".
  std::vector<Variant> outer;
  // A third level becomes layers: layer k holds element k of every innermost array, laid out as a
  // two-level grid of columns and lines.
  for (int i = 0; i < 2; ++i) outer.push_back(Nested({Ints(4, 100 * i), Ints(4, 100 * i + 10)}));
  EXPECT_EQ(U8(ConvertVariant(VarArrayOf(outer))),
            "Array[0,1][0,1][0,3]:\r\n"
            "layer 0:\r\n0,100\r\n10,110\r\n"
            "layer 1:\r\n1,101\r\n11,111\r\n"
            "layer 2:\r\n2,102\r\n12,112\r\n"
            " ... more layers");

  // A third level with 11 lines: " ......" and a line break close each layer.
  std::vector<Variant> lines;
  // Eleven lines of one element each, under a single outer element, so the third level has just
  // layer 0.
  for (int j = 0; j < 11; ++j) lines.push_back(Ints(1, j));
  const std::string got = U8(ConvertVariant(Nested({VarArrayOf(lines)})));
  std::string layer = "layer 0:\r\n";
  for (int j = 0; j < 10; ++j) layer += std::to_string(j) + "\r\n";
  EXPECT_EQ(got, "Array[0,0][0,10][0,0]:\r\n" + layer + " ......\r\n");
}

TEST(Formatting, ConvertVariantMultiDimensionalArrays) {
  // The first dimension gives the columns and the second the lines, each over its own bounds, so
  // line -1 reads 19,29,39.
  Variant grid = VarArrayCreate({2, 4, -1, 1}, varInteger);
  for (int i = 2; i <= 4; ++i) {
    for (int j = -1; j <= 1; ++j) grid.PutElement({i, j}, 10 * i + j);
  }
  EXPECT_EQ(U8(ConvertVariant(grid)), "Array[2,4][-1,1]:\r\n19,29,39\r\n20,30,40\r\n21,31,41\r\n");

  // The third dimension gives layers named by their index, here 5 and 6; only element {1,1,6} is
  // nonzero.
  Variant cube = VarArrayCreate({0, 1, 0, 1, 5, 6}, varSmallint);
  cube.PutElement({1, 1, 6}, 7);
  EXPECT_EQ(U8(ConvertVariant(cube)),
            "Array[0,1][0,1][5,6]:\r\nlayer 5:\r\n0,0\r\n0,0\r\nlayer 6:\r\n0,0\r\n0,7\r\n");

  // A second dimension and a nested level together; beyond three levels the rest stays at
  // its low bound, while the header names every dimension.
  Variant rows = VarArrayCreate({0, 1, 0, 0}, varVariant);
  rows.PutElement({0, 0}, Ints(2, 1));
  rows.PutElement({1, 0}, Ints(2, 3));
  // The nested Ints arrays become the third level, so layer k lists element k of each nested array
  // across the columns.
  EXPECT_EQ(U8(ConvertVariant(rows)), "Array[0,1][0,0][0,1]:\r\nlayer 0:\r\n1,3\r\nlayer 1:\r\n2,4\r\n");
  Variant four = VarArrayCreate({0, 0, 0, 0, 0, 0, 0, 1}, varByte);
  // Only the element with fourth index 0 is shown, so the 9 at index 1 never appears.
  four.PutElement({0, 0, 0, 1}, 9);
  EXPECT_EQ(U8(ConvertVariant(four)), "Array[0,0][0,0][0,0][0,1]:\r\nlayer 0:\r\n0\r\n");
  // A nested array with an empty range prints only the header, its bounds [0,-1] included.
  EXPECT_EQ(U8(ConvertVariant(Nested({VarArrayCreate({0, -1}, varInteger)}))), "Array[0,0][0,-1]:\r\n");
}

// ---- Padding texts.

TEST(Formatting, PaddingTexts) {
  // The trimmed number gets blanks in front until its separator sits at the given 1-based column:
  // in 12.5 the point is third, so two blanks move it to fifth.
  EXPECT_EQ(SortableNumericString(u" 12.5 ", u'.', 5), u"  12.5");
  EXPECT_EQ(SortableNumericString(u"123.25", u'.', 2), u"123.25");  // already further right
  EXPECT_EQ(SortableNumericString(u"12", u'.', 3), u"   12");        // no separator: column blanks
  EXPECT_EQ(SortableNumericString(u"  ", u'.', -4), u"");

  // The count is clamped to 1..255, so 0 and negative counts still give one character.
  EXPECT_EQ(MultiChar(u'*', 3), u"***");
  EXPECT_EQ(MultiChar(u'*', 0), u"*");
  EXPECT_EQ(MultiChar(u'*', -9), u"*");
  EXPECT_EQ(MultiChar(u'-', 1000), String(255, u'-'));

  struct Case {
    const char16_t* text;
    uint8_t width;
    const char16_t *left, *right, *center;
  };
  // Each function pads with blanks or cuts to the first width characters. Centring puts the odd
  // extra blank on the right, as a in width 4 gives one blank before and two after.
  const Case cases[] = {
      {u"ab", 5, u"ab   ", u"   ab", u" ab  "},
      {u"abcdef", 3, u"abc", u"abc", u"abc"},
      {u"abc", 3, u"abc", u"abc", u"abc"},
      {u"", 2, u"  ", u"  ", u"  "},
      {u"abc", 0, u"", u"", u""},
      {u"a", 4, u"a   ", u"   a", u" a  "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LeftString(c.text, c.width), c.left) << U8(c.text) << " " << int(c.width);
    EXPECT_EQ(RightString(c.text, c.width), c.right) << U8(c.text) << " " << int(c.width);
    EXPECT_EQ(CenterString(c.text, c.width), c.center) << U8(c.text) << " " << int(c.width);
  }
  // The width is a uint8_t, so 255 is the widest field; 300 characters are cut to it.
  EXPECT_EQ(LeftString(String(300, u'x'), 255).size(), 255u);
}

}  // namespace
}  // namespace quor
