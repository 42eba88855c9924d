/*
 * Memory figures come from sysinfo, refined by /proc/meminfo. Heap use comes from mallinfo2. A
 * hardware address is found by scanning an interface directory in sysfs style. For each entry,
 * MacAddressFrom records whether it has a device link and what its ifindex is, and sorts the
 * entries on that. It then takes the first Ethernet-type entry whose wireless state matches Kind
 * and whose address is non-zero. An unreadable attribute file turns into a fallback value through
 * FirstLine and ToInt, so that interface is skipped or sorted last rather than causing an error.
 */
#include "quor/filesys/system_info.hpp"

#include <dirent.h>
#include <malloc.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "quor/host/exceptions.hpp"

namespace quor {

namespace {

constexpr int kArphrdEther = 1;        // Ethernet and Wi-Fi interfaces
constexpr const char16_t* kNoAddress = u"00-00-00-00-00-00";

// The first line of a small system file, or "" when it cannot be read.
std::string FirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

bool Exists(const std::string& path) {
  // lstat makes a symbolic link count even when its target is gone.
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

int ToInt(const std::string& s, int fallback) {
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  // Empty or non-numeric text gives the fallback. The newline is already stripped by getline.
  return (end == s.c_str() || errno != 0) ? fallback : int(v);
}

// "aa:bb:…" as "AA-BB-…"; "" for an empty or all-zero address.
String AddressText(const std::string& sysfs) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  String text;
  bool any = false;
  // The address is read in steps of three characters, two hex digits and a separator. For example,
  // "52:54:00" is read at i = 0, 3 and 6 and gives "52-54-00". A lone trailing digit makes the
  // whole text "".
  for (size_t i = 0; i < sysfs.size(); i += 3) {
    if (i + 1 >= sysfs.size() || !std::isxdigit(uint8_t(sysfs[i])) || !std::isxdigit(uint8_t(sysfs[i + 1]))) return String();
    const int byte = std::stoi(sysfs.substr(i, 2), nullptr, 16);
    any = any || byte != 0;
    if (!text.empty()) text += u'-';
    text += Char(kHex[byte >> 4]);
    text += Char(kHex[byte & 15]);
  }
  return any ? text : String();
}

struct Interface {
  bool physical;
  int index;
  std::string name;
};

}  // namespace

bool GetMemoryStatus(int64_t& TotalPhys, int64_t& AvailPhys) {
  TotalPhys = 0;
  AvailPhys = 0;
  struct sysinfo si {};
  if (::sysinfo(&si) != 0) return false;
  // sysinfo counts in units of mem_unit; a zero unit is taken as 1 so that the products are not
  // zero.
  const uint64_t unit = si.mem_unit == 0 ? 1 : si.mem_unit;
  TotalPhys = int64_t(uint64_t(si.totalram) * unit);
  AvailPhys = int64_t((uint64_t(si.freeram) + uint64_t(si.bufferram)) * unit);
  // MemAvailable counts the reclaimable page cache too, which freeram does not.
  std::ifstream meminfo("/proc/meminfo");
  for (std::string line; std::getline(meminfo, line);) {
    if (line.rfind("MemAvailable:", 0) == 0) {
      // The field is 13 characters long and its value is in kB; strtoull skips the blanks in front
      // of the value.
      AvailPhys = int64_t(std::strtoull(line.c_str() + 13, nullptr, 10)) * 1024;
      break;
    }
  }
  return true;
}

int64_t GetMemoryUsed() {
  const struct mallinfo2 mi = ::mallinfo2();
  return int64_t(mi.uordblks + mi.hblkhd);  // bytes in use in the arenas plus mapped blocks
}

int32_t GetMacAddress(int32_t Kind, String& Address) {
  return internal::MacAddressFrom("/sys/class/net", Kind, Address);
}

namespace internal {

int32_t MacAddressFrom(const std::string& NetDir, int32_t Kind, String& Address) {
  Address = kNoAddress;
  // The default is set first, so every return, including -1, leaves it in Address.
  if (Kind != 1 && Kind != 2) return -1;
  try {
    DIR* dir = ::opendir(NetDir.c_str());
    if (dir == nullptr) {
      // errno is saved before the message is built, because building the strings may change it.
      if (errno == ENOENT || errno == ENOTDIR) return -3;
      const int err = errno;
      throw EOSError(FromUtf8(NetDir + ": " + std::strerror(err)), err);
    }
    std::vector<Interface> found;
    while (const dirent* e = ::readdir(dir)) {
      if (e->d_name[0] == '.') continue;
      const std::string base = NetDir + "/" + e->d_name;
      // An unreadable ifindex gets 1 << 30, which sorts that interface after the readable ones.
      found.push_back({Exists(base + "/device"), ToInt(FirstLine(base + "/ifindex"), 1 << 30), e->d_name});
    }
    ::closedir(dir);
    if (found.empty()) return -3;
    std::sort(found.begin(), found.end(), [](const Interface& a, const Interface& b) {
      // Interfaces with a device link come first, then the lower index, and the name breaks ties.
      if (a.physical != b.physical) return a.physical;
      return a.index != b.index ? a.index < b.index : a.name < b.name;
    });
    for (const Interface& itf : found) {
      const std::string base = NetDir + "/" + itf.name;
      const int type = ToInt(FirstLine(base + "/type"), -1);
      if (type != kArphrdEther) continue;  // loopback, tunnels, other link types
      const bool wireless = Exists(base + "/wireless") || Exists(base + "/phy80211");
      if (wireless != (Kind == 2)) continue;
      const String text = AddressText(FirstLine(base + "/address"));
      if (text.empty()) continue;
      Address = text;
      break;
    }
  } catch (const std::bad_alloc&) {
    return -2;
  }
  // The result is 0 whether or not a matching interface was found.
  return 0;
}

}  // namespace internal

}  // namespace quor
