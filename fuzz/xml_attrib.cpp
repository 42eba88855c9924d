// Any text through the attribute scanner, the parameter extractor, the quoted-name parser,
// the tag detector and element scanner, the line readers, the uucoder and the scrambler: no
// crash, no endless loop, results that are made of the input (a found value is a substring
// of the list), and round trips that give the input back (uuencoding, scrambling, the latter
// also for characters above 255).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "quor/stringl/line_reading.hpp"
#include "quor/stringl/scramble.hpp"
#include "quor/stringl/uu_codec.hpp"
#include "quor/stringl/xml_attrib.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first byte gives the length of the requested name, the second the separator.
  const size_t name_len = std::min<size_t>(data[0] % 8, size - 2);
  const quor::String name(data + 2, data + 2 + name_len);
  const quor::String list(data + 2 + name_len, data + size);

  const quor::String value = quor::ScanForXMLAttrib(list, name);
  if (value.size() > list.size() || (!value.empty() && list.find(value) == quor::String::npos)) std::abort();

  for (int n = 0; n <= 4; ++n) {
    if (quor::ExtractParam(list, n, quor::Char(data[1]), u'"', u"").size() > list.size()) std::abort();
  }

  quor::String parsed;
  quor::TQuotedStrState state = quor::vsStart;
  for (quor::Char c : list) quor::ParseQuotedName(c, u'"', parsed, state);
  if (parsed.size() > list.size()) std::abort();

  const std::vector<quor::String> tags = {u"a", u"b", u""};
  int pos = 1, ix = 0, calls = 0;
  bool is_end = false;
  quor::String attributes;
  while (quor::DetectNextTagInString(list, pos, ix, tags, attributes, is_end)) {
    if (++calls > int(list.size()) || ix < 0 || ix > 2) std::abort();
  }

  for (int32_t mode = 0; mode <= 5; ++mode) {
    bool end = false;
    pos = 1;
    for (calls = 0; !end; ++calls) {
      if (calls > int(list.size()) + 1) std::abort();
      quor::ReadLnString(list, pos, end, mode);
    }
  }
  int line = 0, col = 0;
  quor::TextLineCoords(list, int(list.size()) + 1, line, col);
  if (line < 1 || col < 1) std::abort();

  // Every element named "a", from each one's end on.
  calls = 0;
  for (int start = 1;;) {
    quor::String attrs, content;
    const int next = quor::ScanStringForXMLTag(list, start, u"a", attrs, content);
    if (next == 0) {
      if (!attrs.empty() || !content.empty()) std::abort();
      break;
    }
    if (next <= start || next > int(list.size()) + 1 || ++calls > int(list.size())) std::abort();
    if (list.find(content) == quor::String::npos || attrs.size() > list.size()) std::abort();
    start = next;
  }

  if (quor::UUDecodeStr(list).size() > list.size()) std::abort();
  if (quor::UUDecodeStr(quor::UUEncodeStr(list)) != list) std::abort();

  const quor::String wide = quor::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const quor::String* text : {&list, &wide}) {
    const quor::String hidden = quor::Scramble(*text);
    if (hidden.size() != text->size() || quor::DeScramble(hidden) != *text) std::abort();
    for (size_t i = 0; i < text->size(); ++i) {
      if (((*text)[i] > 255 || (*text)[i] == 0) && hidden[i] != (*text)[i]) std::abort();
    }
  }
  return 0;
}
