// Any text in a Variant (UTF-16 or 8-bit) through every conversion: VarAsType to each scalar
// type and the As* accessors. Only EVariantError may be raised; a converted value has the type
// asked for; a text in the number syntax (ASCII digits, ".", exponent) reads as the double
// strtod gives; decimal integers in range read exactly; Booleans follow their words or the
// number. Input: a flag byte (bit 0 an 8-bit text instead of UTF-16; bit 1 each byte picks from
// "0123456789.eE+- tTrRuUeEfFaAlLsS"), then the text.
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "fuzz_input.hpp"
#include "quor/host/exceptions.hpp"
#include "quor/host/variant.hpp"

namespace {

using quor::String;
using quor::Variant;

template <typename F>
auto Try(F f) -> std::optional<decltype(f())> {
  try {
    return f();
  } catch (const quor::EVariantError&) {
    return std::nullopt;
  }
}

bool Digit(char c) { return c >= '0' && c <= '9'; }

// Blanks, sign, digits, "." and digits (one digit at least), exponent, blanks: the syntax every
// reader of numbers shares.
bool PlainNumber(const std::string& t, bool integer) {
  size_t i = t.find_first_not_of(' ');
  if (i == std::string::npos) return false;
  const size_t end = t.find_last_not_of(' ') + 1;
  if (t[i] == '+' || t[i] == '-') ++i;
  size_t digits = 0;
  while (i < end && Digit(t[i])) ++i, ++digits;
  if (!integer && i < end && t[i] == '.') {
    ++i;
    while (i < end && Digit(t[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (!integer && i < end && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < end && (t[i] == '+' || t[i] == '-')) ++i;
    if (i == end || !Digit(t[i])) return false;
    while (i < end && Digit(t[i])) ++i;
  }
  return i == end;
}

constexpr quor::TVarType kTypes[] = {
    quor::varEmpty,   quor::varNull,   quor::varSmallint, quor::varInteger, quor::varSingle,
    quor::varDouble,  quor::varCurrency, quor::varDate,   quor::varOleStr,  quor::varBoolean,
    quor::varVariant, quor::varShortInt, quor::varByte,   quor::varWord,    quor::varLongWord,
    quor::varInt64,   quor::varUInt64, quor::varString,   quor::varUString, 0x0FFF};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t flags = in.Take<uint8_t>();
  std::string t(in.Rest());
  if (flags & 2) {
    static constexpr char kAlphabet[] = "0123456789.eE+- tTrRuUeEfFaAlLsS";
    for (auto& c : t) c = kAlphabet[uint8_t(c) % (sizeof kAlphabet - 1)];
  }
  const String text = flags & 1 ? quor::AnsiToString(t) : fuzz::Text(t, false);
  const Variant v = flags & 1 ? Variant(quor::AnsiString(t)) : Variant(text);

  for (const quor::TVarType type : kTypes) {
    const auto r = Try([&] { return quor::VarAsType(v, type); });
    if (r) FUZZ_CHECK(r->VarType() == (type == quor::varVariant ? v.VarType() : type));
    if (r && (type == quor::varOleStr || type == quor::varUString)) FUZZ_CHECK(r->AsString() == text);
  }
  FUZZ_CHECK(v.AsString() == text && quor::VarToStr(v) == text);

  const auto d = Try([&] { return v.AsDouble(); });
  const auto i32 = Try([&] { return v.AsInteger(); });
  const auto i64 = Try([&] { return v.AsInt64(); });
  const auto b = Try([&] { return v.AsBoolean(); });
  Try([&] { return v.AsCurrency(); });

  if (PlainNumber(t, false)) {
    const double c = std::strtod(t.c_str(), nullptr);
    if (std::isfinite(c)) FUZZ_CHECK(d && (*d == c || (std::isnan(*d) && std::isnan(c))));
    if (d) FUZZ_CHECK(b && *b == (*d != 0));
  }
  if (PlainNumber(t, true)) {
    errno = 0;
    const long long c = std::strtoll(t.c_str(), nullptr, 10);
    if (errno != ERANGE) FUZZ_CHECK(i64 && *i64 == c);
    if (c >= INT32_MIN && c <= INT32_MAX && errno != ERANGE) FUZZ_CHECK(i32 && *i32 == c);
  }
  // A float text gives the integer nearest to its value (halves to even).
  if (i32 && d && std::fabs(*d) < 2e9) FUZZ_CHECK(*i32 == std::nearbyint(*d));

  std::string word = t;
  const size_t first = word.find_first_not_of(' ');
  word = first == std::string::npos ? "" : word.substr(first, word.find_last_not_of(' ') + 1 - first);
  for (auto& c : word) c = char(std::tolower(uint8_t(c)));
  if (word == "true" || word == "false") FUZZ_CHECK(b && *b == (word == "true"));
  return 0;
}
