// Tag reading in byte streams and text files: each call finds the next tag of a flat,
// XML-like document, says which entry of a caller's tag list it is, and returns its
// attribute text and the raw text up to its end tag. Also: reading up to the next listed
// tag, and search-and-replace over a memory stream with modifiers in the replacement.
//
//   TStringStream s(u"<!-- c --><Item id=\"7\">abc</ITEM>rest");
//   const String tags[] = {u"item", u"other"};
//   String attr, content;
//   ReadNextTagInStream(&s, tags, attr, content);   // 0, attr u"id=\"7\"", content u"abc"
//
// A tag is the text from "<" to the next ">"; one starting with "!" is skipped; one ending
// in "/>" has no content; a name starting with "/" is an end tag. Names are compared after
// ASCII lower-casing with the list's entries as given, so only lower-case entries match. No
// nesting is counted and no entity decoded. Stream bytes become the characters of the same
// code; the stream functions raise EStreamError for a nil stream.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "quor/host/streams.hpp"
#include "quor/host/text_file.hpp"

namespace quor {

// Reads the next tag and returns the index of the first list entry equal to its lower-cased
// name, else the highest index (-1 for an empty list). `Attributes` gets the text behind the
// name's first blank (trimmed); `Content`, for a tag that neither closes itself nor is an end
// tag, the text up to the first end tag of its name (ASCII case ignored), which is consumed;
// when the stream ends first, everything read. At the end of the stream both outputs are ""
// and the result is the index of an empty entry, or the highest index. The stream is left
// behind the last byte consumed.
int32_t ReadNextTagInStream(TStream* InStream, std::span<const String> TagList, String& Attributes,
                            String& Content);

// As ReadNextTagInStream on the characters of a text file open for reading, except that the
// content is gathered in pieces ending with ">": characters behind the last ">" before the
// end of the file are not added. The file's I/O errors (EInOutError) pass.
int32_t ReadNextTagInTextFile(TextFile& InFile, std::span<const String> TagList, String& Attributes,
                              String& Content);

// Reads up to and including the next start tag (or self-closing tag) whose lower-cased name
// is an entry of `TagList` and returns all text read, the tag included; `TagIx` is set to
// that entry's index. When no such tag comes, everything to the end of the stream is
// returned and `TagIx` is -1. Tags starting with "!" and end tags never match; a "<" restarts
// the tag being collected. The stream is left behind the tag's ">".
String ReadStreamUntilTagList(TStream* InStream, std::span<const String> TagList, int32_t& TagIx);

// Receives a modifier of the replacement text that SearchAndReplace does not know: `Command`
// is the text between the braces; `Substring` enters as the modifier's own text and is what
// gets inserted.
using TSRUnknownModifierEvent = std::function<void(const String& Command, String& Substring)>;

// Copies all of `InStream` into `OutStream` (emptied first; positioned at 0 afterwards),
// replacing non-overlapping occurrences of `SearchStr`, left to right, by `ReplaceStr`; text
// is 8-bit (a character above 255 in `SearchStr` never matches). ASCII case is ignored when
// `IgnoreCase`. Searching starts at the 0-based byte `StartOffset` (bytes before it are
// copied as they are; below 0 counts as 0) and stops after `MaxCount` replacements (0 or less:
// no limit). With a non-empty `ModifierPrefix`, the replacement may hold modifiers
// `<prefix>{command}`: {match} inserts the text matched, {count} the number of this
// replacement (from 1); any other command goes to `OnUnknownModifier` (when assigned; else
// the modifier stays as written). Returns the number of replacements; an empty `SearchStr`
// replaces nothing. `InStream` keeps its position. Raises EStreamError when the two streams
// are one.
//   input "a-b-c", SearchStr "-", ReplaceStr "<${count}>", prefix "$": output "a<1>b<2>c"
int32_t SearchAndReplace(TMemoryStream* InStream, TMemoryStream* OutStream, const String& SearchStr,
                         const String& ReplaceStr, bool IgnoreCase, int32_t StartOffset, int32_t MaxCount,
                         const String& ModifierPrefix, const TSRUnknownModifierEvent& OnUnknownModifier);

}  // namespace quor
