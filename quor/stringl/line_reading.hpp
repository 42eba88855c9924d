// Reading a text line by line with a selectable end-of-line convention, and the line and
// column of a position.
//
//   int pos = 1;
//   bool end = false;
//   ReadLnString(u"ab\r\ncd", pos, end, 4);   // u"ab" (pos 5, end false)
//   ReadLnString(u"ab\r\ncd", pos, end, 4);   // u"cd" (end true)
//   int line, col;
//   TextLineCoords(u"ab\r\ncd", 5, line, col); // line 2, column 1
//
// End-of-line modes (shared with the stream line readers): 0 a line feed ends a line, 1 a
// carriage return, 2 either, 3 a carriage return directly after a line feed, 4 a line feed
// directly after a carriage return; any other value never ends a line.
#pragma once

#include <cstdint>

#include "quor/host/strings.hpp"

namespace quor {

// The next line of `s`, starting at the 1-based position `Pos` (below 1 counts as 1). Every
// character below code 32 (tabs included) is consumed but not kept; the one that completes
// the mode's line end stops the line. `Pos` is left behind the last character consumed.
// `EndOfText` is set when the line ran into the end of the text (the line may still hold
// characters), and when `Pos` already lies beyond it (the line is then ""). With mode 2 a
// CR LF pair gives an extra empty line.
String ReadLnString(const String& s, int& Pos, bool& EndOfText, int32_t EOLMode);

// The 1-based line and column of the 1-based position `Pos` in `s`: lines end at LF, CR LF
// or a lone CR, and a line-end character belongs to the line it ends. `Pos` may be one
// beyond the last character (where text appended would go). A position outside
// 1..Length+1 gives line 0 and column 0.
void TextLineCoords(const String& s, int Pos, int& Line, int& Column);

namespace internal {

// True when character `c`, read right after `prev` (-1 when none), completes the line end
// of `mode`.
constexpr bool EndsLine(int32_t mode, int prev, int c) {
  switch (mode) {
    case 0: return c == 10;
    case 1: return c == 13;
    case 2: return c == 10 || c == 13;
    case 3: return c == 13 && prev == 10;
    case 4: return c == 10 && prev == 13;
    default: return false;
  }
}

}  // namespace internal

}  // namespace quor
