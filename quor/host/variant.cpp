/*
 * Implements Variant's conversions, comparison and variant arrays. Scalar conversions first reduce
 * a value to a Num (signed, unsigned, double or currency) with ToNum, which parses text with the
 * host number grammar. NumToInt, NumToUInt64, NumToCurrency or NumToDouble then narrows that Num
 * to the target, using the ranges in kTypes. Every failed conversion goes through CastError, which
 * names both type codes. An array keeps its VarArrayData behind a shared_ptr: copies share it,
 * reads go through VariantAccess::Array, and writes go through MutableArray, which copies the data
 * when it is shared. VarAsType is the single scalar converter, and PutElement and VarArrayCreate
 * use it to keep each element of a typed array in the element type.
 */
#include "quor/host/variant.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quor/host/exceptions.hpp"
#include "quor/host/numbers.hpp"

namespace quor {
namespace internal {

// Array storage: bounds per dimension and the elements, last dimension varying fastest.
// Elements of a typed array always hold the element type.
struct VarArrayData {
  // One dimension. The high bound is derived as lo + count - 1. count is 64-bit so that the full
  // int32 range, 2^32 indices, still fits.
  struct Bound {
    int32_t lo;
    int64_t count;  // hi - lo + 1, at least 0
  };
  // VarArrayOf leaves varVariant here. Any other type makes PutElement convert each stored value
  // to it.
  TVarType elem_type = varVariant;
  std::vector<Bound> bounds;
  std::vector<Variant> elems;
};

// Gives the code in this file the (type, payload) constructor and the payload of a Variant.
struct VariantAccess {
  static Variant Make(TVarType type, Variant::Payload data) { return Variant(type, std::move(data)); }
  static const Variant::Payload& Data(const Variant& v) { return v.data_; }

