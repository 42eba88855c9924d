// `quor copy`, `trash`, `deltree`, `scan`, `drives` and `dates`: the directory and file operations.
//   copy SRC DST [--attrs]        a file or a tree, landing where `cp -r` puts it; Ctrl-C stops it
//   trash FILE...                 into the freedesktop.org trash
//   deltree DIR                   a directory with all it holds (links removed, not followed)
//   scan SPEC [-r] [--count]      the files matching a wildcard specification, or their number
//   drives                        the drives with type, free space and whether they are read-only
//   dates FILE [--set-write DATETIME]  the three time stamps in UTC, or set the last-write one
// The "Directory and file operations" demo section copies, scans and deletes a small tree.
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli.hpp"
#include "quor/filesys/dir_utils.hpp"
#include "quor/host/date_time.hpp"
#include "quor/host/exceptions.hpp"

namespace quor::cli {
namespace {

namespace fs = std::filesystem;

// Converts a library path String back to the operating system's form, for messages and listings.
std::string Out(const String& s) { return PathToOS(s); }

// ---- Progress on a terminal: bytes and files, redrawn at most ten times a second.

struct CopyProgress {
  // Set per run only when standard error is a terminal; while false no progress callback is passed
  // and ClearProgress writes nothing.
  bool active = false;
  int64_t done_before = 0;  // bytes of the files finished
  // The bytes the current file had reached at its latest callback; TreeProgress adds it to
  // done_before once the file count moves on.
  int64_t last_file_bytes = 0;
  // Kept at zero by the callback, which resets the whole struct before each copy.
  int32_t files = 0;
  // File count seen at the previous tree callback, so a change of count marks the start of the
  // next file.
  int32_t last_count = 0;
  // Starts at zero, so the first Draw of a run always passes the 0.1 s check.
  timespec last_draw{0, 0};
} progress;

std::string Size(int64_t bytes) {
  char buf[32];
  if (bytes < 1024 * 1024) std::snprintf(buf, sizeof buf, "%lld bytes", (long long)bytes);
  else std::snprintf(buf, sizeof buf, "%.1f MiB", double(bytes) / (1024.0 * 1024.0));
  return buf;
}

// Uses the monotonic clock, so changes to the wall clock cannot stall or speed up the redraws;
// "\r" returns to the line start and "\033[K" erases what a longer earlier line left behind.
void Draw(int64_t bytes, int64_t size, int32_t files, bool force) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  const double since = double(now.tv_sec - progress.last_draw.tv_sec) + (now.tv_nsec - progress.last_draw.tv_nsec) / 1e9;
  if (!force && since < 0.1) return;
  progress.last_draw = now;
  std::string line = "\rcopy: " + Size(bytes);
  // The percentage uses last_file_bytes, not the bytes argument, which for a tree is the running
  // total over all files.
  if (size > 0) line += " (" + std::to_string(int(100.0 * double(progress.last_file_bytes) / double(size))) + "% of the file)";
  if (files > 0) line += ", " + std::to_string(files) + (files == 1 ? " file" : " files");
  std::fprintf(stderr, "%s\033[K", line.c_str());
  std::fflush(stderr);
}

// Single-file callback: the bytes so far are the whole total, and a file count of zero leaves the
// count out of the line.
void FileProgress(int64_t bytes, int64_t size) {
  progress.last_file_bytes = bytes;
  Draw(bytes, size, 0, false);
}

// Tree callback: keeps a running total by adding each finished file's last reported bytes; e.g.
// file 1 last reports 400, then count 2 arrives with 100 bytes, so done_before becomes 400 and 500
// is drawn.
void TreeProgress(int64_t bytes, int64_t size, const String&, int32_t count) {
  if (count != progress.last_count) {  // a new file started: the last one is done
    progress.done_before += progress.last_file_bytes;
    progress.last_count = count;
  }
  progress.last_file_bytes = bytes;
  Draw(progress.done_before + bytes, size, count, false);
}

// Erases the progress line so the next message starts on a clean line.
void ClearProgress() {
  if (progress.active) std::fprintf(stderr, "\r\033[K");
}

// Ctrl-C stops the copy through the library's abort switch; the tool then reports.
volatile sig_atomic_t interrupted = 0;
// Sets only a sig_atomic_t flag and calls the library's abort switch; the copy functions return
// and the caller reads the flag afterwards.
void OnInterrupt(int) {
  interrupted = 1;
  AbortAnyFileCopying();
}

// Installs the Ctrl-C handler for its lifetime; a blocked read is interrupted, not resumed.
class InterruptScope {
 public:
  // sa_flags stays zero, so SA_RESTART is not set and a system call blocked in the copy returns
  // with EINTR instead of resuming.
  InterruptScope() {
    struct sigaction sa {};
    sa.sa_handler = OnInterrupt;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &old_);
  }
  // Restores the handler saved by the constructor, so Ctrl-C after the copy behaves as before it.
  ~InterruptScope() { sigaction(SIGINT, &old_, nullptr); }

