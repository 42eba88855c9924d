// Names of any bytes through the host's name coder and path translation, against a small tree
// made once in a temporary directory:
//  - every OS name round-trips: PathToOS(PathFromOS(bytes)) == bytes;
//  - a name not in Windows form is used exactly as given;
//  - a Windows-form name relative to the tree translates to a path without "\", with the same
//    number of components, each equal to the one given ignoring ASCII case, and which names an
//    existing entry whenever the case-insensitive match exists in the tree.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_input.hpp"
#include "quor/host/paths.hpp"

namespace {

using namespace quor;

// The tree: Data/Sub/File.txt, Data/twin, Data/TWIN, caf\xE9, a\\b (a backslash in a name),
// made once per run in a scratch directory.
const std::string& Root() {
  static const std::string& root = []() -> const std::string& {
    const std::string& dir = fuzz::ScratchDir("quor-fuzz-paths");
    std::filesystem::create_directories(dir + "/Data/Sub");
    for (const char* f : {"/Data/Sub/File.txt", "/Data/twin", "/Data/TWIN", "/caf\xE9", "/a\\b"}) {
      FILE* out = fopen((dir + f).c_str(), "w");
      if (out != nullptr) fclose(out);
    }
    return dir;
  }();
  return root;
}

char Fold(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

bool SameIgnoringAsciiCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.find('\0') != std::string::npos) return 0;  // no OS name holds a NUL
  const String name = PathFromOS(bytes);
  FUZZ_CHECK(PathToOS(name) == bytes);
  if (!IsWindowsPath(name)) FUZZ_CHECK(TranslatePath(name) == bytes);

  // The same bytes as a Windows-form name below the tree.
  const String windows = PathFromOS(Root()) + u"\\" + name;
  const std::string got = TranslatePath(windows);
  FUZZ_CHECK(got.find('\\') == std::string::npos);
  std::string want = Root() + "/" + bytes;
  for (char& c : want) {
    if (c == '\\') c = '/';
  }
  FUZZ_CHECK(SameIgnoringAsciiCase(got, want));
  // When some entry matches every component ignoring case, the translation names one.
  std::error_code ec;
  bool matchable = true;
  std::string probe = Root();
  for (size_t i = Root().size() + 1, j; matchable && i <= want.size(); i = j + 1) {
    j = want.find('/', i);
    if (j == std::string::npos) j = want.size();
    const std::string comp = want.substr(i, j - i);
    if (comp.empty() || comp == "." || comp == "..") {
      matchable = false;  // "." and ".." are not looked up; leave them to the OS
      break;
    }
    bool found = false;
    for (const auto& e : std::filesystem::directory_iterator(probe, ec)) {
      const std::string entry = e.path().filename().string();
      if (SameIgnoringAsciiCase(entry, comp)) {
        probe += "/" + entry;
        found = true;
        break;
      }
    }
    matchable = found;
  }
  struct stat st;
  if (matchable) FUZZ_CHECK(lstat(got.c_str(), &st) == 0);
  return 0;
}
