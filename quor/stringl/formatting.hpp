// Numbers and values as text: fixed and scientific number fields with zero padding and
// two-digit exponents, significant-digit and automatic formats, grouped integers, durations and
// clock times, Booleans and tri-state values, comma lists of arrays, variants (arrays too), and
// blank padding of texts.
//
//   strff(3.14159L, -8, 2)                 // u"00003.14" (negative width: zero padding)
//   strff(123.456L, 12, -2)                // u" 1.23456E+02"
//   strffForcePlus(1.5L, 4, 1)             // u"+1.5"
//   SigDigStr(0.0123456, 8, 3)             // u"  0.0123"
//   AutoFormatData(12346, 4)               // u"1.235E+04"
//   IntToStrGrouped(-1234567, u',')        // u"-1,234,567"
//   TimeString(3725.5, 0)                  // u"01:02:05.50"
//   TIntArray a = {1, 2, 3};
//   CreateParList(a, false, 2, true)       // u"[1,2,...]"
//   ConvertVariant(VarArrayOf({1, 2}))     // u"Array[0,1]:\r\n1,2"
//
// The fixed and scientific forms underneath are the host's FixedForm and ScientificForm: exact
// decimal conversion, ties rounding half to even on the binary value, "NAN", "INF" and "-INF"
// right-aligned in the field for values that are no finite number. Nothing here throws except
// for exhausted memory.
#pragma once

#include <cstdint>
#include <span>

#include "quor/host/graphics_types.hpp"
#include "quor/host/strings.hpp"
#include "quor/host/variant.hpp"
#include "quor/quorbase/types.hpp"

