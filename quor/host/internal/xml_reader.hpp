// A small pull reader of XML elements and the escaping of text for the library's XML forms
// (string grid, text labels, associative array, feature matrix).
//
//   XmlReader in(file);                 // an open TextFile, read line by line
//   XmlReader::Tag t;
//   for (in.Next(t); t.kind != XmlReader::Kind::kEnd; in.Next(t)) {
//     if (t.kind == XmlReader::Kind::kBad) return false;
//     if (const String* id = t.Attr(u"id")) ...
//   }
//
//   String out;
//   AppendXmlEscaped(out, u"a<b & \x01");   // u"a&lt;b &amp; &#1;"
//
// Element and attribute names are folded to ASCII lower case. Entities (the five named ones and
// decimal or hexadecimal references up to U+FFFF) are resolved in attribute values and element
// content; an unknown or broken entity makes the input malformed. Comments, declarations and
// processing instructions are skipped; text between elements is skipped unless read with
// Content.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "quor/host/strings.hpp"
#include "quor/host/text_file.hpp"

namespace quor::internal {

class XmlReader {
 public:
  // Reads the lines of an open text file; each line end reads as '\n'.
  explicit XmlReader(TextFile& f) : file_(&f) {}
  // Reads `text`, which must outlive the reader.
  explicit XmlReader(std::u16string_view text) : text_(text) {}

  enum class Kind { kEnd, kStart, kEmpty, kClose, kBad };
  struct Tag {
    Kind kind = Kind::kEnd;
    String name;  // ASCII lower case
    std::vector<std::pair<String, String>> attrs;  // names in ASCII lower case, in order
    // The value of attribute `n` (lower case), or nullptr.
    const String* Attr(std::u16string_view n) const;
  };

  // The next start, empty or end tag; kEnd at the end of the input, kBad for broken markup.
  void Next(Tag& t);

  // The content of an element up to the next "<", which stays unread; false when an entity is
  // broken or the text grows longer than `limit` characters.
  bool Content(String& out, size_t limit);

 private:
  int Get();
  void Unget(int c) { back_ = c; }
  bool SkipSpecial(int first);
  bool Entity(int& c);
  Kind ReadAttributes(int c, Tag& t);

  TextFile* file_ = nullptr;
  std::u16string_view text_;  // when there is no file
  String line_;
  size_t pos_ = 0;
  bool have_line_ = false;
  int back_ = -1;
};

// True for the characters a Windows-1252 XML file writes as numeric references: controls (C0,
// DEL, C1) and characters outside the code page.
bool XmlNeedsReference(Char c);

// Appends `s` with "&", "<", ">" and '"' as named entities and the characters of
// XmlNeedsReference as decimal references "&#N;".
void AppendXmlEscaped(String& out, std::u16string_view s);

}  // namespace quor::internal
