#include "quor/host/paths.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <string_view>

namespace quor {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

bool SameNameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiLower(x) == AsciiLower(y);
         });
}

// True when a directory entry of that name exists (a dangling symbolic link counts).
bool EntryExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The entry of directory `dir` ("" = the current directory) whose name equals `name` ignoring
// ASCII case, the first in byte order when several do; "" when none does or `dir` is unreadable.
std::string FindEntryIgnoringCase(const std::string& dir, std::string_view name) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return {};
  std::string best;
  while (const dirent* e = readdir(d)) {
    const std::string_view entry(e->d_name);
    if (entry == "." || entry == "..") continue;
    if (SameNameIgnoringAsciiCase(entry, name) && (best.empty() || entry < best)) best = entry;
  }
  closedir(d);
  return best;
}

// Rebuilds `path` component by component, replacing each component that does not exist as
// written by its case-insensitive match; separators are kept exactly as they were.
std::string ResolveIgnoringCase(const std::string& path) {
  std::string out;
  size_t i = 0;
  if (path[0] == '/') {
    out = "/";
    i = 1;
  }
  bool resolving = true;  // false once a component matched nothing: the rest is new
  while (i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    std::string comp = path.substr(i, j - i);
    if (resolving && !comp.empty() && comp != "." && comp != ".." && !EntryExists(out + comp)) {
      std::string found = FindEntryIgnoringCase(out, comp);
      if (found.empty()) {
        resolving = false;
      } else {
        comp = std::move(found);
      }
    }
    out += comp;
    if (j < path.size()) out += '/';
    i = j + 1;
  }
  return out;
}

}  // namespace

std::string TranslatePath(const String& Path) {
  std::string p = ToUtf8(Path);
  std::replace(p.begin(), p.end(), '\\', '/');
  if (p.size() >= 2 && IsAsciiLetter(p[0]) && p[1] == ':' && (p.size() == 2 || p[2] == '/')) {
    p = p.size() == 2 ? std::string("/") : p.substr(2);
  }
  if (p.empty() || EntryExists(p)) return p;
  return ResolveIgnoringCase(p);
}

String PathFromOS(const std::string& OSPath) { return FromUtf8(OSPath); }

}  // namespace quor
