#include "quor/stringl/formatting.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>
#include <string_view>
#include <vector>

#include "quor/host/numbers.hpp"
#include "quor/quorbase/univconst.hpp"
#include "quor/quorcolors/color_models.hpp"
#include "quor/quorcolors/named_colors.hpp"
#include "quor/stringl/string_tools.hpp"

namespace quor {
namespace {

constexpr Char kBlank = u' ';
constexpr std::u16string_view kCrLf = u"\r\n";

int32_t ClampToInt32(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Blanks in front of the first other character.
size_t LeadingBlanks(const String& s) {
  const size_t first = s.find_first_not_of(kBlank);
  return first == String::npos ? s.size() : first;
}

// Leading blanks become "0"; a "-" behind them moves to the front ("  -3.5" -> "-003.5").
void PadWithZeros(String& s) {
  const size_t blanks = LeadingBlanks(s);
  std::fill_n(s.begin(), blanks, u'0');
  if (blanks > 0 && blanks < s.size() && s[blanks] == u'-') {
    s[blanks] = u'0';
    s[0] = u'-';
  }
}

// log10 |v| as ln |v| / ln 10 in extended precision, rounded to a double: exact for every power
// of ten a double holds (the extended quotient alone lands just below some of them).
double DecimalMagnitude(double v) {
  return double(std::log(std::fabs(static_cast<long double>(v))) / uc_ln10);
}

}  // namespace

// ---- Floating-point fields.

String strff(long double Value, int32_t Width, int32_t Decimals) {
  const int64_t m = std::llabs(int64_t(Width));
  String s;
  if (Decimals == -2) {
    s = ScientificForm(Value, ClampToInt32(m + 2));
    const size_t e = s.find(u'E');
    if (e != String::npos && s.size() == e + 6) {
      const bool fits = s[e + 2] == u'0' && s[e + 3] == u'0';
      s.erase(e + 2, 2);
      if (!fits) s.assign(s.size(), u'*');
    } else {
      // NaN or an infinity: the word right-aligned in the m characters the numbers take.
      s.erase(0, std::min<size_t>(2, LeadingBlanks(s)));
    }
  } else {
    s = FloatToStrF(Value, ClampToInt32(m), Decimals);
  }
  if (Width < 0) PadWithZeros(s);
  return s;
}

String strffForcePlus(long double Value, int32_t Width, int32_t Decimals) {
  String s = strff(Value, Width, Decimals);
  if (Value < 0 || std::isnan(Value)) return s;
  const size_t blanks = LeadingBlanks(s);
  if (blanks > 0 && blanks < s.size()) {
    s[blanks - 1] = u'+';
  } else if (s.size() > 1 && s[0] == u'0' && s[1] != u'.') {
    s[0] = u'+';  // a padding zero
  } else {
    s.insert(s.begin(), u'+');
  }
  return s;
}

String SigDigStr(double Value, int32_t Width, int32_t SigDigits) {
  if (Value == 0) return FixedForm(Value, Width, SigDigits > 0 ? SigDigits - 1 : 0);
  if (!std::isfinite(Value)) return FixedForm(Value, Width, 0);
  // Digits in front of the decimal point (0 or negative below 1).
  const int64_t e = int64_t(std::floor(DecimalMagnitude(Value))) + 1;
  const int64_t n = SigDigits, w = Width;
  if (n < e) {
    if (e <= w - 1) return FixedForm(Value, Width, 0);
  } else if (e >= n - w + 3) {
    return FixedForm(Value, Width, ClampToInt32(n - e));
  }
  return strff(Value, ClampToInt32(std::max(w, n + 6)), -2);
}

String SigDigStr(double Value, int32_t Width, int32_t SigDigits, bool trim) {
  String s = SigDigStr(Value, Width, SigDigits);
  return trim ? StripLTBlanks(s) : s;
}

namespace {

struct FixedRange {
  long double lower, upper;
};

// Per decimals count 0..8: one unit of the last decimal up to nine digits in all. Held and
// compared in extended precision, so a double just above a decimal bound is outside it.
constexpr std::array<FixedRange, 9> kFixedRanges = {{
    {1.0L, 999999999.0L},
    {0.1L, 9999999.9L},
    {0.01L, 999999.99L},
    {0.001L, 99999.999L},
    {0.0001L, 9999.9999L},
    {0.00001L, 999.99999L},
    {0.000001L, 99.999999L},
    {0.0000001L, 9.9999999L},
    {0.00000001L, 0.99999999L},
}};

}  // namespace

String FormatData(double Value, int32_t Width, int32_t Decimals) {
  if (Decimals >= 0 && Decimals < int32_t(kFixedRanges.size())) {
    const FixedRange& r = kFixedRanges[size_t(Decimals)];
    const long double a = std::fabs(static_cast<long double>(Value));
    if (Value == 0 || (a >= r.lower && a <= r.upper)) return FixedForm(Value, Width, Decimals);
  }
  return strff(Value, ClampToInt32(int64_t(Width) + 6), -2);
}

String AutoFormatData(double Value, int32_t SigDigits) {
  const int32_t n = std::clamp(SigDigits, 2, 16);
  String s;
  if (Value == 0) {
    s = strff(0, 1, n - 1);
  } else {
    const double e = DecimalMagnitude(Value);  // NaN for NaN: scientific below
    if (e > -1 && e < n - 1) {
      s = strff(Value, 1, n - int32_t(std::trunc(e)) - 1);
    } else {
      s = strff(Value, n + 6, -2);
    }
  }
  return StripLTBlanks(s);
}

String AutoFormatData(double Value, int32_t SigDigits, bool comma) {
  String s = AutoFormatData(Value, SigDigits);
  return comma ? ReplaceCharInString(s, u'.', u',') : s;
}

// ---- Integers, durations, Booleans.

String IntToStrGrouped(int64_t Value, Char Separator) {
  const String text = IntToStr(Value);
  const size_t sign = text[0] == u'-' ? 1 : 0;
  String out;
  out.reserve(text.size() + (text.size() - sign) / 3);
  out.append(text, 0, sign);
  for (size_t i = sign; i < text.size(); ++i) {
    if (i > sign && (text.size() - i) % 3 == 0) out.push_back(Separator);
    out.push_back(text[i]);
  }
  return out;
}

namespace {

// trunc(x) limited to 0..hi (NaN gives 0): rounding at the edges of huge durations cannot
// produce minutes of 60 or negative fields.
int32_t TruncClamped(long double x, int32_t hi) {
  if (!(x >= 0)) return 0;
  return x >= hi ? hi : int32_t(x);
}

// Two digits with a leading zero.
void AppendTwoDigits(String& out, int32_t v) {
  out.push_back(Char(u'0' + v / 10));
  out.push_back(Char(u'0' + v % 10));
}

// A whole number of hours: all digits, at least two, the missing one filled with `pad`.
void AppendHours(String& out, long double hours, Char pad) {
  const String digits = hours < 1e18L ? IntToStr(int64_t(hours)) : FixedForm(hours, 0, 0);
  if (digits.size() < 2) out.push_back(pad);
  out += digits;
}

}  // namespace

String TimeString(double Seconds, uint8_t Format) {
  if (Format > 5) return String();
  const long double total = Seconds > 0 ? Seconds : 0;  // negative and NaN count as 0
  const long double hours = std::floor(total / 3600);
  const long double rest = total - 3600 * hours;
  const int32_t m = TruncClamped(rest / 60, 59);
  const int32_t s = TruncClamped(rest - 60.0L * m, 59);
  String out;
  out.reserve(16);
  switch (Format) {
    case 0:
    case 1:
    case 4:
      AppendHours(out, hours, u'0');
      out.push_back(u':');
      AppendTwoDigits(out, m);
      if (Format == 4) break;
      out.push_back(u':');
      AppendTwoDigits(out, s);
      if (Format == 0) {
        const double whole = std::trunc(double(total));
        out.push_back(u'.');
        AppendTwoDigits(out, TruncClamped((double(total) - whole) * 100, 99));
      }
      break;
    case 2:
    case 3:
      AppendHours(out, hours, kBlank);
      out.push_back(u'h');
      AppendTwoDigits(out, m);
      if (Format == 3) {
        out.push_back(u'\'');
        AppendTwoDigits(out, s);
        out.push_back(u'"');
      }
      break;
    default: {  // 5: the hour of the day on a 12-hour clock
      if (!std::isfinite(hours)) {  // an infinite duration has no hour of the day
        AppendHours(out, hours, kBlank);
        out.push_back(u':');
        AppendTwoDigits(out, m);
        break;
      }
      const int32_t h24 = int32_t(std::fmod(hours, 24.0L));
      const int32_t h12 = h24 % 12 == 0 ? 12 : h24 % 12;
      if (h12 < 10) out.push_back(kBlank);
      out += IntToStr(h12);
      out.push_back(u':');
      AppendTwoDigits(out, m);
      out.push_back(h24 <= 11 ? u'a' : u'p');
      break;
    }
  }
  return out;
}

namespace {

struct BoolSpelling {
  std::u16string_view yes, no;
};

constexpr std::array<BoolSpelling, 8> kBoolSpellings = {{
    {u"TRUE", u"FALSE"},
    {u"T", u"F"},
    {u".T.", u".F."},
    {u"1", u"0"},
    {u"-1", u"0"},
    {u"FF", u"00"},
    {u"YES", u"NO"},
    {u"GOOD", u"BAD"},
}};

// Per style 0..2, the texts of tsFalse, tsTrue, tsUndefined.
constexpr std::array<std::array<std::u16string_view, 3>, 3> kTriStateTexts = {{
    {u"false", u"true", u""},
    {u"-1", u"1", u"0"},
    {u"no", u"yes", u"unknown"},
}};

}  // namespace

String BoolToStr(bool Flag, int32_t Style) {
  const BoolSpelling& b =
      kBoolSpellings[Style >= 0 && Style < int32_t(kBoolSpellings.size()) ? size_t(Style) : 0];
  return String(Flag ? b.yes : b.no);
}

String BinString(bool Flag, const String& IfTrue, const String& IfFalse) {
  return Flag ? IfTrue : IfFalse;
}

TTriState StrToTriState(const String& Text) {
  const String t = LowerCase(StripLTBlanks(Text));
  if (t == u"true" || t == u"1" || t == u"+1" || t == u"yes") return tsTrue;
  if (t == u"false" || t == u"-1" || t == u"no") return tsFalse;
  return tsUndefined;
}

String TriStateToStr(TTriState Value, int32_t Style) {
  if (Value > tsUndefined) return String();
  const size_t row = Style == 1 || Style == 2 ? size_t(Style) : 0;
  return String(kTriStateTexts[row][Value]);
}

// ---- Lists.

namespace {

template <typename T, typename TextFn>
String ParList(std::span<const T> values, bool trailing_comma, int32_t max_count, bool brackets,
               TextFn text) {
  size_t n = values.size();
  if (max_count > 0 && size_t(max_count) < n) n = size_t(max_count);
  String out;
  if (brackets) out.push_back(u'[');
  if (n == 0) out.push_back(u',');
  for (size_t i = 0; i < n; ++i) {
    out += text(values[i]);
    out.push_back(u',');
  }
  if (n < values.size()) out += u"...,";
  if (brackets) {
    out.back() = u']';
  } else {
    out.pop_back();
  }
  if (trailing_comma) out.push_back(u',');
  return out;
}

}  // namespace

String CreateParList(std::span<const int32_t> Values, bool TrailingComma, int32_t MaxCount,
                     bool Brackets) {
  return ParList(Values, TrailingComma, MaxCount, Brackets, [](int32_t v) { return IntToStr(v); });
}

String CreateParList(std::span<const bool> Values, bool TrailingComma, int32_t MaxCount,
                     bool Brackets) {
  return ParList(Values, TrailingComma, MaxCount, Brackets, [](bool v) { return BoolToStr(v, 0); });
}

String CreateParList(std::span<const TColor> Values, bool TrailingComma, int32_t MaxCount,
                     bool Brackets, bool ColorNames) {
  return ParList(Values, TrailingComma, MaxCount, Brackets, [ColorNames](TColor c) {
    return ColorNames ? ObtainColorName(c) : ColorToHexStr(c);
  });
}

String CreateParList(std::span<const double> Values, bool TrailingComma, int32_t MaxCount,
                     int32_t SigDigits, bool Brackets) {
  return ParList(Values, TrailingComma, MaxCount, Brackets,
                 [SigDigits](double v) { return AutoFormatData(v, SigDigits); });
}

// ---- Variants.

namespace {

String ScalarText(const Variant& v) {
  const TVarType code = v.VarType() & varTypeMask;
  if (v.IsArray()) {
    // An array met where a scalar was expected (deeper than three levels, or beside scalars).
    return code == varVariant ? String(u"array of variant") : u"array of " + LowerCase(VarTypeName(code));
  }
  switch (code) {
    case varNull:
      return u"NULL";
    case varShortInt:
    case varSmallint:
    case varInteger:
    case varInt64:
    case varByte:
    case varWord:
    case varLongWord:
    case varUInt64:
    case varString:
    case varUString:
      return v.AsString();
    case varSingle:
    case varDouble:
      return strff(v.AsDouble(), 12, -2);
    case varBoolean:
      return v.AsBoolean() ? u"TRUE" : u"FALSE";
    case varVariant:
      return u"variant";
    default:
      return u"(unknown type: " + IntToStr(code) + u")";
  }
}

// One level of the display: the bounds of a dimension of the outer array or of a nested array.
struct Level {
  int32_t lo, hi;
  int64_t Count() const { return int64_t(hi) - lo + 1; }
};

// The shape of an array as the display walks it: its levels, and how many of them each nesting
// step (the outer array, then the array at the low bounds of the previous one) takes.
struct Shape {
  std::vector<Level> levels;
  std::vector<int32_t> dims_per_step;
};

// The first three levels (more when the outer array itself has more dimensions); only the
// elements at the low bounds decide whether a nested array adds levels.
Shape FindShape(const Variant& v) {
  Shape shape;
  Variant cur = v;  // arrays are shared, so the copies are cheap
  while (cur.IsArray() && shape.levels.size() < 3) {
    const int32_t dims = VarArrayDimCount(cur);
    std::vector<int32_t> low(size_t(dims), 0);
    bool empty = false;
    for (int32_t d = 1; d <= dims; ++d) {
      const Level l{VarArrayLowBound(cur, d), VarArrayHighBound(cur, d)};
      shape.levels.push_back(l);
      low[size_t(d - 1)] = l.lo;
      empty = empty || l.Count() <= 0;
    }
    shape.dims_per_step.push_back(dims);
    if (empty || shape.levels.size() >= 3) break;
    cur = cur.GetElement(std::span<const int32_t>(low));
  }
  return shape;
}

// The element at `indices` (one per level), or nothing where the array is ragged: a nested
// element that is no array, has other dimensions or other bounds.
std::optional<Variant> ElementAt(const Variant& v, const Shape& shape,
                                 std::span<const int32_t> indices) {
  Variant cur = v;
  size_t pos = 0;
  for (const int32_t dims : shape.dims_per_step) {
    if (!cur.IsArray() || VarArrayDimCount(cur) != dims) return std::nullopt;
    const std::span<const int32_t> idx = indices.subspan(pos, size_t(dims));
    for (int32_t d = 1; d <= dims; ++d) {
      const int32_t i = idx[size_t(d - 1)];
      if (i < VarArrayLowBound(cur, d) || i > VarArrayHighBound(cur, d)) return std::nullopt;
    }
    cur = cur.GetElement(idx);
    pos += size_t(dims);
  }
  return cur;
}

// At most this many indices are shown per level.
constexpr std::array<int64_t, 3> kShownPerLevel = {12, 10, 3};

class ArrayWriter {
 public:
  ArrayWriter(const Variant& v, Shape shape) : v_(v), shape_(std::move(shape)) {
    indices_.reserve(shape_.levels.size());
    for (const Level& l : shape_.levels) indices_.push_back(l.lo);
  }

