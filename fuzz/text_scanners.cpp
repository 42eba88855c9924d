// Any 8-bit text through the string scanners ScanDecimal and ScanFPNum, called until the text
// is used up: the position never goes back and stays within the text (Length + 1 at most), a
// call that does not move it ends the loop, and values stay within +-uc_MaxDouble. ScanFPNum
// follows the state table of the stream scanner ScanStreamFPNum, except that only the blank
// (not tab, CR or LF) may lead a number: where no such character leads, both stop at the same
// place (the string position, 1-based, on the character the stream scanner consumed last)
// and give the same number, the string form rounded to double.
// Input: a flags byte (exponent allowed, separator choice), then the text.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "codec_round_trip.hpp"
#include "fuzz_input.hpp"
#include "quor/filesys/text_scanners.hpp"
#include "quor/quorbase/univconst.hpp"
#include "quor/streams/stream_io.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool allow_exp = data[0] & 1;
  const int32_t sel = (data[0] >> 1) & 3;
  ++data, --size;
  const quor::String text(data, data + size);
  const int32_t end = int32_t(text.size()) + 1;

  for (int32_t pos = 1; pos <= int32_t(text.size());) {
    const int32_t before = pos;
    quor::ScanDecimal(text, pos);
    FUZZ_CHECK(pos >= before && pos <= end);
    if (pos == before) break;
  }

  quor::TMemoryStream stream;
  fuzz::Load(stream, data, size);
  for (int32_t pos = 1; pos <= int32_t(text.size());) {
    const int32_t before = pos;
    const double v = quor::ScanFPNum(text, pos, allow_exp, sel);
    FUZZ_CHECK(pos >= before && pos <= end);
    FUZZ_CHECK(!std::isnan(v) && v <= quor::uc_MaxDouble && v >= -quor::uc_MaxDouble);
    size_t lead = size_t(before - 1);
    while (lead < text.size() && text[lead] == u' ') ++lead;
    if (lead < text.size() && (text[lead] == 9 || text[lead] == 10 || text[lead] == 13)) {
      if (pos == before) break;
      continue;
    }
    // The stream scanner from the same place.
    stream.SetPosition(before - 1);
    const long double w = quor::ScanStreamFPNum(&stream, allow_exp, sel);
    FUZZ_CHECK(std::min<int64_t>(pos, int64_t(size)) == stream.Position());
    const double rounded = double(w);
    // Rounding the long double to double may differ from rounding the text once by one step
    // in halfway cases.
    FUZZ_CHECK(v == rounded || v == std::nextafter(rounded, v));
    FUZZ_CHECK(std::signbit(v) == std::signbit(rounded));
    if (pos == before) break;
  }
  return 0;
}
