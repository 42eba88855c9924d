// The COLOR argument of `quor color`. A text that parses prints back, as "$" + ColorToHexStr,
// without the "$", and as ObtainColorName, to texts that parse to the same color; a color name
// parses in any ASCII case. Input: two bytes picking a named color, then the text (UTF-8).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.hpp"
#include "parsers/color_arg.hpp"
#include "quor/quorcolors/color_models.hpp"
#include "quor/quorcolors/named_colors.hpp"

namespace {

using quor::TColor;

std::string Cased(std::string s, bool upper) {
  for (char& c : s) {
    if (upper && c >= 'a' && c <= 'z') c = char(c - 32);
    if (!upper && c >= 'A' && c <= 'Z') c = char(c + 32);
  }
  return s;
}

// Parses to `want`.
bool Gives(const std::string& text, TColor want) {
  TColor got = 0;
  return quor::cli::ParseColorArg(text, got) && got == want;
}

void CheckPrintsBack(TColor c) {
  const std::string hex = quor::ToUtf8(quor::ColorToHexStr(c));
  FUZZ_CHECK(Gives("$" + hex, c) && Gives(hex, c));
  const std::string name = quor::ToUtf8(quor::ObtainColorName(c));
  FUZZ_CHECK(Gives(name, c) && Gives(Cased(name, true), c) && Gives(Cased(name, false), c));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const size_t pick = in.Take<uint16_t>() % quor::kNamedColorCount;
  const std::string text(in.Rest());

  TColor color = 0;
  if (quor::cli::ParseColorArg(text, color)) {
    CheckPrintsBack(color);
    FUZZ_CHECK(Gives(Cased(text, true), color) && Gives(Cased(text, false), color));
  }
  // Every named color by its name, whichever color of that name comes first.
  const std::string name = quor::ToUtf8(quor::AllQUORColorNames[pick]);
  FUZZ_CHECK(quor::cli::ParseColorArg(name, color));
  CheckPrintsBack(color);
  return 0;
}
