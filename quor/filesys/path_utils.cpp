/*
 * Helpers for file and directory names: splitting off the directory part, the extension or the
 * parent, shortening long paths, rebuilding a path with the names as stored on disk, 8.3 and
 * file-name validity checks, renaming matching entries to one case, a recursive search for a file,
 * directory tests, the temp directory, environment lookup and invented passwords. Most name
 * splitting goes through internal::DirPartLength, and IsWindowsPath decides whether "\" or "/" is
 * used. Detect and FileDetect share a set of visited directories, so one search never enters a
 * directory twice.
 */
#include "quor/filesys/path_utils.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "quor/host/exceptions.hpp"
#include "quor/host/file_ops.hpp"
#include "quor/host/file_search.hpp"
#include "quor/host/paths.hpp"
#include "quor/host/random.hpp"
#include "quor/host/streams.hpp"

extern char** environ;

namespace quor {
namespace {

// Every character here is replaced by ReplaceInvalidFileNameChars and rejected by IsValidFileName.
constexpr std::u16string_view kInvalidFileNameChars = u"/<>?\\|*:";
constexpr std::u16string_view kPasswordVowels = u"aeiouy";
constexpr std::u16string_view kPasswordConsonants = u"bcdfghjklmnpqrstvwxz";
constexpr std::u16string_view kPasswordSpecials = u"_!$%#=";
// The name of the file that DirIsReadOnly creates and then removes.
constexpr char16_t kProbeFile[] = u"$%$LO%$.$$$";

bool IsSeparator(Char c) { return c == u'\\' || c == u'/'; }

// The separator to add to `name`: "\" in a Windows-form name, "/" in an OS name.
Char SeparatorFor(const String& name) { return IsWindowsPath(name) ? u'\\' : u'/'; }

// `dir` with a separator at its end (a non-empty name lacking one gets it).
String WithSeparator(const String& dir) {
  if (!dir.empty() && IsSeparator(dir.back())) return dir;
  return dir + SeparatorFor(dir);
}

// Letters, digits and the listed ASCII punctuation pass, so "C:\X.TXT" qualifies, but "/", a
// space, "*" and every character at or above 127 fail.
bool Is83Compliant(Char c) {
  if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) return true;
  return c < 127 && std::u16string_view(u"!#$%&'()-.:@\\^_{}~`").find(c) != std::u16string_view::npos;
}

// Upper- or lower-cases the ASCII letters.
String ChangeAsciiCase(const String& s, bool upper) { return upper ? UpperCase(s) : LowerCase(s); }

// The message is `what` + ". " + the error text of `code`, and the exception also carries `code`.
[[noreturn]] void RaiseIO(const String& what, int code) {
  throw EInOutError(what + u". " + internal::ErrorText(code), code);
}

// FileDetect below `dir` (with separator) for the pattern `name`; `seen` holds the directories
// searched so far as (device, inode).
String Detect(const String& dir, const String& name, std::set<std::pair<dev_t, ino_t>>& seen) {
  // stat follows links, and a directory already in `seen` (the same device and inode under another
  // name) ends this branch, so the search cannot loop. An empty `dir` means ".".
  struct stat st;
  if (stat((dir.empty() ? std::string(".") : TranslatePath(dir)).c_str(), &st) != 0 ||
      !seen.emplace(st.st_dev, st.st_ino).second) {
    return String();
  }
  TSearchRec f;
  // This directory is searched before its subdirectories, so the match nearest the top of the tree
  // wins (depth-first, in listing order).
  if (FindFirst(dir + name, faReadOnly | faArchive, f) == 0) return dir + f.Name;
  std::vector<String> subdirs;
  for (int32_t r = FindFirst(dir + u"*.*", faDirectory, f); r == 0; r = FindNext(f)) {
    // Only entries whose attribute is exactly faDirectory are entered, so a directory that also
    // carries another attribute bit is not searched.
    if (f.Attr == faDirectory && f.Name != u"." && f.Name != u"..") subdirs.push_back(f.Name);
  }
  FindClose(f);
  // Each level repeats the whole search, so a Windows-form name is upper-cased there too.
  const bool windows = IsWindowsPath(dir + name);
  for (const String& sub : subdirs) {
    String found = Detect(dir + (windows ? UpperCase(sub) + u'\\' : sub + u'/'), name, seen);
    if (!found.empty()) return found;
  }
  return String();
}

}  // namespace

