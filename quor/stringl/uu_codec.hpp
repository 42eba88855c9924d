// uuencoding of 8-bit text: the body lines uuencode writes between its "begin" and "end"
// lines, one character per byte.
//
//   UUEncodeStr(u"Cat")          // u"#0V%T\n`\n"
//   UUDecodeStr(u"#0V%T\n`\n")   // u"Cat"
//
// Each line holds up to 45 bytes: a length character (32 + count, "`" for 0), then four
// characters per three bytes (32 + each 6-bit group, "`" for 0), then LF. The last line is
// the empty line "`".
#pragma once

#include "quor/host/strings.hpp"

namespace quor {

// The uuencoded lines of `s`, every character taken as one byte; raises EConvertError
// "UUEncodeStr: character above 255 at position <n>" for a character that is no byte.
String UUEncodeStr(const String& s);

// The bytes (one character each) of uuencoded lines, read up to the empty line or the end of
// the text. Lines may end with LF or CR LF; empty lines and a "begin ..." line are skipped,
// characters behind a line's groups are ignored. Gives "" when a line holds a character
// outside " ".."`" or is too short for its length character.
String UUDecodeStr(const String& s);

}  // namespace quor
