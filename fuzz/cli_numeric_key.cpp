// The sort key of `quor csv sort --numeric`. For two texts that strtod reads completely in
// decimal syntax (blanks, sign, digits, ".", exponent), the keys compare as the values do: a
// smaller value gives a smaller key, and a smaller key never belongs to a larger value. Any
// other text gets a key without a fault. Input: a flag byte (bit 0: map each byte onto the
// characters of decimal numbers, so that most inputs are numbers), a length byte splitting the
// rest into the two texts.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_input.hpp"
#include "parsers/numeric_key.hpp"

namespace {

std::string Mapped(std::string_view bytes, bool numeric) {
  std::string s(bytes);
  if (numeric) {
    for (char& c : s) c = "0123456789.e-+ 0"[uint8_t(c) & 15];
  }
  return s;
}

// The value of `s` when strtod reads all of it and it is written in decimal syntax.
bool StrtodValue(const std::string& s, double& v) {
  if (s.find_first_not_of("0123456789.eE+- ") != std::string::npos) return false;
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos || s.find(' ', first) != std::string::npos) return false;
  char* end = nullptr;
  errno = 0;
  v = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const bool numeric = in.Take<uint8_t>() & 1;
  const std::string a = Mapped(in.Bytes(in.Take<uint8_t>()), numeric);
  const std::string b = Mapped(in.Rest(), numeric);

  std::string out_a, out_b;
  const std::string key_a(quor::cli::NumericKey(a, out_a));
  const std::string key_b(quor::cli::NumericKey(b, out_b));
  double va = 0, vb = 0;
  if (!StrtodValue(a, va) || !StrtodValue(b, vb)) return 0;
  const int c = key_a.compare(key_b);
  if (va < vb) FUZZ_CHECK(c < 0);
  if (va > vb) FUZZ_CHECK(c > 0);
  if (c < 0) FUZZ_CHECK(va <= vb);
  if (c > 0) FUZZ_CHECK(va >= vb);
  return 0;
}
