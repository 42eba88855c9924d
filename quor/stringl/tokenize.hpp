// Extracting, splitting and tokenizing strings: text around a trigger, a split at the first
// delimiter, the word around a position, the n-th delimited field, and tokenizing (with an
// optional escape character) into at most 1000 tokens.
//
//   TOpenStringArray t;
//   Tokenize(u"a,b,,c", u",", t);                 // 4: "a", "b", "", "c"
//   Tokenize(u"a\\,b,c", u",", u'\\', t);          // 2: "a,b", "c"
//   ExtractSubString(u"a;b;;c", 3, u";")           // u"c"
//   ExtractWordFromString(u"hello world", 8)       // u"world" (WordSeps bound the word)
//   String left, right;
//   SplitString(u"key = value", u"=", true, left, right);  // "key", "value"
//
// Positions are 1-based; delimiters and triggers are found case-sensitively.
#pragma once

#include <string_view>
#include <vector>

#include "quor/host/strings.hpp"

namespace quor {

// A growable array of strings, indexed from 0.
using TOpenStringArray = std::vector<String>;

// The most tokens Tokenize produces; the last one holds the rest of the text.
inline constexpr int kMaxTokens = 1000;

// Everything behind the first occurrence of `trigger`, "" when it is absent (or empty);
// trimmed with StripLTBlanks when `trim`.
String ExtractAfterTrigger(const String& s, const String& trigger, bool trim);
// Everything in front of the first occurrence of `trigger`, "" when it is absent (or empty);
// trimmed with StripLTBlanks when `trim`.
String ExtractBeforeTrigger(const String& s, const String& trigger, bool trim);
// Left = the text before the first `delimiter`, Right = the text behind it, each trimmed with
// StripLTBlanks when `trim`; both "" when the delimiter does not occur (or is empty).
void SplitString(const String& s, const String& delimiter, bool trim, String& Left, String& Right);
// The word around `position`, bounded by the nearest WordSeps separators (or the text's ends);
// a separator at the position gives just that character; "" for a position outside the text.
String ExtractWordFromString(const String& s, int position);
// As above, also giving the positions of the word's first and last characters (both 0 for a
// position outside the text).
String ExtractWordFromString(const String& s, int position, int& first, int& last);
// Field `n` (from 0) of the fields between occurrences of `delimiter`; "" for a negative n, an
// empty text, a missing field, and a field that starts with the delimiter compared under
// locale folding. An empty delimiter makes the whole text field 0. With ";": "a;b;;c" gives
// "a", "b", "", "c" for n = 0..3 and "" for n = 4.
String ExtractSubString(const String& s, int n, const String& delimiter);
// Splits `s` at each `delimiter` into `tokens` and returns their number: at least 1 (an empty
// text is one empty token; an empty delimiter gives the whole text) and at most kMaxTokens,
// the last then holding the rest of the text, delimiters included.
int Tokenize(const String& s, const String& delimiter, TOpenStringArray& tokens);
// As above, for byte text (Windows-1252, UTF-8, ...): the tokens are views into `s`, which must
// outlive them; nothing is copied.
//   std::vector<std::string_view> v;
//   Tokenize("a;b;", ";", v);                    // 3: "a", "b", ""
int Tokenize(std::string_view s, std::string_view delimiter, std::vector<std::string_view>& tokens);
// As above, with escaping: escape + delimiter stands for the delimiter inside a token and a
// doubled escape for one escape character; any other escape character is kept as it is. So
// "a\,b,c" gives "a,b" and "c", and "a\\,b" gives "a\" and "b". When the delimiter begins with
// the escape character, nothing is escaped.
int Tokenize(const String& s, const String& delimiter, Char escape, TOpenStringArray& tokens);

}  // namespace quor