 private:
  struct sigaction old_ {};
};

// Maps the copy status codes to text; the codes not listed, and any other value, read "failed".
const char* StatusText(int32_t status) {
  switch (status) {
    case -1: return "cannot be opened for copying";
    case -2: return "cannot be created";
    case -3: return "write failed";
    case -4: return "read failed";
    default: return "failed";
  }
}

// The errno text is appended only when an error number was captured; zero adds nothing.
std::string Reason(int32_t status, int err) {
  std::string r = StatusText(status);
  if (err != 0) r += std::string(": ") + std::strerror(err);
  return r;
}

// Compares whole path components after resolving both paths, so /a/b/c is inside /a/b but /a/bc is
// not; if either path cannot be resolved the answer is false and the copy goes ahead.
bool IsInside(const fs::path& inner, const fs::path& outer) {
  std::error_code e1, e2;
  const fs::path a = fs::weakly_canonical(inner, e1), b = fs::weakly_canonical(outer, e2);
  if (e1 || e2) return false;
  auto [eb, ea] = std::mismatch(b.begin(), b.end(), a.begin(), a.end());
  (void)ea;
  return eb == b.end();
}

// An existing destination directory receives the tree under the source's own name; a destination
// that does not exist becomes the copy itself, as with cp -r.
void CopyTree(const std::string& src, const std::string& dst, bool attrs) {
  struct stat ds;
  std::string target = dst;
  if (stat(dst.c_str(), &ds) == 0) {
    if (!S_ISDIR(ds.st_mode)) throw Failure{"copy: " + dst, "cannot overwrite a file with a directory"};
    std::error_code ec;
    // The source is resolved first so that a source given as "." or with a trailing slash still
    // yields a real directory name.
    target = (fs::path(dst) / fs::weakly_canonical(src, ec).filename()).string();
  }
  // Checked against the final target, so copying /x into /x/y is refused before anything is
  // written.
  if (IsInside(target, src)) throw Failure{"copy: " + dst, "cannot copy a directory into itself"};
  internal::TreeCopyReport r;
  {
    // The handler is installed only around the library call and restored before anything is
    // reported.
    InterruptScope scope;
    r = internal::CopyFileTreeReport(LibraryName(src), LibraryName(target), attrs,
                                     progress.active ? TreeProgress : nullptr);
  }
  ClearProgress();
  // Each file that failed is named on its own line; the rest of the tree is still copied.
  for (const auto& [name, status] : r.Failed) {
    std::cerr << "quor: copy: " << Out(name) << ": " << StatusText(status) << '\n';
  }
  // An interruption is reported before per-file failures decide the exit status, with the counts
  // the report gathered until then.
  if (interrupted) {
    throw Failure{"copy", "interrupted: " + std::to_string(r.Files) + " files (" + Size(r.Bytes) + ") copied to " +
                              target + ", the copy is incomplete"};
  }
  // The failures are already printed, so only exit status 1 is raised.
  if (!r.Failed.empty()) throw CLI::RuntimeError(1);
}

