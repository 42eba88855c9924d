/*
 * Checks the HTML text helpers: word counting outside markup, URL path extraction, percent
 * encoding and decoding, entity escaping and resolving, page head and foot text, body extraction
 * and conversion of a body to plain text. Most tests are tables of input and expected output,
 * compared as UTF-8 through U8 so that a failing case prints its text. The LongText inputs repeat
 * an unfinished construct many times and check that scanning finishes with the expected result.
 */
#include "quor/htmlsupport/html_utils.hpp"

#include <gtest/gtest.h>

#include <string>

#include "long_text.hpp"
#include "quor/stringl/string_tools.hpp"

namespace quor {
namespace {

using test_support::LongText;

// Gives gtest UTF-8 to compare and print in place of UTF-16.
std::string U8(const String& s) { return ToUtf8(s); }

TEST(CountWordsHTML, WordsOutsideMarkup) {
  struct Case {
    const char16_t* text;
    bool excludeNumbers;
    int32_t want;
  };
  // A word is a run of two or more non-separator characters that ends at a separator. Markup from
  // '<' to '>' is skipped, and that '>' also ends a word. With excludeNumbers set, "2024" is
  // dropped while "a1b2" still counts.
  const Case cases[] = {
      {u"<b>Hello</b> big world.", false, 3},  // the ">" of </b> ends "Hello"
      {u"<p>one two</p>", false, 2},
      {u"one two", false, 1},  // the final run has no separator behind it
      {u"a b ", false, 0},     // one-character runs never count
      {u"2024 a1b2 ", true, 1},
      {u"2024 a1b2 ", false, 2},
      {u"<a href=\"x y z\">link</a>", false, 1},
      {u"caf\u00E9 \u4E2D\u6587 ", false, 2},  // letters above 127 are never separators
      {u"", false, 0},
  };
  for (const Case& c : cases) {
    bool inTag = false;
    EXPECT_EQ(CountWordsHTML(c.text, c.excludeNumbers, inTag), c.want) << U8(c.text);
    // Every case ends outside a tag, so inTag must come back false.
    EXPECT_FALSE(inTag) << U8(c.text);
  }
}

TEST(CountWordsHTML, TagStateCarriesAcrossCalls) {
  bool inTag = false;
  // The line ends inside "<a", so inTag comes back true after counting "first" and "line".
  EXPECT_EQ(CountWordsHTML(u"first line <a\r\n", false, inTag), 2);
  EXPECT_TRUE(inTag);
  // The attribute text before '>' is skipped, and "second" counts because "\r\n" ends it.
  EXPECT_EQ(CountWordsHTML(u"href=\"not counted\">second\r\n", false, inTag), 1);
  EXPECT_FALSE(inTag);
  inTag = true;  // a caller that starts inside a tag skips up to the next ">"
  EXPECT_EQ(CountWordsHTML(u"skipped words>kept words ", false, inTag), 2);
}

TEST(CountWordsHTML, FollowsTheWritableSeparators) {
  // WordSeps is a global set, so it is saved and restored to keep later tests on the default
  // separators.
  const auto saved = WordSeps;
  WordSeps.set(u'x');
  bool inTag = false;
  // With 'x' as a separator, "abxcd " splits into "ab" and "cd".
  EXPECT_EQ(CountWordsHTML(u"abxcd ", false, inTag), 2);
  WordSeps = saved;
}

TEST(ExtractHTTPPath, SchemeAndLastSlash) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"http://a/b/c.htm", u"a/b/"},
      {u"HTTP://A/b", u"A/"},
      {u"hTtP://www.x.org/", u"www.x.org/"},
      {u"see http://h/x http://g/y", u"h/x http://g/"},  // only the first scheme goes
      {u"https://h/p/q", u"https://h/p/"},                // another scheme stays
      {u"a/b", u"a/"},
      {u"http://host", u""},  // no "/" after the scheme: no path
      {u"page.htm", u""},
      {u"", u""},
  };
  for (const auto& [url, want] : cases) EXPECT_EQ(U8(ExtractHTTPPath(url)), U8(want)) << U8(url);
}

