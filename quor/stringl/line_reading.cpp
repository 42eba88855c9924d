#include "quor/stringl/line_reading.hpp"

namespace quor {

String ReadLnString(const String& s, int& Pos, bool& EndOfText, int32_t EOLMode) {
  EndOfText = false;
  String line;
  size_t i = Pos < 1 ? 0 : size_t(Pos) - 1;
  const size_t n = s.size();
  if (i >= n) {
    EndOfText = true;
    return line;
  }
  int prev = -1;
  bool ended = false;
  while (i < n) {
    const Char c = s[i++];
    if (c >= 32) {
      line.push_back(c);
    } else if (internal::EndsLine(EOLMode, prev, c)) {
      ended = true;
      break;
    }
    prev = c;
  }
  // Running into the end of the text without a line end reports it at once.
  if (!ended) EndOfText = true;
  Pos = int(i + 1);
  return line;
}

void TextLineCoords(const String& s, int Pos, int& Line, int& Column) {
  Line = Column = 0;
  if (Pos < 1 || size_t(Pos) > s.size() + 1) return;
  const size_t target = size_t(Pos) - 1;
  size_t line = 1, start = 0;
  for (size_t i = 0; i < target; ++i) {
    const Char c = s[i];
    if (c == u'\n' || (c == u'\r' && (i + 1 >= s.size() || s[i + 1] != u'\n'))) {
      // The character at `target` starts a new line only when it lies behind this line end.
      ++line;
      start = i + 1;
    }
  }
  Line = int(line);
  Column = int(target - start + 1);
}

}  // namespace quor
