// Any format string and any date through FormatDateTime: no crash, at most three characters per
// format character, a format without letters or quotes copied as it is, and the numeric
// specifiers agreeing with DecodeDate and DecodeTime. Input: the date as a double (NaN,
// infinities and dates outside 0001..9999 included), a flag byte (bit 0 UTF-8 instead of one
// character per byte), then the format.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_input.hpp"
#include "quor/host/date_time.hpp"

namespace {

using quor::String;

bool IsLetterOrQuote(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'"' || c == u'\'';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const double when = in.Take<double>();
  const uint8_t flags = in.Take<uint8_t>();
  const String format = fuzz::Text(in.Rest(), flags & 1);

  const String out = quor::FormatDateTime(format, when);
  FUZZ_CHECK(out.size() <= 3 * format.size());
  bool plain = true;
  for (const char16_t c : format) plain = plain && !IsLetterOrQuote(c);
  if (plain) FUZZ_CHECK(out == format);

  uint16_t y, mo, d, h, mi, s, ms;
  quor::DecodeDate(when, y, mo, d);
  quor::DecodeTime(when, h, mi, s, ms);
  char want[64];
  std::snprintf(want, sizeof want, "%04u-%02u-%02u %02u:%02u:%02u.%03u", y, mo, d, h, mi, s, ms);
  const String got = quor::FormatDateTime(u"yyyy-mm-dd hh:nn:ss.zzz", when);
  FUZZ_CHECK(got == String(want, want + std::char_traits<char>::length(want)));
  return 0;
}
