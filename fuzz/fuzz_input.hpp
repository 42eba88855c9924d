// Shared by the fuzz targets: taking typed values and texts off the front of the fuzz input, and
// the check that aborts on a broken property (FUZZ_CHECK).
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "quor/host/strings.hpp"

// Aborts unless `cond` holds, naming the check.
#define FUZZ_CHECK(cond) ((cond) ? void() : ::fuzz::Fail(#cond, __FILE__, __LINE__))

namespace fuzz {

// Reports the failed check and aborts: a finding for libFuzzer.
[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
  std::abort();
}

// Reads the fuzz input front to back; past the end every value is 0 and every text empty.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : p_(data), left_(size) {}

  size_t Left() const { return left_; }

  template <typename T>
  T Take() {
    T v{};
    const size_t n = left_ < sizeof(T) ? left_ : sizeof(T);
    if (n > 0) std::memcpy(&v, p_, n);
    p_ += n;
    left_ -= n;
    return v;
  }

  // The next `n` bytes (fewer at the end).
  std::string_view Bytes(size_t n) {
    if (n > left_) n = left_;
    const std::string_view b(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    left_ -= n;
    return b;
  }

  std::string_view Rest() { return Bytes(left_); }

 private:
  const uint8_t* p_;
  size_t left_;
};

// A new directory under the temporary directory, named `prefix` and six random characters,
// removed with its contents when the run ends; one per run (later calls give the same one).
// Its name is never destroyed, so that the exit handler can still read it.
//   const std::string& dir = ScratchDir("quor-fuzz-x");   // "/tmp/quor-fuzz-x-Ab3dEf"
inline const std::string& ScratchDir(const char* prefix) {
  static const std::string& dir = *new std::string([prefix] {
    std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    });
    return tmpl;
  }());
  return dir;
}

// Bytes as text: UTF-8 decoded, or one character per byte with its code 0..255.
inline quor::String Text(std::string_view bytes, bool utf8) {
  if (utf8) return quor::FromUtf8(bytes);
  quor::String s(bytes.size(), u'\0');
  for (size_t i = 0; i < bytes.size(); ++i) s[i] = char16_t(uint8_t(bytes[i]));
  return s;
}

}  // namespace fuzz
