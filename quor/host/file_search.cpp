#include "quor/host/file_search.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <ctime>
#include <string>

#include "quor/host/paths.hpp"

namespace quor {
namespace internal {

// An open search: the directory being listed (nullptr for a search of one named entry), its OS
// path with a trailing "/" ("" = the current directory), the pattern and the exclusion mask.
struct SearchState {
  DIR* dir = nullptr;
  std::string os_dir;
  String pattern;
  int32_t exclude = 0;

  ~SearchState() {
    if (dir != nullptr) closedir(dir);
  }
};

size_t DirPartLength(std::u16string_view Name) {
  const size_t p = IsWindowsPath(Name) ? Name.find_last_of(u"\\/:") : Name.rfind(u'/');
  return p == std::u16string_view::npos ? 0 : p + 1;
}

int32_t AttributesOf(std::string_view name, unsigned mode) {
  int32_t attr = 0;
  if (S_ISDIR(mode)) {
    attr |= faDirectory;
  } else {
    if ((mode & S_IWUSR) == 0) attr |= faReadOnly;
    if (S_ISREG(mode)) attr |= faArchive;
    else attr |= faSysFile;  // devices, sockets, pipes
  }
  if (name.size() > 1 && name[0] == '.' && name != "..") attr |= faHidden;
  return attr;
}

}  // namespace internal

namespace {

constexpr int32_t kExcludable = faHidden | faSysFile | faVolumeID | faDirectory;

bool HasWildcards(std::u16string_view s) { return s.find_first_of(u"*?") != std::u16string_view::npos; }

// Local time of a file time stamp as a TDateTime.
TDateTime LocalDateTime(const timespec& ts) {
  tm local{};
  const time_t secs = ts.tv_sec;
  localtime_r(&secs, &local);
  const double seconds = double(secs) + double(local.tm_gmtoff) + double(ts.tv_nsec) / 1e9;
  return seconds / 86400.0 + 25569.0;  // 1970-01-01 is day 25569
}

// Fills `F` from the entry `os_name` of `st`; false when its attributes are excluded.
bool Describe(const std::string& os_name, const struct stat& st, int32_t exclude, TSearchRec& F) {
  const int32_t attr = internal::AttributesOf(os_name, st.st_mode);
  if ((attr & exclude) != 0) return false;
  F.Name = PathFromOS(os_name);
  F.Attr = attr;
  F.Size = S_ISDIR(st.st_mode) ? 0 : int64_t(st.st_size);
  F.TimeStamp = LocalDateTime(st.st_mtim);
  return true;
}

// stat() that describes a dangling symbolic link by the link itself.
bool StatEntry(const std::string& path, struct stat& st) {
  return stat(path.c_str(), &st) == 0 || lstat(path.c_str(), &st) == 0;
}

}  // namespace

TSearchRec::TSearchRec() = default;
TSearchRec::~TSearchRec() = default;
TSearchRec::TSearchRec(TSearchRec&&) noexcept = default;
TSearchRec& TSearchRec::operator=(TSearchRec&&) noexcept = default;

bool MatchesMask(std::u16string_view Name, std::u16string_view Mask) {
  if (Mask == u"*.*") return true;
  // Greedy matching with one back-tracking point (the last "*"): linear in practice and never
  // worse than |Name| * |Mask|.
  size_t n = 0, m = 0, star = std::u16string_view::npos, resume = 0;
  while (n < Name.size()) {
    // A "*" in the mask is always a wildcard, also where the name holds a "*" (a legal
    // character in names here).
    if (m < Mask.size() && Mask[m] == u'*') {
      star = m++;
      resume = n;
    } else if (m < Mask.size() && (Mask[m] == u'?' || LowCase(Mask[m]) == LowCase(Name[n]))) {
      ++n;
      ++m;
    } else if (star != std::u16string_view::npos) {
      m = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (m < Mask.size() && Mask[m] == u'*') ++m;
  return m == Mask.size();
}

int32_t FindFirst(const String& Path, int32_t Attr, TSearchRec& F) {
  FindClose(F);
  const size_t split = internal::DirPartLength(Path);
  auto state = std::make_unique<internal::SearchState>();
  state->pattern = Path.substr(split);
  state->exclude = ~Attr & kExcludable;
  const String dir_part = Path.substr(0, split);
  state->os_dir = dir_part.empty() ? std::string() : TranslatePath(dir_part);
  if (!state->os_dir.empty() && state->os_dir.back() != '/') state->os_dir += '/';
  if (state->pattern.empty()) return ENOENT;

  if (!HasWildcards(state->pattern)) {
    // One named entry: resolved like any library name, and described under its name on disk.
    const std::string path = TranslatePath(Path);
    struct stat st;
    if (!StatEntry(path, st)) return errno == ENOTDIR ? ENOENT : errno;
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || !Describe(name, st, state->exclude, F)) return ENOENT;
    F.ExcludeAttr = state->exclude;
    F.FindHandle = std::move(state);  // FindNext finds nothing more
    return 0;
  }

  state->dir = opendir(state->os_dir.empty() ? "." : state->os_dir.c_str());
  if (state->dir == nullptr) return errno == ENOTDIR ? ENOENT : errno;
  F.ExcludeAttr = state->exclude;
  F.FindHandle = std::move(state);
  const int32_t r = FindNext(F);
  if (r != 0) FindClose(F);
  return r;
}

int32_t FindNext(TSearchRec& F) {
  internal::SearchState* s = F.FindHandle.get();
  if (s == nullptr || s->dir == nullptr) return ENOENT;
  std::string path = s->os_dir;
  const size_t base = path.size();
  while (const dirent* e = readdir(s->dir)) {
    const std::string_view name(e->d_name);
    if (!MatchesMask(PathFromOS(name), s->pattern)) continue;
    path.resize(base);
    path += name;
    struct stat st;
    if (!StatEntry(path, st)) continue;  // removed meanwhile
    if (Describe(std::string(name), st, s->exclude, F)) return 0;
  }
  return ENOENT;
}

void FindClose(TSearchRec& F) { F.FindHandle.reset(); }

}  // namespace quor
