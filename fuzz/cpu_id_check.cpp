// Any text through CheckGeneratedCPUID: only the hex digits count, so changing the letter case
// or dropping every other character never changes the answer, and a text without exactly 16
// hex digits is never accepted. The code of this machine (where it can be made) passes, and
// with its check group replaced by the text's last four hex digits it passes only if those
// are the same group.
#include <cstddef>
#include <cstdint>

#include "fuzz_input.hpp"
#include "quor/cpuid/cpu_id.hpp"

namespace {

bool IsHex(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

const quor::String& OwnCode() {
  static const quor::String code = [] {
    try {
      return quor::GenerateCPUID();
    } catch (...) {
      return quor::String();  // no CPUID on this machine
    }
  }();
  return code;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const quor::String text = fuzz::Text(std::string_view(reinterpret_cast<const char*>(data), size), size % 2);
  quor::String digits, flipped = text;
  for (char16_t& c : flipped) {
    if (IsHex(c)) digits += c;
    if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
    else if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
  }
  const bool ok = quor::CheckGeneratedCPUID(text);
  FUZZ_CHECK(ok == quor::CheckGeneratedCPUID(flipped));
  FUZZ_CHECK(ok == quor::CheckGeneratedCPUID(digits));
  if (digits.size() != 16) FUZZ_CHECK(!ok);

  const quor::String& own = OwnCode();
  if (!own.empty() && digits.size() >= 4) {
    FUZZ_CHECK(quor::CheckGeneratedCPUID(own));
    const quor::String group = digits.substr(digits.size() - 4);
    const quor::String changed = own.substr(0, own.size() - 4) + group;
    quor::String own_group = own.substr(own.size() - 4);
    bool same = true;
    for (size_t i = 0; i < 4; ++i) {
      const auto fold = [](char16_t c) { return c >= u'a' && c <= u'f' ? char16_t(c - 32) : c; };
      same = same && fold(group[i]) == fold(own_group[i]);
    }
    FUZZ_CHECK(quor::CheckGeneratedCPUID(changed) == same);
  }
  return 0;
}
