// The processes of the registry soak (bench/registry_soak.sh), all on the store $QUOR_REGISTRY:
//   registry_soak write TAG COUNT   COUNT calls SetRegValue(HKCU, "Soak", "TAG-i", "i"), each
//                                   printed as "i" on standard output once it returned
//   registry_soak read STOPFILE     reads the key's value names and values until STOPFILE
//                                   exists; prints the number of reads and of values seen
//   registry_soak verify FILE...    every "TAG-i" acknowledged in FILE (named TAG.ack, one i a
//                                   line) must read back as "i"; prints the count checked
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "quor/filesys/registry_utils.hpp"

using namespace quor;

namespace {

const String kKey = u"Software\\QuorSoak";

int Write(const std::string& tag, int count) {
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    SetRegValue(HKEY_CURRENT_USER, kKey, FromUtf8(tag + "-" + n), FromUtf8(n));
    std::printf("%d\n", i);
    std::fflush(stdout);
  }
  return 0;
}

int ReadUntil(const std::string& stop_file) {
  long reads = 0, seen = 0;
  TStringList names;
  while (reads % 64 != 0 || access(stop_file.c_str(), F_OK) != 0) {
    GetAllRegValueNames(HKEY_CURRENT_USER, kKey, &names);
    if (names.Count() > 0) GetRegValue(HKEY_CURRENT_USER, kKey, names[names.Count() - 1]);
    seen = names.Count();
    ++reads;
  }
  std::printf("%ld %ld\n", reads, seen);
  return 0;
}

int Verify(int argc, char** argv) {
  long checked = 0, missing = 0;
  for (int f = 0; f < argc; ++f) {
    std::string tag = argv[f];
    const size_t slash = tag.rfind('/');
    if (slash != std::string::npos) tag = tag.substr(slash + 1);
    tag = tag.substr(0, tag.find('.'));
    std::ifstream in(argv[f]);
    for (std::string line; std::getline(in, line);) {
      if (line.empty()) continue;  // a line cut by the kill is no acknowledgement
      ++checked;
      if (GetRegValue(HKEY_CURRENT_USER, kKey, FromUtf8(tag + "-" + line)) != FromUtf8(line)) {
        if (++missing <= 10) std::fprintf(stderr, "missing: %s-%s\n", tag.c_str(), line.c_str());
      }
    }
  }
  std::printf("%ld %ld\n", checked, missing);
  return missing == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "write" && argc == 4) return Write(argv[2], std::atoi(argv[3]));
    if (mode == "read" && argc == 3) return ReadUntil(argv[2]);
    if (mode == "verify") return Verify(argc - 2, argv + 2);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "registry_soak: %s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "usage: registry_soak write TAG COUNT | read STOPFILE | verify FILE...\n");
  return 2;
}
