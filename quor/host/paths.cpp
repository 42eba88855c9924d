#include "quor/host/paths.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <list>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace quor {
namespace {

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

std::string FoldAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r) {
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  }
  return r;
}

// The directory `dir` as a cache key: without trailing slashes ("/" stays "/").
std::string DirKey(std::string_view dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.remove_suffix(1);
  return std::string(dir);
}

// True when a directory entry of that name exists (a dangling symbolic link counts).
bool EntryExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The listing of one directory, indexed by ASCII-folded name; each folded name maps to the
// first of its entries in byte order. Valid while the directory's identity and change time are
// those recorded.
struct Listing {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  std::unordered_map<std::string, std::string> by_fold;

  bool Matches(const struct stat& st) const {
    return dev == st.st_dev && ino == st.st_ino && mtime.tv_sec == st.st_mtim.tv_sec &&
           mtime.tv_nsec == st.st_mtim.tv_nsec;
  }
  void Add(std::string name) {
    auto [it, fresh] = by_fold.try_emplace(FoldAscii(name), name);
    if (!fresh && name < it->second) it->second = std::move(name);
  }
};

// Listings of the directories looked into most recently, shared by all threads.
class ListingCache {
 public:
  // The entry of directory `dir` ("" = the current directory) whose name equals `name`
  // ignoring ASCII case (the first in byte order), or "" when there is none.
  std::string Find(const std::string& dir, std::string_view name) {
    const char* path = dir.empty() ? "." : dir.c_str();
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    std::lock_guard<std::mutex> lock(mutex_);
    Listing* listing = Lookup(dir);
    if (listing == nullptr || !listing->Matches(st)) {
      listing = Read(dir, path, st);
      if (listing == nullptr) return {};
    }
    const auto it = listing->by_fold.find(FoldAscii(name));
    return it == listing->by_fold.end() ? std::string() : it->second;
  }

  void NoteNewEntry(const std::string& dir, std::string_view name) {
    const char* path = dir.empty() ? "." : dir.c_str();
    struct stat st;
    if (stat(path, &st) != 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    Listing* listing = Lookup(dir);
    if (listing == nullptr) return;
    if (listing->dev != st.st_dev || listing->ino != st.st_ino) {
      Drop(dir);
      return;
    }
    listing->Add(std::string(name));
    listing->mtime = st.st_mtim;
  }

 private:
  static constexpr size_t kMaxListings = 32;

  struct Entry {
    std::string dir;
    Listing listing;
  };

  // The kept listing of `dir`, made the most recent; nullptr when none is kept.
  Listing* Lookup(const std::string& dir) {
    const auto it = index_.find(dir);
    if (it == index_.end()) return nullptr;
    entries_.splice(entries_.begin(), entries_, it->second);
    return &it->second->listing;
  }

  void Drop(const std::string& dir) {
    const auto it = index_.find(dir);
    if (it == index_.end()) return;
    entries_.erase(it->second);
    index_.erase(it);
  }

  // Reads the directory anew into the cache; nullptr when it cannot be read.
  Listing* Read(const std::string& dir, const char* path, const struct stat& st) {
    Drop(dir);
    DIR* d = opendir(path);
    if (d == nullptr) return nullptr;
    Listing listing;
    listing.dev = st.st_dev;
    listing.ino = st.st_ino;
    listing.mtime = st.st_mtim;
    while (const dirent* e = readdir(d)) {
      const std::string_view entry(e->d_name);
      if (entry != "." && entry != "..") listing.Add(std::string(entry));
    }
    closedir(d);
    entries_.push_front(Entry{dir, std::move(listing)});
    index_[dir] = entries_.begin();
    if (entries_.size() > kMaxListings) {
      index_.erase(entries_.back().dir);
      entries_.pop_back();
    }
    return &entries_.front().listing;
  }

  std::mutex mutex_;
  std::list<Entry> entries_;  // most recent first
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

ListingCache& Cache() {
  static ListingCache* cache = new ListingCache;  // never destroyed: usable until exit
  return *cache;
}

// Rebuilds `path` component by component, replacing each component that does not exist as
// written by its case-insensitive match; separators are kept exactly as they were.
std::string ResolveIgnoringCase(const std::string& path) {
  size_t i = path[0] == '/' ? 1 : 0;
  std::string out(i, '/');
  out.reserve(path.size() + 16);
  bool resolving = true;  // false once a component matched nothing: the rest is new
  while (i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    const std::string_view comp(path.data() + i, j - i);
    if (resolving && !comp.empty() && comp != "." && comp != "..") {
      const size_t base = out.size();
      out += comp;
      if (!EntryExists(out)) {
        out.resize(base);
        const std::string found = Cache().Find(DirKey(out), comp);
        if (found.empty()) resolving = false;
        out += found.empty() ? comp : std::string_view(found);
      }
    } else {
      out += comp;
    }
    if (j < path.size()) out += '/';
    i = j + 1;
  }
  return out;
}

}  // namespace

bool IsWindowsPath(std::u16string_view Path) {
  return Path.find(u'\\') != std::u16string_view::npos ||
         (Path.size() >= 2 && IsAsciiLetter(Path[0]) && Path[1] == u':');
}

std::string TranslatePath(const String& Path) {
  std::string p = PathToOS(Path);
  if (!IsWindowsPath(Path)) return p;
  std::replace(p.begin(), p.end(), '\\', '/');
  if (p.size() >= 2 && IsAsciiLetter(char16_t(p[0])) && p[1] == ':' && (p.size() == 2 || p[2] == '/')) {
    p = p.size() == 2 ? std::string("/") : p.substr(2);
  }
  if (p.empty() || EntryExists(p)) return p;
  return ResolveIgnoringCase(p);
}

std::string PathToOS(std::u16string_view Name) { return internal::ToUtf8Escaped(Name); }

String PathFromOS(std::string_view OSPath) { return internal::FromUtf8Escaped(OSPath); }

namespace internal {

void NoteNewEntry(const std::string& OSPath) {
  const size_t slash = OSPath.rfind('/');
  if (slash == std::string::npos) {
    Cache().NoteNewEntry("", OSPath);
  } else if (slash + 1 < OSPath.size()) {
    Cache().NoteNewEntry(DirKey(std::string_view(OSPath).substr(0, slash + 1)), std::string_view(OSPath).substr(slash + 1));
  }
}

}  // namespace internal

}  // namespace quor