// Copies one file; a destination directory takes the file under the source's name.
void CopyOne(const std::string& src, const std::string& dst, bool attrs) {
  struct stat ss, ds;
  std::string target = dst;
  if (stat(dst.c_str(), &ds) == 0 && S_ISDIR(ds.st_mode)) target = (fs::path(dst) / fs::path(src).filename()).string();
  // Device and inode compare equal when both names reach the same file, even through links or
  // different spellings, so a copy that would truncate its own source is refused.
  if (stat(src.c_str(), &ss) == 0 && stat(target.c_str(), &ds) == 0 && ss.st_dev == ds.st_dev && ss.st_ino == ds.st_ino) {
    throw Failure{"copy: " + dst, "'" + src + "' and '" + target + "' are the same file"};
  }
  int32_t status = 0;
  int err = 0;
  {
    InterruptScope scope;
    try {
      status = FileCopyFeedBk(LibraryName(src), LibraryName(target), attrs, progress.active ? FileProgress : nullptr);
      // errno is read directly after the call, before any other call can change it.
      err = errno;
    } catch (const EInOutError& e) {
      ClearProgress();
      throw Failure{"copy: " + src, std::strerror(e.ErrorCode)};
    }
  }
  ClearProgress();
  // Open and read failures name the source, the others name the target.
  if (status != 0) throw Failure{"copy: " + (status == -1 || status == -4 ? src : target), Reason(status, err)};
  if (interrupted) {
    struct stat ts;
    // Compares the target's size on disk with the source's to show how far the interrupted copy
    // got.
    const int64_t got = stat(target.c_str(), &ts) == 0 ? int64_t(ts.st_size) : 0;
    throw Failure{"copy", "interrupted: " + Size(got) + " of " + Size(int64_t(ss.st_size)) + " copied to " + target +
                              ", the copy is incomplete"};
  }
}

// The option values live in shared_ptrs because the callback runs after AddCopy has returned.
void AddCopy(CLI::App& app) {
  auto src = std::make_shared<std::string>(), dst = std::make_shared<std::string>();
  auto attrs = std::make_shared<bool>(false);
  auto* cmd = app.add_subcommand("copy", "Copy a file, or a directory tree with everything in it (like cp -r)");
  cmd->add_option("source", *src, "File or directory to copy")->required();
  cmd->add_option("dest", *dst, "Destination file or directory")->required();
  cmd->add_flag("--attrs", *attrs, "Also copy the permission bits (made writable for the owner)");
  cmd->footer(
      "A directory that exists receives the copy under the source's name. Symbolic links inside a tree are\n"
      "copied as links. Ctrl-C stops the copy and reports what was copied.");
  cmd->callback([=] {
    struct stat st;
    if (stat(src->c_str(), &st) != 0) throw Failure{"copy: " + *src, std::strerror(errno)};
    // Reset on every run so counts from an earlier copy never leak into this one.
    progress = CopyProgress{};
    progress.active = isatty(STDERR_FILENO) == 1;
    interrupted = 0;
    if (S_ISDIR(st.st_mode)) CopyTree(*src, *dst, *attrs);
    else CopyOne(*src, *dst, *attrs);
  });
}

QUOR_CLI_GROUP(AddCopy, 73);

void AddTrash(CLI::App& app) {
  auto files = std::make_shared<std::vector<std::string>>();
  auto* cmd = app.add_subcommand("trash", "Move files to the desktop trash ($XDG_DATA_HOME/Trash)");
  cmd->add_option("files", *files, "Files to move")->required();
  cmd->callback([files] {
    bool failed = false;
    for (const std::string& f : *files) {
      struct stat st;
      std::string why;
      const std::string base = fs::path(f).filename().string();
      // lstat judges a symbolic link itself, not what it points to.
      if (lstat(f.c_str(), &st) != 0) why = std::strerror(errno);
      else if (S_ISDIR(st.st_mode)) why = "is a directory (not trashed)";
      else if (f.find_first_of("*?") != std::string::npos) why = "names with wildcard characters are not trashed";
      else if (!base.empty() && base[0] == '.') why = "hidden files are not trashed";
      else if (MoveToRecycleBin(LibraryName(f)) != 1) why = "could not be moved to the trash";
      // A refused file is reported and the loop goes on, so one bad name does not stop the others.
      if (!why.empty()) {
        std::cerr << "quor: trash: " << f << ": " << why << '\n';
        failed = true;
      }
    }
    // Exit status 1 if any file was not trashed.
    if (failed) throw CLI::RuntimeError(1);
  });
}

QUOR_CLI_GROUP(AddTrash, 74);

void AddDeltree(CLI::App& app) {
  auto dir = std::make_shared<std::string>();
  auto* cmd = app.add_subcommand("deltree", "Delete a directory with everything in it");
  cmd->add_option("dir", *dir, "Directory")->required();
  cmd->footer("Symbolic links are removed, never followed. A read-only file stops the deletion and is named.");
  cmd->callback([dir] {
    struct stat st;
    // lstat, so a symbolic link to a directory is accepted as a link.
    if (lstat(dir->c_str(), &st) != 0) throw Failure{"deltree: " + *dir, std::strerror(errno)};
    if (!S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode)) throw Failure{"deltree: " + *dir, "not a directory"};
    std::error_code ec;
    // If resolving fails the result is an empty path, not "/", so the check passes; a symbolic
    // link is not refused even when it resolves to /.
    if (fs::canonical(*dir, ec) == "/" && !S_ISLNK(st.st_mode)) {
      throw Failure{"deltree: " + *dir, "refusing to delete the root directory"};
    }
    // DelDirTree returns the name where deletion stopped; empty means all of it went.
    const String failed = DelDirTree(LibraryName(*dir));
    if (!failed.empty()) throw Failure{"deltree: " + Out(failed), "could not be deleted"};
  });
}