TEST(URLCoding, EncodeAndDecode) {
  // The reserved characters as percent-encoding writes them (checked with Python's
  // urllib.parse.quote(c, safe='')).
  EXPECT_EQ(U8(URLEncode(u"!*'();:@&=+$,/?%#[] ")),
            "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D%20");
  // Letters, digits, "~-_." and the other listed punctuation pass unchanged, and so does every
  // character above 127.
  const std::pair<const char16_t*, const char16_t*> encoded[] = {
      {u"a b&c", u"a%20b%26c"},
      {u"'", u"%27"},
      {u"~-_.Az09\"<>\\^`{|}", u"~-_.Az09\"<>\\^`{|}"},
      {u"\u00E9\u20AC\U0001F600", u"\u00E9\u20AC\U0001F600"},  // no UTF-8 conversion
      {u"", u""},
  };
  for (const auto& [text, want] : encoded) EXPECT_EQ(U8(URLEncode(text)), U8(want)) << U8(text);

  // Decoding runs twice, so %2541 becomes %41 and then A, while %252541 stops at %41. A '%' not
  // followed by two hex digits stays as it is, and '+' is not turned into a space.
  const std::pair<const char16_t*, const char16_t*> decoded[] = {
      {u"100%", u"100%"},  {u"%4", u"%4"},     {u"%41%42", u"AB"},   {u"a+b", u"a+b"},
      {u"%2541", u"A"},    {u"%252541", u"%41"},  // two passes, no more
      {u"%e9%C3%A9", u"\u00E9\u00C3\u00A9"},  // codes 0..255, no UTF-8 decoding
      {u"%g1%%41", u"%g1%A"},
  };
  for (const auto& [text, want] : decoded) EXPECT_EQ(URLDecode(text), String(want)) << U8(text);
  // %00 decodes to a real NUL, so the result has length 1.
  EXPECT_EQ(URLDecode(u"%00"), String(1, u'\0'));
}

TEST(HtmlEntities, OneCharacter) {
  // The four markup characters get named entities and codes 160 to 255 get their Latin-1 names. An
  // apostrophe is not escaped, and codes 128 to 159 or above 255 pass unchanged.
  const std::pair<Char, const char16_t*> cases[] = {
      {u'&', u"&amp;"},     {u'<', u"&lt;"},       {u'>', u"&gt;"},       {u'"', u"&quot;"},
      {u'\'', u"'"},        {u'a', u"a"},          {160, u"&nbsp;"},      {169, u"&copy;"},
      {215, u"&times;"},    {233, u"&eacute;"},    {255, u"&yuml;"},      {159, u"\u009F"},
      {0x20AC, u"\u20AC"},
  };
  for (const auto& [c, want] : cases) EXPECT_EQ(U8(AnsiToHTMLEntity(c)), U8(want)) << int(c);
}

TEST(HtmlEntities, MakeCompatible) {
  EXPECT_EQ(U8(MakeStringHTMLCompatible(u"a<b & \"c\" > d\u00E9")), "a&lt;b &amp; &quot;c&quot; &gt; d&eacute;");
  EXPECT_EQ(U8(MakeStringHTMLCompatible(u"x \u2264 3 \u20AC")), "x &#8804; 3 &#8364;");
  // A surrogate pair becomes a single reference to its code point, while an unpaired surrogate
  // becomes &#65533;.
  EXPECT_EQ(U8(MakeStringHTMLCompatible(u"\U0001F600")), "&#128512;");  // one reference per pair
  const String lone = {u'a', Char(0xD83D), u'b', Char(0xDE00)};
  EXPECT_EQ(U8(MakeStringHTMLCompatible(lone)), "a&#65533;b&#65533;");
}

