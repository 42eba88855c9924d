/*
 * Carries out file and directory operations by name on POSIX calls, each name first passed through
 * TranslatePath. Time stamps are converted between file-time units and the seconds and nanoseconds
 * that stat, statx and utimensat use. Entries that RenameFile, CreateDir and ForceDirectories
 * create are reported through internal::NoteNewEntry. Failures come back as false, -1 or an errno
 * value and are never raised.
 */
#include "quor/host/file_ops.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "quor/host/file_search.hpp"
#include "quor/host/paths.hpp"

namespace quor {
namespace {

constexpr uint64_t kUnixEpochAsFileTime = 116444736000000000ULL;  // 1970-01-01 in file time

uint64_t ToFileTime(int64_t sec, uint32_t nsec) {
  // Seconds become 100-nanosecond units and the leftover nanoseconds are truncated, so sec 1 and
  // nsec 250 give 10000002 plus the epoch offset; a result before 1601 is clamped to 0.
  const int64_t t = sec * 10000000 + int64_t(nsec / 100) + int64_t(kUnixEpochAsFileTime);
  return t < 0 ? 0 : uint64_t(t);
}

timespec FromFileTime(uint64_t t) {
  // A stamp of 0 means "leave unchanged": UTIME_OMIT makes utimensat keep it.
  if (t == 0) return timespec{0, UTIME_OMIT};
  const int64_t rel = int64_t(t - kUnixEpochAsFileTime);  // may be negative: before 1970
  int64_t sec = rel / 10000000, rest = rel % 10000000;
  // C++ % truncates toward zero, so a negative remainder is moved into [0, 10000000): rel -1 gives
  // sec -1 and rest 9999999, which is tv_nsec 999999900.
  if (rest < 0) {
    rest += 10000000;
    --sec;
  }
  return timespec{time_t(sec), long(rest * 100)};
}

bool Stat(const String& name, struct stat& st) {
  return stat(TranslatePath(name).c_str(), &st) == 0;
}

// A backslash counts as a separator only in a Windows-form name.
bool IsSeparator(Char c, bool windows) { return c == u'/' || (windows && c == u'\\'); }

}  // namespace

bool FileExists(const String& FileName) {
  struct stat st;
  return Stat(FileName, st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const String& Directory) {
  struct stat st;
  return !Directory.empty() && Stat(Directory, st) && S_ISDIR(st.st_mode);
}

int32_t FileGetAttr(const String& FileName) {
  const std::string path = TranslatePath(FileName);
  struct stat st;
  // The lstat fallback describes a dangling symbolic link by the link itself.
  if (stat(path.c_str(), &st) != 0 && lstat(path.c_str(), &st) != 0) return -1;
  std::string_view name(path);
  while (name.size() > 1 && name.back() == '/') name.remove_suffix(1);
  const size_t slash = name.rfind('/');
  if (slash != std::string_view::npos && name.size() > 1) name.remove_prefix(slash + 1);
  return internal::AttributesOf(name, st.st_mode);
}

int32_t FileSetAttr(const String& FileName, int32_t Attr) {
  const std::string path = TranslatePath(FileName);
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return 0;
  mode_t mode = st.st_mode & 07777;
  // Setting read-only clears all three write bits, while clearing it restores only the owner's.
  mode = (Attr & faReadOnly) ? (mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
  return chmod(path.c_str(), mode) == 0 ? 0 : errno;
}

bool FileGetTimes(const String& FileName, TFileTimes& Times) {
  struct statx sx;
  if (statx(AT_FDCWD, TranslatePath(FileName).c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
    return false;
  }
  // Where the file system reports no birth time, statx leaves STATX_BTIME out of stx_mask and the
  // change time is used.
  const statx_timestamp& birth = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_ctime;
  Times.Creation = ToFileTime(birth.tv_sec, birth.tv_nsec);
  Times.LastAccess = ToFileTime(sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec);
  Times.LastWrite = ToFileTime(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
  return true;
}

bool FileSetTimes(const String& FileName, const TFileTimes& Times) {
  const timespec ts[2] = {FromFileTime(Times.LastAccess), FromFileTime(Times.LastWrite)};
  return utimensat(AT_FDCWD, TranslatePath(FileName).c_str(), ts, 0) == 0;
}

bool RenameFile(const String& OldName, const String& NewName) {
  const std::string from = TranslatePath(OldName);
  const std::string to = TranslatePath(NewName);
  struct stat st;
  // Any existing directory target is refused, even one that rename() would accept.
  if (stat(to.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return false;
  if (rename(from.c_str(), to.c_str()) != 0) return false;
  internal::NoteNewEntry(to);
  return true;
}

bool DeleteFile(const String& FileName) {
  const std::string path = TranslatePath(FileName);
  struct stat st;
  // lstat makes a symbolic link be deleted itself rather than its target.
  if (lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return unlink(path.c_str()) == 0;
}

bool CreateDir(const String& Dir) {
  const std::string path = TranslatePath(Dir);
  // The 0777 mode is narrowed by the process umask.
  if (path.empty() || mkdir(path.c_str(), 0777) != 0) return false;
  internal::NoteNewEntry(path);
  return true;
}

bool RemoveDir(const String& Dir) {
  const std::string path = TranslatePath(Dir);
  return !path.empty() && rmdir(path.c_str()) == 0;
}

bool ForceDirectories(const String& Dir) {
  std::string path = TranslatePath(Dir);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.empty()) return false;
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  // Find the deepest existing ancestor, then create the rest from there down.
  std::vector<size_t> ends;  // end of each missing component, deepest first
  size_t end = path.size();
  // The loop walks up until it finds an existing ancestor: for "/a/b/c" with only "/a" present,
  // ends holds 6 and 4, and the loop below creates "/a/b" and then "/a/b/c".
  for (;;) {
    ends.push_back(end);
    const size_t slash = path.rfind('/', end - 1);
    if (slash == std::string::npos || slash == 0) break;
    end = slash;
    if (stat(path.substr(0, end).c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return false;
      break;
    }
  }
  for (auto it = ends.rbegin(); it != ends.rend(); ++it) {
    const std::string part = path.substr(0, *it);
    if (mkdir(part.c_str(), 0777) == 0) {
      internal::NoteNewEntry(part);
    } else if (errno != EEXIST) {
      return false;
    }
  }
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

String GetCurrentDir() {
  std::string buf(4096, '\0');
  // ERANGE means the buffer was too small, so it is doubled; any other error, such as a removed
  // current directory, gives "".
  while (getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE) return String();
    buf.resize(buf.size() * 2);
  }
  buf.resize(buf.find('\0'));
  return PathFromOS(buf);
}

String ExpandFileName(const String& FileName) {
  const bool windows = IsWindowsPath(FileName);
  const bool drive = windows && FileName.size() >= 2 && FileName[1] == u':';
  String prefix;  // "C:" or ""
  std::u16string_view rest(FileName);
  if (windows) {
    prefix = drive ? FileName.substr(0, 2) : String(u"C:");
    if (drive) rest.remove_prefix(2);
  }
  // The absolute text to normalise: relative names get the current directory in front.
  String full;
  if (rest.empty() || !IsSeparator(rest[0], windows)) {
    full = GetCurrentDir();
    full += u'/';
  }
  full += rest;
  // The trailing separator is noted here because the split below drops empty pieces.
  const bool trailing = !rest.empty() && IsSeparator(rest.back(), windows);

  std::vector<std::u16string_view> pieces;
  const std::u16string_view text(full);
  // The bound i <= size visits the last piece after the final separator.
  for (size_t i = 0; i <= text.size();) {
    size_t j = i;
    while (j < text.size() && !IsSeparator(text[j], windows)) ++j;
    const std::u16string_view piece = text.substr(i, j - i);
    if (piece == u"..") {
      // A ".." at the root is dropped, so "/../x" gives "/x".
      if (!pieces.empty()) pieces.pop_back();
    } else if (!piece.empty() && piece != u".") {
      pieces.push_back(piece);
    }
    i = j + 1;
  }
  const Char sep = windows ? u'\\' : u'/';
  String out = prefix;
  for (const std::u16string_view p : pieces) {
    out += sep;
    out += p;
  }
  // With no pieces the result is the root alone: "/" or "C:\".
  if (pieces.empty() || trailing) out += sep;
  return out;
}

}  // namespace quor
