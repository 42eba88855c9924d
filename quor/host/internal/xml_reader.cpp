/*
 * Pulls XML tags and text one character at a time, from either an in-memory string or a file read
 * line by line. Get yields characters (-1 at the end) with one character of push-back, which
 * Content uses to leave a "<" for Next. Next skips text, comments and declarations up to a tag and
 * lower-cases its name, and ReadAttributes reads the attributes and settles the tag's kind. Entity
 * decodes references in text and attribute values; AppendXmlEscaped writes references back out.
 */
#include "quor/host/internal/xml_reader.hpp"

#include "quor/host/numbers.hpp"

namespace quor::internal {
namespace {

bool IsSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

constexpr std::pair<std::u16string_view, Char> kNamedEntities[] = {
    {u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"quot", u'"'}, {u"apos", u'\''}};

}  // namespace

const String* XmlReader::Tag::Attr(std::u16string_view n) const {
  for (const auto& [k, v] : attrs) {
    if (k == n) return &v;
  }
  return nullptr;
}

int XmlReader::Get() {
  if (back_ >= 0) {
    const int c = back_;
    back_ = -1;
    return c;
  }
  // In string mode pos_ indexes text_; in file mode it indexes the current line.
  if (file_ == nullptr) return pos_ < text_.size() ? text_[pos_++] : -1;
  if (!have_line_) {
    if (file_->Eof()) return -1;
    file_->ReadLn(line_);
    pos_ = 0;
    have_line_ = true;
  }
  // Every line, the last one included, ends with a '\n' once its characters are used up, so line
  // breaks read as whitespace.
  if (pos_ < line_.size()) return line_[pos_++];
  have_line_ = false;
  return '\n';
}

void XmlReader::Next(Tag& t) {
  t.attrs.clear();
  t.name.clear();
  for (;;) {
    int c = Get();
    while (c >= 0 && c != '<') c = Get();
    if (c < 0) {
      t.kind = Kind::kEnd;
      return;
    }
    c = Get();
    if (c == '!' || c == '?') {
      if (!SkipSpecial(c)) {
        t.kind = Kind::kBad;
        return;
      }
      continue;
    }
    t.kind = Kind::kStart;
    // Closing tags share the name loop below; "</>" has an empty name and is bad.
    if (c == '/') {
      t.kind = Kind::kClose;
      c = Get();
    }
    while (c >= 0 && !IsSpace(c) && c != '>' && c != '/') {
      t.name.push_back(LowCase(Char(c)));
      c = Get();
    }
    if (t.name.empty()) {
      t.kind = Kind::kBad;
      return;
    }
    t.kind = ReadAttributes(c, t);
    return;
  }
}

bool XmlReader::Content(String& out, size_t limit) {
  out.clear();
  // Stops before the next "<", which is pushed back so the following Next starts on it; the end of
  // input also returns true.
  for (int c = Get(); c >= 0; c = Get()) {
    if (c == '<') {
      Unget(c);
      return true;
    }
    if (c == '&' && !Entity(c)) return false;
    out.push_back(Char(c));
    // Fails as soon as the text grows beyond limit characters.
    if (out.size() > limit) return false;
  }
  return true;
}

// Comments run to "-->", everything else of "<!" or "<?" to the next ">".
bool XmlReader::SkipSpecial(int first) {
  int c = Get();
  if (first == '!' && c == '-') {
    // "<!-" not followed by a second "-" is bad. dashes counts consecutive dashes, so the comment
    // ends only at a ">" after two or more.
    if (Get() != '-') return false;
    int dashes = 0;
    for (c = Get(); c >= 0; c = Get()) {
      if (c == '>' && dashes >= 2) return true;
      dashes = c == '-' ? dashes + 1 : 0;
    }
    return false;
  }
  while (c >= 0 && c != '>') c = Get();
  return c == '>';
}

// After "&": the referenced character in `c`.
bool XmlReader::Entity(int& c) {
  Char name[10];
  size_t len = 0;
  for (int k = Get(); k != ';'; k = Get()) {
    // A name longer than 10 characters, or a missing ";", fails.
    if (k < 0 || len == std::size(name)) return false;
    name[len++] = Char(k);
  }
  const std::u16string_view n(name, len);
  for (const auto& [entity, ch] : kNamedEntities) {
    if (n == entity) {
      c = ch;
      return true;
    }
  }
  // Numeric forms: "&#65;" and "&#x41;" both give 'A'.
  if (len < 2 || n[0] != u'#') return false;
  const bool hex = n[1] == u'x' || n[1] == u'X';
  const size_t first = hex ? 2 : 1;
  if (len == first) return false;
  int32_t v = 0;
  for (size_t i = first; i < len; ++i) {
    const int digit = hex ? HexDigitValue(n[i]) : (n[i] >= u'0' && n[i] <= u'9' ? n[i] - u'0' : -1);
    if (digit < 0) return false;
    v = v * (hex ? 16 : 10) + digit;
    if (v > 0xFFFF) return false;  // beyond the BMP; also stops before v could overflow
  }
  c = v;
  return true;
}

XmlReader::Kind XmlReader::ReadAttributes(int c, Tag& t) {
  for (;;) {
    while (IsSpace(c)) c = Get();
    if (c == '>') return t.kind;
    if (c == '/') {
      // "/" is valid only as "/>" ending a start tag, which makes the tag kEmpty.
      if (t.kind == Kind::kClose || Get() != '>') return Kind::kBad;
      return Kind::kEmpty;
    }
    if (c < 0) return Kind::kBad;
    String name, value;
    while (c >= 0 && !IsSpace(c) && c != '=' && c != '>' && c != '/') {
      name.push_back(LowCase(Char(c)));
      c = Get();
    }
    while (IsSpace(c)) c = Get();
    // An attribute without "=" gets an empty value.
    if (c == '=') {
      c = Get();
      while (IsSpace(c)) c = Get();
      if (c == '"' || c == '\'') {
        const int quote = c;
        for (c = Get(); c != quote; c = Get()) {
          // Quoted values may hold spaces, ">" and "/" but not "<"; references in them are
          // decoded.
          if (c < 0 || c == '<' || (c == '&' && !Entity(c))) return Kind::kBad;
          value.push_back(Char(c));
        }
        c = Get();
      } else {
        while (c >= 0 && !IsSpace(c) && c != '>' && c != '/') {
          if (c == '<' || (c == '&' && !Entity(c))) return Kind::kBad;
          value.push_back(Char(c));
          c = Get();
        }
      }
    }
    if (name.empty()) return Kind::kBad;
    t.attrs.emplace_back(std::move(name), std::move(value));
  }
}

bool XmlNeedsReference(Char c) {
  // Control characters, DEL, the C1 range and any character CharToCp1252 cannot map need a numeric
  // reference.
  return c < 32 || c == 127 || (c >= 0x80 && c <= 0x9F) || CharToCp1252(c) < 0;
}

void AppendXmlEscaped(String& out, std::u16string_view s) {
  for (Char c : s) {
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      case u'"': out += u"&quot;"; break;
      default:
        if (XmlNeedsReference(c)) {
          // Written as a decimal reference, e.g. a tab as "&#9;".
          out += u"&#" + IntToStr(c) + u";";
        } else {
          out.push_back(c);
        }
    }
  }
}

}  // namespace quor::internal
