// Attribute lists and tags in strings: the value of a named attribute, parameters of a
// delimited list, a quoted-name parser fed one character at a time, and the tag readers that
// walk XML-like markup held in a string.
//
//   ScanForXMLAttrib(u"Width=\"12\" Mode=fast", u"mode")    // u"fast"
//   ExtractParam(u"a, \"b,c\", d", 2, u',', u'"', u"-")      // u"b,c"
//   int pos = 1;
//   String attr, content;
//   ReadNextTagInString(u"<p class=x>hi</p>", pos, tags, attr, content);
//     // index of "p" in tags, attr u"class=x", content u"hi"
//
// These are not XML parsers: no entity decoding, and a reader's element ends at the first
// end tag of its name. A blank is the space character only; names are compared after ASCII
// lower-casing, so only lower-case tag-list entries can match.
#pragma once

#include <cstdint>
#include <span>

#include "quor/host/strings.hpp"

namespace quor {

// The states of ParseQuotedName, in this order.
enum TQuotedStrState : uint8_t { vsStart, vs1stQuote, vsQuote, vsNormal, vsEnd };

// The value of the first attribute named `AttribName` (ASCII case ignored) in a list of
// name=value entries separated by blanks; "" when there is none. A value is quoted with
// double quotes (then it may hold blanks and "=") or plain (it ends at a blank or a double
// quote). A malformed entry (a double quote in a name, "=" where a value starts or inside a
// plain value) ends the scan with "": entries behind it are never found.
String ScanForXMLAttrib(const String& AttribList, const String& AttribName);

// Feeds one character `c` of a possibly quoted name to a parser whose state is `State`
// (start with vsStart and an empty `Name`):
//   vsStart     blanks are skipped; `Quote` opens a quoted name (vs1stQuote); any other
//               character starts a plain name (vsNormal);
//   vs1stQuote  inside the quotes: every character but `Quote` is appended; `Quote` goes to
//               vsQuote;
//   vsQuote     a second `Quote` appends one quote and goes back inside (vs1stQuote);
//               anything else ends the name (vsEnd, the character is not appended);
//   vsNormal    a blank ends the name (vsEnd); anything else is appended;
//   vsEnd       nothing changes.
// A name is complete in vsEnd, and in vsQuote or vsNormal when the text ends.
//   "\"a \"\"b\"\"\" x" gives a "b" ; "plain x" gives plain
void ParseQuotedName(Char c, Char Quote, String& Name, TQuotedStrState& State);

// The `n`-th (from 1) field of `s` split at `Delim`. A field whose first non-blank
// character is `Quote` is quoted: its value is the text up to the closing quote, a doubled
// quote standing for one, and `Delim` inside it does not split (text behind the closing
// quote up to the delimiter is ignored). Other fields are trimmed of blanks. `Default`
// when `s` has fewer than n fields or n < 1. With `Quote` equal to `Delim` nothing is quoted.
String ExtractParam(const String& s, int n, Char Delim, Char Quote, const String& Default);

// Finds the first element named `Tag` (ASCII case ignored) whose start tag begins at or
// after the 1-based `StartPos`: `Attributes` gets its attribute text (trimmed), `Content`
// the text up to its first end tag (ASCII case ignored; to the end of `s` when there is
// none; "" for a self-closing tag). Returns the position behind the element, 0 (and empty
// outputs) when there is no such element. Tags starting with "!" are skipped.
int ScanStringForXMLTag(const String& s, int StartPos, const String& Tag, String& Attributes, String& Content);

// The string form of ReadNextTagInStream: reads the next tag of `s` from the 1-based `Pos`
// and returns its index in `TagNames` (the highest index when the name is not listed, and at
// the end of the text; -1 for an empty list), with its attributes and, unless it closes
// itself or is an end tag, its content up to the first end tag of its name. `Pos` is left
// behind the last character consumed.
int32_t ReadNextTagInString(const String& s, int& Pos, std::span<const String> TagNames, String& Attributes,
                            String& Content);

// Reads only the next tag from the 1-based `Pos` (skipping tags that start with "!") and
// leaves `Pos` behind its ">". `TagIx` is the index of its name in `TagNames` as for
// ReadNextTagInString, for an end tag the index of the name behind "/" (then `IsEndTag` is
// true). Returns false, with TagIx -1, when no complete tag follows (`Pos` then lies beyond
// the text).
bool DetectNextTagInString(const String& s, int& Pos, int& TagIx, std::span<const String> TagNames,
                           String& Attributes, bool& IsEndTag);

}  // namespace quor
