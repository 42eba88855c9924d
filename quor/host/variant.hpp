// `Variant`: a value that carries its own type code (the COM codes: empty, null, integers of
// every width, single, double, currency, date, Boolean, strings) or a multi-dimensional array
// with bounds, plus the conversions between them.
//
//   Variant v = 42;                          // varInteger
//   v.AsString()                             // u"42"
//   Variant(u"2.5").AsInteger()              // 2 (halves round to even)
//   Variant a = VarArrayCreate({2, 4, -1, 1}, varDouble);   // [2..4, -1..1]
//   a.PutElement({3, -1}, 1.5);
//   a.GetElement({3, -1}).AsDouble()         // 1.5
//   VarToStr(Variant::Null())                // u""
//
// Variants have value semantics: a copy never changes when the original does. Arrays are
// shared between copies until one of them is written (copy on write). Every impossible
// conversion and every bad array access raises EVariantError.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <variant>

#include "quor/host/strings.hpp"

namespace quor {

using TVarType = uint16_t;

// Type codes (the low 12 bits) and the array flag.
inline constexpr TVarType varEmpty = 0x0000;
inline constexpr TVarType varNull = 0x0001;
inline constexpr TVarType varSmallint = 0x0002;  // int16_t
inline constexpr TVarType varInteger = 0x0003;   // int32_t
inline constexpr TVarType varSingle = 0x0004;    // float
inline constexpr TVarType varDouble = 0x0005;    // double
inline constexpr TVarType varCurrency = 0x0006;  // int64_t scaled by 10000
inline constexpr TVarType varDate = 0x0007;      // TDateTime (double)
inline constexpr TVarType varOleStr = 0x0008;    // String
inline constexpr TVarType varBoolean = 0x000B;
inline constexpr TVarType varVariant = 0x000C;   // element type of arrays of variants
inline constexpr TVarType varShortInt = 0x0010;  // int8_t
inline constexpr TVarType varByte = 0x0011;      // uint8_t
inline constexpr TVarType varWord = 0x0012;      // uint16_t
inline constexpr TVarType varLongWord = 0x0013;  // uint32_t
inline constexpr TVarType varInt64 = 0x0014;
inline constexpr TVarType varUInt64 = 0x0015;
inline constexpr TVarType varString = 0x0100;    // AnsiString (Windows-1252)
inline constexpr TVarType varUString = 0x0102;   // String (UTF-16)
inline constexpr TVarType varTypeMask = 0x0FFF;
inline constexpr TVarType varArray = 0x2000;

namespace internal {

struct VarArrayData;
struct VariantAccess;

// Integer types a Variant is built from; character types are left out so that u'a' or 'a'
// does not silently become a number.
template <typename T>
concept VariantInteger =
    std::integral<T> && !std::same_as<T, char> && !std::same_as<T, wchar_t> &&
    !std::same_as<T, char8_t> && !std::same_as<T, char16_t> && !std::same_as<T, char32_t>;

template <typename T>
constexpr TVarType IntegerVarType() {
  if constexpr (std::same_as<T, bool>) {
    return varBoolean;
  } else if constexpr (std::is_signed_v<T>) {
    constexpr TVarType codes[] = {varShortInt, varSmallint, 0, varInteger, 0, 0, 0, varInt64};
    return codes[sizeof(T) - 1];
  } else {
    constexpr TVarType codes[] = {varByte, varWord, 0, varLongWord, 0, 0, 0, varUInt64};
    return codes[sizeof(T) - 1];
  }
}

}  // namespace internal

class Variant {
 public:
  // Empty (varEmpty).
  Variant() noexcept = default;
  // bool -> varBoolean; int8/16/32/64 -> varShortInt/Smallint/Integer/Int64;
  // uint8/16/32/64 -> varByte/Word/LongWord/UInt64.
  template <internal::VariantInteger T>
  Variant(T Value) noexcept  // NOLINT: implicit by design
      : type_(internal::IntegerVarType<T>()) {
    if constexpr (std::is_signed_v<T> || std::same_as<T, bool>) {
      data_.template emplace<int64_t>(int64_t(Value));
    } else {
      data_.template emplace<uint64_t>(uint64_t(Value));
    }
  }
  // float -> varSingle; double (and long double) -> varDouble.
  template <std::floating_point T>
  Variant(T Value) noexcept  // NOLINT: implicit by design
      : type_(std::same_as<T, float> ? varSingle : varDouble), data_(double(Value)) {}
  // UTF-16 text -> varUString (a null pointer gives the empty text).
  Variant(String Value) noexcept : type_(varUString), data_(std::move(Value)) {}  // NOLINT
  Variant(const Char* Value);                                                     // NOLINT
  // 8-bit text (Windows-1252 bytes) -> varString.
  Variant(AnsiString Value) noexcept : type_(varString), data_(std::move(Value)) {}  // NOLINT
  Variant(const char* Value);                                                        // NOLINT

