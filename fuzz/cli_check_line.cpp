// The digest list lines of `quor sha1/crc32/crc16 --check`. Any line that parses writes back
// (ListLine) to a line that parses to the same digest and name; any digest and non-empty name
// written by ListLine is one line that reads back as it was. Input: a flag byte (digest
// length: 4, 8 or 40 digits), a length byte splitting the rest into a line (or a name) and a
// digest source.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.hpp"
#include "parsers/check_line.hpp"

namespace {

bool LowerHex(const std::string& s) {
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  static constexpr size_t kDigits[] = {4, 8, 40};
  const size_t digits = kDigits[in.Take<uint8_t>() % 3];
  const std::string_view first = in.Bytes(in.Take<uint8_t>());
  const std::string_view second = in.Rest();

  // Any bytes as a line.
  for (std::string_view line : {first, second}) {
    std::string digest, name;
    if (!quor::cli::ParseListLine(line, digits, digest, name)) continue;
    FUZZ_CHECK(digest.size() == digits && LowerHex(digest) && !name.empty());
    const std::string again = quor::cli::ListLine(digest, name);
    std::string digest2, name2;
    FUZZ_CHECK(quor::cli::ParseListLine(again, digits, digest2, name2));
    FUZZ_CHECK(digest2 == digest && name2 == name);
  }

  // Any non-empty name, with a digest made of the other part's bytes.
  if (!first.empty()) {
    std::string digest(digits, '0');
    for (size_t i = 0; i < digits; ++i) digest[i] = "0123456789abcdef"[i < second.size() ? uint8_t(second[i]) & 15 : 0];
    const std::string name(first);
    const std::string line = quor::cli::ListLine(digest, name);
    FUZZ_CHECK(line.find('\n') == std::string::npos);
    std::string digest2, name2;
    FUZZ_CHECK(quor::cli::ParseListLine(line, digits, digest2, name2));
    FUZZ_CHECK(digest2 == digest && name2 == name);
    // Read from a list with CR LF line ends, too.
    FUZZ_CHECK(quor::cli::ParseListLine(line + '\r', digits, digest2, name2));
    FUZZ_CHECK(digest2 == digest && name2 == name);
  }
  return 0;
}
