/*
 * Keeps key/value pairs in two parallel arrays, FKeyArray and FDataArray, addressed by 1-based
 * slot numbers. Only the first FNEntries slots are live, and index_ maps key hashes to slots. Add,
 * Remove, SetKeys and the case switch keep index_ in step with the arrays; Remove moves the last
 * entry into the freed slot so the live slots stay dense. The Resolve methods look up through the
 * index and convert the stored Variant, reading texts with LeadingNumber or LeadingInteger.
 * WriteToXMLStream and ReadFromXMLStream turn the entries into an "assocarray" element with typed
 * scalars and nested arrays of any dimension, and back.
 */
#include "quor/dstruct/assoc_array.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "quor/host/internal/xml_reader.hpp"
#include "quor/host/numbers.hpp"
#include "quor/quorbase/errors.hpp"
#include "quor/quorbase/univconst.hpp"

namespace quor {

namespace {

// Raises EQUORDStructError tied to component c and never returns, so code after a call to it does
// not run.
[[noreturn]] void OutOfMemory(const TComponent* c) { RaiseComponentError<EQUORDStructError>(c, u"not enough memory on heap"); }

// ---- The number at the start of a text.

// Character classes of the scanner; the end of the text reads as kOther.
enum CharClass { kBlank, kSign, kDigit, kSep, kExp, kOther };
// kReject makes LeadingNumber return 0, and kAccept ends the number before the current character.
// Every other entry is the next state, numbered from 1.
constexpr int8_t kReject = 0, kAccept = -1;
// Next state (1..8) by state and class.
constexpr int8_t kNextState[8][6] = {
    /* 1 start   */ {1, 2, 3, 4, kReject, kReject},
    /* 2 sign    */ {kReject, kReject, 3, 4, kReject, kReject},
    /* 3 integer */ {kAccept, kAccept, 3, 4, 6, kAccept},
    /* 4 sep     */ {kAccept, kAccept, 5, kReject, 6, kAccept},
    /* 5 fraction*/ {kAccept, kAccept, 5, kReject, 6, kAccept},
    /* 6 'E'     */ {kReject, 7, 8, kReject, kReject, kAccept},
    /* 7 exp sign*/ {kReject, kReject, 8, kReject, kReject, kAccept},
    /* 8 exponent*/ {kAccept, kAccept, 8, kAccept, kAccept, kAccept},
};

// The class is taken on the upper-cased character, so 'e' and 'E' both mark the exponent. A comma
// separates decimals like a dot, and only ASCII digits count as digits.
CharClass ClassOf(Char c) {
  switch (UpCase(c)) {
    case u' ': return kBlank;
    case u'+': case u'-': return kSign;
    case u'.': case u',': return kSep;
    case u'E': return kExp;
    default: return c >= u'0' && c <= u'9' ? kDigit : kOther;
  }
}

// Runs the table from state 1 and stops at the first accepting character. Example: "  12.5kg"
// reads 12.5 and "1.5E3x" reads 1500. "abc", "- 3" and an empty text reject and give 0.
double LeadingNumber(std::u16string_view s) {
  String text;  // the normalized number: "," as ".", the exponent cut beyond 4200
  int state = 1;
  int32_t exponent = 0;
  for (size_t i = 0;; ++i) {
    const Char c = i < s.size() ? s[i] : u'\0';
    const CharClass k = i < s.size() ? ClassOf(c) : kOther;
    const int next = kNextState[state - 1][k];
    if (next == kReject) return 0;
    if (next == kAccept) break;
    if (state == 8 && k == kDigit) {
      if (exponent > 4200) continue;
      // Once the exponent read so far exceeds 4200, further digits are dropped and not copied,
      // which bounds the text passed to Val. Example: "1E99999" becomes "1E9999".
      exponent = exponent * 10 + (c - u'0');
    }
    text.push_back(k == kSep ? u'.' : UpCase(c));
    state = next;
  }
  // An exponent mark without digits ("12E", "3e+") belongs to the following text ("12Euro"),
  // not to the number.
  if (state == 7) text.pop_back();
  // State 7 drops the sign first, then states 6 and 7 both drop the E, so "3e+" leaves "3".
  if (state == 6 || state == 7) text.pop_back();
  // A trailing separator gets a digit for Val: "5." becomes "5.0".
  if (!text.empty() && text.back() == u'.') text.push_back(u'0');
  double v = 0;
  int32_t code = 0;
  Val(text, v, code);
  if (code != 0) return 0;
  // A text that Val refuses gives 0, and a valid result is clamped into plus or minus
  // uc_MaxDouble.
  return std::clamp(v, -double(uc_MaxDouble), double(uc_MaxDouble));
}

// Reads blanks, one optional sign and ASCII digits, and anything else ends the number; no digits
// give 0. The magnitude is capped at 2^32 while reading so that v cannot overflow, then clamped to
// int32. Example: " -99999999999x" gives INT32_MIN and "12.9" gives 12.
int32_t LeadingInteger(std::u16string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == u' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  int64_t v = 0;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) v = std::min<int64_t>(v * 10 + (s[i] - u'0'), int64_t(1) << 32);
  if (negative) v = -v;
  return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The eight integer Variant types, which ResolveAsNumber and ResolveAsInt convert directly.
bool IsIntegerType(TVarType t) {
  switch (t) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord:
    case varInt64: case varUInt64:
      return true;
    default:
      return false;
  }
}

// Only varString and varUString count as text for the Resolve conversions.
bool IsTextType(TVarType t) { return t == varString || t == varUString; }

// ---- XML form.

using internal::AppendXmlEscaped;
using internal::XmlReader;

// Written as the sig attribute, and reading requires it, compared without case.
constexpr Char kSignature[] = u"Quorwerks";
constexpr Char kElement[] = u"assocarray";
constexpr int kMaxDepth = 16;   // arrays of variants nested deeper are refused
// At most 64 dimensions, so ReadArray reads at most 128 bound numbers.
constexpr int kMaxDims = 64;

struct TypeName {
  TVarType code;
  std::u16string_view name;
};
// Writing uses these lower-case names and reading compares them without case. "variant" is valid
// only as an array's element type, because ReadValue refuses it as a scalar.
constexpr TypeName kTypeNames[] = {
    {varEmpty, u"empty"},       {varNull, u"null"},       {varSmallint, u"smallint"}, {varInteger, u"integer"},
    {varSingle, u"single"},     {varDouble, u"double"},   {varCurrency, u"currency"}, {varDate, u"date"},
    {varOleStr, u"olestr"},     {varBoolean, u"boolean"}, {varVariant, u"variant"},   {varShortInt, u"shortint"},
    {varByte, u"byte"},         {varWord, u"word"},       {varLongWord, u"longword"}, {varInt64, u"int64"},
    {varUInt64, u"uint64"},     {varString, u"string"},   {varUString, u"ustring"},
};
// Not in kTypeNames, so no scalar type can be named "array".
constexpr std::u16string_view kArrayName = u"array";

std::u16string_view NameOfType(TVarType t) {
  for (const TypeName& n : kTypeNames) {
    if (n.code == t) return n.name;
  }
  // An empty name for a type that is not in the table.
  return u"";
}

// The type code of `name`; false for an unknown name.
bool TypeOfName(const String* name, TVarType& t) {
  if (name == nullptr) return false;
  for (const TypeName& n : kTypeNames) {
    if (SameText(*name, n.name)) {
      t = n.code;
      return true;
    }
  }
  return false;
}

// Widens each byte to one Char; every caller passes ASCII number text.
String Ascii(const std::string& s) { return String(s.begin(), s.end()); }

template <typename T>
String ShortestText(T v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return Ascii(std::string(buf, r.ptr));
}

String CurrencyText(int64_t scaled) {
  // The value is scaled by 10000. Its magnitude is taken as unsigned so that INT64_MIN cannot
  // overflow. Example: -12345 gives "-1.2345" and 50 gives "0.0050".
  const uint64_t a = scaled < 0 ? 0 - uint64_t(scaled) : uint64_t(scaled);
  std::string frac = std::to_string(a % 10000);
  frac.insert(0, 4 - frac.size(), '0');
  return Ascii((scaled < 0 ? "-" : "") + std::to_string(a / 10000) + "." + frac);
}

// The text of a scalar value as the XML form writes it.
String ScalarText(const Variant& v) {
  switch (v.VarType()) {
    // Empty and null write no text, which AppendValue turns into an empty element. A single goes
    // through float so that it is written with float's shortest digits.
    case varEmpty: case varNull: return String();
    case varSingle: return ShortestText(float(v.AsDouble()));
    case varDouble: case varDate: return ShortestText(v.AsDouble());
    case varCurrency: return CurrencyText(v.AsCurrency());
    case varBoolean: return v.AsBoolean() ? u"true" : u"false";
    default: return v.AsString();  // integers in decimal, texts as they are
  }
}

// ASCII text to a number of type T, the whole text or nothing.
template <typename T>
bool ParseNumber(const String& s, T& v) {
  // Any character above 127 fails at once; the rest is copied byte by byte for std::from_chars.
  std::string a;
  for (Char c : s) {
    if (c > 127) return false;
    a.push_back(char(c));
  }
  if (a.empty() || a[0] == '+') return false;
  const auto r = std::from_chars(a.data(), a.data() + a.size(), v);
  // The whole text must be consumed and the value must fit T. Example: "12x", and "300" for
  // uint8_t, both fail.
  return r.ec == std::errc() && r.ptr == a.data() + a.size();
}

bool ParseCurrency(const String& s, int64_t& scaled) {
  // Accepts only an optional '-', digits, '.' and exactly four digits, the form CurrencyText
  // writes. Example: "-1.2345" gives -12345, and "1.5" fails.
  const size_t dot = s.find(u'.');
  if (dot == String::npos || s.size() - dot != 5) return false;
  const bool negative = !s.empty() && s[0] == u'-';
  uint64_t whole = 0, frac = 0;
  if (!ParseNumber(s.substr(negative ? 1 : 0, dot - (negative ? 1 : 0)), whole) || !ParseNumber(s.substr(dot + 1), frac)) {
    return false;
  }
  // Keeping whole at most INT64_MAX / 10000 + 1 keeps whole * 10000 + frac (frac below 10000)
  // under 2^64. The next check allows one more for negatives, so "-922337203685477.5808" reads
  // back as INT64_MIN.
  if (whole > uint64_t(INT64_MAX) / 10000 + 1) return false;
  const uint64_t a = whole * 10000 + frac;  // no wrap: whole is small enough
  if (a > uint64_t(INT64_MAX) + (negative ? 1 : 0)) return false;
  scaled = negative ? int64_t(0 - a) : int64_t(a);
  return true;
}

template <typename T>
bool IntegerValue(const String& s, Variant& out) {
  T v{};
  // from_chars into T enforces T's range; the value is then wrapped with Variant's constructor for
  // T.
  if (!ParseNumber(s, v)) return false;
  out = Variant(v);
  return true;
}

// The scalar of type `t` written as `s`.
bool ScalarValue(TVarType t, const String& s, Variant& out) {
  switch (t) {
    // Empty and null must have no text; out is set even when the text is refused.
    case varEmpty: out = Variant(); return s.empty();
    case varNull: out = Variant::Null(); return s.empty();
    case varSmallint: return IntegerValue<int16_t>(s, out);
    case varInteger: return IntegerValue<int32_t>(s, out);
    case varShortInt: return IntegerValue<int8_t>(s, out);
    case varByte: return IntegerValue<uint8_t>(s, out);
    case varWord: return IntegerValue<uint16_t>(s, out);
    case varLongWord: return IntegerValue<uint32_t>(s, out);
    case varInt64: return IntegerValue<int64_t>(s, out);
    case varUInt64: return IntegerValue<uint64_t>(s, out);
    case varSingle: {
      float f = 0;
      if (!ParseNumber(s, f)) return false;
      out = Variant(f);
      return true;
    }
    case varDouble: case varDate: {
      double d = 0;
      if (!ParseNumber(s, d)) return false;
      // Dates are written as their double value and rebuilt with Variant::Date.
      out = t == varDate ? Variant::Date(d) : Variant(d);
      return true;
    }
    case varCurrency: {
      int64_t scaled = 0;
      if (!ParseCurrency(s, scaled)) return false;
      out = Variant::Currency(scaled);
      return true;
    }
    case varBoolean:
      // Only the exact lower-case words that ScalarText writes are accepted.
      if (s != u"true" && s != u"false") return false;
      out = Variant(s == u"true");
      return true;
    case varOleStr: out = Variant::OleStr(s); return true;
    case varUString: out = Variant(s); return true;
    case varString:
      // An 8-bit string refuses any character that CharToCp1252 cannot map, so StringToAnsi only
      // sees mappable characters.
      if (std::any_of(s.begin(), s.end(), [](Char c) { return CharToCp1252(c) < 0; })) return false;
      out = Variant(StringToAnsi(s));
      return true;
    default:
      return false;
  }
}

// Appends one element (`tag` "entry" or "item") holding `v`, with `attrs` (already escaped)
// inside its start tag.
void AppendValue(String& out, const Variant& v, std::u16string_view tag, const String& attrs, int depth) {
  // Two blanks per depth level plus two, so top-level entries are indented by two.
  const String indent(size_t(2 * depth + 2), u' ');
  out += indent + u"<" + String(tag) + attrs + u" type=\"";
  if (!v.IsArray()) {
    out += NameOfType(v.VarType());
    out += u"\"";
    const String text = ScalarText(v);
    // An empty text gives a self-closing element such as <entry key="k" type="null" />; otherwise
    // the escaped text becomes the content.
    if (text.empty()) {
      out += u" />\r\n";
    } else {
      out += u">";
      AppendXmlEscaped(out, text);
      out += u"</" + String(tag) + u">\r\n";
    }
    return;
  }
  const int32_t dims = VarArrayDimCount(v);
  std::vector<int32_t> low(static_cast<size_t>(dims)), high(static_cast<size_t>(dims));
  String bounds;
  int64_t count = 1;
  // Bounds are written as a low and a high number per dimension, all separated by blanks. Example:
  // a 3×3 array with rows 0..2 and columns 1..3 gives "0 2 1 3" and a count of 9.
  for (int32_t d = 1; d <= dims; ++d) {
    low[size_t(d - 1)] = VarArrayLowBound(v, d);
    high[size_t(d - 1)] = VarArrayHighBound(v, d);
    count *= int64_t(high[size_t(d - 1)]) - low[size_t(d - 1)] + 1;
    bounds += (d > 1 ? u" " : u"") + IntToStr(low[size_t(d - 1)]) + u" " + IntToStr(high[size_t(d - 1)]);
  }
  out += String(kArrayName) + u"\" elem=\"" + String(NameOfType(v.VarType() & varTypeMask)) + u"\" bounds=\"" +
         bounds + u"\"";
  // A dimension with high = low - 1 makes count 0, and the array is written as an empty element
  // with only its bounds.
  if (count == 0) {
    out += u" />\r\n";
    return;
  }
  out += u">\r\n";
  std::vector<int32_t> ix = low;
  // Steps through all count index tuples like an odometer starting at the low bounds. ReadArray
  // fills the items back in the same order, so the two loops must stay matched.
  for (int64_t n = 0; n < count; ++n) {
    // Items go one depth deeper, so nested arrays are indented further and their depth is counted
    // when read.
    AppendValue(out, v.GetElement(std::span<const int32_t>(ix)), u"item", String(), depth + 1);
    for (size_t d = ix.size(); d-- > 0;) {  // the last index runs fastest
      if (++ix[d] <= high[d]) break;
      ix[d] = low[d];
    }
  }
  out += indent + u"</" + String(tag) + u">\r\n";
}

// Declared ahead because ReadArray and ReadValue call each other for nested arrays.
bool ReadValue(XmlReader& in, const XmlReader::Tag& t, Variant& out, int depth);

// The array whose start (or empty) tag is `t`, up to its end tag.
bool ReadArray(XmlReader& in, const XmlReader::Tag& t, Variant& out, int depth) {
  TVarType elem = 0;
  const String* bounds_text = t.Attr(u"bounds");
  // depth counts the nesting of arrays, so an array at depth 16 or more is refused and the
  // recursion stays bounded.
  if (depth >= kMaxDepth || !TypeOfName(t.Attr(u"elem"), elem) || bounds_text == nullptr) return false;
  std::vector<int32_t> bounds;
  // Splits on blanks. Runs of blanks give empty pieces, which are skipped, so "0 2  1 3" gives {0,
  // 2, 1, 3}; a number past 128 is refused.
  for (size_t pos = 0; pos < bounds_text->size();) {
    size_t end = bounds_text->find(u' ', pos);
    if (end == String::npos) end = bounds_text->size();
    int32_t b = 0;
    if (end > pos) {
      if (!TryStrToInt(bounds_text->substr(pos, end - pos), b) || bounds.size() == 2 * kMaxDims) return false;
      bounds.push_back(b);
    }
    pos = end + 1;
  }
  // Bounds come in low/high pairs, so no numbers or an odd count fails.
  if (bounds.empty() || bounds.size() % 2 != 0) return false;
  std::vector<Variant> items;
  // An empty array tag has no items. A start tag is followed by one "item" element per value up to
  // its close tag; any other tag, a stray close tag, bad markup or the end of input fails.
  if (t.kind == XmlReader::Kind::kStart) {
    XmlReader::Tag item;
    for (;;) {
      in.Next(item);
      if (item.kind == XmlReader::Kind::kClose && item.name == t.name) break;
      if (item.name != u"item" || item.kind == XmlReader::Kind::kClose || item.kind == XmlReader::Kind::kBad ||
          item.kind == XmlReader::Kind::kEnd) {
        return false;
      }
      Variant v;
      if (!ReadValue(in, item, v, depth + 1)) return false;
      // A typed array holds only its own type; an array of variants holds anything.
      if (elem != varVariant && v.VarType() != elem) return false;
      items.push_back(std::move(v));
    }
  }
  // The elements listed must fill the bounds exactly (checked before anything is allocated).
  int64_t count = 1;
  // count is checked against the number of items after each dimension, so the product cannot grow
  // past it and overflow. Example: bounds 1 3 pass with 3 items and fail below with 4.
  for (size_t d = 0; d < bounds.size(); d += 2) {
    const int64_t n = int64_t(bounds[d + 1]) - bounds[d] + 1;
    if (n < 0) return false;
    count *= n;
    if (count > int64_t(items.size())) return false;
  }
  if (count != int64_t(items.size())) return false;
  // An EVariantError from VarArrayCreate makes the read fail instead of propagating.
  try {
    out = VarArrayCreate(std::span<const int32_t>(bounds), elem);
  } catch (const EVariantError&) {
    return false;
  }
  // Items are placed in the same order AppendValue wrote them, the last index running fastest.
  std::vector<int32_t> ix(bounds.size() / 2);
  for (size_t d = 0; d < ix.size(); ++d) ix[d] = bounds[2 * d];
  for (Variant& v : items) {
    out.PutElement(std::span<const int32_t>(ix), std::move(v));
    for (size_t d = ix.size(); d-- > 0;) {
      if (++ix[d] <= bounds[2 * d + 1]) break;
      ix[d] = bounds[2 * d];
    }
  }
  return true;
}

// The value of the element whose start (or empty) tag is `t`, up to its end tag.
bool ReadValue(XmlReader& in, const XmlReader::Tag& t, Variant& out, int depth) {
  // The type attribute chooses between an array and a scalar. A missing attribute, an unknown name
  // or "variant" fails.
  const String* type = t.Attr(u"type");
  if (type == nullptr) return false;
  if (SameText(*type, kArrayName)) return ReadArray(in, t, out, depth);
  TVarType code = 0;
  if (!TypeOfName(type, code) || code == varVariant) return false;
  String text;
  // A start tag must be followed by its text and then the matching close tag. An empty tag leaves
  // the text empty, which only empty, null and the three string types accept.
  if (t.kind == XmlReader::Kind::kStart) {
    if (!in.Content(text, std::numeric_limits<size_t>::max() / 4)) return false;
    XmlReader::Tag end;
    in.Next(end);
    if (end.kind != XmlReader::Kind::kClose || end.name != t.name) return false;
  }
  return ScalarValue(code, text, out);
}

}  // namespace

// ---- TAssocArray

TAssocArray::TAssocArray(TComponent* AOwner) : TComponent(AOwner), FDataArray(1024), FKeyArray(1024) {}

// Returns the 1-based slot of Key, or 0 when it is absent, as every caller reads it. Entries with
// the same hash are confirmed with KeysEqual under the current case setting.
int32_t TAssocArray::Lookup(std::u16string_view Key) const {
  return index_.FindFirst(internal::KeyHash(Key, FIgnoreCase), [&](int32_t ix) {
    return internal::KeysEqual(FKeyArray[size_t(ix - 1)], Key, FIgnoreCase);
  });
}

// Inserts every live slot again from scratch. This is needed after the case setting changes and
// after the arrays are replaced wholesale.
void TAssocArray::RebuildIndex() {
  index_.Clear();
  for (int32_t ix = 1; ix <= FNEntries; ++ix) index_.Insert(ix, HashOf(ix));
}

// Rebuilds the index so that lookups use the new setting; keys already stored keep their spelling.
void TAssocArray::SetIgnoreCase(bool Value) {
  if (Value == FIgnoreCase) return;
  FIgnoreCase = Value;
  RebuildIndex();
}

void TAssocArray::Add(const String& Key, const Variant& Value) {
  // With case ignored the key is stored lower-cased. An existing key keeps its slot and only its
  // value is replaced.
  String key = FIgnoreCase ? LowerCase(Key) : Key;
  if (const int32_t ix = Lookup(key)) {
    FDataArray[size_t(ix - 1)] = Value;
    return;
  }
  try {
    // When full, both arrays grow to FNEntries + 1 + Step(). Example: 1024 full slots and a Step()
    // of 256 give 1281.
    if (FKeyArray.size() < size_t(FNEntries) + 1) {
      const size_t grown = size_t(FNEntries) + 1 + size_t(Step());
      FDataArray.resize(grown);
      FKeyArray.resize(grown);
    }
    FDataArray[size_t(FNEntries)] = Value;
    FKeyArray[size_t(FNEntries)] = std::move(key);
    index_.Insert(FNEntries + 1, HashOf(FNEntries + 1));
  } catch (const std::bad_alloc&) {
    OutOfMemory(this);
  } catch (const std::length_error&) {
    OutOfMemory(this);
  }
  // Counted only after the index insert succeeded; an allocation failure raises through
  // OutOfMemory and leaves FNEntries unchanged.
  ++FNEntries;
}

Variant TAssocArray::Resolve(const String& Key) const {
  const int32_t ix = Lookup(Key);
  return ix > 0 ? FDataArray[size_t(ix - 1)] : Variant::Null();
}

String TAssocArray::ResolveAsString(const String& Key) const {
  const int32_t ix = Lookup(Key);
  return ix > 0 ? VarToStr(FDataArray[size_t(ix - 1)]) : String();
}

// Numbers convert directly. 8-bit and UTF-16 texts go through LeadingNumber, so "3,5 kg" gives
// 3.5. Dates, booleans, empty values and every other type give 0.
double TAssocArray::ResolveAsNumber(const String& Key) const {
  const int32_t ix = Lookup(Key);
  if (ix == 0) return 0;
  const Variant& v = FDataArray[size_t(ix - 1)];
  const TVarType t = v.VarType();
  if (IsIntegerType(t) || t == varSingle || t == varDouble || t == varCurrency) return v.AsDouble();
  if (IsTextType(t)) return LeadingNumber(v.AsString());
  return 0;
}

// Texts go through LeadingInteger, so "12.9" gives 12, while a double goes through AsInteger;
// currency values give 0 here.
int32_t TAssocArray::ResolveAsInt(const String& Key) const {
  const int32_t ix = Lookup(Key);
  if (ix == 0) return 0;
  const Variant& v = FDataArray[size_t(ix - 1)];
  const TVarType t = v.VarType();
  if (IsIntegerType(t) || t == varSingle || t == varDouble) return v.AsInteger();
  if (IsTextType(t)) return LeadingInteger(v.AsString());
  return 0;
}

// Takes the slot out of the index, then moves the last entry into it and renumbers that entry in
// the index, so slots 1..FNEntries stay dense. The entry that was last therefore gets a new slot
// number. The arrays keep their size.
bool TAssocArray::Remove(const String& Key) {
  const int32_t ix = Lookup(Key);
  if (ix == 0) return false;
  index_.Erase(ix, HashOf(ix));
  if (ix != FNEntries) {
    index_.Renumber(FNEntries, ix, HashOf(FNEntries));
    FKeyArray[size_t(ix - 1)] = std::move(FKeyArray[size_t(FNEntries - 1)]);
    FDataArray[size_t(ix - 1)] = std::move(FDataArray[size_t(FNEntries - 1)]);
  }
  --FNEntries;
  return true;
}

void TAssocArray::Clear() {
  // Resets both arrays to Step() fresh slots as well as the count and the index.
  FNEntries = 0;
  index_.Clear();
  try {
    FDataArray.assign(size_t(Step()), Variant());
    FKeyArray.assign(size_t(Step()), String());
  } catch (const std::bad_alloc&) {
    OutOfMemory(this);
  }
}

String TAssocArray::GetKeys(int32_t ix) const {
  // An out-of-range index gives an empty key.
  return ix >= 1 && ix <= FNEntries ? FKeyArray[size_t(ix - 1)] : String();
}

void TAssocArray::SetKeys(int32_t ix, const String& Value) {
  // Re-indexes the entry under the new key's hash; an out-of-range index is ignored.
  if (ix < 1 || ix > FNEntries) return;
  index_.Erase(ix, HashOf(ix));
  FKeyArray[size_t(ix - 1)] = Value;
  index_.Insert(ix, HashOf(ix));
}

Variant TAssocArray::GetValues(int32_t ix) const {
  // An out-of-range index gives an empty string variant, not Null.
  return ix >= 1 && ix <= FNEntries ? FDataArray[size_t(ix - 1)] : Variant(String());
}

void TAssocArray::SetValues(int32_t ix, const Variant& Value) {
  if (ix >= 1 && ix <= FNEntries) FDataArray[size_t(ix - 1)] = Value;
}

void TAssocArray::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TAssocArray*>(Source);
  if (src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  if (src == this) return;
  // Copies only the live entries, so the copy has no spare slots until the next Add grows it. The
  // index is then rebuilt for the copied case setting.
  FDataArray.assign(src->FDataArray.begin(), src->FDataArray.begin() + src->FNEntries);
  FKeyArray.assign(src->FKeyArray.begin(), src->FKeyArray.begin() + src->FNEntries);
  FNEntries = src->FNEntries;
  FGranularity = src->FGranularity;
  FIgnoreCase = src->FIgnoreCase;
  FDataID = src->FDataID;
  RebuildIndex();
}

void TAssocArray::AssignTo(TPersistent* Dest) {
  // Hands a TAssocArray destination to its Assign, so both directions share one copy path.
  if (auto* dst = dynamic_cast<TAssocArray*>(Dest)) {
    dst->Assign(this);
  } else {
    TPersistent::AssignTo(Dest);
  }
}

void TAssocArray::WriteToXMLStream(TStream* OutStream, bool CreateHeader, const String& DataID) const {
  internal::RequireStream(OutStream, "WriteToXMLStream");
  // Builds the whole document in memory and then writes it as 8-bit bytes. A non-empty DataID
  // replaces the stored FDataID in the id attribute, and each entry becomes an "entry" element
  // with an escaped key, written at depth 0.
  String out;
  if (CreateHeader) out += u"<?xml version=\"1.0\"?>\r\n";
  out += String(u"\r\n<!-- TAssocArray / Quorwerks -->\r\n<") + kElement + u" sig=\"" + kSignature +
         u"\" vers=\"1.0\" id=\"";
  AppendXmlEscaped(out, DataID.empty() ? FDataID : DataID);
  out += u"\">\r\n";
  String attrs;
  for (int32_t ix = 1; ix <= FNEntries; ++ix) {
    attrs = u" key=\"";
    AppendXmlEscaped(attrs, FKeyArray[size_t(ix - 1)]);
    attrs += u"\"";
    AppendValue(out, FDataArray[size_t(ix - 1)], u"entry", attrs, 0);
  }
  out += String(u"</") + kElement + u">\r\n";
  // Every character outside the code page is a reference by now: the conversion loses nothing.
  const AnsiString bytes = StringToAnsi(out);
  internal::WriteAll(OutStream, bytes.data(), int64_t(bytes.size()));
}

bool TAssocArray::ReadFromXMLStream(TStream* InStream, const String& DataID) {
  using Kind = XmlReader::Kind;
  internal::RequireStream(InStream, "ReadFromXMLStream");
  std::string bytes;
  char buf[1 << 16];
  // Reads the stream to its end in 64 KiB chunks before any parsing.
  for (int32_t got; (got = InStream->Read(buf, sizeof buf)) > 0;) bytes.append(buf, size_t(got));
  const String text = AnsiToString(bytes);
  XmlReader in(text);
  XmlReader::Tag t;
  String id;
  // Skips everything up to a start tag named assocarray with a matching sig. With a DataID, only
  // an element whose id matches it without case is taken, and others are passed over.
  for (;;) {  // the start of the data set
    in.Next(t);
    if (t.kind == Kind::kEnd || t.kind == Kind::kBad) return false;
    if (t.kind != Kind::kStart || t.name != kElement) continue;
    const String* sig = t.Attr(u"sig");
    const String* found = t.Attr(u"id");
    if (sig == nullptr || !SameText(*sig, kSignature)) continue;
    if (DataID.empty() || (found != nullptr && SameText(*found, DataID))) {
      id = found != nullptr ? *found : String();
      break;
    }
  }
  // Entries are collected first and swapped into the object only after the whole element has
  // parsed, so a failed read leaves the object as it was.
  std::vector<std::pair<String, Variant>> entries;
  try {
    for (;;) {
      in.Next(t);
      if (t.kind == Kind::kEnd || t.kind == Kind::kBad) return false;
      if (t.kind == Kind::kClose) {
        if (t.name == kElement) break;
        continue;
      }
      if (t.name != u"entry") continue;  // unknown elements are skipped
      const String* key = t.Attr(u"key");
      Variant v;
      // A missing key or a value that cannot be read fails the whole read.
      if (key == nullptr || !ReadValue(in, t, v, 0)) return false;
      entries.emplace_back(*key, std::move(v));
    }
    // Keeps the entries plus the Step() spare slots within int32 range.
    if (entries.size() > size_t(INT32_MAX) - size_t(Step())) return false;
    TVariantArray values(entries.size() + size_t(Step()));
    TStrArray keys(values.size());
    for (size_t i = 0; i < entries.size(); ++i) {
      keys[i] = std::move(entries[i].first);
      values[i] = std::move(entries[i].second);
    }
    FDataArray.swap(values);
    FKeyArray.swap(keys);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // FDataID takes the id of the element read, and is empty when that element had no id.
  FNEntries = int32_t(entries.size());
  FDataID = id;
  RebuildIndex();
  return true;
}

int32_t TAssocArray::AddXMLAttributes(const String& Attributes) {
  using Kind = XmlReader::Kind;
  // Wraps the text in an empty tag <a ... /> and parses it; the text must yield exactly that one
  // tag, else -1. Names holding markup, quote or '=' characters also give -1. Both checks run
  // before anything is added, so a refused text adds nothing. Each value is added through Add,
  // replacing the value of an existing key, and the attribute count is returned.
  const String tag = u"<a " + Attributes + u" />";
  XmlReader in(tag);
  XmlReader::Tag t, rest;
  in.Next(t);
  in.Next(rest);
  if (t.kind != Kind::kEmpty || t.name != u"a" || rest.kind != Kind::kEnd) return -1;
  for (const auto& [name, value] : t.attrs) {
    if (name.find_first_of(u"<\"'&=") != String::npos) return -1;
  }
  for (const auto& [name, value] : t.attrs) Add(name, Variant(value));
  return int32_t(t.attrs.size());
}

}  // namespace quor