TEST(HtmlEntities, Resolve) {
  // References resolve once, left to right. Hexadecimal takes x or X, names are case-sensitive and
  // need ';', and leading zeros are accepted. Numeric references to 0, to a surrogate, beyond
  // U+10FFFF, with too many digits, or with non-digits stay as text.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"&lt;&#233;&#x41;&#X42;&bogus;", u"<\u00E9AB&bogus;"},
      {u"&amp;lt;", u"&lt;"},  // resolved once
      {u"&quot;&apos;&gt;&nbsp;&copy;&yuml;&THORN;&thorn;", u"\"'>\u00A0\u00A9\u00FF\u00DE\u00FE"},
      {u"&#x1F600;&#128512;", u"\U0001F600\U0001F600"},
      {u"&amp &AMP; &Eacute &eacutex; &;&#;&#x;", u"&amp &AMP; &Eacute &eacutex; &;&#;&#x;"},
      {u"&#0;&#xD800;&#x110000;&#99999999999999999999;&#-5;&#12a;", u"&#0;&#xD800;&#x110000;&#99999999999999999999;&#-5;&#12a;"},
      {u"&&amp;&", u"&&&"},
      {u"&#0000000000065;", u"A"},
      {u"", u""},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(U8(ResolveHTMLEntities(text)), U8(want)) << U8(text);
  // Only characters Windows-1252 holds for the 8-bit form.
  EXPECT_EQ(U8(HTMLEntityToAnsi(u"&#8364;&#8804;&eacute;&#x1F600;&lt;")), U8(u"\u20AC&#8804;\u00E9&#x1F600;<"));
}

// Every character, escaped and resolved again, comes back: each Latin-1 entity name maps back
// to its own code.
TEST(HtmlEntities, RoundTripOfEveryCharacter) {
  String all;
  // Every BMP code except NUL and the surrogates is included, plus two characters above the BMP,
  // so escaping must also handle pairs.
  for (char32_t c = 1; c <= 0xFFFF; ++c) {
    if (c < 0xD800 || c > 0xDFFF) all += Char(c);
  }
  all += u"\U0001F600\U0010FFFF";
  const String html = MakeStringHTMLCompatible(all);
  // No raw '<', '>' or '"' may remain after escaping.
  EXPECT_EQ(html.find_first_of(u"<>\""), String::npos);
  EXPECT_TRUE(ResolveHTMLEntities(html) == all);
}

TEST(HtmlPage, HeadAndFoot) {
  // The title and stylesheet are escaped, while the extra head text goes in unchanged. An empty
  // charset falls back to utf-8, an empty stylesheet adds no link line, and the last argument
  // decides whether <body> is opened.
  EXPECT_EQ(U8(DefaultHTMLHead(u"R&D <2024>", u"", u"a\"b.css", u"<meta name=\"x\">", true)),
            "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
            "<title>R&amp;D &lt;2024&gt;</title>\r\n<link rel=\"stylesheet\" href=\"a&quot;b.css\">\r\n"
            "<meta name=\"x\">\r\n</head>\r\n<body>\r\n");
  EXPECT_EQ(U8(DefaultHTMLHead(u"", u"windows-1252", u"", u"", false)),
            "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"windows-1252\">\r\n<title></title>\r\n"
            "</head>\r\n");
  EXPECT_EQ(U8(DefaultHTMLFoot(true)), "</body>\r\n</html>\r\n");
  EXPECT_EQ(U8(DefaultHTMLFoot(false)), "</html>\r\n");
}