  String Write() {
    out_ = u"Array";
    for (const Level& l : shape_.levels) {
      out_ += u"[" + IntToStr(l.lo) + u"," + IntToStr(l.hi) + u"]";
    }
    out_ += u":";
    out_ += kCrLf;
    const size_t depth = std::min<size_t>(shape_.levels.size(), 3);
    if (depth == 1) {
      WriteRow(true);
    } else if (depth == 2) {
      WriteLines(u" ......");
    } else {
      for (int64_t k = 0; k < Shown(2); ++k) {
        indices_[2] = int32_t(shape_.levels[2].lo + k);
        out_ += u"layer " + IntToStr(indices_[2]) + u":";
        out_ += kCrLf;
        WriteLines(u" ......\r\n");
      }
      if (More(2)) out_ += u" ... more layers";
    }
    return std::move(out_);
  }

 private:
  int64_t Shown(size_t level) const {
    return std::min(shape_.levels[level].Count(), kShownPerLevel[level]);
  }
  bool More(size_t level) const { return shape_.levels[level].Count() > kShownPerLevel[level]; }

  // The shown first-level elements at the current deeper indices, comma-separated. On a
  // one-level display the arrays of variants among them are left out.
  void WriteRow(bool skip_variant_arrays) {
    const size_t start = out_.size();
    for (int64_t i = 0; i < Shown(0); ++i) {
      indices_[0] = int32_t(shape_.levels[0].lo + i);
      const std::optional<Variant> e = ElementAt(v_, shape_, indices_);
      if (e && skip_variant_arrays && (e->VarType() & varTypeMask) == varVariant) continue;
      if (e) out_ += ScalarText(*e);
      out_.push_back(u',');
    }
    if (out_.size() > start) out_.pop_back();
    if (More(0)) out_ += u"...";
  }

