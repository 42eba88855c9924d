// A temporary directory for tests that touch disk, removed with everything in it at the end of
// the test, and small helpers to put and get a file's bytes.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "quor/host/strings.hpp"

namespace quor::test_support {

class ScratchDir {
 public:
  ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quor-test-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = tmpl;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // The OS path of `name` inside the directory ("" = the directory itself).
  std::string Path(const std::string& name = "") const {
    return name.empty() ? root_ : root_ + "/" + name;
  }
  // The same as a library String.
  String U(const std::string& name = "") const { return FromUtf8(Path(name)); }

  // Creates or replaces the file `name` with `bytes`.
  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  // The bytes of file `name`.
  std::string Get(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string root_;
};

}  // namespace quor::test_support
