/*
 * Checks the Tokenize family against tables of cases. It covers plain splitting into a string
 * array or into string_views over a byte string, splitting with an escape character, and the cap
 * of 1000 tokens. It also covers field extraction by index, word extraction around a position, and
 * splitting around a trigger substring. The output arrays are reused from case to case, so the
 * checks also show that each call replaces what the array held before.
 */
#include "quor/stringl/tokenize.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace quor {
namespace {

// Brackets each token so that empty tokens and token boundaries show in failure messages: {"a",
// "", "c"} prints as "[a][][c]".
std::string Joined(const TOpenStringArray& tokens) {
  std::string r;
  for (const String& t : tokens) r += "[" + ToUtf8(t) + "]";
  return r;
}

TEST(Tokenize, PlainSplitting) {
  struct Case {
    String text, delimiter;
    TOpenStringArray want;
  };
  // Empty text still yields one empty token, an empty delimiter yields the whole text, and a
  // trailing delimiter yields a trailing empty token. A multi-character delimiter is matched as a
  // unit, so "a::b:c" splits only at "::".
  const Case cases[] = {
      {u"a,b,,c", u",", {u"a", u"b", u"", u"c"}},
      {u"", u",", {u""}},
      {u"abc", u"", {u"abc"}},
      {u"a,b,", u",", {u"a", u"b", u""}},
      {u",", u",", {u"", u""}},
      {u"a::b:c", u"::", {u"a", u"b:c"}},
      {u"a\\,b", u",", {u"a\\", u"b"}},  // no escaping in this form
  };
  // Both outputs start with stale entries, so the first case proves that old contents are dropped
  // and that the returned count equals the new size.
  TOpenStringArray tokens = {u"left", u"over"};
  std::vector<std::string_view> views = {"left", "over"};
  for (const Case& c : cases) {
    EXPECT_EQ(Tokenize(c.text, c.delimiter, tokens), int(c.want.size())) << ToUtf8(c.text);
    EXPECT_EQ(tokens, c.want) << ToUtf8(c.text) << " gave " << Joined(tokens);
    // The byte form splits alike, into views of the text.
    const std::string text = StringToAnsi(c.text);
    ASSERT_EQ(Tokenize(text, StringToAnsi(c.delimiter), views), int(c.want.size())) << ToUtf8(c.text);
    // The ASSERT above guarantees that views has exactly want.size() entries before this loop
    // indexes want.
    for (size_t i = 0; i < views.size(); ++i) {
      EXPECT_EQ(views[i], StringToAnsi(c.want[i])) << ToUtf8(c.text);
      // Each view must lie inside text's own buffer: the byte form points into its input rather
      // than into copies.
      EXPECT_TRUE(views[i].data() >= text.data() && views[i].data() + views[i].size() <= text.data() + text.size());
    }
  }
}

TEST(Tokenize, EscapedDelimitersAndEscapes) {
  struct Case {
    String text, delimiter;
    TOpenStringArray want;
  };
  const Case cases[] = {
      {u"a\\,b,c", u",", {u"a,b", u"c"}},
      {u"a\\\\,b", u",", {u"a\\", u"b"}},        // a doubled escape does not hide the delimiter
      {u"a\\\\\\,b", u",", {u"a\\,b"}},          // escaped escape, then escaped delimiter
      {u"a\\xb,\\", u",", {u"a\\xb", u"\\"}},    // other and final escapes stay
      {u"a\\::b::c", u"::", {u"a::b", u"c"}},
      {u"a\\\\b", u"", {u"a\\b"}},
      {u"", u",", {u""}},
  };
  TOpenStringArray tokens;
  for (const Case& c : cases) {
    EXPECT_EQ(Tokenize(c.text, c.delimiter, u'\\', tokens), int(c.want.size())) << ToUtf8(c.text);
    EXPECT_EQ(tokens, c.want) << ToUtf8(c.text) << " gave " << Joined(tokens);
  }
  // A delimiter that begins with the escape character cannot be escaped.
  EXPECT_EQ(Tokenize(u"a\\b\\\\c", u"\\", u'\\', tokens), 4);
  EXPECT_EQ(tokens, (TOpenStringArray{u"a", u"b", u"", u"c"}));
}

TEST(Tokenize, AtMostOneThousandTokensTheLastHoldingTheRest) {
  // Fields "0" .. "n-1", with an escaped comma inside field 1200 when asked.
  auto fields = [](int n, bool escaped) {
    String s;
    for (int i = 0; i < n; ++i) {
      if (i > 0) s += u',';
      const std::string digits = std::to_string(i);
      s += String(digits.begin(), digits.end());
      if (escaped && i == 1200) s += u"\\,x";
    }
    return s;
  };
  TOpenStringArray tokens;
  // Exactly 1000 fields fit the cap, so the last token is just "999".
  EXPECT_EQ(Tokenize(fields(1000, false), u",", tokens), 1000);
  EXPECT_EQ(tokens.back(), u"999");
  // One field more still gives 1000 tokens; the last one holds the unsplit rest, delimiter
  // included.
  EXPECT_EQ(Tokenize(fields(1001, false), u",", tokens), 1000);
  EXPECT_EQ(tokens.back(), u"999,1000");
  const std::string bytes = StringToAnsi(fields(1001, false));
  std::vector<std::string_view> views;
  EXPECT_EQ(Tokenize(bytes, ",", views), 1000);
  EXPECT_EQ(views.back(), "999,1000");
  // Even in the rest past the cap, the escape is resolved: "1200\,x" appears as "1200,x" while the
  // real commas stay.
  EXPECT_EQ(Tokenize(fields(1500, true), u",", u'\\', tokens), 1000);
  EXPECT_EQ(tokens[998], u"998");
  const String rest = tokens.back();
  EXPECT_EQ(rest.substr(0, 8), u"999,1000");
  EXPECT_NE(rest.find(u",1200,x,1201,"), String::npos) << "escape resolved in the rest";
  EXPECT_EQ(rest.substr(rest.size() - 5), u",1499");
}

TEST(Tokenize, ExtractSubStringFields) {
  struct Case {
    String text;
    int n;
    String delimiter, want;
  };
  // An index out of range, negative or past the last field, gives an empty string. With an empty
  // delimiter, field 0 is the whole text and every other field is empty.
  const Case cases[] = {
      {u"a;b;;c", 0, u";", u"a"},
      {u"a;b;;c", 1, u";", u"b"},
      {u"a;b;;c", 2, u";", u""},
      {u"a;b;;c", 3, u";", u"c"},
      {u"a;b;;c", 4, u";", u""},
      {u"a;b;;c", -1, u";", u""},
      {u";a", 0, u";", u""},
      {u"a;", 1, u";", u""},
      {u"", 0, u";", u""},
      {u"a::b", 1, u"::", u"b"},
      {u"a\u00E9\u00C9b", 1, u"\u00E9", u""},  // the field starts with the delimiter, folded
      {u"xAyaz", 0, u"a", u"xAy"},             // occurrences themselves are case-sensitive
      {u"a;b", 0, u"", u"a;b"},
      {u"a;b", 1, u"", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractSubString(c.text, c.n, c.delimiter), c.want) << ToUtf8(c.text) << " n=" << c.n;
  }
}

TEST(Tokenize, ExtractWordFromString) {
  struct Case {
    String text;
    int position;
    String want;
    int first, last;
  };
  // Positions are 1-based and first/last are inclusive 1-based bounds. A position off the text
  // gives an empty word with bounds 0, 0. A non-word character at the position comes back alone,
  // and "_" counts as a word character while "-" does not.
  const Case cases[] = {
      {u"hello world", 8, u"world", 7, 11},
      {u"hello world", 6, u" ", 6, 6},
      {u"hello world", 1, u"hello", 1, 5},
      {u"hello world", 0, u"", 0, 0},
      {u"hello world", 12, u"", 0, 0},
      {u"f(x, y2)", 3, u"x", 3, 3},
      {u"a_b-c", 2, u"a_b", 1, 3},
      {u"", 1, u"", 0, 0},
  };
  for (const Case& c : cases) {
    // Both bounds start at -1, so the test proves they are written even when the result is empty.
    int first = -1, last = -1;
    EXPECT_EQ(ExtractWordFromString(c.text, c.position, first, last), c.want)
        << ToUtf8(c.text) << " at " << c.position;
    EXPECT_EQ(first, c.first) << ToUtf8(c.text) << " at " << c.position;
    EXPECT_EQ(last, c.last) << ToUtf8(c.text) << " at " << c.position;
    // The overload without bounds must return the same word.
    EXPECT_EQ(ExtractWordFromString(c.text, c.position), c.want);
  }
}

TEST(Tokenize, TriggersAndSplitting) {
  // The flag trims the result. Only the first trigger counts ("a=b=c" gives "b=c"), and a missing
  // or empty trigger gives an empty string.
  EXPECT_EQ(ExtractAfterTrigger(u"name:  Bob ", u":", true), u"Bob");
  EXPECT_EQ(ExtractAfterTrigger(u"name:  Bob ", u":", false), u"  Bob ");
  EXPECT_EQ(ExtractAfterTrigger(u"a=b=c", u"=", false), u"b=c");
  EXPECT_EQ(ExtractAfterTrigger(u"name", u":", false), u"");
  EXPECT_EQ(ExtractAfterTrigger(u"name", u"", false), u"");
  EXPECT_EQ(ExtractBeforeTrigger(u" name :Bob", u":", true), u"name");
  EXPECT_EQ(ExtractBeforeTrigger(u"name", u":", true), u"");

  // Both outputs start as "old", so the no-delimiter case below proves that both are cleared.
  String left = u"old", right = u"old";
  SplitString(u"key = value = 2", u"=", true, left, right);
  EXPECT_EQ(left, u"key");
  EXPECT_EQ(right, u"value = 2");
  SplitString(u"key = value", u"=", false, left, right);
  EXPECT_EQ(left, u"key ");
  EXPECT_EQ(right, u" value");
  SplitString(u"no delimiter", u"=", true, left, right);
  EXPECT_EQ(left, u"");
  EXPECT_EQ(right, u"");
  String text = u"a,b";
  // The input is also the left output, so the function must have read the text before it writes
  // left.
  SplitString(text, u",", false, text, right);  // the text may be an output
  EXPECT_EQ(text, u"a");
  EXPECT_EQ(right, u"b");
}

}  // namespace
}  // namespace quor
