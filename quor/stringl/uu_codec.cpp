/*
 * Converts text whose characters are byte values to and from uuencoding. Encoding cuts the input
 * into lines of up to 45 bytes, each led by a length character, packs every 3 bytes into 4 six-bit
 * characters and ends with a "`" line. Decoding reads line by line, skips empty and "begin "
 * lines, and stops at a zero-length line.
 */
#include "quor/stringl/uu_codec.hpp"

#include <algorithm>

#include "quor/host/exceptions.hpp"
#include "quor/host/numbers.hpp"

namespace quor {
namespace {

constexpr size_t kLineBytes = 45;

// Zero becomes "`" (code 96), which UUValue's & 63 maps back to 0.
Char UUChar(unsigned v) { return v == 0 ? u'`' : Char(32 + v); }

// The 6-bit value of a uuencoded character, -1 for one outside " ".."`".
int UUValue(Char c) { return c >= 32 && c <= 96 ? (c - 32) & 63 : -1; }

}  // namespace

String UUEncodeStr(const String& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    // Checked before any output is built; the message gives the 1-based position.
    if (s[i] > 255) throw EConvertError(u"UUEncodeStr: character above 255 at position " + IntToStr(int64_t(i + 1)));
  }
  String out;
  out.reserve(s.size() / 3 * 4 + s.size() / kLineBytes * 2 + 8);
  for (size_t at = 0; at < s.size(); at += kLineBytes) {
    const size_t n = std::min(kLineBytes, s.size() - at);
    out.push_back(UUChar(unsigned(n)));
    for (size_t k = 0; k < n; k += 3) {
      unsigned b[3] = {0, 0, 0};
      // A short last group is zero-padded; the line's length character tells the decoder which
      // bytes are real.
      for (size_t j = 0; j < 3 && k + j < n; ++j) b[j] = s[at + k + j];
      out.push_back(UUChar(b[0] >> 2));
      out.push_back(UUChar(((b[0] << 4) | (b[1] >> 4)) & 63));
      out.push_back(UUChar(((b[1] << 2) | (b[2] >> 6)) & 63));
      out.push_back(UUChar(b[2] & 63));
    }
    out.push_back(u'\n');
  }
  out += u"`\n";
  return out;
}

String UUDecodeStr(const String& s) {
  String out;
  size_t pos = 0;
  while (pos < s.size()) {
    size_t end = s.find(u'\n', pos);
    if (end == String::npos) end = s.size();
    size_t stop = end;
    if (stop > pos && s[stop - 1] == u'\r') --stop;
    const std::u16string_view line(s.data() + pos, stop - pos);
    pos = end + 1;
    if (line.empty() || line.starts_with(u"begin ")) continue;
    const int count = UUValue(line[0]);
    // Any malformed line discards everything decoded so far and gives "".
    if (count < 0) return String();
    if (count == 0) break;
    // Rounds up: a count of 4 needs 2 groups, so the line must hold at least 9 characters.
    const size_t groups = (size_t(count) + 2) / 3;
    if (line.size() < 1 + groups * 4) return String();
    for (size_t g = 0; g < groups; ++g) {
      int v[4];
      for (int j = 0; j < 4; ++j) {
        v[j] = UUValue(line[1 + g * 4 + size_t(j)]);
        if (v[j] < 0) return String();
      }
      const Char bytes[3] = {Char(((v[0] << 2) | (v[1] >> 4)) & 255), Char(((v[1] << 4) | (v[2] >> 2)) & 255),
                             Char(((v[2] << 6) | v[3]) & 255)};
      for (size_t j = 0; j < 3 && g * 3 + j < size_t(count); ++j) out.push_back(bytes[j]);
    }
  }
  return out;
}

}  // namespace quor