namespace quor {

// ---- Floating-point fields.

// `Value` in a field of |Width| characters: the fixed form with `Decimals` decimals
// (Decimals >= 0), or the scientific form (Decimals < 0) with a sign position, one digit, ".",
// further digits, "E" and a signed four-digit exponent. Decimals == -2 shortens the exponent to
// two digits (" 1.23456E+02" for Width 12); an exponent that needs three gives |Width| "*".
// A negative Width pads with "0" instead of blanks, the "-" moving to the front ("-0003.50").
// Fields grow when the number needs more room.
String strff(long double Value, int32_t Width, int32_t Decimals);

// As strff, with an explicit "+" for values >= 0: the blank or padding zero in front of the
// number becomes "+", else "+" is put in front ("+0.5", "  +12", "+012.5"). Negative values
// and NaN are returned as strff gives them.
String strffForcePlus(long double Value, int32_t Width, int32_t Decimals);

// `Value` with `SigDigits` significant digits in a field of `Width`: the fixed form when the
// number fits the field that way, else strff(Value, max(Width, SigDigits + 6), -2). Zero gives
// SigDigits - 1 decimals ("    0.00" for Width 8 and 3 digits); NaN and infinities their word
// right-aligned in Width.
String SigDigStr(double Value, int32_t Width, int32_t SigDigits);
// As above; when `trim` is true, leading and trailing blanks are removed.
String SigDigStr(double Value, int32_t Width, int32_t SigDigits, bool trim);

// The fixed form with `Decimals` (0..8) decimals when the value is 0 or its magnitude lies
// between one unit of the last decimal and the nine-digit maximum (1 .. 999999999 for 0
// decimals, 0.00000001 .. 0.99999999 for 8), bounds included; else, and for any other decimals
// count, strff(Value, Width + 6, -2).
String FormatData(double Value, int32_t Width, int32_t Decimals);

// `Value` with `SigDigits` (clamped to 2..16) significant digits, without blanks: fixed for
// magnitudes from 0.1 up to 10^(SigDigits-1), else scientific with a two-digit exponent
// (n = 4: 12.5 -> "12.50", 0.5 -> "0.500", 12346 -> "1.235E+04", 0.01 -> "1.000E-02").
String AutoFormatData(double Value, int32_t SigDigits);
// As above; when `comma` is true every "." becomes ",".
String AutoFormatData(double Value, int32_t SigDigits, bool comma);

// ---- Integers, durations, Booleans.

// The decimal digits in groups of three behind `Separator`, never directly behind the minus
// sign: 1234567 -> "1,234,567", -123456 -> "-123,456", 999 -> "999".
String IntToStrGrouped(int64_t Value, Char Separator);

// A duration of `Seconds` (negative and NaN count as 0) as text. Format 0 "hh:mm:ss.cc",
// 1 "hh:mm:ss", 2 "Hh" "h" "mm", 3 "Hh" "h" "mm" "'" "ss" "\"", 4 "hh:mm", 5 a 12-hour clock
// "Hh:mm" with "a" or "p" (the hour counted within its day); any other format gives "".
// hh, mm, ss, cc are two digits with leading zeros (hours beyond 99 keep all their digits);
// Hh is the hour right-aligned in two characters. 3725.5 s: "01:02:05.50", " 1h02'05\"".
String TimeString(double Seconds, uint8_t Format);

// "TRUE"/"FALSE" in the spelling of `Style`: 0 TRUE/FALSE, 1 T/F, 2 .T./.F., 3 1/0, 4 -1/0,
// 5 FF/00, 6 YES/NO, 7 GOOD/BAD; any other style as 0.
String BoolToStr(bool Flag, int32_t Style);

// `IfTrue` when `Flag` is true, else `IfFalse`.
String BinString(bool Flag, const String& IfTrue, const String& IfFalse);

// The text trimmed and ASCII lower-cased: "true", "1", "+1", "yes" give tsTrue; "false", "-1",
// "no" give tsFalse; anything else (also "0") tsUndefined.
TTriState StrToTriState(const String& Text);

// Style 1: "-1", "1", "0"; style 2: "no", "yes", "unknown"; style 0 and any other: "false",
// "true", "" (for tsFalse, tsTrue, tsUndefined). A value outside the three gives "".
String TriStateToStr(TTriState Value, int32_t Style);

// ---- Lists and variants.

// The first elements of `Values` as a comma list: at most `MaxCount` of them when MaxCount > 0,
// "..." standing for the rest; in "[" "]" when `Brackets`; a "," appended when `TrailingComma`.
// {1, 2, 3}: MaxCount 2 with brackets "[1,2,...]", MaxCount 0 without "1,2,3"; an empty array
// gives "[]" or "".
String CreateParList(std::span<const int32_t> Values, bool TrailingComma, int32_t MaxCount,
                     bool Brackets);
// Booleans as "TRUE" and "FALSE".
String CreateParList(std::span<const bool> Values, bool TrailingComma, int32_t MaxCount,
                     bool Brackets);
// Colors by name (ObtainColorName) when `ColorNames`, else as 8 hexadecimal digits
// (ColorToHexStr).
String CreateParList(std::span<const TColor> Values, bool TrailingComma, int32_t MaxCount,
                     bool Brackets, bool ColorNames);
// Doubles as AutoFormatData gives them with `SigDigits` significant digits.
String CreateParList(std::span<const double> Values, bool TrailingComma, int32_t MaxCount,
                     int32_t SigDigits, bool Brackets);

// A variant as text. Scalars: "NULL", integers in decimal, single and double as
// strff(v, 12, -2), "TRUE"/"FALSE", strings as they are, "variant" or "array of variant" for
// the variant type; other types "(unknown type: <code>)". Arrays (of up to three levels, whether
// nested arrays of variants or dimensions of one array): a header "Array[lo,hi]...:" and CR LF,
// then at most 12 x 10 x 3 elements in comma lines ("..." / " ......" / " ... more layers" where
// more exist; depth 3 in "layer k:" blocks). An array with an empty first level gives
// "undefined array".
String ConvertVariant(const Variant& V);

// ---- Padding texts.

// `Text` trimmed, then blanks put in front so that its first `c` stands at position `Column`
// (a text without `c` gets Column blanks); aligns numbers on their decimal separator.
String SortableNumericString(const String& Text, Char c, int32_t Column);

// `c` repeated `Count` times, the count clamped to 1..255.
String MultiChar(Char c, int32_t Count);

// Exactly `Width` characters: a longer text cut to its first Width characters, a shorter one
// padded with blanks on the right (LeftString), the left (RightString) or both sides with the
// odd blank behind (CenterString: "ab", 5 -> " ab  ").
String LeftString(const String& Text, uint8_t Width);
String RightString(const String& Text, uint8_t Width);
String CenterString(const String& Text, uint8_t Width);

}  // namespace quor