  // One row per shown second-level index, then `more` when there are further ones.
  void WriteLines(std::u16string_view more) {
    for (int64_t j = 0; j < Shown(1); ++j) {
      indices_[1] = int32_t(shape_.levels[1].lo + j);
      WriteRow(false);
      out_ += kCrLf;
    }
    if (More(1)) out_ += more;
  }

  const Variant& v_;
  Shape shape_;
  std::vector<int32_t> indices_;
  String out_;
};

}  // namespace

String ConvertVariant(const Variant& V) {
  if (!V.IsArray()) return ScalarText(V);
  if (VarArrayHighBound(V, 1) < VarArrayLowBound(V, 1)) return u"undefined array";
  return ArrayWriter(V, FindShape(V)).Write();
}

// ---- Padding texts.

String SortableNumericString(const String& Text, Char c, int32_t Column) {
  String s = StripLTBlanks(Text);
  const size_t found = s.find(c);
  const int64_t p = found == String::npos ? 0 : int64_t(found) + 1;
  if (p < Column) s.insert(0, size_t(Column - p), kBlank);
  return s;
}

String MultiChar(Char c, int32_t Count) { return String(size_t(std::clamp(Count, 1, 255)), c); }

namespace {

// `text` cut to `width`, or padded with `before` blanks in front and the rest behind.
String Justify(const String& text, uint8_t width, size_t before) {
  if (text.size() >= width) return text.substr(0, width);
  String out;
  out.reserve(width);
  out.append(before, kBlank);
  out += text;
  out.append(width - out.size(), kBlank);
  return out;
}

}  // namespace

String LeftString(const String& Text, uint8_t Width) { return Justify(Text, Width, 0); }

String RightString(const String& Text, uint8_t Width) {
  return Justify(Text, Width, Text.size() < Width ? Width - Text.size() : 0);
}

String CenterString(const String& Text, uint8_t Width) {
  return Justify(Text, Width, Text.size() < Width ? (Width - Text.size()) / 2 : 0);
}

}  // namespace quor
