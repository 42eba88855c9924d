#include "quor/htmlsupport/html_utils.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "quor/quorbase/tables.hpp"
#include "quor/stringl/string_tools.hpp"

namespace quor {
namespace {

using View = std::u16string_view;
constexpr size_t npos = View::npos;

constexpr bool IsAsciiAlpha(Char c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
constexpr bool IsAsciiAlnum(Char c) { return IsAsciiAlpha(c) || (c >= u'0' && c <= u'9'); }
constexpr bool IsHtmlSpace(Char c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

constexpr int HexValue(Char c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

// True when `s` holds the lower-case ASCII word `lower` at `pos`, ignoring ASCII case.
bool MatchesNoCase(View s, size_t pos, View lower) {
  if (pos > s.size() || s.size() - pos < lower.size()) return false;
  for (size_t k = 0; k < lower.size(); ++k) {
    if (LowCase(s[pos + k]) != lower[k]) return false;
  }
  return true;
}

// The first position at or after `from` of the tag opening `open` ("<body", "</script")
// that a blank, "/" or ">" ends (or the text's end); npos when none.
size_t FindTagOpen(View s, View open, size_t from) {
  for (size_t i = s.find(u'<', from); i != npos; i = s.find(u'<', i + 1)) {
    if (!MatchesNoCase(s, i, open)) continue;
    const size_t after = i + open.size();
    if (after == s.size() || IsHtmlSpace(s[after]) || s[after] == u'/' || s[after] == u'>') return i;
  }
  return npos;
}

// The position of the ">" that ends the tag whose attributes start at `from`, skipping a ">"
// inside a quoted attribute value; npos when the text ends first.
size_t FindTagEnd(View s, size_t from) {
  bool afterEquals = false;
  for (size_t i = from; i < s.size(); ++i) {
    const Char c = s[i];
    if (c == u'>') return i;
    if (afterEquals && (c == u'"' || c == u'\'')) {
      i = s.find(c, i + 1);
      if (i == npos) return npos;
      afterEquals = false;
    } else if (c == u'=') {
      afterEquals = true;
    } else if (!IsHtmlSpace(c)) {
      afterEquals = false;
    }
  }
  return npos;
}

// ---- Character references.

struct NamedEntity {
  String name;  // without "&" and ";"
  Char c;
};

// The named entities, sorted by name for binary search.
const std::vector<NamedEntity>& EntityTable() {
  static const std::vector<NamedEntity> table = [] {
    std::vector<NamedEntity> t = {{u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"quot", u'"'}, {u"apos", u'\''}};
    for (long code = HTMLLat1Entities.Low(); code <= HTMLLat1Entities.High(); ++code) {
      const String e = HTMLLat1Entities[code];
      t.push_back({e.substr(1, e.size() - 2), Char(code)});
    }
    std::sort(t.begin(), t.end(), [](const NamedEntity& a, const NamedEntity& b) { return a.name < b.name; });
    return t;
  }();
  return table;
}

// The longest entity name of the table, which bounds the scan of a name.
constexpr size_t kMaxEntityName = 8;

// The length of the character reference at `s[i]` ("&"), with its code point in `cp`; 0 when
// no complete, known reference starts there.
size_t ParseReference(View s, size_t i, char32_t& cp) {
  size_t p = i + 1;
  if (p < s.size() && s[p] == u'#') {
    ++p;
    const bool hex = p < s.size() && (s[p] == u'x' || s[p] == u'X');
    if (hex) ++p;
    const size_t digits = p;
    char32_t v = 0;
    for (; p < s.size(); ++p) {
      const int d = hex ? HexValue(s[p]) : (s[p] >= u'0' && s[p] <= u'9' ? s[p] - u'0' : -1);
      if (d < 0) break;
      v = std::min<char32_t>(v * (hex ? 16 : 10) + char32_t(d), 0x110000);  // saturates: no overflow
    }
    if (p == digits || p == s.size() || s[p] != u';') return 0;
    if (v == 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
    cp = v;
    return p + 1 - i;
  }
  while (p < s.size() && p - i - 1 <= kMaxEntityName && IsAsciiAlnum(s[p])) ++p;
  if (p == i + 1 || p == s.size() || s[p] != u';') return 0;
  const View name = s.substr(i + 1, p - i - 1);
  const auto& table = EntityTable();
  const auto it = std::lower_bound(table.begin(), table.end(), name,
                                   [](const NamedEntity& e, View n) { return View(e.name) < n; });
  if (it == table.end() || View(it->name) != name) return 0;
  cp = it->c;
  return p + 1 - i;
}

void AppendCodePoint(String& out, char32_t cp) {
  if (cp < 0x10000) {
    out += Char(cp);
  } else {
    cp -= 0x10000;
    out += Char(0xD800 + (cp >> 10));
    out += Char(0xDC00 + (cp & 0x3FF));
  }
}

// References resolved; `keep` decides which code points are taken.
template <typename Keep>
String Resolve(const String& s, Keep keep) {
  String out;
  out.reserve(s.size());
  size_t done = 0;  // s[done..] is not yet copied
  for (size_t i = s.find(u'&'); i != npos; i = s.find(u'&', i + 1)) {
    char32_t cp = 0;
    const size_t len = ParseReference(s, i, cp);
    if (len == 0 || !keep(cp)) continue;
    out.append(s, done, i - done);
    AppendCodePoint(out, cp);
    done = i + len;
    i = done - 1;
  }
  out.append(s, done);
  return out;
}

// ---- Plain text.

// Elements whose content is not text.
constexpr std::array<View, 3> kDroppedElements = {u"script", u"style", u"title"};

// Elements that start and end a line.
constexpr std::array<View, 42> kBlockElements = {
    u"address", u"article", u"aside", u"blockquote", u"caption", u"center", u"dd", u"details",
    u"dialog", u"dir", u"div", u"dl", u"dt", u"fieldset", u"figcaption", u"figure", u"footer",
    u"form", u"h1", u"h2", u"h3", u"h4", u"h5", u"h6", u"header", u"hr", u"legend", u"li",
    u"main", u"menu", u"nav", u"ol", u"p", u"pre", u"section", u"summary", u"table", u"tbody",
    u"tfoot", u"thead", u"tr", u"ul"};

// Table cells: separated by a blank.
constexpr std::array<View, 2> kCellElements = {u"td", u"th"};

template <size_t N>
bool Holds(const std::array<View, N>& set, View name) {
  return std::find(set.begin(), set.end(), name) != set.end();
}

// Builds the text: white space and line breaks are held back until the next visible
// character, so none appears at either end and runs collapse.
class TextBuilder {
 public:
  explicit TextBuilder(Char lineBreak, size_t capacity) : lineBreak_(lineBreak) { out_.reserve(capacity); }

  void Put(Char c) {
    if (!out_.empty()) {
      if (breaks_ > 0) {
        out_.append(size_t(breaks_), lineBreak_);
      } else if (space_) {
        out_ += u' ';
      }
    }
    breaks_ = 0;
    space_ = false;
    out_ += c;
  }
  void PutCodePoint(char32_t cp) {
    if (cp < 0x10000) {
      Put(Char(cp));
    } else {
      Put(Char(0xD800 + ((cp - 0x10000) >> 10)));
      out_ += Char(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
  }
  void Space() { space_ = true; }
  // A block boundary: at least one line break before the next text.
  void Block() { breaks_ = std::max(breaks_, 1); }
  // <br>: one more line break.
  void Break() { ++breaks_; }
  String Take() { return std::move(out_); }

 private:
  String out_;
  Char lineBreak_;
  int breaks_ = 0;
  bool space_ = false;
};

}  // namespace

// ---- Words, URLs.

int32_t CountWordsHTML(const String& text, bool excludeNumbers, bool& inTag) {
  int32_t words = 0;
  int32_t run = 0;
  Char first = 0;
  for (Char c : text) {
    if (c == u'<') inTag = true;
    if (c == u'>') inTag = false;  // and the ">" itself is an ordinary character
    if (inTag) continue;
    if (c <= 255 && WordSeps[c]) {
      if (run > 1 && !(excludeNumbers && IsDigit(first))) ++words;
      run = 0;
    } else {
      if (run == 0) first = c;
      ++run;
    }
  }
  return words;
}

String ExtractHTTPPath(const String& URL) {
  size_t start = 0;
  for (size_t i = URL.find(u':'); i != npos; i = URL.find(u':', i + 1)) {
    if (i >= 4 && MatchesNoCase(URL, i - 4, u"http://")) {
      start = i + 3;
      break;
    }
  }
  const size_t slash = URL.rfind(u'/');
  if (slash == npos || slash < start) return String();
  return URL.substr(start, slash + 1 - start);
}

String URLEncode(const String& text) {
  static constexpr auto kReserved = [] {
    std::array<bool, 128> r{};
    for (char c : std::string_view("!*'();:@&=+$,/?%#[] ")) r[size_t(c)] = true;
    return r;
  }();
  String out;
  out.reserve(text.size() + text.size() / 4);
  for (Char c : text) {
    if (c >= 128 || !kReserved[c]) {
      out += c;
    } else {
      const Char escape[3] = {u'%', Char(kHexDigits[c >> 4]), Char(kHexDigits[c & 15])};
      out.append(escape, 3);
    }
  }
  return out;
}

namespace {

String DecodePass(const String& s) {
  String out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const int hi = s[i] == u'%' && i + 2 < s.size() ? HexValue(s[i + 1]) : -1;
    const int lo = hi >= 0 ? HexValue(s[i + 2]) : -1;
    if (lo >= 0) {
      out += Char(hi * 16 + lo);
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

String URLDecode(const String& text) { return DecodePass(DecodePass(text)); }

// ---- Entities.

namespace {

// The HTML form of each character 0..255: its entity, or empty where the character stands
// for itself.
const std::array<String, 256>& EntityOfChar() {
  static const std::array<String, 256> table = [] {
    std::array<String, 256> t;
    t[u'&'] = u"&amp;";
    t[u'<'] = u"&lt;";
    t[u'>'] = u"&gt;";
    t[u'"'] = u"&quot;";
    for (long c = HTMLLat1Entities.Low(); c <= HTMLLat1Entities.High(); ++c) t[size_t(c)] = HTMLLat1Entities[c];
    return t;
  }();
  return table;
}

}  // namespace

String AnsiToHTMLEntity(Char c) {
  if (c > 255 || EntityOfChar()[c].empty()) return String(1, c);
  return EntityOfChar()[c];
}

String MakeStringHTMLCompatible(const String& s) {
  const auto& entities = EntityOfChar();
  String out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const Char c = s[i];
    if (c <= 255) {
      if (entities[c].empty()) {
        out += c;
      } else {
        out += entities[c];
      }
      continue;
    }
    char32_t cp = c;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(s[i + 1]) - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      cp = 0xFFFD;
    }
    char digits[16];
    int n = 0;
    do {
      digits[n++] = char('0' + cp % 10);
      cp /= 10;
    } while (cp != 0);
    out += u"&#";
    while (n > 0) out += Char(digits[--n]);
    out += u';';
  }
  return out;
}

String ResolveHTMLEntities(const String& s) {
  return Resolve(s, [](char32_t) { return true; });
}

String HTMLEntityToAnsi(const String& s) {
  return Resolve(s, [](char32_t cp) { return cp < 0x10000 && CharToCp1252(Char(cp)) >= 0; });
}

// ---- Pages.

String DefaultHTMLHead(const String& title, const String& charset, const String& stylesheet,
                       const String& extra, bool withBody) {
  String h = u"<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"";
  h += charset.empty() ? String(u"utf-8") : MakeStringHTMLCompatible(charset);
  h += u"\">\r\n<title>" + MakeStringHTMLCompatible(title) + u"</title>\r\n";
  if (!stylesheet.empty()) h += u"<link rel=\"stylesheet\" href=\"" + MakeStringHTMLCompatible(stylesheet) + u"\">\r\n";
  if (!extra.empty()) {
    h += extra;
    if (!extra.ends_with(u"\n")) h += u"\r\n";
  }
  h += u"</head>\r\n";
  if (withBody) h += u"<body>\r\n";
  return h;
}

String DefaultHTMLFoot(bool withBody) { return withBody ? u"</body>\r\n</html>\r\n" : u"</html>\r\n"; }

String ExtractHTMLBody(const String& s) {
  const size_t open = FindTagOpen(s, u"<body", 0);
  if (open == npos) return s;
  const size_t gt = FindTagEnd(s, open + 5);
  if (gt == npos) return s;
  const size_t close = FindTagOpen(s, u"</body", gt + 1);
  return s.substr(gt + 1, close == npos ? npos : close - gt - 1);
}

String ConvertHTMLBodyToText(const String& s, Char lineBreakChar) {
  const String body = ExtractHTMLBody(s);
  const View t = body;
  const size_t n = t.size();
  TextBuilder out(lineBreakChar, n);
  String name;
  size_t i = 0;
  while (i < n) {
    const Char c = t[i];
    if (c == u'&') {
      char32_t cp = 0;
      const size_t len = ParseReference(t, i, cp);
      if (len == 0) {
        out.Put(c);
        ++i;
      } else {
        out.PutCodePoint(cp);
        i += len;
      }
      continue;
    }
    if (c != u'<') {
      if (IsHtmlSpace(c)) {
        out.Space();
      } else {
        out.Put(c);
      }
      ++i;
      continue;
    }
    // "<": a tag, a comment, a declaration or plain text.
    const Char next = i + 1 < n ? t[i + 1] : Char(0);
    const bool closing = next == u'/';
    if (IsAsciiAlpha(next) || (closing && i + 2 < n && IsAsciiAlpha(t[i + 2]))) {
      size_t p = i + (closing ? 2 : 1);
      name.clear();
      for (; p < n && IsAsciiAlnum(t[p]); ++p) name += LowCase(t[p]);
      const size_t end = FindTagEnd(t, p);
      if (end == npos) break;  // an unfinished tag at the end is no text
      i = end + 1;
      if (!closing && t[end - 1] != u'/' && Holds(kDroppedElements, name)) {
        const size_t close = FindTagOpen(t, u"</" + name, i);
        const size_t closeEnd = close == npos ? npos : FindTagEnd(t, close + 2 + name.size());
        i = closeEnd == npos ? n : closeEnd + 1;
      } else if (name == u"br") {
        out.Break();
      } else if (Holds(kBlockElements, name)) {
        out.Block();
      } else if (Holds(kCellElements, name)) {
        out.Space();
      }
    } else if (MatchesNoCase(t, i, u"<!--")) {
      const size_t end = t.find(u"-->", i + 2);
      i = end == npos ? n : end + 3;
    } else if (next == u'!' || next == u'?' || closing) {
      const size_t end = t.find(u'>', i + 1);  // a declaration, processing instruction or "</>"
      i = end == npos ? n : end + 1;
    } else {
      out.Put(c);
      ++i;
    }
  }
  return out.Take();
}

}  // namespace quor
