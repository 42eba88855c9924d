/*
 * Builds the message texts of component and class errors from a prefix, a quoted or unquoted name
 * and the text.
 */
#include "quor/quorbase/errors.hpp"

#include <string_view>

namespace quor {
namespace {

// prefix + quote + name + quote + ": " + text, built in one allocation.
String Compose(std::u16string_view prefix, std::u16string_view name, std::u16string_view quote,
               std::u16string_view text) {
  String s;
  // The reserved length covers the prefix, the name, both quotes and the two characters of ": ",
  // so the appends need no reallocation.
  s.reserve(prefix.size() + name.size() + 2 * quote.size() + 2 + text.size());
  s.append(prefix).append(quote).append(name).append(quote).append(u": ").append(text);
  return s;
}

}  // namespace

String ComponentMessage(const TComponent* C, const String& Text) {
  // A null component gives an empty name, so the message reads `Component "": Text`.
  return Compose(u"Component ", C != nullptr ? std::u16string_view(C->Name()) : std::u16string_view(), u"\"",
                 Text);
}

String ClassMessage(const String& ClassName, const String& Text) {
  return Compose(u"Class ", ClassName, u"", Text);
}

}  // namespace quor
