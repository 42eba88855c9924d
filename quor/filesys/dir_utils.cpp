#include "quor/filesys/dir_utils.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quor/host/exceptions.hpp"
#include "quor/host/file_ops.hpp"
#include "quor/host/file_search.hpp"
#include "quor/host/paths.hpp"
#include "quor/host/streams.hpp"

namespace quor {
namespace {

constexpr int32_t kBlockSize = 8192;           // the block of a copy with feedback
constexpr size_t kKernelChunk = size_t(16) << 20;  // copied in the kernel between abort tests
constexpr size_t kFastChunk = size_t(1) << 20;     // the buffer of a copy without feedback
constexpr uint64_t kFileTimeOfDayZero = 94353120000000000ULL;  // 1899-12-30 in file time
constexpr double kFileTimePerDay = 864000000000.0;

std::atomic<bool> abort_copying{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the abort flag is set from signal handlers");

// The progress of the tree copy running now.
struct TreeProgress {
  TTreeCopyFeedBack feedback = nullptr;
  String name;  // destination file being copied
  int32_t files = 0;
  int64_t bytes = 0;
  int64_t size = 0;
};
TreeProgress tree_progress;

bool IsSeparator(Char c) { return c == u'\\' || c == u'/'; }

// The separator to add to `name`: "\" in a Windows-form name, "/" in an OS name.
Char SeparatorFor(const String& name) { return IsWindowsPath(name) ? u'\\' : u'/'; }

// `dir` with a separator at its end (a non-empty name lacking one gets it).
String WithSeparator(const String& dir) {
  if (dir.empty() || IsSeparator(dir.back())) return dir;
  return dir + SeparatorFor(dir);
}

// The OS path of a library directory name, without a trailing "/" (except the root).
std::string OSDir(const String& dir) {
  std::string p = TranslatePath(dir);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

[[noreturn]] void RaiseIO(const String& what, int code) {
  throw EInOutError(what + u". " + internal::ErrorText(code), code);
}

// A file descriptor closed when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  // Closes now; false (errno set) when the close reported an error.
  bool Close() {
    if (fd_ < 0) return true;
    const int r = ::close(fd_);
    fd_ = -1;
    return r == 0;
  }

 private:
  int fd_;
};

// Reads until `n` bytes or the end: the count, or -1 on a read error.
ssize_t ReadFull(int fd, char* p, size_t n) {
  size_t got = 0;
  while (got < n) {
    const ssize_t r = ::read(fd, p + got, n - got);
    if (r < 0) {
      // A signal that asked to abort ends the wait (a pipe or terminal may block for long).
      if (errno == EINTR && abort_copying.load()) break;
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) break;
    got += size_t(r);
  }
  return ssize_t(got);
}

bool WriteFull(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (w == 0) {
      errno = ENOSPC;
      return false;
    }
    p += w;
    n -= size_t(w);
  }
  return true;
}

enum CopyStatus : int32_t { kCopied = 0, kSourceFailed = -1, kCreateFailed = -2, kWriteFailed = -3, kReadFailed = -4 };

// Copies without feedback in large chunks (in the kernel where it can), testing the abort
// flag after each chunk. Returns the status and adds the bytes moved to `total`.
int32_t CopyChunks(int in, int out, int64_t& total) {
  bool kernel = true;
  std::unique_ptr<char[]> buf;
  while (!abort_copying.load(std::memory_order_relaxed)) {
    if (kernel) {
      const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, kKernelChunk, 0);
      if (n > 0) {
        total += n;
        continue;
      }
      if (n == 0) return kCopied;
      if (errno == EINTR) continue;
      kernel = false;  // not supported here, or failed: read and write to learn which side
    }
    if (!buf) buf = std::make_unique<char[]>(kFastChunk);
    const ssize_t n = ReadFull(in, buf.get(), kFastChunk);
    if (n < 0) return kReadFailed;
    if (!WriteFull(out, buf.get(), size_t(n))) return kWriteFailed;
    total += n;
    if (size_t(n) < kFastChunk) return kCopied;
  }
  return kCopied;
}

// Copies in 8192-byte blocks, calling `feedback` before each block with the bytes so far.
int32_t CopyBlocks(int in, int out, int64_t size, TFileCopyFeedBack feedback, int64_t& total) {
  char buf[kBlockSize];
  for (;;) {
    const ssize_t n = ReadFull(in, buf, kBlockSize);
    if (n < 0) return kReadFailed;
    feedback(total, size);
    if (!WriteFull(out, buf, size_t(n))) return kWriteFailed;
    total += n;
    if (n < kBlockSize || abort_copying.load(std::memory_order_relaxed)) return kCopied;
  }
}

// Copies the open regular source `in` (described by `st`) to the OS path `dest`. With
// `nofollow` a destination that is a symbolic link is not written through. Sets `copied` to the
// bytes moved; errno holds the reason of a negative status.
int32_t CopyOpenFile(int in, const struct stat& st, const std::string& dest, bool nofollow, bool copy_attr,
                     TFileCopyFeedBack feedback, int64_t& copied) {
  copied = 0;
  const int64_t size = int64_t(st.st_size);
  if (feedback) feedback(0, size);
  // Opened without truncating: when the destination turns out to be the source itself (a
  // link or another spelling) it is left as it is.
  // Ends a copy that wrote nothing, with the closing feedback.
  const auto finish = [&](int32_t status) {
    const int err = errno;
    if (feedback) feedback(0, size);
    errno = err;
    return status;
  };
  // A new file gets the source's permission bits, never read-only (as cp, less the umask).
  Fd out(::open(dest.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (nofollow ? O_NOFOLLOW : 0),
                (st.st_mode & 0777) | S_IWUSR));
  if (!out.ok()) return finish(kCreateFailed);
  struct stat dst;
  if (::fstat(out.get(), &dst) != 0) return finish(kCreateFailed);
  if (dst.st_dev == st.st_dev && dst.st_ino == st.st_ino) return finish(kCopied);
  const bool regular = S_ISREG(dst.st_mode);
  // (A new file is empty already; truncating it anyway makes some file systems flush it on close.)
  if (regular && dst.st_size > 0 && ::ftruncate(out.get(), 0) != 0) return finish(kCreateFailed);
  internal::NoteNewEntry(dest);

  int32_t status = feedback ? CopyBlocks(in, out.get(), size, feedback, copied) : CopyChunks(in, out.get(), copied);
  int err = errno;
  // An aborted copy is incomplete: it does not get the source's date, which would make it look
  // like a finished copy.
  if (status == kCopied && regular && !abort_copying.load()) {
    const timespec times[2] = {timespec{0, UTIME_OMIT}, st.st_mtim};
    ::futimens(out.get(), times);
    if (copy_attr) ::fchmod(out.get(), (st.st_mode & 07777) | S_IWUSR);
  }
  if (feedback) feedback(copied, size);
  if (!out.Close() && status == kCopied) {  // a late write failure (full disk, network)
    status = kWriteFailed;
    err = errno;
  }
  errno = err;
  return status;
}

// ---- Tree walks over directory descriptors: a symbolic link met inside is never followed.

// The names in the open directory `fd` other than "." and ".." (the descriptor stays open).
bool ListNames(int fd, std::vector<std::string>& names) {
  const int dup_fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (dup_fd < 0) return false;
  DIR* d = ::fdopendir(dup_fd);
  if (d == nullptr) {
    ::close(dup_fd);
    return false;
  }
  while (const dirent* e = ::readdir(d)) {
    const std::string_view n(e->d_name);
    if (n != "." && n != "..") names.emplace_back(n);
  }
  ::closedir(d);
  return true;
}

void ForwardFileProgress(int64_t bytes, int64_t size) {
  tree_progress.bytes = bytes;
  tree_progress.size = size;
  if (tree_progress.feedback) {
    tree_progress.feedback(bytes, size, tree_progress.name, tree_progress.files);
  }
}

// Copies the entries of the open source directory `src` into the existing directory `dest`
// (OS path; `dest_name` its library name with separator).
void CopyDir(int src, const std::string& dest, const String& dest_name, bool copy_attr, internal::TreeCopyReport& r) {
  std::vector<std::string> names;
  if (!ListNames(src, names)) return;
  const Char sep = SeparatorFor(dest_name);
  for (const std::string& name : names) {
    if (abort_copying.load()) return;
    struct stat st;
    if (::fstatat(src, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
    const std::string to = dest + "/" + name;
    const String to_name = dest_name + PathFromOS(name);
    if (S_ISDIR(st.st_mode)) {
      Fd sub(::openat(src, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      struct stat dst;
      const bool made = ::mkdir(to.c_str(), 0777) == 0 ||
                        (errno == EEXIST && ::lstat(to.c_str(), &dst) == 0 && S_ISDIR(dst.st_mode));
      if (!sub.ok() || !made) {
        r.Failed.emplace_back(to_name + sep, sub.ok() ? kCreateFailed : kSourceFailed);
        continue;
      }
      internal::NoteNewEntry(to);
      CopyDir(sub.get(), to, to_name + sep, copy_attr, r);
      continue;
    }
    tree_progress.name = to_name;
    tree_progress.bytes = tree_progress.size = 0;
    ++tree_progress.files;
    int32_t status = kCopied;
    int64_t copied = 0;
    if (S_ISLNK(st.st_mode)) {
      // A link is recreated as a link to the same text; its target is never opened.
      std::string target(size_t(st.st_size) + 1, '\0');
      const ssize_t n = ::readlinkat(src, name.c_str(), target.data(), target.size());
      struct stat dst;
      if (n < 0 || size_t(n) >= target.size()) {
        status = kSourceFailed;
      } else {
        target.resize(size_t(n));
        if (::lstat(to.c_str(), &dst) == 0 && S_ISLNK(dst.st_mode)) ::unlink(to.c_str());
        if (::symlink(target.c_str(), to.c_str()) != 0) status = kCreateFailed;
      }
    } else if (!S_ISREG(st.st_mode)) {
      status = kSourceFailed;  // pipes, devices and sockets are not copied (reading could block)
    } else {
      Fd in(::openat(src, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
      status = in.ok() ? CopyOpenFile(in.get(), st, to, true, copy_attr,
                                      tree_progress.feedback ? ForwardFileProgress : nullptr, copied)
                       : int32_t(kSourceFailed);
    }
    if (status != kCopied) r.Failed.emplace_back(to_name, status);
    else ++r.Files;
    r.Bytes += copied;
    if (tree_progress.feedback) {
      tree_progress.feedback(tree_progress.bytes, tree_progress.size, tree_progress.name, tree_progress.files);
    }
  }
}

// Deletes what the open directory `fd` holds; "" or the library name of the entry that failed.
String DeleteContents(int fd, const String& dir_name) {
  std::vector<std::string> names;
  if (!ListNames(fd, names)) return String();  // nothing listed; removing the directory decides
  const Char sep = SeparatorFor(dir_name);
  for (const std::string& name : names) {
    struct stat st;
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    const String full = dir_name + PathFromOS(name);
    if (S_ISDIR(st.st_mode)) {
      Fd sub(::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (sub.ok()) {
        const String failed = DeleteContents(sub.get(), full + sep);
        if (!failed.empty()) return failed;
      }
      if (::unlinkat(fd, name.c_str(), AT_REMOVEDIR) != 0) return full + sep;
    } else {
      // A read-only file is protected (it stops the walk); a link is removed, not its target.
      if (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0) return full;
      if (::unlinkat(fd, name.c_str(), 0) != 0) return full;
    }
  }
  return String();
}

// The files matching `spec` that DeleteFiles and MoveToRecycleBin act on, as library names.
std::vector<String> SelectFiles(const String& spec) {
  const String dir = spec.substr(0, internal::DirPartLength(spec));
  std::vector<String> found;
  TSearchRec f;
  for (int32_t r = FindFirst(spec, faAnyFile, f); r == 0; r = FindNext(f)) {
    if (f.Name.empty() || f.Name[0] == u'.' || (f.Attr & (faVolumeID | faDirectory)) != 0) continue;
    found.push_back(dir + f.Name);
  }
  FindClose(f);
  return found;
}

// ---- The freedesktop.org trash.

// Creates `path` (mode 0700) and its missing parents; true when it is a directory then.
bool MakeDirs(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  ::mkdir(path.c_str(), 0700);
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string HomeTrash() {
  const char* data = ::getenv("XDG_DATA_HOME");
  if (data != nullptr && data[0] == '/') return std::string(data) + "/Trash";
  const char* home = ::getenv("HOME");
  if (home == nullptr || home[0] == '\0') return std::string();
  return std::string(home) + "/.local/share/Trash";
}

// Percent-encodes every byte of `path` but the unreserved characters and "/".
std::string PercentEncoded(std::string_view path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(path.size());
  for (const unsigned char c : path) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
        c == '_' || c == '.' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// The `n`th name for `base` in the trash: "a.txt", "a.2.txt", "a.3.txt", ...
std::string NumberedName(const std::string& base, int n) {
  if (n == 1) return base;
  const size_t dot = base.rfind('.');
  const size_t cut = dot == std::string::npos || dot == 0 ? base.size() : dot;
  return base.substr(0, cut) + "." + std::to_string(n) + base.substr(cut);
}

// Copies the entry `from` (a regular file or a link) to the new name `to`.
bool CopyEntry(const std::string& from, const std::string& to) {
  struct stat st;
  if (::lstat(from.c_str(), &st) != 0) return false;
  if (S_ISLNK(st.st_mode)) {
    std::string target(size_t(st.st_size) + 1, '\0');
    const ssize_t n = ::readlink(from.c_str(), target.data(), target.size());
    if (n < 0 || size_t(n) >= target.size()) return false;
    target.resize(size_t(n));
    return ::symlink(target.c_str(), to.c_str()) == 0;
  }
  Fd in(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!in.ok() || !S_ISREG(st.st_mode)) return false;
  int64_t copied = 0;
  const bool saved = abort_copying.exchange(false);
  const int32_t status = CopyOpenFile(in.get(), st, to, true, true, nullptr, copied);
  abort_copying.store(saved);
  return status == kCopied && copied == int64_t(st.st_size);
}

// Moves the entry `path` (absolute OS path) into the trash directory `trash`, recording
// `recorded` as its original path; `copy` allows copying and removing where renaming fails.
bool MoveIntoTrash(const std::string& trash, const std::string& path, const std::string& recorded, bool copy) {
  if (!MakeDirs(trash + "/files") || !MakeDirs(trash + "/info")) return false;
  const std::string base = path.substr(path.rfind('/') + 1);
  for (int n = 1; n < 100000; ++n) {
    const std::string name = NumberedName(base, n);
    const std::string info = trash + "/info/" + name + ".trashinfo";
    const std::string target = trash + "/files/" + name;
    Fd fd(::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));  // reserves the name
    if (!fd.ok()) {
      if (errno == EEXIST) continue;
      return false;
    }
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0) {  // a stray file without description: keep it
      fd.Close();
      ::unlink(info.c_str());
      continue;
    }
    const time_t now = ::time(nullptr);
    tm local{};
    ::localtime_r(&now, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    const std::string text = "[Trash Info]\nPath=" + PercentEncoded(recorded) + "\nDeletionDate=" + date + "\n";
    bool ok = WriteFull(fd.get(), text.data(), text.size()) && fd.Close();
    if (ok && ::rename(path.c_str(), target.c_str()) != 0) {
      ok = copy && errno == EXDEV && CopyEntry(path, target);
      if (ok && ::unlink(path.c_str()) != 0) {
        ::unlink(target.c_str());  // the original stays: do not keep a second copy
        ok = false;
      }
    }
    if (!ok) ::unlink(info.c_str());
    return ok;
  }
  return false;
}

// The mount point of the file system holding the directory `dir` (absolute, no links).
std::string MountPointOf(std::string dir, dev_t dev) {
  while (dir.size() > 1) {
    const size_t slash = dir.rfind('/');
    const std::string parent = slash == 0 ? std::string("/") : dir.substr(0, slash);
    struct stat st;
    if (::stat(parent.c_str(), &st) != 0 || st.st_dev != dev) return dir;
    dir = parent;
  }
  return "/";
}

// The trash directory of the file system whose top directory is `top` that may be used, or "".
std::string TopdirTrash(const std::string& top) {
  const std::string base = top == "/" ? std::string() : top;
  const std::string uid = std::to_string(::getuid());
  struct stat st;
  // An administrator's shared .Trash: a real directory with the sticky bit.
  const std::string shared = base + "/.Trash";
  if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0) {
    const std::string mine = shared + "/" + uid;
    if (::mkdir(mine.c_str(), 0700) == 0 || errno == EEXIST) {
      if (::lstat(mine.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()) return mine;
    }
  }
  const std::string own = base + "/.Trash-" + uid;
  if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
  if (::lstat(own.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return std::string();
  return own;
}

bool TrashOne(const String& name) {
  std::string path = TranslatePath(ExpandFileName(name));
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  // The directory part with its links resolved, so the mount point search sees real parents.
  const size_t slash = path.rfind('/');
  char* real = ::realpath(slash == 0 ? "/" : path.substr(0, slash).c_str(), nullptr);
  if (real == nullptr) return false;
  const std::string dir(real);
  ::free(real);
  path = (dir == "/" ? std::string() : dir) + path.substr(slash);

  const std::string home = HomeTrash();
  struct stat hs;
  if (!home.empty() && MakeDirs(home) && ::stat(home.c_str(), &hs) == 0 && hs.st_dev == st.st_dev) {
    return MoveIntoTrash(home, path, path, false);
  }
  const std::string top = MountPointOf(dir, st.st_dev);
  const std::string trash = TopdirTrash(top);
  if (!trash.empty()) {
    // Paths in a file system's own trash are relative to its top directory.
    const std::string relative = top == "/" ? path.substr(1) : path.substr(top.size() + 1);
    if (MoveIntoTrash(trash, path, relative, false)) return true;
  }
  return !home.empty() && MoveIntoTrash(home, path, path, true);
}

// ---- Scanning.

struct ScanState {
  bool recursive;
  TStringList* list;
  TScanFilesFeedback feedback;
  int32_t count = 0;
  std::set<std::pair<dev_t, ino_t>> seen;  // directories entered (bind mounts cannot loop)
};

void ScanSpec(const String& spec, ScanState& s) {
  const String dir = spec.substr(0, internal::DirPartLength(spec));
  const String pattern = spec.substr(dir.size());
  if (s.feedback) s.feedback(dir, s.count);
  TSearchRec f;
  for (int32_t r = FindFirst(spec, faAnyFile, f); r == 0; r = FindNext(f)) {
    if ((f.Attr & faDirectory) != 0) continue;
    ++s.count;
    if (s.list != nullptr) s.list->Add(dir + f.Name);
  }
  FindClose(f);
  if (!s.recursive) return;
  std::vector<String> subdirs;
  for (int32_t r = FindFirst(dir + u"*.*", faDirectory, f); r == 0; r = FindNext(f)) {
    if ((f.Attr & faDirectory) == 0 || f.Name == u"." || f.Name == u"..") continue;
    struct stat st;
    const std::string os = TranslatePath(dir + f.Name);
    if (::lstat(os.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;  // a link: not entered
    if (!s.seen.insert({st.st_dev, st.st_ino}).second) continue;
    subdirs.push_back(f.Name);
  }
  FindClose(f);
  const Char sep = dir.empty() ? (IsWindowsPath(spec) ? u'\\' : u'/') : SeparatorFor(dir);
  for (const String& sub : subdirs) ScanSpec(dir + sub + sep + pattern, s);
}

int32_t Scan(const String& FileSpec, bool Recursive, TStringList* List, TScanFilesFeedback FeedBack) {
  ScanState s{Recursive, List, FeedBack, 0, {}};
  const String spec = IsWindowsPath(FileSpec) ? UpperCase(FileSpec) : FileSpec;
  struct stat st;
  const String dir = spec.substr(0, internal::DirPartLength(spec));
  if (::stat(dir.empty() ? "." : TranslatePath(dir).c_str(), &st) == 0) s.seen.insert({st.st_dev, st.st_ino});
  ScanSpec(spec, s);
  return s.count;
}

}  // namespace

int32_t FileCopyFeedBk(const String& Source, const String& Dest, bool CopyAttr, TFileCopyFeedBack FeedBack) {
  abort_copying.store(false);
  String dest = Dest;
  if (DirectoryExists(Dest)) dest = WithSeparator(Dest) + Source.substr(internal::DirPartLength(Source));
  if (Source == dest) return 0;
  Fd in(::open(TranslatePath(Source).c_str(), O_RDONLY | O_CLOEXEC));
  if (!in.ok()) RaiseIO(u"Cannot open file \"" + Source + u"\"", errno);
  struct stat st;
  if (::fstat(in.get(), &st) != 0) RaiseIO(u"Cannot open file \"" + Source + u"\"", errno);
  if (S_ISDIR(st.st_mode)) RaiseIO(u"Cannot open file \"" + Source + u"\"", EISDIR);
  int64_t copied = 0;
  return CopyOpenFile(in.get(), st, TranslatePath(dest), false, CopyAttr, FeedBack, copied);
}

namespace internal {

TreeCopyReport CopyFileTreeReport(const String& SourceDir, const String& DestDir, bool CopyAttr,
                                  TTreeCopyFeedBack FeedBack) {
  tree_progress = TreeProgress{};
  tree_progress.feedback = FeedBack;
  abort_copying.store(false);
  TreeCopyReport report;
  const String src = WithSeparator(SourceDir), dest = WithSeparator(DestDir);
  namespace fs = std::filesystem;
  std::error_code e1, e2;
  const fs::path s = fs::weakly_canonical(fs::path(OSDir(src)), e1);
  const fs::path d = fs::weakly_canonical(fs::path(OSDir(dest)), e2);
  const auto [end_s, end_d] = std::mismatch(s.begin(), s.end(), d.begin(), d.end());
  const bool inside = !e1 && !e2 && end_s == s.end();  // every piece of the source starts the destination
  if (LowerCase(src) == LowerCase(dest) || inside || e1 || e2) {
    report.Refused = true;
    return report;
  }
  Fd from(::open(OSDir(src).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!ForceDirectories(dest)) {
    report.Failed.emplace_back(dest, kCreateFailed);
    return report;
  }
  if (from.ok()) CopyDir(from.get(), OSDir(dest), dest, CopyAttr, report);
  return report;
}

}  // namespace internal

void CopyFileTree(const String& SourceDir, const String& DestDir, bool CopyAttr, TTreeCopyFeedBack FeedBack) {
  internal::CopyFileTreeReport(SourceDir, DestDir, CopyAttr, FeedBack);
}

void AbortAnyFileCopying() { abort_copying.store(true); }

bool FileCopyAborted() { return abort_copying.load(); }

String DelDirTree(const String& Dir) {
  if (Dir.empty()) return String();
  const String dir = WithSeparator(Dir);
  const std::string os = OSDir(dir);
  struct stat st;
  if (::lstat(os.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    return ::unlink(os.c_str()) == 0 ? String() : dir;  // the link goes, its target stays
  }
  Fd fd(::open(os.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.ok()) {
    const String failed = DeleteContents(fd.get(), dir);
    if (!failed.empty()) return failed;
  }
  fd.Close();
  return ::rmdir(os.c_str()) == 0 ? String() : dir;
}

int32_t DeleteFiles(const String& FileSpec) {
  int32_t deleted = 0;
  for (const String& name : SelectFiles(FileSpec)) {
    const std::string os = TranslatePath(name);
    struct stat st;
    if (::lstat(os.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    if (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0) continue;  // read-only: protected
    if (::unlink(os.c_str()) == 0) ++deleted;
  }
  return deleted;
}

int32_t MoveToRecycleBin(const String& FileSpec) {
  int32_t moved = 0;
  for (const String& name : SelectFiles(FileSpec)) {
    if (TrashOne(name)) ++moved;
  }
  return moved;
}

void ScanFilesToStrList(const String& FileSpec, bool Recursive, TStringList* List, TScanFilesFeedback FeedBack) {
  if (List != nullptr) Scan(FileSpec, Recursive, List, FeedBack);
}

int32_t CountFiles(const String& FileSpec, bool Recursive, TScanFilesFeedback FeedBack) {
  return Scan(FileSpec, Recursive, nullptr, FeedBack);
}

void BuildDriveList(TStringList* List) {
  if (List == nullptr) return;
  List->Clear();
  List->Add(u"C:");
}

int32_t GetDiskDriveType(uint8_t Drive) {
  if (Drive > 25) return 0;
  return Drive == 2 ? 3 : 1;
}

bool DiskIsReadOnly(uint8_t Drive) {
  struct statvfs vfs;
  if (Drive != 2 || ::statvfs("/", &vfs) != 0) return true;
  return (vfs.f_flag & ST_RDONLY) != 0;
}

double DiskFreeExtended(uint8_t Drive) {
  struct statvfs vfs;
  if (Drive != 2 || ::statvfs("/", &vfs) != 0) return -1;
  return double(vfs.f_bavail) * double(vfs.f_frsize);
}

int32_t GetFileDates(const String& FileName, TDateTime& Creation, TDateTime& LastAccess, TDateTime& LastWrite) {
  TFileTimes t;
  if (!FileGetTimes(FileName, t)) return -1;
  Creation = FileTimeToDateTime(t.Creation);
  LastAccess = FileTimeToDateTime(t.LastAccess);
  LastWrite = FileTimeToDateTime(t.LastWrite);
  return 0;
}

int32_t SetFileDates(const String& FileName, TDateTime Creation, TDateTime LastAccess, TDateTime LastWrite) {
  const int32_t attr = FileGetAttr(FileName);
  if (attr < 0 || (attr & faReadOnly) != 0) return -1;
  TFileTimes t;
  t.Creation = Creation == 0 ? 0 : DateTimeToFileTime(Creation);
  t.LastAccess = LastAccess == 0 ? 0 : DateTimeToFileTime(LastAccess);
  t.LastWrite = LastWrite == 0 ? 0 : DateTimeToFileTime(LastWrite);
  FileSetTimes(FileName, t);
  return 0;
}

TDateTime FileTimeToDateTime(uint64_t FileTime) {
  // The difference is taken in integers, exactly, before the division.
  return FileTime >= kFileTimeOfDayZero ? double(FileTime - kFileTimeOfDayZero) / kFileTimePerDay
                                        : -double(kFileTimeOfDayZero - FileTime) / kFileTimePerDay;
}

uint64_t DateTimeToFileTime(TDateTime DateTime) {
  const double t = std::nearbyint(DateTime * kFileTimePerDay + double(kFileTimeOfDayZero));
  if (!(t >= 0)) return 0;
  if (t >= 18446744073709551616.0) return UINT64_MAX;
  return uint64_t(t);
}

}  // namespace quor