TEST(HtmlPage, ExtractBody) {
  // The body start tag is matched by its exact name in any case, and its closing '>' is found past
  // quoted values; the first "</body" ends the body. Without a complete start tag the whole text
  // comes back.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"<html><BODY class=x>hi</body></html>", u"hi"},
      {u"<body>a</BODY >b</body>", u"a"},
      {u"<body onload=\"f('>')\">x</body>", u"x"},  // ">" inside a quoted value
      {u"<bodyx>a</bodyx>", u"<bodyx>a</bodyx>"},   // not a body tag
      {u"<head></head><body>\r\nrest", u"\r\nrest"},  // no end tag: to the end
      {u"<body", u"<body"},                        // unfinished start tag: no body
      {u"no markup", u"no markup"},
      {u"", u""},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(U8(ExtractHTMLBody(text)), U8(want)) << U8(text);
}

TEST(HtmlPage, BodyToText) {
  // Paragraphs, line breaks, headings, list items and table rows each give the separator, and the
  // cells of a row join with a space. Whitespace runs collapse and the ends are trimmed. Scripts,
  // styles, comments, declarations and processing instructions vanish. Known entities resolve,
  // while unknown ones and a stray '<' or '&' stay.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"<p>one</p><p>two &amp; three</p>", u"one|two & three"},
      {u"a<br><br>b <i>c</i>", u"a||b c"},
      {u"  lots   of\r\n\t white   space  ", u"lots of white space"},
      {u"<h1>Title</h1>\n<ul><li>x</li><li>y</li></ul>end", u"Title|x|y|end"},
      {u"<table><tr><td>1</td><td>2</td></tr><tr><th>3</th></tr></table>", u"1 2|3"},
      {u"a<script>if (a<b) x = '</p>';</script>b<STYLE type=x>p{}</style >c", u"abc"},
      {u"<html><head><title>T</title></head><body><div>d</div></body></html>", u"d"},
      {u"x<!-- <p> a > b -->y<!---->z<!DOCTYPE html><?php no ?>w", u"xyzw"},
      {u"1 < 2 &lt; 3 &bogus; a&b", u"1 < 2 < 3 &bogus; a&b"},
      {u"<a href=\"x>y\" title='>'>link</a> text", u"link text"},
      {u"tail <a href=x", u"tail"},        // an unfinished tag ends the text
      {u"a <script src=x/> b", u"a b"},    // an empty script element
      {u"a <script> never closed", u"a"},
      {u"&#x1F600; &nbsp;x", u"\U0001F600 \u00A0x"},
      {u"</>a</ b>c", u"ac"},
      {u"", u""},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(U8(ConvertHTMLBodyToText(text, u'|')), U8(want)) << U8(text);
}

// Inputs built to make a careless scanner rescan: each must finish (no timing asserted) with
// a sound result.
TEST(HtmlPage, PathologicalInputs) {
  // "<#" is no tag and stays, while an open tag, comment, script element or body tag that is never
  // finished drops everything from its start to the end.
  EXPECT_EQ(ConvertHTMLBodyToText(LongText(u"<#"), u'\n'), LongText(u"<#"));
  EXPECT_EQ(ConvertHTMLBodyToText(LongText(u"<a"), u'\n'), u"");
  EXPECT_EQ(ConvertHTMLBodyToText(u"x" + LongText(u"<a='"), u'\n'), u"x");
  EXPECT_EQ(ConvertHTMLBodyToText(LongText(u"<!--"), u'\n'), u"");
  EXPECT_EQ(ConvertHTMLBodyToText(LongText(u"<script>"), u'\n'), u"");
  EXPECT_EQ(ConvertHTMLBodyToText(LongText(u"<body "), u'\n'), u"");
  // Entity runs that never resolve come back unchanged.
  EXPECT_EQ(ResolveHTMLEntities(LongText(u"&#1")), LongText(u"&#1"));
  EXPECT_EQ(ResolveHTMLEntities(LongText(u"&")), LongText(u"&"));
  EXPECT_EQ(ConvertHTMLBodyToText(LongText(u"&eacute"), u'\n'), LongText(u"&eacute"));
  EXPECT_EQ(ExtractHTMLBody(LongText(u"<body")), LongText(u"<body"));
}

}  // namespace
}  // namespace quor
