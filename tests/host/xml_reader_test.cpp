/*
 * Checks XmlReader, which scans XML-like text from a UTF-16 string or a TextFile. Next returns one
 * tag at a time, and Content reads the text that follows a start tag up to the next '<'. Tags
 * flattens the whole tag stream into strings, so a document is compared in a single expectation.
 * The last test feeds the output of AppendXmlEscaped back through the reader.
 */
#include "quor/host/internal/xml_reader.hpp"

#include <gtest/gtest.h>

#include <string>

#include "quor/host/streams.hpp"

namespace quor::internal {
namespace {

// The tags of `text` as "kind name a=v ...", one string per tag, up to the end or the first
// malformed tag ("bad").
std::vector<std::string> Tags(XmlReader& in) {
  std::vector<std::string> out;
  XmlReader::Tag t;
  // Next refills the same Tag on each call. Reading stops at kEnd, and also at the first kBad,
  // since nothing after a malformed tag is compared.
  for (in.Next(t); t.kind != XmlReader::Kind::kEnd; in.Next(t)) {
    // The names are indexed by the enum's integer value, so they must stay in the order of
    // XmlReader::Kind.
    static const char* const kKinds[] = {"end", "start", "empty", "close", "bad"};
    std::string s = kKinds[int(t.kind)];
    if (t.kind == XmlReader::Kind::kBad) {
      out.push_back(s);
      break;
    }
    s += " " + ToUtf8(t.name);
    for (const auto& [k, v] : t.attrs) s += " " + ToUtf8(k) + "=" + ToUtf8(v);
    out.push_back(s);
  }
  return out;
}

std::vector<std::string> Tags(std::u16string_view text) {
  XmlReader in(text);
  return Tags(in);
}

TEST(XmlReader, TagsAttributesAndEntities) {
  using V = std::vector<std::string>;
  struct Case {
    std::u16string_view text;
    V want;
  };
  // Tag and attribute names come back lower-cased while values keep their case, and an attribute
  // without a value reads as empty. Unknown entities, references beyond U+FFFF, a '<' inside a
  // value and any unterminated construct give kBad.
  const Case cases[] = {
      {u"<?xml version=\"1.0\"?><!-- a -- b --><A x=1 Y='two'>text</A>",
       V{"start a x=1 y=two", "close a"}},
      {u"<e v=\"&lt;&amp;&#65;&#x42;&quot;&apos;&gt;\"/>", V{"empty e v=<&AB\"'>"}},
      {u"<e flag />", V{"empty e flag="}},
      {u"<!DOCTYPE x><e\n a = \"1\"\t>", V{"start e a=1"}},
      {u"<e v=\"&unknown;\">", V{"bad"}},
      {u"<e v=\"&#x110000;\">", V{"bad"}},   // beyond the BMP
      {u"<e v=\"&#xa0baaaaa;\">", V{"bad"}},  // eight hex digits: no overflow on the way
      {u"<e v=\"&#999999999;\">", V{"bad"}},
      {u"<e v=\"&#xFFFF;&#65535;\"/>", V{"empty e v=\uFFFF\uFFFF"}},
      {u"<e v=\"&#;\">", V{"bad"}},
      {u"<e v=\"a<b\">", V{"bad"}},
      {u"<e v=\"open", V{"bad"}},
      {u"<>", V{"bad"}},
      {u"</e/>", V{"bad"}},
      {u"<!-- never closed", V{"bad"}},
      {u"<!-x>", V{"bad"}},
      {u"plain text only", V{}},
      {u"", V{}},
  };
  for (const Case& c : cases) EXPECT_EQ(Tags(c.text), c.want) << ToUtf8(c.text);
}

TEST(XmlReader, ContentResolvesEntitiesAndStopsAtLimit) {
  XmlReader in(std::u16string_view(u"<c>a&amp;b&#233;</c><c>toolong</c><c>&bad;</c>"));
  XmlReader::Tag t;
  String text;
  in.Next(t);
  // The limit of 10 allows the four characters left once the entities are resolved.
  ASSERT_TRUE(in.Content(text, 10));
  EXPECT_EQ(text, u"a&b\u00E9");
  in.Next(t);
  EXPECT_EQ(t.kind, XmlReader::Kind::kClose);  // the "<" stayed for Next
  in.Next(t);
  // "toolong" has seven characters, more than the limit of 3.
  EXPECT_FALSE(in.Content(text, 3));
  in.Next(t);  // the rest of "toolong", then its end tag
  in.Next(t);
  // An unknown entity fails even within the limit.
  EXPECT_FALSE(in.Content(text, 10));
}

TEST(XmlReader, ReadsATextFileLineByLine) {
  TStringStream s(u"<a\r\nb=\"1\">x\r\ny</a>\r\n");
  TextFile f;
  f.AssignStream(&s);
  f.Reset();
  XmlReader in(f);
  XmlReader::Tag t;
  in.Next(t);
  EXPECT_EQ(t.name, u"a");
  EXPECT_EQ(*t.Attr(u"b"), u"1");
  String text;
  ASSERT_TRUE(in.Content(text, 100));
  EXPECT_EQ(text, u"x\ny");  // line ends read as '\n'
}

TEST(XmlEscape, MarkupControlsAndCharactersOutsideTheCodePage) {
  String out;
  AppendXmlEscaped(out, u"a<b>&\"c\x01\x7F\u0081\u20AC\u2211");
  EXPECT_EQ(out, u"a&lt;b&gt;&amp;&quot;c&#1;&#127;&#129;\u20AC&#8721;");
  // What AppendXmlEscaped writes reads back unchanged.
  const String back = u"<c>" + out + u"</c>";
  XmlReader in{std::u16string_view(back)};
  XmlReader::Tag t;
  in.Next(t);
  String text;
  ASSERT_TRUE(in.Content(text, 100));
  EXPECT_EQ(text, u"a<b>&\"c\x01\x7F\u0081\u20AC\u2211");
}

}  // namespace
}  // namespace quor::internal
