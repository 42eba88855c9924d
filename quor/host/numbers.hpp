// Number <-> text conversions of the host layer: integers to decimal and hexadecimal text, the
// strict integer parse, the exact decimal conversion `Val` with "." that reports the first
// unconverted character, text to float with the writable `DecimalSeparator`, the default float
// text, and the fixed and scientific forms the number formatters build on.
//
//   IntToHex(255, 4)                  // u"00FF"
//   StrToInt(u" -$1F")                // -31
//   long double v; int32_t code;
//   Val(u"1.5e3x", v, code);          // code == 6 (the "x"), v == 0
//   FloatToStr(1.5e-6L)               // u"1.5E-6"
//   FixedForm(-3.14159L, 8, 2)        // u"   -3.14"
//   ScientificForm(123.456L, 14)      // u" 1.23456E+0002"
//
// Blanks are the character 32 only. Conversions never depend on the C locale.
#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>

#include "quor/host/strings.hpp"

namespace quor {

// The decimal separator of StrToFloat, TryStrToFloat and FloatToStr; writable, default ".".
// Val, FixedForm and ScientificForm always use ".".
extern Char DecimalSeparator;

// Decimal text of a signed or unsigned integer.
String IntToStr(int64_t Value);
String UIntToStr(uint64_t Value);

// Upper-case hexadecimal text with at least `Digits` digits (leading zeros); no prefix.
// A signed argument is written as the bit pattern of its own width: IntToHex(-1, 2) is
// u"FFFFFFFF" for an int32_t.
String IntToHex(uint64_t Value, int Digits);

// The value of hexadecimal digit `c` ('0'..'9', 'a'..'f', 'A'..'F'), or -1 for any other
// character.
constexpr int HexDigitValue(Char c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}
template <std::signed_integral T>
String IntToHex(T Value, int Digits) {
  return IntToHex(uint64_t(std::make_unsigned_t<T>(Value)), Digits);
}

// Strict integer parse: leading blanks, an optional "+" or "-", then decimal digits or
// hexadecimal digits behind "$", "0x" or "0X" ("-$10" is -16). Nothing may follow the digits,
// trailing blanks included, and the value (hexadecimal too) must lie in the target type's range.
// The raising forms throw EConvertError "'<text>' is not a valid integer value".
int32_t StrToInt(const String& S);
int64_t StrToInt64(const String& S);
bool TryStrToInt(const String& S, int32_t& Value);
bool TryStrToInt64(const String& S, int64_t& Value);
int32_t StrToIntDef(const String& S, int32_t Default);
int64_t StrToInt64Def(const String& S, int64_t Default);

// Exact decimal conversion. Grammar: leading blanks, optional sign, digits, optional "." and
// digits (at least one digit in all: "1." and ".5" are numbers, "." is not), optional exponent
// ("e" or "E", optional sign, at least one digit). "." is the separator whatever
// DecimalSeparator says. Code is 0 on success, else the 1-based position where the text stops
// being a number: the first unexpected character, or Length + 1 when the text ends too early
// ("" gives 1, "1e" gives 3, "1 " gives 2). V is 0 when Code is not 0. The result is correctly
// rounded to the target type; beyond its range it is +-infinity (overflow) or 0 / a subnormal
// (underflow), with Code 0.
void Val(const String& S, long double& V, int32_t& Code);
void Val(const String& S, double& V, int32_t& Code);
// The integer forms follow StrToInt's grammar; a value out of range gives the position of the
// digit that leaves the range.
void Val(const String& S, int64_t& V, int32_t& Code);
void Val(const String& S, int32_t& V, int32_t& Code);

// Text to float with DecimalSeparator as the only separator: leading and trailing blanks,
// optional sign, digits, separator, digits, optional exponent as for Val; also "INF", "-INF"
// and "NAN" in any case, so that FloatToStr's texts read back. A finite text whose value
// overflows the target type fails. StrToFloat raises EConvertError
// "'<text>' is not a valid floating point value".
long double StrToFloat(const String& S);
bool TryStrToFloat(const String& S, long double& Value);
bool TryStrToFloat(const String& S, double& Value);
long double StrToFloatDef(const String& S, long double Default);

// Default float text: at most 15 significant digits (rounded, trailing zeros removed) with
// DecimalSeparator; scientific ("1E15", "-1.5E-6": "E", a "-" only for negative exponents, no
// leading zeros) when the decimal exponent is >= 15 or < -5, fixed otherwise ("0.0001",
// "123456789012345"). Zero (also -0) gives "0"; NaN "NAN"; infinities "INF" and "-INF".
String FloatToStr(long double Value);

// Fixed form: the value rounded to `Decimals` (< 0 counts as 0) decimals, no point for 0
// decimals, "-" for values < 0 only (-0 has none; a negative value that rounds to zero keeps
// it: "-0.00"), right-aligned with blanks in `Width`; the field grows, never truncates. Equals
// C's "%*.*Lf"; exact ties round half to even on the binary value (0.125 -> "0.12").
// Any number of decimals is exact (every long double ends within 16445 decimals; more add zeros).
// NaN and infinities give "NAN", "INF", "-INF" right-aligned in the field.
String FixedForm(long double Value, int32_t Width, int32_t Decimals);

// Scientific form: a sign position ("-" or blank), one digit, ".", max(Width - 9, 0) further
// digits, "E", the exponent sign and four exponent digits: Width characters, at least 9 (the
// point stays when no digit follows it: " 1.E+0002"). Digits and exponent are those of C's
// "%.*Le" (rounding may carry into the exponent). Zero gives " 0.00000E+0000" for Width 14;
// NaN and infinities as in FixedForm.
String ScientificForm(long double Value, int32_t Width);

// The width-and-decimals conversion: FixedForm for Decimals >= 0, else ScientificForm.
String FloatToStrF(long double Value, int32_t Width, int32_t Decimals);

// The value as int32_t; raises EIntOverflow "Integer overflow" when it does not fit.
int32_t CheckedInt32(int64_t Value);

namespace internal {

// A decimal number text, as read by ScanNumberText.
struct NumberText {
  bool negative = false;
  bool integral = false;   // no "." and no exponent
  bool fits = false;       // integral and its magnitude fits 64 bits
  uint64_t magnitude = 0;  // when `fits`
  double value = 0;        // the value, correctly rounded (0 or subnormal when it underflows)
};
enum class NumberScan : uint8_t { kOk, kNotANumber, kOutOfRange };

// The one reader of decimal number texts for conversions that take any number (Variant): the
// grammar of StrToFloat with "." as separator (blanks before and after, sign, digits, ".",
// digits, exponent; no INF or NAN). kOutOfRange when the value overflows a double.
NumberScan ScanNumberText(std::u16string_view S, NumberText& Out);

}  // namespace internal

}  // namespace quor
