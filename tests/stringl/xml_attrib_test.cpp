#include "quor/stringl/xml_attrib.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace quor {
namespace {

TEST(XmlAttrib, ScanForXMLAttrib) {
  struct Case { String list, name, want; };
  const Case cases[] = {
      {u"Width=\"12\" Mode=fast", u"mode", u"fast"},
      {u"Width=\"12\" Mode=fast", u"WIDTH", u"12"},
      {u"a=\"1 2\" b=3", u"a", u"1 2"},            // blank kept inside quotes
      {u"a=\"x=y\" b=3", u"b", u"3"},
      {u"x\"y=1 b=2", u"b", u""},                  // quote in the first name ends the scan
      {u"a==1 b=2", u"b", u""},                    // "=" where the value starts
      {u"a=1=2 b=2", u"b", u""},                   // "=" inside a plain value
      {u"", u"a", u""},
      {u"a=\"open", u"a", u"open"},                // an unclosed quote keeps what was read
      {u"  a  =   \"v \"", u"a", u"v "},           // name trimmed, value not
      {u"a=1 a=2", u"a", u"1"},                    // the first one wins
      {u"a=\"1\"b=2", u"b", u"2"},                 // entries may follow a quote directly
      {u"ab=1", u"a", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScanForXMLAttrib(c.list, c.name), c.want) << ToUtf8(c.list) << " / " << ToUtf8(c.name);
  }
}

String Parse(const String& text, TQuotedStrState& state) {
  String name;
  state = vsStart;
  for (Char c : text) ParseQuotedName(c, u'"', name, state);
  return name;
}

TEST(XmlAttrib, ParseQuotedName) {
  TQuotedStrState st;
  EXPECT_EQ(Parse(u"  \"a \"\"b\"\"\" x", st), u"a \"b\"");
  EXPECT_EQ(st, vsEnd);
  EXPECT_EQ(Parse(u"plain x", st), u"plain");
  EXPECT_EQ(st, vsEnd);
  EXPECT_EQ(Parse(u"\"done\"", st), u"done");
  EXPECT_EQ(st, vsQuote);  // complete at the end of the text
  EXPECT_EQ(Parse(u"\"open", st), u"open");
  EXPECT_EQ(st, vs1stQuote);
  EXPECT_EQ(Parse(u"", st), u"");
  EXPECT_EQ(st, vsStart);
}

TEST(XmlAttrib, ExtractParam) {
  const String s = u" a , \"b,\"\"c\"\" \" tail, ,d";
  struct Case { int n; String want; };
  const Case cases[] = {{1, u"a"}, {2, u"b,\"c\" "}, {3, u""}, {4, u"d"}, {5, u"-"}, {0, u"-"}, {-3, u"-"}};
  for (const Case& c : cases) EXPECT_EQ(ExtractParam(s, c.n, u',', u'"', u"-"), c.want) << c.n;
  EXPECT_EQ(ExtractParam(u"", 1, u',', u'"', u"-"), u"");
  EXPECT_EQ(ExtractParam(u"\"a;b", 1, u';', u'"', u"-"), u"a;b");  // unclosed quote runs to the end
  EXPECT_EQ(ExtractParam(u"\"a\";b", 1, u';', u';', u"-"), u"\"a\"");  // no quoting when equal
}

TEST(XmlAttrib, TagsInStrings) {
  const std::vector<String> tags = {u"item", u"br", u"other"};
  const String doc = u"x<!-- c --><Item id=\"7\">a<b>x</b></ITEM><br/><img src=\"a\" /></item>tail";
  int pos = 1;
  String attr, content;
  EXPECT_EQ(ReadNextTagInString(doc, pos, tags, attr, content), 0);
  EXPECT_EQ(attr, u"id=\"7\"");
  EXPECT_EQ(content, u"a<b>x</b>");
  EXPECT_EQ(ReadNextTagInString(doc, pos, tags, attr, content), 1);
  EXPECT_EQ(attr, u"");
  EXPECT_EQ(content, u"");
  EXPECT_EQ(ReadNextTagInString(doc, pos, tags, attr, content), 2);  // "img" is not listed
  EXPECT_EQ(attr, u"src=\"a\"");
  EXPECT_EQ(ReadNextTagInString(doc, pos, tags, attr, content), 2);  // an end tag reads no content
  EXPECT_EQ(String(doc, size_t(pos) - 1), u"tail");
  EXPECT_EQ(ReadNextTagInString(doc, pos, tags, attr, content), 2);  // the end: highest index
  EXPECT_EQ(pos, int(doc.size()) + 1);

  // Detect: tags one at a time, end tags flagged.
  pos = 1;
  int ix;
  bool is_end;
  std::vector<std::pair<int, bool>> seen;
  while (DetectNextTagInString(doc, pos, ix, tags, attr, is_end)) seen.push_back({ix, is_end});
  const std::vector<std::pair<int, bool>> want = {{0, false}, {2, false}, {2, true}, {0, true}, {1, false},
                                                  {2, false}, {0, true}};
  EXPECT_EQ(seen, want);
  EXPECT_EQ(ix, -1);
  pos = 1;
  EXPECT_FALSE(DetectNextTagInString(u"a <b", pos, ix, tags, attr, is_end));  // no ">"

  // Scan for one tag by name.
  EXPECT_EQ(ScanStringForXMLTag(doc, 1, u"B", attr, content), int(doc.find(u"</b>")) + 5);
  EXPECT_EQ(content, u"x");
  EXPECT_EQ(ScanStringForXMLTag(doc, 1, u"img", attr, content), int(doc.find(u"</item>")) + 1);
  EXPECT_EQ(attr, u"src=\"a\"");
  EXPECT_EQ(ScanStringForXMLTag(doc, 13, u"item", attr, content), 0);  // only the end tag is left
  EXPECT_EQ(content, u"");
  EXPECT_EQ(ScanStringForXMLTag(u"<p>open", 1, u"p", attr, content), 8);
  EXPECT_EQ(content, u"open");
}

}  // namespace
}  // namespace quor
