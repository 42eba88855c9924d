/*
 * Checks tag reading from streams and text files, plain text up to a listed tag, and stream
 * search-and-replace. StreamTags feeds a document through ReadNextTagInStream repeatedly and
 * records each index, attribute text and content. This shows how one call's stopping position sets
 * up the next call. Replace runs SearchAndReplace into a destination that already holds bytes.
 */
#include "quor/streams/tag_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../host/scratch_dir.hpp"
#include "quor/host/exceptions.hpp"

namespace quor {
namespace {

using test_support::ScratchDir;

// One reader result, compared as a whole so that a whole case fails as one unit.
struct Tag {
  int32_t ix;
  std::string attributes, content;
  bool operator==(const Tag&) const = default;
};

// Lets gtest print a Tag when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Tag& t) {
  return os << "{" << t.ix << ", '" << t.attributes << "', '" << t.content << "'}";
}

const std::vector<String> kTags = {u"item", u"other", u"p"};

// Every call of the stream reader until the input is used up (one more call at the end).
std::vector<Tag> StreamTags(const std::string& doc, std::vector<String> tags = kTags) {
  TMemoryStream s;
  s.WriteBuffer(doc.data(), int32_t(doc.size()));
  s.SetPosition(0);
  std::vector<Tag> out;
  // The loop calls the reader at least once, even on empty input, and stops after 20 results.
  do {
    String attr, content;
    const int32_t ix = ReadNextTagInStream(&s, tags, attr, content);
    out.push_back({ix, ToUtf8(attr), ToUtf8(content)});
  } while (s.Position() < s.Size() && out.size() < 20);
  return out;
}

TEST(TagReader, StreamCases) {
  struct Case { std::string doc; std::vector<Tag> want; };
  // Tag names match in any case, and comments and "<!" items are skipped. A self-closing tag gives
  // empty content, with the slash and extra spaces trimmed from its attributes. Content runs to
  // the first "</name>" without counting nesting, and "</P >" with a space does not end it. With
  // kTags, the index 2 comes both from "p" and from calls that found no listed tag.
  const std::vector<Case> cases = {
      {"<!-- c --><Item id=\"7\">abc</ITEM>rest", {{0, "id=\"7\"", "abc"}, {2, "", ""}}},
      // A declaration is an element named "?xml" whose end never comes.
      {"<?xml version=\"1.0\"?><item>x</item>", {{2, "version=\"1.0\"?", "<item>x</item>"}}},
      {"<br/><img src=\"a\"/><other  a=1  />", {{2, "", ""}, {2, "src=\"a\"", ""}, {1, "a=1", ""}}},
      {"</item>", {{2, "", ""}}},          // an end tag reads no content
      {"no tags at all", {{2, "", ""}}},
      {"<p>a <b>x</b> c</p><p>2</P >", {{2, "", "a <b>x</b> c"}, {2, "", "2</P >"}}},
      {"<item>a<item>b</item>c</item>", {{0, "", "a<item>b"}, {2, "", ""}}},  // no nesting
      {"<item>unterminated", {{0, "", "unterminated"}}},
      {"<!a><!b>", {{2, "", ""}}},
      {"<", {{2, "", ""}}},
      {"<item", {{0, "", ""}}},            // the tag text ran into the end
  };
  for (const Case& c : cases) EXPECT_EQ(StreamTags(c.doc), c.want) << c.doc;
  // At the end of the input: the index of an empty entry, -1 for an empty list.
  EXPECT_EQ(StreamTags("", {u"a", u"", u"b"}), (std::vector<Tag>{{1, "", ""}}));
  EXPECT_EQ(StreamTags("<a>", {}), (std::vector<Tag>{{-1, "", ""}}));

  TStringStream s(u"<item>abc</item>rest");
  String attr, content;
  ReadNextTagInStream(&s, kTags, attr, content);
  // "<item>abc</item>" is 6 + 3 + 7 = 16 bytes long.
  EXPECT_EQ(s.Position(), 16);  // left before "rest"
  EXPECT_THROW(ReadNextTagInStream(nullptr, kTags, attr, content), EStreamError);
}

TEST(TagReader, TextFileDropsTextBehindTheLastGreaterThan) {
  ScratchDir dir;
  dir.Put("t.xml", "<!-- c -->\r\n<Item id=\"7\">abc</ITEM>\r\n<p>one <b>two</b> three");
  TextFile f;
  f.Assign(dir.U("t.xml"));
  f.Reset();
  String attr, content;
  EXPECT_EQ(ReadNextTagInTextFile(f, kTags, attr, content), 0);
  EXPECT_EQ(attr, u"id=\"7\"");
  EXPECT_EQ(content, u"abc");
  EXPECT_EQ(ReadNextTagInTextFile(f, kTags, attr, content), 2);
  // The file is read only up to its last ">", so the third call finds no further tag.
  EXPECT_EQ(content, u"one <b>two</b>");  // " three" follows the last ">"
  EXPECT_EQ(ReadNextTagInTextFile(f, kTags, attr, content), 2);
  EXPECT_EQ(content, u"");
  f.Close();
  // Reading a closed file raises EInOutError rather than returning an index.
  EXPECT_THROW(ReadNextTagInTextFile(f, kTags, attr, content), EInOutError);
}

TEST(TagReader, ReadStreamUntilTagList) {
  TStringStream s(u"a<!item><b>c</item><x><ITEM k=1/>rest<other>");
  int32_t ix = 5;
  // The returned text includes the listed tag, which may be self-closing and in any case.
  // "<!item>" and "</item>" do not stop the read. At the end of the input the result is empty text
  // with index -1.
  EXPECT_EQ(ReadStreamUntilTagList(&s, kTags, ix), u"a<!item><b>c</item><x><ITEM k=1/>");
  EXPECT_EQ(ix, 0);
  EXPECT_EQ(ReadStreamUntilTagList(&s, kTags, ix), u"rest<other>");
  EXPECT_EQ(ix, 1);
  EXPECT_EQ(ReadStreamUntilTagList(&s, kTags, ix), u"");
  EXPECT_EQ(ix, -1);
}

std::string Replace(const std::string& in, const String& search, const String& repl, bool ignore_case,
                    int32_t start, int32_t max, const String& prefix, const TSRUnknownModifierEvent& ev,
                    int32_t* count = nullptr) {
  TMemoryStream a, b;
  a.WriteBuffer(in.data(), int32_t(in.size()));
  // The old bytes must be gone from the result, and the destination must be left at position 0.
  b.WriteBuffer("old contents", 12);
  const int32_t n = SearchAndReplace(&a, &b, search, repl, ignore_case, start, max, prefix, ev);
  if (count) *count = n;
  EXPECT_EQ(b.Position(), 0);
  return std::string(reinterpret_cast<const char*>(b.Memory()), size_t(b.Size()));
}

TEST(TagReader, SearchAndReplace) {
  int32_t n = 0;
  // ${count} inserts the running match number, and the call returns the number of replacements.
  EXPECT_EQ(Replace("a-b-c", u"-", u"<${count}>", false, 0, 0, u"$", nullptr, &n), "a<1>b<2>c");
  EXPECT_EQ(n, 2);
  // ${match} inserts the matched text as it was found in the input.
  EXPECT_EQ(Replace("Foo foo FOO", u"foo", u"[${match}]", true, 0, 0, u"$", nullptr), "[Foo] [foo] [FOO]");
  EXPECT_EQ(Replace("Foo foo FOO", u"foo", u"x", false, 0, 0, u"", nullptr), "Foo x FOO");
  EXPECT_EQ(Replace("aaaa", u"aa", u"b", false, 0, 0, u"", nullptr), "bb");    // non-overlapping
  // The "-" at offset 1 lies before start 2 and is kept, and max 1 stops after one replacement.
  EXPECT_EQ(Replace("a-b-c-d", u"-", u"+", false, 2, 1, u"", nullptr), "a-b+c-d");  // start, at most one
  EXPECT_EQ(Replace("a-b", u"", u"+", false, 0, 0, u"", nullptr, &n), "a-b");
  EXPECT_EQ(n, 0);
  // Without a handler, unknown or unclosed commands are copied as written.
  EXPECT_EQ(Replace("a-b", u"-", u"${who}${x", false, 0, 0, u"$", nullptr), "a${who}${xb");  // kept as written
  const TSRUnknownModifierEvent ev = [](const String& cmd, String& sub) {
    if (cmd == u"who") sub = u"me";
  };
  // The handler fills sub only for "who", so ${other} stays literal.
  EXPECT_EQ(Replace("a-b-c", u"-", u"${who}${other}", false, 0, 0, u"$", ev), "ame${other}bme${other}c");
  // A search character above 255 cannot match any single input byte.
  EXPECT_EQ(Replace("x", u"\u0100", u"y", false, 0, 0, u"", nullptr), "x");  // no 8-bit match
  TMemoryStream one;
  // Using the same stream as both source and destination raises EStreamError.
  EXPECT_THROW(SearchAndReplace(&one, &one, u"a", u"b", false, 0, 0, u"", nullptr), EStreamError);
}

}  // namespace
}  // namespace quor