  static const VarArrayData& Array(const Variant& v) {
    // Non-arrays raise here. The std::get that follows assumes an array variant always holds a
    // shared_ptr payload.
    if (!v.IsArray()) throw EVariantError(u"Variant is not an array");
    return *std::get<std::shared_ptr<VarArrayData>>(v.data_);
  }
  // The array of `v` for writing: unshared first, so that no copy of `v` sees the change.
  static VarArrayData& MutableArray(Variant& v) {
    // Called only for its check, so that a non-array raises before std::get.
    Array(v);
    auto& p = std::get<std::shared_ptr<VarArrayData>>(v.data_);
    // Copy on write. After b = a, the data has two users, so b.PutElement gives b its own copy and
    // a keeps its elements.
    if (p.use_count() > 1) p = std::make_shared<VarArrayData>(*p);
    return *p;
  }
};

}  // namespace internal

namespace {

using internal::VarArrayData;
using internal::VariantAccess;

// What a type code holds, for conversions and comparison.
enum class Kind : uint8_t { kEmpty, kNull, kSigned, kUnsigned, kFloat, kCurrency, kBoolean, kText, kOther };

// One row per scalar type code. lo and hi matter only for the kSigned and kUnsigned kinds.
struct TypeRow {
  TVarType code;
  const char16_t* name;
  Kind kind;
  int64_t lo, hi;  // range of the integer types
};

constexpr int64_t kI64Min = std::numeric_limits<int64_t>::min();
constexpr int64_t kI64Max = std::numeric_limits<int64_t>::max();

// FindType scans this table in order. varUInt64 stops at INT64_MAX because the ranges are int64;
// VarAsType converts to varUInt64 with NumToUInt64 instead.
constexpr TypeRow kTypes[] = {
    {varEmpty, u"Empty", Kind::kEmpty, 0, 0},
    {varNull, u"Null", Kind::kNull, 0, 0},
    {varSmallint, u"Smallint", Kind::kSigned, INT16_MIN, INT16_MAX},
    {varInteger, u"Integer", Kind::kSigned, INT32_MIN, INT32_MAX},
    {varSingle, u"Single", Kind::kFloat, 0, 0},
    {varDouble, u"Double", Kind::kFloat, 0, 0},
    {varCurrency, u"Currency", Kind::kCurrency, 0, 0},
    {varDate, u"Date", Kind::kFloat, 0, 0},
    {varOleStr, u"OleStr", Kind::kText, 0, 0},
    {varBoolean, u"Boolean", Kind::kBoolean, 0, 0},
    {varVariant, u"Variant", Kind::kOther, 0, 0},
    {varShortInt, u"ShortInt", Kind::kSigned, INT8_MIN, INT8_MAX},
    {varByte, u"Byte", Kind::kUnsigned, 0, UINT8_MAX},
    {varWord, u"Word", Kind::kUnsigned, 0, UINT16_MAX},
    {varLongWord, u"LongWord", Kind::kUnsigned, 0, UINT32_MAX},
    {varInt64, u"Int64", Kind::kSigned, kI64Min, kI64Max},
    {varUInt64, u"UInt64", Kind::kUnsigned, 0, kI64Max},  // upper half handled apart
    {varString, u"AnsiString", Kind::kText, 0, 0},
    {varUString, u"String", Kind::kText, 0, 0},
};

// Returns nullptr for any code not listed, including codes that carry the varArray bit.
const TypeRow* FindType(TVarType code) {
  for (const TypeRow& row : kTypes) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

Kind KindOf(TVarType code) {
  // Array codes count as kOther, so every scalar conversion rejects them.
  if ((code & varArray) != 0) return Kind::kOther;
  const TypeRow* row = FindType(code);
  return row == nullptr ? Kind::kOther : row->kind;
}

void AppendAscii(String& out, std::string_view s) { out.append(s.begin(), s.end()); }

template <typename Int>
void AppendDecimal(String& out, Int v) {
  // 24 bytes hold any 64-bit integer in decimal: at most 20 digits plus a sign.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  AppendAscii(out, std::string_view(buf, size_t(r.ptr - buf)));
}

// The message reads, for example, "Could not convert variant of type (Null) into type (Integer)",
// with ": value out of range" appended when a reason is given.
[[noreturn]] void CastError(TVarType from, TVarType to, const char16_t* reason = nullptr) {
  String msg = u"Could not convert variant of type (" + VarTypeName(from) + u") into type (" +
               VarTypeName(to) + u")";
  if (reason != nullptr) msg += String(u": ") + reason;
  throw EVariantError(std::move(msg));
}

// ---- Numbers --------------------------------------------------------------------------------

// A numeric value in the form its type holds it.
struct Num {
  // Only the field that matches the tag is meaningful. kCurr keeps units of 1/10000 in i, so 1.5
  // is stored as 15000.
  enum Tag : uint8_t { kInt, kUInt, kFloat, kCurr } tag = kInt;
  int64_t i = 0;  // kInt; kCurr in units of 1/10000
  uint64_t u = 0;
  double d = 0;
};

Num IntNum(int64_t v) { return Num{Num::kInt, v, 0, 0}; }
Num UIntNum(uint64_t v) { return Num{Num::kUInt, 0, v, 0}; }
Num FloatNum(double v) { return Num{Num::kFloat, 0, 0, v}; }

// Nearest integer, halves to the even neighbour, whatever the FPU rounding mode.
double RoundHalfEven(double x) {
  double r = std::floor(x);
  // Examples: 2.5 gives r 2, f 0.5, and r is even, so the result is 2. 3.5 gives 4. For -2.5, r is
  // -3, fmod(-3, 2) is -1, so the result is -2.
  double f = x - r;  // exact
  if (f > 0.5 || (f == 0.5 && std::fmod(r, 2.0) != 0)) r += 1;
  return r;
}

// Currency units to whole units, halves to even, exactly.
int64_t RoundCurrency(int64_t scaled) {
  // C++ division truncates toward zero, so rem carries the sign of scaled. Examples: 35000 gives q
  // 3 and rem 5000, q is odd, so the result is 4. -35000 gives q -3 and rem -5000, q is odd, so
  // the result is -4. 25000 stays 2.
  int64_t q = scaled / 10000, rem = scaled % 10000;
  if (rem > 5000 || (rem == 5000 && (q & 1) != 0)) ++q;
  if (rem < -5000 || (rem == -5000 && (q & 1) != 0)) --q;
  return q;
}

// Floats and currency are first rounded half to even. The function returns false for non-finite
// values and for results outside [lo, hi], and leaves out unchanged in that case.
bool NumToInt(const Num& n, int64_t lo, int64_t hi, int64_t& out) {
  int64_t v = 0;
  switch (n.tag) {
    case Num::kInt: v = n.i; break;
    case Num::kUInt:
      if (n.u > uint64_t(kI64Max)) return false;
      v = int64_t(n.u);
      break;
    case Num::kFloat: {
      if (!std::isfinite(n.d)) return false;
      double r = RoundHalfEven(n.d);
      // Only doubles in [-2^63, 2^63) convert to int64 without undefined behaviour. 2^63 itself is
      // rejected.
      if (r < -0x1p63 || r >= 0x1p63) return false;
      v = int64_t(r);
      break;
    }
    case Num::kCurr: v = RoundCurrency(n.i); break;
  }
  if (v < lo || v > hi) return false;
  out = v;
  return true;
}

// Covers the upper half of UInt64, which kInt cannot hold. A double is accepted in [0, 2^64). kInt
// and kCurr go through NumToInt with lo 0, so negatives fail.
bool NumToUInt64(const Num& n, uint64_t& out) {
  if (n.tag == Num::kUInt) {
    out = n.u;
    return true;
  }
  if (n.tag == Num::kFloat) {
    if (!std::isfinite(n.d)) return false;
    double r = RoundHalfEven(n.d);
    if (r < 0 || r >= 0x1p64) return false;
    out = uint64_t(r);
    return true;
  }
  int64_t v = 0;
  if (!NumToInt(n, 0, kI64Max, v)) return false;
  out = uint64_t(v);
  return true;
}

double NumToDouble(const Num& n) {
  switch (n.tag) {
    case Num::kInt: return double(n.i);
    case Num::kUInt: return double(n.u);
    case Num::kFloat: return n.d;
    // Example: 15000 units gives 1.5.
    case Num::kCurr: return double(n.i) / 10000.0;
  }
  return 0;
}

bool NumToCurrency(const Num& n, int64_t& out) {
  // The largest whole amount whose ×10000 still fits int64. Integers are checked against it before
  // the multiplication, so the product cannot overflow.
  constexpr int64_t kMaxUnits = kI64Max / 10000;
  switch (n.tag) {
    case Num::kInt:
      if (n.i < -kMaxUnits || n.i > kMaxUnits) return false;
      out = n.i * 10000;
      return true;
    case Num::kUInt:
      if (n.u > uint64_t(kMaxUnits)) return false;
      out = int64_t(n.u) * 10000;
      return true;
    case Num::kFloat: {
      if (!std::isfinite(n.d)) return false;
      // The double is scaled to units and then rounded half to even. For example, 1.23456 scales
      // to about 12345.6 and becomes 12346.
      double r = RoundHalfEven(n.d * 10000.0);
      if (r < -0x1p63 || r >= 0x1p63) return false;
      out = int64_t(r);
      return true;
    }
    case Num::kCurr: out = n.i; return true;
  }
  return false;
}

// Gives the truth value used by ToBool. -0.0 counts as zero, while NaN compares unequal to 0 and
// so counts as true.
bool NumIsNonZero(const Num& n) {
  switch (n.tag) {
    case Num::kInt:
    case Num::kCurr: return n.i != 0;
    case Num::kUInt: return n.u != 0;
    case Num::kFloat: return n.d != 0;
  }
  return false;
}

// ---- Text ------------------------------------------------------------------------------------

// The blanks around a Boolean's word: the character 32, as around numbers.
template <typename C>
std::basic_string_view<C> TrimBlanks(std::basic_string_view<C> s) {
  while (!s.empty() && s.front() == C(' ')) s.remove_prefix(1);
  while (!s.empty() && s.back() == C(' ')) s.remove_suffix(1);
  return s;
}

// kOutOfRange is kept apart so that ToNum can add "value out of range" to the message.
enum class ParseResult : uint8_t { kOk, kNotANumber, kOutOfRange };

// Reads a decimal integer or float by the host's number grammar. Integers that fit 64 bits
// stay exact; everything else becomes a double.
ParseResult ParseNumber(std::u16string_view text, Num& out) {
  // The scan gives the sign, the magnitude with a fits flag, and a double value. The code below
  // picks the exact form when the magnitude fits.
  internal::NumberText n;
  switch (internal::ScanNumberText(text, n)) {
    case internal::NumberScan::kNotANumber: return ParseResult::kNotANumber;
    case internal::NumberScan::kOutOfRange: return ParseResult::kOutOfRange;
    case internal::NumberScan::kOk: break;
  }
  // Non-negative values up to INT64_MAX become kInt, and larger ones kUInt. For example,
  // "18446744073709551615" becomes kUInt.
  if (n.fits && !n.negative) {
    out = n.magnitude <= uint64_t(kI64Max) ? IntNum(int64_t(n.magnitude)) : UIntNum(n.magnitude);
  } else if (n.fits && n.magnitude <= uint64_t(kI64Max) + 1) {
    // The negation is done in unsigned arithmetic, so a magnitude of 2^63 wraps to INT64_MIN
    // exactly instead of overflowing.
    out = IntNum(int64_t(0 - n.magnitude));
  } else {
    // In every other case the scanned double is used.
    out = FloatNum(n.value);
  }
  return ParseResult::kOk;
}

// Ansi text is widened to UTF-16 first, so both text types parse by one grammar.
ParseResult ParseNumber(std::string_view ansi, Num& out) { return ParseNumber(AnsiToString(ansi), out); }

// Calls `f` with the text of a text variant as a string view of its own character type.
template <typename F>
decltype(auto) WithText(const Variant& v, F&& f) {
  const auto& data = VariantAccess::Data(v);
  // AnsiString variants get a std::string_view and the rest a std::u16string_view. Callers pass
  // generic lambdas that compile for both.
  if (const auto* s = std::get_if<AnsiString>(&data)) return f(std::string_view(*s));
  return f(std::u16string_view(std::get<String>(data)));
}

// The numeric value of a scalar variant; raises for `target` when it has none.
Num ToNum(const Variant& v, TVarType target) {
  const auto& data = VariantAccess::Data(v);
  switch (KindOf(v.VarType())) {
    // Empty converts as 0. Null and arrays fall through to the error below.
    case Kind::kEmpty: return IntNum(0);
    case Kind::kSigned:
    // Booleans are stored as int64, so they convert through that stored integer.
    case Kind::kBoolean: return IntNum(std::get<int64_t>(data));
    case Kind::kUnsigned: return UIntNum(std::get<uint64_t>(data));
    case Kind::kFloat: return FloatNum(std::get<double>(data));
    case Kind::kCurrency: return Num{Num::kCurr, std::get<int64_t>(data), 0, 0};
    case Kind::kText: {
      Num n;
      ParseResult r = WithText(v, [&n](auto s) { return ParseNumber(s, n); });
      // An out-of-range number and text that is not a number produce different messages.
      if (r == ParseResult::kOutOfRange) CastError(v.VarType(), target, u"value out of range");
      if (r != ParseResult::kOk) CastError(v.VarType(), target);
      return n;
    }
    case Kind::kNull:
    case Kind::kOther: break;
  }
  // Reached for Null, for arrays and for codes missing from kTypes.
  CastError(v.VarType(), target);
}

// `v` as an integer of type `target` (any integer type but varUInt64).
int64_t ToInt(const Variant& v, TVarType target) {
  // row is dereferenced without a check, so callers pass only integer codes listed in kTypes.
  const TypeRow* row = FindType(target);
  int64_t out = 0;
  // Examples: Double 2.5 to Integer rounds to 2. Text "40000" to Smallint raises "value out of
  // range".
  if (!NumToInt(ToNum(v, target), row->lo, row->hi, out)) {
    CastError(v.VarType(), target, u"value out of range");
  }
  return out;
}

bool ToBool(const Variant& v) {
  // Text first tries the words true and false, ignoring case and surrounding blanks, and only then
  // a number. " TRUE " gives true, "1" parses to true, and "abc" raises a cast to Boolean.
  if (KindOf(v.VarType()) == Kind::kText) {
    int word = WithText(v, [](auto s) {
      s = TrimBlanks(s);
      auto is = [&s](std::string_view w) {
        if (s.size() != w.size()) return false;
        for (size_t i = 0; i < w.size(); ++i) {
          // Only s is lowered. The words compared against are lower-case literals.
          if (LowCase(Char(s[i])) != Char(w[i])) return false;
        }
        return true;
      };
      return is("true") ? 1 : is("false") ? 0 : -1;
    });
    if (word >= 0) return word == 1;
  }
  return NumIsNonZero(ToNum(v, varBoolean));
}

// Doubles and dates by the default float text; singles by the same text of their shortest
// decimal form, so that 0.1f shows as "0.1" and not as the digits of its double widening.
String FloatText(double v, bool single) {
  if (single && std::isfinite(v)) {
    char buf[32];
    // to_chars on the float writes its shortest decimal form, and from_chars reads that text back
    // as a double. 0.1f thus becomes the double 0.1 instead of 0.100000001490116….
    auto r = std::to_chars(buf, buf + sizeof buf, float(v));
    std::from_chars(buf, r.ptr, v);
  }
  return FloatToStr(v);
}

// Currency units as a decimal with up to four fraction digits, trailing zeros dropped.
String CurrencyText(int64_t scaled) {
  String out;
  // The negation is done unsigned, so INT64_MIN has a magnitude without signed overflow.
  const uint64_t mag = scaled < 0 ? 0 - uint64_t(scaled) : uint64_t(scaled);
  if (scaled < 0) out += u'-';
  AppendDecimal(out, mag / 10000);
  uint32_t frac = uint32_t(mag % 10000);
  if (frac != 0) {
    out += DecimalSeparator;
    // div starts at the tenths place. The loop stops once frac is 0, so leading fraction zeros
    // stay and trailing ones go. For example, 12050 gives 1, then 2, 0, 5, which is "1.205".
    for (uint32_t div = 1000; frac != 0; div /= 10) {
      out += Char(u'0' + frac / div);
      frac %= div;
    }
  }
  return out;
}

// The text of a scalar variant; raises for `target` when it has none (Null, arrays).
String ToText(const Variant& v, TVarType target) {
  const auto& data = VariantAccess::Data(v);
  String out;
  switch (KindOf(v.VarType())) {
    case Kind::kEmpty: return out;
    case Kind::kSigned: AppendDecimal(out, std::get<int64_t>(data)); return out;
    case Kind::kUnsigned: AppendDecimal(out, std::get<uint64_t>(data)); return out;
    // Singles are flagged so that FloatText prints their shortest form.
    case Kind::kFloat: return FloatText(std::get<double>(data), v.VarType() == varSingle);
    case Kind::kCurrency: return CurrencyText(std::get<int64_t>(data));
    // Any non-zero stored value gives "True".
    case Kind::kBoolean: return std::get<int64_t>(data) != 0 ? u"True" : u"False";
    case Kind::kText:
      if (const auto* s = std::get_if<AnsiString>(&data)) return AnsiToString(*s);
      return std::get<String>(data);
    case Kind::kNull:
    case Kind::kOther: break;
  }
  CastError(v.VarType(), target);
}

// ---- Arrays ----------------------------------------------------------------------------------

// Position of the element at `indices`; raises for a wrong index count or an index out of bounds.
size_t ElementOffset(const VarArrayData& a, std::span<const int32_t> indices) {
  // The offset is row-major. For counts 2 and 3 with lows 1 and 0, indices (2, 1) give k values 1
  // and 1, so the offset is 1*3 + 1 = 4.
  if (indices.size() != a.bounds.size()) {
    String msg = u"Variant array has ";
    AppendDecimal(msg, a.bounds.size());
    msg += u" dimension(s), but ";
    AppendDecimal(msg, indices.size());
    msg += u" index(es) were given";
    throw EVariantError(std::move(msg));
  }
  size_t offset = 0;
  for (size_t d = 0; d < indices.size(); ++d) {
    // Done in int64, so an index of INT32_MAX against a low bound of INT32_MIN cannot overflow.
    const int64_t k = int64_t(indices[d]) - a.bounds[d].lo;
    if (k < 0 || k >= a.bounds[d].count) throw EVariantError(u"Variant array index out of bounds");
    offset = offset * size_t(a.bounds[d].count) + size_t(k);
  }
  return offset;
}

// Dimensions are numbered from 1. Dim 0 or a dim beyond the count raises.
const VarArrayData::Bound& DimBound(const Variant& v, int32_t dim) {
  const VarArrayData& a = VariantAccess::Array(v);
  if (dim < 1 || size_t(dim) > a.bounds.size()) {
    throw EVariantError(u"Variant array dimension out of range");
  }
  return a.bounds[size_t(dim - 1)];
}

// Allows varVariant or any scalar type with a value. Empty, Null, array codes and unknown codes
// are refused.
bool CanBeElementType(TVarType t) {
  const Kind k = KindOf(t);
  return t == varVariant || (k != Kind::kEmpty && k != Kind::kNull && k != Kind::kOther);
}

bool SameNumber(const Variant& a, const Variant& b) {
  const Num x = ToNum(a, varDouble), y = ToNum(b, varDouble);
  // When either side is a float, both compare as doubles, so integers past 2^53 can compare equal
  // after rounding.
  if (x.tag == Num::kFloat || y.tag == Num::kFloat) return NumToDouble(x) == NumToDouble(y);
  auto same_int = [](const Num& p, const Num& q) {  // neither is currency
    if (p.tag == q.tag) return p.tag == Num::kInt ? p.i == q.i : p.u == q.u;
    const Num& s = p.tag == Num::kInt ? p : q;
    const Num& u = p.tag == Num::kInt ? q : p;
    // A signed value equals an unsigned one only when it is non-negative and has the same
    // magnitude.
    return s.i >= 0 && uint64_t(s.i) == u.u;
  };
  if (x.tag == Num::kCurr && y.tag == Num::kCurr) return x.i == y.i;
  if (x.tag == Num::kCurr || y.tag == Num::kCurr) {
    const Num& c = x.tag == Num::kCurr ? x : y;
    const Num& other = x.tag == Num::kCurr ? y : x;
    // Currency equals an integer only when it has no fraction. 20000 equals Integer 2, while 25000
    // equals nothing integral.
    return c.i % 10000 == 0 && same_int(IntNum(c.i / 10000), other);
  }
  return same_int(x, y);
}

bool IsNumberKind(Kind k) {
  return k == Kind::kSigned || k == Kind::kUnsigned || k == Kind::kFloat || k == Kind::kCurrency;
}

}  // namespace

// ---- Variant ---------------------------------------------------------------------------------

Variant::Variant(const Char* Value) : type_(varUString), data_(String(Value == nullptr ? u"" : Value)) {}

Variant::Variant(const char* Value)
    : type_(varString), data_(AnsiString(Value == nullptr ? "" : Value)) {}

// The moved-from variant is left Empty.
Variant::Variant(Variant&& Other) noexcept : type_(Other.type_), data_(std::move(Other.data_)) {
  Other.type_ = varEmpty;
  Other.data_.emplace<std::monostate>();
}

// Both assignments take the new value out of `Other` before the old value goes, because
// `Other` may be an element of the array this variant is about to release.
Variant& Variant::operator=(const Variant& Other) {
  // Builds a full copy first and then move-assigns it, so the copy exists before the old payload
  // is released.
  if (this != &Other) *this = Variant(Other);
  return *this;
}

Variant& Variant::operator=(Variant&& Other) noexcept {
  if (this != &Other) {
    const TVarType type = Other.type_;
    Payload data(std::move(Other.data_));
    Other.type_ = varEmpty;
    Other.data_.emplace<std::monostate>();
    type_ = type;
    data_ = std::move(data);
  }
  return *this;
}

Variant Variant::Null() { return Variant(varNull, std::monostate{}); }
// Scaled is in units of 1/10000, so Currency(15000) is 1.5.
Variant Variant::Currency(int64_t Scaled) { return Variant(varCurrency, Scaled); }
Variant Variant::Date(double Value) { return Variant(varDate, Value); }
Variant Variant::OleStr(String Value) { return Variant(varOleStr, std::move(Value)); }

// ToInt has already checked the value against the Integer range, so this narrowing is exact.
int32_t Variant::AsInteger() const { return int32_t(ToInt(*this, varInteger)); }
int64_t Variant::AsInt64() const { return ToInt(*this, varInt64); }
double Variant::AsDouble() const { return NumToDouble(ToNum(*this, varDouble)); }
bool Variant::AsBoolean() const { return ToBool(*this); }
String Variant::AsString() const { return ToText(*this, varUString); }

int64_t Variant::AsCurrency() const {
  int64_t out = 0;
  // Returns units of 1/10000. For example, Double 1.5 gives 15000.
  if (!NumToCurrency(ToNum(*this, varCurrency), out)) CastError(type_, varCurrency, u"value out of range");
  return out;
}

Variant Variant::GetElement(std::initializer_list<int32_t> Indices) const {
  return GetElement(std::span<const int32_t>(Indices.begin(), Indices.size()));
}

Variant Variant::GetElement(std::span<const int32_t> Indices) const {
  const VarArrayData& a = VariantAccess::Array(*this);
  // Returns a copy of the element.
  return a.elems[ElementOffset(a, Indices)];
}

void Variant::PutElement(std::initializer_list<int32_t> Indices, Variant Value) {
  PutElement(std::span<const int32_t>(Indices.begin(), Indices.size()), std::move(Value));
}

void Variant::PutElement(std::span<const int32_t> Indices, Variant Value) {
  // Check and convert before unsharing, so a failed put leaves everything as it was. `Value`
  // is a copy: when it is this very array, unsharing below keeps the array from holding itself.
  const VarArrayData& shared = VariantAccess::Array(*this);
  const size_t offset = ElementOffset(shared, Indices);
  // Example: in an Integer array, Value "42" is stored as Integer 42, while "x" raises before
  // anything changes.
  if (shared.elem_type != varVariant) Value = VarAsType(Value, shared.elem_type);
  VariantAccess::MutableArray(*this).elems[offset] = std::move(Value);
}

const Variant& Variant::operator[](int32_t Index) const {
  const VarArrayData& a = VariantAccess::Array(*this);
  // Returns a reference into the array storage without copying. The index is checked like
  // GetElement's.
  if (a.bounds.size() != 1) throw EVariantError(u"Variant array is not one-dimensional");
  return a.elems[ElementOffset(a, std::span<const int32_t>(&Index, 1))];
}

bool operator==(const Variant& A, const Variant& B) {
  // Arrays equal only arrays, with equal bounds and pairwise-equal elements. Element types are not
  // compared, so an Integer array can equal a Variant array that holds the same numbers.
  if (A.IsArray() || B.IsArray()) {
    if (!A.IsArray() || !B.IsArray()) return false;
    const VarArrayData& x = VariantAccess::Array(A);
    const VarArrayData& y = VariantAccess::Array(B);
    // Two variants that share one storage are equal without walking the elements.
    if (&x == &y) return true;
    if (x.bounds.size() != y.bounds.size()) return false;
    for (size_t d = 0; d < x.bounds.size(); ++d) {
      if (x.bounds[d].lo != y.bounds[d].lo || x.bounds[d].count != y.bounds[d].count) return false;
    }
    return x.elems == y.elems;
  }
  const Kind ka = KindOf(A.type_), kb = KindOf(B.type_);
  // Numbers compare by value across types: Integer 2, Double 2.0 and Currency 20000 are all equal.
  if (IsNumberKind(ka) && IsNumberKind(kb)) return SameNumber(A, B);
  // Text "2" and Integer 2 are unequal, and so are Boolean and Integer.
  if (ka != kb) return false;
  switch (ka) {
    case Kind::kEmpty:
    case Kind::kNull: return true;
    case Kind::kBoolean: return A.data_ == B.data_;
    case Kind::kText:
      // Values of the same text type compare directly. An AnsiString and a String compare after
      // widening.
      if (A.data_.index() == B.data_.index()) return A.data_ == B.data_;
      return ToText(A, varUString) == ToText(B, varUString);
    // Values of kind kOther never compare equal.
    default: return false;
  }
}

// ---- Free functions --------------------------------------------------------------------------

String VarTypeName(TVarType Code) {
  String out;
  // An array code gives, for example, "Array Integer". A code absent from kTypes is printed as
  // "Unknown (<number>)".
  if ((Code & varArray) != 0) out = u"Array ";
  const TypeRow* row = FindType(Code & varTypeMask);
  if (row != nullptr) {
    out += row->name;
  } else {
    out += u"Unknown (";
    AppendDecimal(out, Code & varTypeMask);
    out += u')';
  }
  return out;
}

// Null gives "" instead of raising as AsString does.
String VarToStr(const Variant& V) { return V.IsNull() ? String() : V.AsString(); }

Variant VarAsType(const Variant& V, TVarType Code) {
  // Returns a copy unchanged when the type already matches or the target is varVariant. This is
  // the only way an array passes.
  if (V.VarType() == Code || Code == varVariant) return V;
  if (V.IsArray()) CastError(V.VarType(), Code);
  const TypeRow* row = FindType(Code);
  if (row == nullptr) throw EVariantError(u"Invalid variant type conversion");
  switch (row->kind) {
    case Kind::kSigned: return VariantAccess::Make(Code, ToInt(V, Code));
    case Kind::kUnsigned: {
      // The other unsigned types fit in int64, so ToInt checks their range. For example, 300 to
      // Byte raises.
      if (Code != varUInt64) return VariantAccess::Make(Code, uint64_t(ToInt(V, Code)));
      uint64_t out = 0;
      if (!NumToUInt64(ToNum(V, Code), out)) CastError(V.VarType(), Code, u"value out of range");
      return VariantAccess::Make(Code, out);
    }
    case Kind::kBoolean: return Variant(ToBool(V));
    case Kind::kFloat: {
      double d = NumToDouble(ToNum(V, Code));
      if (Code == varSingle) {
        // A finite value beyond the largest float raises instead of becoming infinity. Infinities
        // and NaN pass through. The line after rounds the value to single precision.
        if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max())) {
          CastError(V.VarType(), Code, u"value out of range");
        }
        d = double(float(d));
      }
      return VariantAccess::Make(Code, d);
    }
    case Kind::kCurrency: return Variant::Currency(V.AsCurrency());
    case Kind::kText: {
      String text = ToText(V, Code);
      if (Code == varString) return Variant(StringToAnsi(text));
      return VariantAccess::Make(Code, std::move(text));
    }
    case Kind::kEmpty:
    case Kind::kNull:
    case Kind::kOther: break;
  }
  // Reached for targets Empty and Null.
  throw EVariantError(u"Invalid variant type conversion");
}