// Only a dot in the name part counts: "dir/x.tar.gz" gives "dir/x.tar", while "a.b/c" is returned
// whole.
String StripExtension(const String& FileName) {
  const size_t start = internal::DirPartLength(FileName);
  const size_t dot = FileName.rfind(u'.');
  return dot == String::npos || dot < start ? FileName : FileName.substr(0, dot);
}

String StripPath(const String& Path) { return Path.substr(internal::DirPartLength(Path)); }

// One trailing separator is dropped before the cut: "/a/b/" gives "/a/", while "file" and "/" give
// "".
String ParentDir(const String& Path) {
  size_t n = Path.size();
  if (n > 0 && IsSeparator(Path[n - 1])) --n;
  const size_t p = std::u16string_view(Path).substr(0, n).find_last_of(u"\\/");
  return p == std::u16string_view::npos ? String() : Path.substr(0, p + 1);
}

bool IsRootDir(const String& Dir) {
  std::u16string_view s(Dir);
  while (!s.empty() && s.front() == u' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == u' ') s.remove_suffix(1);
  return s.size() == 3 && s.substr(1, 2) == u":\\";
}

// "d:\x" gives 3; a name without "X:" gives -1, and a non-letter before the colon gives 0.
int32_t ExtractDrive(const String& Path) {
  if (Path.size() < 2 || Path[1] != u':') return -1;
  const Char c = UpCase(Path[0]);
  return c >= u'A' && c <= u'Z' ? int32_t(c - u'A') : 0;
}

// The separator is "\" when the path holds one, else "/"; without any separator the path is
// returned unchanged.
String AbridgeFilePath(const String& Path, int32_t MaxLength) {
  const Char sep = Path.find(u'\\') != String::npos ? u'\\' : u'/';
  String r = Path;
  size_t s = r.find(sep);  // 0-based position of the separator before the piece to replace
  if (s == String::npos) return r;
  // Trace for "/aaaa/bbbb/c" with MaxLength 10: 12 >= 10 gives "/../bbbb/c", then 10 >= 10 gives
  // "/../../c", and 8 stops the loop. The last piece is never replaced.
  while (int64_t(r.size()) >= MaxLength) {
    const size_t t = r.find(sep, s + 1);
    if (t == String::npos) break;
    r.replace(s + 1, t - s - 1, u"..");
    // s + 1 and s + 2 now hold the two dots, so s + 3 is the separator before the next piece.
    s += 3;
  }
  return r;
}

// Each piece of the expanded path is looked up on disk, and the name found there replaces it, so
// its case follows the disk. For a Windows-form path, `result` starts as "X:"; for an OS path it
// starts empty.
String DOSToWinPath(const String& Path) {
  const String expanded = ExpandFileName(Path);
  const bool windows = IsWindowsPath(expanded);
  const Char sep = windows ? u'\\' : u'/';
  const size_t root = windows ? 3 : 1;  // after "X:\" or "/"
  String result = expanded.substr(0, root - 1);
  size_t i = root;
  while (i < expanded.size()) {
    size_t j = expanded.find(sep, i);
    if (j == String::npos) j = expanded.size();
    const String piece = expanded.substr(i, j - i);
    TSearchRec f;
    if (piece.find_first_of(u"*?") != String::npos ||
        FindFirst(result + sep + piece, faDirectory | faReadOnly | faArchive, f) != 0) {
      return expanded;  // a piece not on disk: the path as expanded
    }
    result += sep;
    result += f.Name;
    i = j + 1;
  }
  // A trailing separator is kept, and a bare "C:" becomes "C:\"; for "/" the loop never runs and
  // the result is "/".
  if (expanded.size() < root || IsSeparator(expanded.back())) result += sep;
  return result;
}

// An empty path counts as compliant.
bool IsFN83CompliantPath(const String& Path) { return std::all_of(Path.begin(), Path.end(), Is83Compliant); }

// A piece ends at the next "\", or at the next "." when no "\" follows, and its length includes
// that delimiter. "PROGRAMS\README.TXT" passes as 9 + 7 + 3; any piece of 10 or more fails.
bool IsDOS83Path(const String& Path) {
  if (!IsFN83CompliantPath(Path)) return false;
  std::u16string_view rest(Path);
  while (!rest.empty()) {
    size_t end = rest.find(u'\\');
    if (end == std::u16string_view::npos) end = rest.find(u'.');
    const size_t len = end == std::u16string_view::npos ? rest.size() : end + 1;
    if (len >= 10) return false;
    rest.remove_prefix(len);
  }
  return true;
}

String ReplaceInvalidFileNameChars(const String& Name, Char ReplaceChar) {
  String r = Name;
  for (Char& c : r) {
    if (kInvalidFileNameChars.find(c) != std::u16string_view::npos) c = ReplaceChar;
  }
  // A name of only dots would still refer to a directory, so it becomes one or two ReplaceChar.
  if (r == u".") return String(1, ReplaceChar);
  if (r == u"..") return String(2, ReplaceChar);
  return r;
}

bool IsValidFileName(const String& Name) {
  // An empty name passes.
  return Name.find_first_of(kInvalidFileNameChars) == String::npos && Name != u"." && Name != u"..";
}

// The text goes before the first dot of the name part: ("_v2", "dir/a.tar.gz") gives
// "dir/a_v2.tar.gz". Without a dot it is appended.
String InsertBeforeFileExt(const String& Text, const String& FileName) {
  const size_t start = internal::DirPartLength(FileName);
  const size_t dot = FileName.find(u'.', start);
  String r = FileName;
  r.insert(dot == String::npos ? r.size() : dot, Text);
  return r;
}

String EnsureDefaultFileExt(const String& FileName, const String& DefExt) {
  const size_t dot = FileName.rfind(u'.');
  if (DefExt.empty() || (dot != String::npos && dot >= internal::DirPartLength(FileName))) return FileName;
  // ("a", "txt") and ("a", ".txt") both give "a.txt".
  return FileName + (DefExt[0] == u'.' ? u"" : u".") + DefExt;
}

// Renames every entry matching FileSpec to ASCII upper or lower case, then repeats the pattern
// inside each matched directory.
void SetAllFilenameCase(const String& FileSpec, bool Upper) {
  // A Windows-form name is looked up ignoring case anyway; an OS name keeps its case so that
  // its directories are found.
  const String spec = IsWindowsPath(FileSpec) ? LowerCase(FileSpec) : FileSpec;
  const size_t split = internal::DirPartLength(spec);
  const String dir = spec.substr(0, split);
  const String pattern = spec.substr(split);
  // The directory as found on disk, so that the new names are used exactly as built.
  std::string os_dir = dir.empty() ? std::string() : TranslatePath(dir);
  if (!os_dir.empty() && os_dir.back() != '/') os_dir += '/';

  std::vector<std::pair<String, int32_t>> entries;  // listed first: renaming changes the listing
  TSearchRec f;
  for (int32_t r = FindFirst(spec, faAnyFile, f); r == 0; r = FindNext(f)) {
    if (f.Name != u"." && f.Name != u"..") entries.emplace_back(f.Name, f.Attr);
  }
  FindClose(f);
  for (const auto& [name, attr] : entries) {
    const String new_name = ChangeAsciiCase(name, Upper);
    const std::string from = os_dir + PathToOS(name);
    const std::string to = os_dir + PathToOS(new_name);
    // A name already in the wanted case is not renamed, but its directory is still entered.
    if (from != to) {
      struct stat st;
      // Never replace another entry that differs only in case: this host tells them apart.
      if (lstat(to.c_str(), &st) == 0) RaiseIO(u"Cannot rename \"" + PathFromOS(from) + u"\"", EEXIST);
      if (rename(from.c_str(), to.c_str()) != 0) RaiseIO(u"Cannot rename \"" + PathFromOS(from) + u"\"", errno);
      internal::NoteNewEntry(to);
    }
    // Only entries whose attribute is exactly faDirectory are entered; the recursion continues in
    // OS form under the new name.
    if (attr == faDirectory) SetAllFilenameCase(PathFromOS(to) + u"/" + pattern, Upper);
  }
}

String FileDetect(const String& FileName) {
  // A Windows-form name is upper-cased; the result is the full name of the first match, or "" when
  // nothing matches.
  const String name = IsWindowsPath(FileName) ? UpperCase(FileName) : FileName;
  const size_t split = internal::DirPartLength(name);
  std::set<std::pair<dev_t, ino_t>> seen;
  return Detect(name.substr(0, split), name.substr(split), seen);
}

bool DirExists(const String& Dir) {
  if (Dir.empty()) return false;
  const int32_t attr = FileGetAttr(Dir);
  return attr >= 0 && (attr & faDirectory) != 0;
}

bool DirEmpty(const String& Dir) {
  const String dir = Dir.empty() ? Dir : WithSeparator(Dir);
  TSearchRec f;
  // An empty Dir searches the current directory. A directory that does not exist also gives true.
  for (int32_t r = FindFirst(dir + u"*.*", faAnyFile, f); r == 0; r = FindNext(f)) {
    if (f.Name != u"." && f.Name != u"..") return false;
  }
  return true;
}

bool DirIsReadOnly(const String& Dir) {
  // An empty name tests the root.
  const String dir = Dir.empty() ? String(u"\\") : WithSeparator(Dir);
  std::string os_dir = TranslatePath(dir);
  if (os_dir.empty() || os_dir.back() != '/') os_dir += '/';
  const std::string probe = os_dir + PathToOS(kProbeFile);
  // O_EXCL makes sure the probe never overwrites an existing file. Creating it proves the
  // directory is writable; any other failure, including a missing directory, counts as read-only.
  const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    // A file of the probe's name that is not ours is left alone; ask for write access instead.
    return errno == EEXIST ? access(os_dir.c_str(), W_OK | X_OK) != 0 : true;
  }
  // The probe is removed again; a failure to close or delete it raises EInOutError.
  if (close(fd) != 0) RaiseIO(u"Cannot close \"" + PathFromOS(probe) + u"\"", errno);
  if (unlink(probe.c_str()) != 0) RaiseIO(u"Cannot delete \"" + PathFromOS(probe) + u"\"", errno);
  return false;
}