QUOR_CLI_GROUP(AddDeltree, 75);

void AddScan(CLI::App& app) {
  auto spec = std::make_shared<std::string>();
  auto recursive = std::make_shared<bool>(false), count = std::make_shared<bool>(false);
  auto* cmd = app.add_subcommand("scan", "List the files matching a specification such as 'data/*.csv'");
  cmd->add_option("spec", *spec, "Directory part and wildcard pattern (quote it for the shell)")->required();
  cmd->add_flag("-r,--recursive", *recursive, "Also search every subdirectory (not hidden ones, not through links)");
  cmd->add_flag("--count", *count, "Print the number of files only");
  cmd->callback([=] {
    const String s = PathFromOS(*spec);
    // With --count only the number is printed and the list is never built.
    if (*count) {
      std::cout << CountFiles(s, *recursive, nullptr) << '\n';
      return;
    }
    TStringList list;
    ScanFilesToStrList(s, *recursive, &list, nullptr);
    std::string o;
    // Output is gathered into one string and written with a single stream insertion.
    for (int i = 0; i < list.Count(); ++i) o += Out(list[i]) + '\n';
    std::cout << o;
  });
}

QUOR_CLI_GROUP(AddScan, 76);

// Type values outside 0..6 read "unknown" instead of indexing past the table.
const char* DriveTypeName(int32_t type) {
  static const char* const kNames[] = {"unknown", "no root directory", "removable", "fixed", "remote", "CD-ROM", "RAM disk"};
  return type >= 0 && type <= 6 ? kNames[type] : "unknown";
}

void AddDrives(CLI::App& app) {
  auto* cmd = app.add_subcommand("drives", "List the drives with type, free bytes and whether they are read-only");
  cmd->callback([] {
    TStringList list;
    BuildDriveList(&list);
    for (int i = 0; i < list.Count(); ++i) {
      // The drive number counts from the letter A, so "C:" gives 2.
      const uint8_t d = uint8_t(list[i][0] - u'A');
      // std::fixed with precision 0 prints the free bytes as a whole number without an exponent.
      std::cout << Out(list[i]) << "\t" << DriveTypeName(GetDiskDriveType(d)) << "\tfree " << std::fixed
                << std::setprecision(0) << DiskFreeExtended(d) << " bytes\t"
                << (DiskIsReadOnly(d) ? "read-only" : "writable") << '\n';
    }
  });
}

QUOR_CLI_GROUP(AddDrives, 77);

// "YYYY-MM-DD HH:MM[:SS]" (or with "T") as a TDateTime; false when it is not such a date.
bool ParseDateTime(const std::string& s, TDateTime& dt) {
  // sec starts at zero because the seconds are optional and sscanf leaves it untouched when they
  // are missing.
  unsigned y, mo, d, h, mi, sec = 0;
  char sep;
  int used = 0;
  // Each %n records how far parsing got; the second one runs only if seconds were read.
  // "2024-03-05 10:20" sets used to 16, its full length, while a trailing "x" would leave used
  // short and the text is rejected.
  if (std::sscanf(s.c_str(), "%4u-%2u-%2u%c%2u:%2u%n:%2u%n", &y, &mo, &d, &sep, &h, &mi, &used, &sec, &used) < 6 ||
      (sep != ' ' && sep != 'T') || size_t(used) != s.size()) {
    return false;
  }
  TDateTime date, time;
  if (!TryEncodeDate(uint16_t(y), uint16_t(mo), uint16_t(d), date) ||
      !TryEncodeTime(uint16_t(h), uint16_t(mi), uint16_t(sec), 0, time)) {
    return false;
  }
  // For a negative date the time is subtracted, so the fraction of the day moves in the same
  // direction as the date.
  dt = date >= 0 ? date + time : date - time;
  return true;
}

