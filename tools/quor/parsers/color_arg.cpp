// The COLOR argument: hexadecimal form or color name.
#include "parsers/color_arg.hpp"

#include "quor/host/strings.hpp"
#include "quor/quorcolors/color_models.hpp"
#include "quor/quorcolors/named_colors.hpp"

namespace quor::cli {

bool ParseColorArg(std::string_view text, TColor& color) {
  const String s = FromUtf8(text);
  // The "$" is optional, and the digits are counted after it. A bare "$" has 0 digits, so it goes
  // to the name search.
  const size_t start = !s.empty() && s[0] == u'$' ? 1 : 0;
  const size_t digits = s.size() - start;
  if (digits >= 1 && digits <= 8 && s.find_first_not_of(u"0123456789ABCDEFabcdef", start) == String::npos) {
    color = HexStrToColor(s);
    return true;
  }
  // Linear search over two parallel tables: the name at index i matches the color at index i.
  for (size_t i = 0; i < AllQUORColorNames.size(); ++i) {
    if (CompareText(AllQUORColorNames[i], s) == 0) {
      color = AllQUORColors[i];
      return true;
    }
  }
  return false;
}

}  // namespace quor::cli
