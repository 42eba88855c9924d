// Any text through HexStrToColor, checked against the documented rule, and any 32-bit color
// through ColorToHexStr and the name lookup ObtainColorName. Input: a color (4 bytes), a flag
// byte (bit 0 UTF-8 instead of one character per byte), then the text.
#include <cstddef>
#include <cstdint>

#include "fuzz_input.hpp"
#include "quor/host/numbers.hpp"
#include "quor/quorcolors/color_models.hpp"
#include "quor/quorcolors/named_colors.hpp"

namespace {

using quor::String;

// Blanks, an optional "$" (blanks may follow it), then hexadecimal digits up to the first other
// character, wrapping at 32 bits.
uint32_t HexModel(const String& s) {
  size_t i = 0;
  while (i < s.size() && s[i] == u' ') ++i;
  if (i < s.size() && s[i] == u'$') ++i;
  while (i < s.size() && s[i] == u' ') ++i;
  uint32_t v = 0;
  for (; i < s.size() && quor::HexDigitValue(s[i]) >= 0; ++i) v = v * 16 + uint32_t(quor::HexDigitValue(s[i]));
  return v;
}

void CheckName(quor::TColor color) {
  const String hex = quor::ColorToHexStr(color);
  FUZZ_CHECK(hex.size() == 8 && quor::HexStrToColor(hex) == color);
  const String name = quor::ObtainColorName(color);
  const String with_hex = quor::ObtainColorName(color, true);
  size_t first = 0;
  while (first < quor::kNamedColorCount && quor::AllQUORColors[first] != color) ++first;
  if (first == quor::kNamedColorCount) {
    FUZZ_CHECK(name == u"$" + hex && with_hex == name);
  } else {
    FUZZ_CHECK(name == quor::AllQUORColorNames[first]);
    FUZZ_CHECK(with_hex == u"$" + hex + u" (cl" + name + u")");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const auto color = quor::TColor(in.Take<uint32_t>());
  const uint8_t flags = in.Take<uint8_t>();
  const String text = fuzz::Text(in.Rest(), flags & 1);

  FUZZ_CHECK(uint32_t(quor::HexStrToColor(text)) == HexModel(text));
  CheckName(color);
  // The named colors themselves, picked by the color's two low bytes.
  CheckName(quor::AllQUORColors[(uint32_t(color) & 0xFFFF) % quor::kNamedColorCount]);
  return 0;
}