void AddDates(CLI::App& app) {
  auto file = std::make_shared<std::string>(), set = std::make_shared<std::string>();
  auto* cmd = app.add_subcommand("dates", "Show a file's creation, last-access and last-write times (UTC)");
  cmd->add_option("file", *file, "File or directory")->required();
  cmd->add_option("--set-write", *set, "Set the last-write time first: \"YYYY-MM-DD HH:MM[:SS]\" in UTC");
  cmd->callback([=] {
    const String name = LibraryName(*file);
    if (!set->empty()) {
      TDateTime when = 0;
      if (!ParseDateTime(*set, when)) throw Failure{"dates", "not a date and time: \"" + *set + "\""};
      // Only the last-write time is passed; the other two arguments are zero.
      if (SetFileDates(name, 0, 0, when) != 0) {
        struct stat st;
        // stat tells a missing file, reported with its errno text, from one that exists but could
        // not be changed.
        throw Failure{"dates: " + *file,
                      stat(file->c_str(), &st) != 0 ? std::strerror(errno) : "read-only: its dates are not changed"};
      }
    }
    TDateTime c, a, w;
    // Any failure to read the dates is reported as "no such file".
    if (GetFileDates(name, c, a, w) != 0) throw Failure{"dates: " + *file, std::strerror(ENOENT)};
    const String fmt = u"yyyy-mm-dd hh:nn:ss.zzz";
    std::cout << "creation\t" << Out(FormatDateTime(fmt, c)) << "\nlast access\t" << Out(FormatDateTime(fmt, a))
              << "\nlast write\t" << Out(FormatDateTime(fmt, w)) << '\n';
  });
}

QUOR_CLI_GROUP(AddDates, 78);

// ---- demo

void DemoFiles(DemoContext& ctx) {
  const fs::path root = ctx.dir / "tree";
  std::error_code ec;
  // Trees left by an earlier run are removed first, errors ignored, so the copy starts from
  // nothing.
  fs::remove_all(ctx.dir / "tree", ec);
  fs::remove_all(ctx.dir / "tree-copy", ec);
  fs::create_directories(root / "runs" / "2024");
  for (const char* f : {"notes.txt", "runs/a.csv", "runs/b.csv", "runs/2024/c.csv"}) {
    std::ofstream(root / f) << "sample data for " << f << '\n';
  }
  // A failure to create the link is ignored; the demo then copies the tree without it.
  fs::create_symlink("/etc", root / "runs" / "link-to-etc", ec);
  CopyFileTree(LibraryName(root), LibraryName(ctx.dir / "tree-copy"), false, nullptr);
  const String copy = LibraryName(ctx.dir / "tree-copy");
  const int32_t files = CountFiles(copy + u"/*.*", true, nullptr);
  ctx.out << "  copied " << (ctx.dir / "tree").string() << " to tree-copy: " << files
          << " files (the link to /etc copied as a link, not followed)\n";
  TStringList csv;
  ScanFilesToStrList(copy + u"/*.csv", true, &csv, nullptr);
  ctx.out << "  *.csv below it:";
  // Strips the copy's directory and the following slash, so each file is shown relative to
  // tree-copy.
  for (int i = 0; i < csv.Count(); ++i) ctx.out << ' ' << Out(csv[i].substr(copy.size() + 1));
  ctx.out << '\n';
  TDateTime c, a, w;
  // A TDateTime counts days, so adding 0.5 sets noon on the given date.
  SetFileDates(copy + u"/notes.txt", 0, 0, EncodeDate(2000, 1, 1) + 0.5);
  GetFileDates(copy + u"/notes.txt", c, a, w);
  ctx.out << "  notes.txt last written " << Out(FormatDateTime(u"yyyy-mm-dd hh:nn", w)) << " UTC (file time "
          << DateTimeToFileTime(w) << ")\n";
  const String left = DelDirTree(copy);
  ctx.out << "  deleted tree-copy: " << (left.empty() ? "done" : "stopped at " + Out(left)) << "; /etc still there: "
          << (fs::exists("/etc") ? "yes" : "no") << '\n';
  // Drive number 2 is C, counting from A as in the drives command.
  ctx.out << "  drive C: " << DriveTypeName(GetDiskDriveType(2)) << ", " << Size(int64_t(DiskFreeExtended(2)))
          << " free\n";
}

QUOR_DEMO_SECTION("Directory and file operations", DemoFiles, 73);

}  // namespace
}  // namespace quor::cli
