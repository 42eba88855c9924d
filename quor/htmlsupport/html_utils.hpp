// HTML text utilities: counting words outside markup, character entities in both directions,
// a default page head and foot, the body of a page and its plain text, the path part of an
// HTTP URL, and percent-coding of URL text.
//
//   bool inTag = false;
//   CountWordsHTML(u"<b>Hello</b> big world.", false, inTag)  // 3
//   MakeStringHTMLCompatible(u"a<b é")                          // u"a&lt;b &eacute;"
//   ResolveHTMLEntities(u"&lt;&#233;&#x41;&bogus;")             // u"<éA&bogus;"
//   ConvertHTMLBodyToText(u"<p>one</p><p>two &amp; three</p>", u'\n')  // u"one\ntwo & three"
//   ExtractHTTPPath(u"http://host/a/b.htm")                     // u"host/a/"
//   URLEncode(u"a b&c")                                         // u"a%20b%26c"
//   URLDecode(u"%2541")                                         // u"A" (two passes)
//
// Every function is stateless and linear in the length of its input; CountWordsHTML reads the
// writable separator set WordSeps (quor/stringl/string_tools.hpp).
#pragma once

#include <cstdint>

#include "quor/host/strings.hpp"

namespace quor {

// ---- Words, URLs.

// The words outside markup: "<" enters a tag and ">" leaves it (the ">" then counts as an
// ordinary character, normally a separator); characters inside a tag are skipped. A word is a
// run of two or more characters outside WordSeps that a separator ends; a run at the very end
// of the text does not count. With `excludeNumbers`, runs that start with a digit 0-9 do not
// count. `inTag` carries the state from call to call, so a text can be counted line by line.
//   CountWordsHTML(u"<p>one two</p>", false, inTag)   // 2
int32_t CountWordsHTML(const String& text, bool excludeNumbers, bool& inTag);

// The URL without its "http://" scheme (the first one, any case) and without what follows the
// last "/", which is kept; "" when no "/" remains.
//   ExtractHTTPPath(u"HTTP://A/b")   // u"A/"
String ExtractHTTPPath(const String& URL);

// Blank and the characters ! * ' ( ) ; : @ & = + $ , / ? % # [ ] as "%" and two upper-case
// hexadecimal digits; everything else (characters above 127 too) copied unchanged.
//   URLEncode(u"it's 100%")   // u"it%27s%20100%25"
String URLEncode(const String& text);

// Percent-escapes "%" hex hex (either case) replaced by the character of that code, in two
// passes over the text; a "%" without two hexadecimal digits and "+" stay as they are.
//   URLDecode(u"%41%42")   // u"AB"
String URLDecode(const String& text);

// ---- Entities.

// The HTML form of one character: the Latin-1 entity (HTMLLat1Entities) for codes 160..255,
// "&amp;", "&lt;", "&gt;", "&quot;" for & < > ", the character itself otherwise.
//   AnsiToHTMLEntity(u'é')   // u"&eacute;"
String AnsiToHTMLEntity(Char c);

// Every character through AnsiToHTMLEntity; characters above 255 as decimal references
// "&#NNNN;" (a surrogate pair as one reference to its code point, a lone surrogate as
// "&#65533;", the replacement character).
//   MakeStringHTMLCompatible(u"x ≤ 3")   // u"x &#8804; 3"
String MakeStringHTMLCompatible(const String& s);

// The text with character references resolved: the Latin-1 entities of HTMLLat1Entities and
// &amp; &lt; &gt; &quot; &apos; (names are case-sensitive), decimal "&#N;" and hexadecimal
// "&#xH;" references to U+0001..U+10FFFF other than surrogates (beyond U+FFFF as a surrogate
// pair). Unknown or malformed references (no ";", an unknown name, a code out of range) stay
// as written.
//   ResolveHTMLEntities(u"a&nbsp;b &#x1F600; &amp &foo;")  // u"a\u00A0b 😀 &amp &foo;"
String ResolveHTMLEntities(const String& s);

// As ResolveHTMLEntities, but only references to characters that Windows-1252 holds are
// resolved, so the result converts to 8-bit text without loss; others stay as written.
//   HTMLEntityToAnsi(u"&euro;&#8364;&#8804;")   // u"&euro;€&#8804;" (no "euro" entity)
String HTMLEntityToAnsi(const String& s);

// ---- Pages.

// The start of an HTML5 page, lines ended by CR LF: doctype, <html>, <head> with
// <meta charset> ("utf-8" when `charset` is empty), <title> (escaped), a stylesheet link when
// `stylesheet` is not empty, `extra` as written (further head markup), </head>, and <body>
// when `withBody`.
//   DefaultHTMLHead(u"Report", u"", u"style.css", u"", true)
String DefaultHTMLHead(const String& title, const String& charset, const String& stylesheet,
                       const String& extra, bool withBody);

// The end of the page: "</body>" CR LF when `withBody`, then "</html>" CR LF.
String DefaultHTMLFoot(bool withBody);

// The text between the start tag <body...> and the end tag </body> (ASCII case ignored; to the
// end of the text when the end tag is missing); the whole text when there is no body start tag.
//   ExtractHTMLBody(u"<html><BODY class=x>hi</body></html>")   // u"hi"
String ExtractHTMLBody(const String& s);

// The plain text of a page or fragment (its body when it has one, see ExtractHTMLBody): tags
// and comments removed, the content of script, style and title dropped, entities resolved
// (see ResolveHTMLEntities), runs of white space collapsed to one blank (table cells too),
// and the block elements (p, br, div, li, tr, h1-h6, lists, tables, blockquote, pre, hr, ...)
// ending the line with `lineBreakChar`; each <br> gives a line break of its own, block
// boundaries in a row give one. No white space or line break at either end. A tag without
// its ">" ends the text.
//   ConvertHTMLBodyToText(u"a<br><br>b <i>c</i>", u'\n')   // u"a\n\nb c"
String ConvertHTMLBodyToText(const String& s, Char lineBreakChar);

}  // namespace quor
