/*
 * Implements the plain tag helpers. SplitTag cuts a tag's text into its lower-cased name, its
 * trimmed attributes and its self-closing flag. TagIndex maps that name to an index in the
 * caller's table. EndsWithFolded lets ReadTagContent notice the end tag each time a ">" arrives.
 */
#include "quor/stringl/internal/tag_scan.hpp"

#include "quor/stringl/string_tools.hpp"

namespace quor::internal {

TagParts SplitTag(const String& tag) {
  TagParts t;
  std::u16string_view body(tag);
  // ">" can only be the last character, so "/>" can only close the tag.
  if (body.ends_with(u"/>")) {
    t.empty = true;
    body.remove_suffix(2);
  } else if (body.ends_with(u'>')) {
    body.remove_suffix(1);
  }
  // Only the first blank splits the tag, so the name holds no blanks and everything after it
  // counts as attributes.
  const size_t blank = body.find(u' ');
  if (blank != body.npos) {
    t.attributes = StripLTBlanks(String(body.substr(blank + 1)));
    body = body.substr(0, blank);
  }
  t.name = LowerCase(body);
  return t;
}

int32_t TagIndex(const String& name, std::span<const String> tags) {
  for (size_t i = 0; i < tags.size(); ++i) {
    if (tags[i] == name) return int32_t(i);
  }
  // An unknown name gets the last index, e.g. 2 for a table of three entries.
  return int32_t(tags.size()) - 1;
}

bool EndsWithFolded(const String& content, const String& end_tag) {
  if (content.size() < end_tag.size()) return false;
  const size_t at = content.size() - end_tag.size();
  for (size_t k = 0; k < end_tag.size(); ++k) {
    if (LowCase(content[at + k]) != end_tag[k]) return false;
  }
  return true;
}

}  // namespace quor::internal