Variant VarArrayCreate(std::initializer_list<int32_t> Bounds, TVarType ElemType) {
  return VarArrayCreate(std::span<const int32_t>(Bounds.begin(), Bounds.size()), ElemType);
}

Variant VarArrayCreate(std::span<const int32_t> Bounds, TVarType ElemType) {
  // Each dimension takes a low/high pair, so {0, 9, 1, 3} is a 10 × 3 array.
  if (Bounds.empty() || Bounds.size() % 2 != 0) {
    throw EVariantError(u"Variant array bounds must come as pairs of low and high bound");
  }
  if (!CanBeElementType(ElemType)) {
    throw EVariantError(u"A variant array cannot hold elements of type (" + VarTypeName(ElemType) +
                        u")");
  }
  auto data = std::make_shared<VarArrayData>();
  data->elem_type = ElemType;
  bool any_empty = false;
  for (size_t i = 0; i < Bounds.size(); i += 2) {
    const int64_t count = int64_t(Bounds[i + 1]) - Bounds[i] + 1;
    // A high bound of lo - 1 gives an empty dimension. The count is computed in int64, so extreme
    // bounds do not overflow.
    if (count < 0) throw EVariantError(u"Variant array high bound is below its low bound - 1");
    any_empty = any_empty || count == 0;
    data->bounds.push_back({Bounds[i], count});
  }
  // Any empty dimension makes the array empty, and the product is skipped.
  int64_t total = any_empty ? 0 : 1;
  for (const VarArrayData::Bound& b : data->bounds) {
    if (total == 0) break;
    total *= b.count;  // both factors <= 2^32, so no overflow before the check
    if (total > std::numeric_limits<int32_t>::max()) {
      throw EVariantError(u"Variant array too large");
    }
  }
  // The blank is Empty converted to the element type: 0 for numbers and currency, "" for text,
  // False for Boolean. Every element starts as a copy of it.
  const Variant blank = ElemType == varVariant ? Variant() : VarAsType(Variant(), ElemType);
  data->elems.assign(size_t(total), blank);
  return VariantAccess::Make(ElemType | varArray, std::move(data));
}

Variant VarArrayOf(std::initializer_list<Variant> Values) {
  return VarArrayOf(std::span<const Variant>(Values.begin(), Values.size()));
}

Variant VarArrayOf(std::span<const Variant> Values) {
  auto data = std::make_shared<VarArrayData>();
  // One dimension from 0 to size - 1. An empty list gives a high bound of -1.
  data->bounds.push_back({0, int64_t(Values.size())});
  data->elems.assign(Values.begin(), Values.end());
  return VariantAccess::Make(varVariant | varArray, std::move(data));
}

int32_t VarArrayDimCount(const Variant& V) {
  // A non-array has 0 dimensions and does not raise.
  return V.IsArray() ? int32_t(VariantAccess::Array(V).bounds.size()) : 0;
}

int32_t VarArrayLowBound(const Variant& V, int32_t Dim) { return DimBound(V, Dim).lo; }

int32_t VarArrayHighBound(const Variant& V, int32_t Dim) {
  const VarArrayData::Bound& b = DimBound(V, Dim);
  // An empty dimension reports lo - 1.
  return int32_t(b.lo + b.count - 1);
}

}  // namespace quor