  Variant(const Variant&) = default;
  // Safe when `Other` lives inside this variant's own array (`v = v[0]`).
  Variant& operator=(const Variant& Other);
  // The moved-from variant is left Empty.
  Variant(Variant&& Other) noexcept;
  Variant& operator=(Variant&& Other) noexcept;
  ~Variant() = default;

  // The Null variant (varNull).
  static Variant Null();
  // A currency value given in units of 1/10000 (Currency(15000) is 1.5).
  static Variant Currency(int64_t Scaled);
  // A date-time value (days since 1899-12-30).
  static Variant Date(double Value);
  // An OLE string (varOleStr) holding `Value`.
  static Variant OleStr(String Value);

  // The full type code, including the array flag.
  TVarType VarType() const noexcept { return type_; }
  bool IsEmpty() const noexcept { return type_ == varEmpty; }
  bool IsNull() const noexcept { return type_ == varNull; }
  bool IsArray() const noexcept { return (type_ & varArray) != 0; }

  // Conversions; each raises EVariantError when the value has no such form (Null, arrays, text
  // that is no number, values out of range). Empty gives 0, false or the empty text.
  // 32-bit integer: floats and currency round half to even; text is a decimal integer or float.
  int32_t AsInteger() const;
  int64_t AsInt64() const;
  // Floating point; text is read with "." as decimal separator.
  double AsDouble() const;
  // Currency units of 1/10000.
  int64_t AsCurrency() const;
  // Numbers: non-zero is true; text: "true"/"false" in any case, or a number.
  bool AsBoolean() const;
  // Integers in decimal; floats, dates and currency by the default float text (FloatToStr, so
  // with DecimalSeparator; a single with the fewest digits that identify it); "True"/"False".
  // Null raises (VarToStr does not).
  String AsString() const;

  // Element of an array at one index per dimension; raises EVariantError for a non-array, a
  // wrong number of indices or an index outside the bounds.
  Variant GetElement(std::initializer_list<int32_t> Indices) const;
  Variant GetElement(std::span<const int32_t> Indices) const;
  // Stores `Value` at the indices, converted to the array's element type (arrays of variants
  // store it as it is, arrays included).
  void PutElement(std::initializer_list<int32_t> Indices, Variant Value);
  void PutElement(std::span<const int32_t> Indices, Variant Value);
  // Element `Index` of a one-dimensional array (read only; write with PutElement).
  const Variant& operator[](int32_t Index) const;

  // Equal values: Empty and Null each equal themselves; numbers compare by value across their
  // types, texts by characters (8-bit and UTF-16 alike), Booleans with Booleans, arrays by bounds
  // and elements. Values of different kinds are unequal.
  friend bool operator==(const Variant& A, const Variant& B);

 private:
  friend struct internal::VariantAccess;
  using Payload = std::variant<std::monostate, int64_t, uint64_t, double, String, AnsiString,
                               std::shared_ptr<internal::VarArrayData>>;

  Variant(TVarType Type, Payload Data) noexcept : type_(Type), data_(std::move(Data)) {}

  TVarType type_ = varEmpty;
  // Signed integers, Boolean and currency as int64_t; unsigned as uint64_t; single, double and
  // date as double; UTF-16 and OLE strings as String; 8-bit strings as AnsiString.
  Payload data_;
};

// The full type code of `V`, including the array flag.
inline TVarType VarType(const Variant& V) { return V.VarType(); }
inline bool VarIsNull(const Variant& V) { return V.IsNull(); }
inline bool VarIsEmpty(const Variant& V) { return V.IsEmpty(); }
inline bool VarIsArray(const Variant& V) { return V.IsArray(); }

// The name of a type code for messages: "Integer", "String", "Array Double", ...
String VarTypeName(TVarType Code);

// The text of `V` as AsString gives it, except that Null gives the empty text.
String VarToStr(const Variant& V);

// `V` converted to type `Code` (a scalar type, or varVariant for an unchanged copy); raises
// EVariantError when impossible.
Variant VarAsType(const Variant& V, TVarType Code);

// A new array with the bounds lo1, hi1, lo2, hi2, ... (hi = lo - 1 makes an empty dimension)
// and elements of type `ElemType` set to 0, false or the empty text (Empty for varVariant).
// Raises EVariantError for an odd or empty bound list, hi < lo - 1, an element type that an
// array cannot hold, or more than 2^31 - 1 elements.
Variant VarArrayCreate(std::initializer_list<int32_t> Bounds, TVarType ElemType);
Variant VarArrayCreate(std::span<const int32_t> Bounds, TVarType ElemType);

// A one-dimensional, 0-based array of variants holding `Values`.
Variant VarArrayOf(std::initializer_list<Variant> Values);
Variant VarArrayOf(std::span<const Variant> Values);

// Number of dimensions (0 for a non-array).
int32_t VarArrayDimCount(const Variant& V);
// Bounds of dimension `Dim` (1-based); EVariantError for a non-array or a bad `Dim`.
int32_t VarArrayLowBound(const Variant& V, int32_t Dim);
int32_t VarArrayHighBound(const Variant& V, int32_t Dim);

}  // namespace quor
