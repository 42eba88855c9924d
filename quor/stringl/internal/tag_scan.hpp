// The tag-reading steps shared by the string, stream and text-file tag readers: find the
// next tag, split it into name and attributes, look the name up, read the content up to the
// end tag. Each works on a source of characters with `int Next()` (the next code, -1 at the
// end), so all readers consume exactly the same characters.
#pragma once

#include <cstdint>
#include <span>

#include "quor/host/strings.hpp"

namespace quor::internal {

// A tag split into its parts: the ASCII lower-cased name (an end tag's starts with "/"), the
// attribute text trimmed of blanks, and whether it closes itself ("/>").
struct TagParts {
  String name;
  String attributes;
  bool empty = false;
};

// Splits the text between "<" and ">" (">" included when it was read).
TagParts SplitTag(const String& tag);

// The index of the first entry equal to `name`, else the highest index (-1 for no entries).
int32_t TagIndex(const String& name, std::span<const String> tags);

// True when `content` ends with `end_tag` (lower case) under ASCII folding.
bool EndsWithFolded(const String& content, const String& end_tag);

// The text behind the next "<" up to and including the next ">", skipping tags that start
// with "!"; "" at the end of the input.
template <typename Source>
String ReadTagText(Source& src) {
  String tag;
  for (;;) {
    tag.clear();
    int c;
    while ((c = src.Next()) >= 0 && c != '<') {
    }
    if (c < 0) return tag;
    while ((c = src.Next()) >= 0) {
      tag.push_back(Char(c));
      if (c == '>') break;
    }
    if (tag.empty() || tag[0] != u'!') return tag;
  }
}

// Appends characters to `content` up to the first "</name>" (ASCII case ignored), which is
// consumed but not kept. At the end of the input `content` keeps everything read, or, with
// `drop_tail`, everything up to the last ">".
template <typename Source>
void ReadTagContent(Source& src, const String& name, String& content, bool drop_tail) {
  const String end_tag = u"</" + name + u">";
  size_t kept = 0;
  for (int c; (c = src.Next()) >= 0;) {
    content.push_back(Char(c));
    if (c != '>') continue;
    if (EndsWithFolded(content, end_tag)) {
      content.resize(content.size() - end_tag.size());
      return;
    }
    kept = content.size();
  }
  if (drop_tail) content.resize(kept);
}

// One call of a tag reader: the next tag's index in `tags`, its attributes and content.
template <typename Source>
int32_t ReadNextTag(Source& src, std::span<const String> tags, String& attributes, String& content,
                    bool drop_tail) {
  attributes.clear();
  content.clear();
  TagParts t = SplitTag(ReadTagText(src));
  attributes = std::move(t.attributes);
  if (!t.empty && !t.name.empty() && t.name[0] != u'/') ReadTagContent(src, t.name, content, drop_tail);
  return TagIndex(t.name, tags);
}

// Characters of a string from a 0-based index.
struct StringSource {
  const String& s;
  size_t i;
  int Next() { return i < s.size() ? int(s[i++]) : -1; }
};

}  // namespace quor::internal