String GetSystemDir() { return u"/usr/lib"; }

String GetWindowsDir() { return u"/"; }

String GetTempDir() {
  const char* env = getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp. realpath resolves links, and the result ends in
  // "/", or is "" when it is not a directory.
  const std::string dir = env != nullptr && *env != '\0' ? env : "/tmp";
  char* real = realpath(dir.c_str(), nullptr);
  if (real == nullptr) return String();
  std::string r(real);
  free(real);
  struct stat st;
  if (stat(r.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return String();
  if (r.back() != '/') r += '/';
  return PathFromOS(r);
}

String GetEnviroVar(const String& Name) {
  const std::string name = PathToOS(Name);
  const char* found = nullptr;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const char* entry = *e;
    // Names are compared ignoring ASCII case, and "=" must follow at once, so "PATH" does not
    // match "PATHEXT=". The loop goes on after a match, so the last matching entry wins. "X="
    // yields "", the same as a missing variable.
    if (strncasecmp(entry, name.c_str(), name.size()) == 0 && std::strlen(entry) > name.size() &&
        entry[name.size()] == '=') {
      found = entry + name.size() + 1;
    }
  }
  return found == nullptr ? String() : PathFromOS(found);
}

String InventPassword(int32_t Length) {
  // Length 10 gives four consonant-vowel pairs with two digits inserted after the sixth letter
  // (CVCVCV dd CV). An odd length starts with one extra vowel, so the result always has `len`
  // characters.
  const int32_t len = std::clamp(Length, 4, 14);
  String s;
  if (len % 2 == 1) s += kPasswordVowels[size_t(Random(6))];
  for (int32_t i = 0; i < len / 2 - 1; ++i) {
    s += kPasswordConsonants[size_t(Random(20))];
    s += kPasswordVowels[size_t(Random(6))];
  }
  const int32_t n = Random(100);
  const Char digits[2] = {Char(u'0' + n / 10), Char(u'0' + n % 10)};
  s.insert(std::min<size_t>(6, s.size()), digits, 2);
  return s;
}

String InventPassword(int32_t Length, bool MixedCase, bool SpecialChars) {
  String s = InventPassword(Length);
  if (MixedCase) {
    for (Char& c : s) {
      // Case mixing runs first, so a character replaced below loses its case.
      if (Random() > 0.5) c = UpCase(c);
    }
  }
  if (SpecialChars) {
    for (Char& c : s) {
      if (Random() > 0.8) {
        const int32_t r = Random(16) + 1;
        // r from 1 to 6 picks a special character, and r from 7 to 16 gives a digit from 0 to 9;
        // the length is unchanged.
        c = r > 6 ? Char(u'0' + r - 7) : kPasswordSpecials[size_t(r - 1)];
      }
    }
  }
  return s;
}

}  // namespace quor
