/*
 * Checks the file and directory helpers from dir_utils.hpp against real files made inside a
 * ScratchDir, using std::filesystem and stat to read back the results. These helpers are the
 * single-file and tree copy with progress feedback and abort, tree and wildcard deletion, the
 * desktop trash, scanning, drive queries, and date conversion and stamping. The copy and scan
 * callbacks are free functions that append to file-level containers (calls, tree_names,
 * scanned_dirs), so each test clears its container before the call it checks. The trash tests save
 * and restore XDG_DATA_HOME around their calls.
 */
#include "quor/filesys/dir_utils.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "quor/host/exceptions.hpp"
#include "tests/host/scratch_dir.hpp"

namespace quor {
namespace {

using test_support::ScratchDir;
namespace fs = std::filesystem;

// Holds the (done, size) pairs that FileCopyFeedBk passes to Record; it is shared by several
// tests, so it is cleared before each copy.
std::vector<std::pair<int64_t, int64_t>> calls;
// Stores every progress call unchanged, so a test can compare the whole sequence, repeated calls
// included.
void Record(int64_t done, int64_t size) { calls.emplace_back(done, size); }
// Ignores the leading zero-progress calls and requests an abort on the first call that reports
// bytes done; with 8192-byte blocks that is the (8192, size) call.
void AbortAfterFirstBlock(int64_t done, int64_t) {
  if (done > 0) AbortAnyFileCopying();
}

// Byte i is 'a' + (i * 7 % 26), so the 26 letters repeat with period 26 (a, h, o, ...), and a
// lost, doubled or shifted block changes the content; n of 0 gives an empty string.
std::string Bytes(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = char('a' + i * 7 % 26);
  return s;
}

// Uses lstat, so a symbolic link's own time is read rather than its target's; a failing call adds
// a non-fatal failure that names the path.
timespec MTime(const std::string& path) {
  struct stat st;
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st.st_mtim;
}

// Compares nanoseconds too, so a copy that keeps only whole seconds of the date fails.
bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// The utimensat array is access time then modification time; the modification time has 123456700
// ns, so a copy that drops sub-second precision is caught. With flags 0 a link would be followed.
void SetOldDate(const std::string& path) {
  const timespec old[2] = {{1000000000, 0}, {1000000000, 123456700}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
}

// The feedback sequence of whole-block, partial-block and empty files; the copy carries the
// bytes and the last-write date.
TEST(DirUtils, FileCopyFeedbackSequence) {
  using Calls = std::vector<std::pair<int64_t, int64_t>>;
  // Each expected list is two (0, size) calls, then one call per 8192-byte block with the running
  // total. So 20000 gives 8192, 16384, 20000; an exact 8192 reports (8192, 8192) twice; an empty
  // file gives three (0, 0) calls.
  const std::pair<size_t, Calls> cases[] = {
      {20000, {{0, 20000}, {0, 20000}, {8192, 20000}, {16384, 20000}, {20000, 20000}}},
      {8192, {{0, 8192}, {0, 8192}, {8192, 8192}, {8192, 8192}}},
      {0, {{0, 0}, {0, 0}, {0, 0}}},
  };
  // One directory serves every case, so dst is overwritten each round; the 8192 case after the
  // 20000 case also checks that a longer old dst is cut down.
  ScratchDir dir;
  for (const auto& [size, want] : cases) {
    dir.Put("src", Bytes(size));
    SetOldDate(dir.Path("src"));
    calls.clear();
    EXPECT_EQ(FileCopyFeedBk(dir.U("src"), dir.U("dst"), false, Record), 0);
    EXPECT_EQ(calls, want) << size;
    EXPECT_EQ(dir.Get("dst"), Bytes(size)) << size;
    EXPECT_TRUE(SameTime(MTime(dir.Path("dst")), MTime(dir.Path("src")))) << size;
  }
  // Without feedback the same bytes arrive (another way of copying).
  dir.Put("big", Bytes(3 << 20 | 5));
  // 3 << 20 | 5 is 3145733 bytes, a size that is not a whole number of blocks.
  EXPECT_EQ(FileCopyFeedBk(dir.U("big"), dir.U("big.copy"), false, nullptr), 0);
  EXPECT_EQ(dir.Get("big.copy"), dir.Get("big"));
}

// Into a directory, onto itself under several names, with attributes.
TEST(DirUtils, FileCopyTargets) {
  ScratchDir dir;
  const std::string text = Bytes(10000);
  dir.Put("a.txt", text);
  fs::create_directory(dir.Path("sub"));
  // A directory as destination receives the file under its source name.
  EXPECT_EQ(FileCopyFeedBk(dir.U("a.txt"), dir.U("sub"), false, nullptr), 0);
  EXPECT_EQ(dir.Get("sub/a.txt"), text);

  // The source itself, by the same name, through a directory, a hard link and a symbolic link:
  // status 0 and not a byte lost.
  fs::create_hard_link(dir.Path("a.txt"), dir.Path("hard"));
  fs::create_symlink(dir.Path("a.txt"), dir.Path("soft"));
  // All five names reach the same file; dir.U("") is the scratch directory itself, so the name
  // a.txt is added. Copying a file onto itself must leave its bytes intact, which the check after
  // each call confirms.
  for (const String& same : {dir.U("a.txt"), dir.U(""), dir.U("./a.txt"), dir.U("hard"), dir.U("soft")}) {
    EXPECT_EQ(FileCopyFeedBk(dir.U("a.txt"), same, false, nullptr), 0) << ToUtf8(same);
    EXPECT_EQ(dir.Get("a.txt"), text) << ToUtf8(same);
  }

  // Attributes: the permission bits, made writable for the owner; without: a plain new file.
  dir.Put("ro", "x");
  // 0454 is r--r-xr--. The copy with attributes is expected to give 0654, the same bits with owner
  // write added.
  chmod(dir.Path("ro").c_str(), 0454);
  EXPECT_EQ(FileCopyFeedBk(dir.U("ro"), dir.U("ro.attr"), true, nullptr), 0);
  EXPECT_EQ(fs::status(dir.Path("ro.attr")).permissions(), fs::perms(0654));
  // The umask change is process-wide and holds for the rest of the run; the plain copy is expected
  // to give 0654 as well.
  umask(022);
  EXPECT_EQ(FileCopyFeedBk(dir.U("ro"), dir.U("ro.plain"), false, nullptr), 0);
  EXPECT_EQ(fs::status(dir.Path("ro.plain")).permissions(), fs::perms(0654));
}

TEST(DirUtils, FileCopyFailures) {
  ScratchDir dir;
  dir.Put("src", Bytes(50000));
  const std::string before = dir.Get("src");
  struct Case {
    String dest;
    int32_t want;
  };
  // The status codes the table expects are -3 when writing fails (every write to /dev/full fails
  // with "no space") and -2 when the destination path cannot be opened, whether a directory is
  // missing or a file sits where a directory should be.
  const Case cases[] = {
      {u"/dev/full", -3},                        // the disk is full
      {dir.U("missing/dst"), -2},                // no such directory
      {dir.U("src/x"), -2},                      // a file as directory
  };
  // Each destination is tried with and without feedback, since the two forms of copying must
  // report the same status, and the source must survive both.
  for (const Case& c : cases) {
    EXPECT_EQ(FileCopyFeedBk(dir.U("src"), c.dest, false, Record), c.want) << ToUtf8(c.dest);
    EXPECT_EQ(FileCopyFeedBk(dir.U("src"), c.dest, false, nullptr), c.want) << ToUtf8(c.dest);
    EXPECT_EQ(dir.Get("src"), before);
  }
  // A source that reads with an error (process memory at address 0).
  EXPECT_EQ(FileCopyFeedBk(u"/proc/self/mem", dir.U("mem"), false, Record), -4);
  EXPECT_THROW(FileCopyFeedBk(dir.U("none"), dir.U("x"), false, nullptr), EInOutError);
  EXPECT_THROW(FileCopyFeedBk(dir.U(""), dir.U("x"), false, nullptr), EInOutError);
  EXPECT_FALSE(fs::exists(dir.Path("x")));
}

TEST(DirUtils, FileCopyAbort) {
  ScratchDir dir;
  dir.Put("src", Bytes(100000));
  SetOldDate(dir.Path("src"));
  // An aborted copy still returns 0; FileCopyAborted is the only way to tell that it stopped
  // early.
  EXPECT_EQ(FileCopyFeedBk(dir.U("src"), dir.U("dst"), false, AbortAfterFirstBlock), 0);
  EXPECT_TRUE(FileCopyAborted());
  const std::string got = dir.Get("dst");
  // 16384 is two 8192-byte blocks: the abort is requested at the (8192, 100000) call, and the
  // block read before that call is still written.
  EXPECT_EQ(got, Bytes(16384));  // the block in hand is written, then the copy stops
  // The source's date is not applied, so a partial dst does not carry the source's stamp.
  EXPECT_FALSE(SameTime(MTime(dir.Path("dst")), MTime(dir.Path("src"))));  // not mistaken for done
  // The next copy clears the request.
  EXPECT_EQ(FileCopyFeedBk(dir.U("src"), dir.U("dst"), false, nullptr), 0);
  EXPECT_FALSE(FileCopyAborted());
  EXPECT_EQ(dir.Get("dst"), dir.Get("src"));
}

// A tree with a link to a file outside, a link to a directory outside, a pipe and a nested
// directory: files copied, links recreated, nothing outside read or written.
std::vector<String> tree_names;
// Appends a name only while fewer than count names are held, so a second call with the same count
// adds nothing.
void RecordTree(int64_t, int64_t, const String& name, int32_t count) {
  if (tree_names.size() < size_t(count)) tree_names.push_back(name);
}

TEST(DirUtils, CopyFileTree) {
  ScratchDir dir;
  fs::create_directories(dir.Path("src/d1/d2"));
  fs::create_directories(dir.Path("outside/deep"));
  dir.Put("outside/secret", "s");
  dir.Put("src/a", Bytes(9000));
  dir.Put("src/d1/d2/b", "bee");
  fs::create_symlink(dir.Path("outside/secret"), dir.Path("src/d1/file-link"));
  fs::create_symlink("../../outside", dir.Path("src/d1/dir-link"));
  ASSERT_EQ(mkfifo(dir.Path("src/pipe").c_str(), 0600), 0);
  tree_names.clear();
  // The parent "out" does not exist yet, so the tree copy must create the missing directories
  // above the target.
  const internal::TreeCopyReport r = internal::CopyFileTreeReport(dir.U("src"), dir.U("out/copy"), false, RecordTree);
  EXPECT_FALSE(r.Refused);
  EXPECT_EQ(dir.Get("out/copy/a"), Bytes(9000));
  EXPECT_EQ(dir.Get("out/copy/d1/d2/b"), "bee");
  // Both the absolute and the relative link targets are copied verbatim, not rewritten to point
  // into the copy and not followed.
  EXPECT_EQ(fs::read_symlink(dir.Path("out/copy/d1/file-link")), dir.Path("outside/secret"));
  EXPECT_EQ(fs::read_symlink(dir.Path("out/copy/d1/dir-link")), "../../outside");
  EXPECT_FALSE(fs::exists(dir.Path("out/copy/pipe")));
  // The pipe is the one entry that fails, and it is reported by its destination path.
  ASSERT_EQ(r.Failed.size(), 1u);
  EXPECT_EQ(r.Failed[0].first, dir.U("out/copy/pipe"));
  // 9003 is the 9000 bytes of a plus the 3 of "bee"; links and the pipe add nothing.
  EXPECT_EQ(r.Bytes, 9003);
  // The names are sorted because the traversal order is not fixed; the pipe is among them, so the
  // feedback also runs for the failed entry.
  std::vector<String> sorted = tree_names;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<String>{dir.U("out/copy/a"), dir.U("out/copy/d1/d2/b"), dir.U("out/copy/d1/dir-link"),
                                         dir.U("out/copy/d1/file-link"), dir.U("out/copy/pipe")}));
  EXPECT_EQ(dir.Get("outside/secret"), "s");

  // Refused: the source itself, a place inside it (also through a link), a name differing in
  // case only. Nothing is created.
  fs::create_symlink(dir.Path("src/d1"), dir.Path("into-src"));
  // "src/d1/../." resolves to src; "into-src/new" lies inside src through the link; "SRC/" differs
  // only in case and is refused even where that name would be a separate directory.
  for (const std::string to : {"src", "src/d1/new", "into-src/new", "SRC/", "src/d1/../."}) {
    EXPECT_TRUE(internal::CopyFileTreeReport(dir.U("src"), dir.U(to), false, nullptr).Refused) << to;
  }
  EXPECT_FALSE(fs::exists(dir.Path("src/d1/new")));
  EXPECT_FALSE(fs::exists(dir.Path("SRC")));

  // Abort from the feedback: the copy ends after the current file.
  for (const char* f : {"flat/1", "flat/2", "flat/3"}) {
    fs::create_directories(dir.Path("flat"));
    dir.Put(f, "123");
  }
  // The callback requests an abort on its first call, and exactly one regular file reaches the
  // target.
  CopyFileTree(dir.U("flat"), dir.U("aborted"), false,
               [](int64_t, int64_t, const String&, int32_t) { AbortAnyFileCopying(); });
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir.Path("aborted"))) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

// A tree holding links to things outside it: the links go, their targets stay.
TEST(DirUtils, DelDirTreeRemovesLinksNotTargets) {
  ScratchDir dir;
  fs::create_directories(dir.Path("tree/sub/deeper"));
  fs::create_directories(dir.Path("outside/inner"));
  dir.Put("outside/keep", "k");
  dir.Put("outside/inner/keep2", "k2");
  dir.Put("tree/sub/deeper/f", "f");
  dir.Put("tree/.hidden", "h");
  fs::create_symlink(dir.Path("outside"), dir.Path("tree/sub/dirlink"));
  fs::create_symlink(dir.Path("outside/keep"), dir.Path("tree/filelink"));
  fs::create_symlink(dir.Path("nowhere"), dir.Path("tree/dangling"));
  // An empty string means the whole tree went; symlink_status tests the link or directory itself,
  // not what it points to.
  EXPECT_EQ(DelDirTree(dir.U("tree")), u"");
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.Path("tree"))));
  EXPECT_EQ(dir.Get("outside/keep"), "k");
  EXPECT_EQ(dir.Get("outside/inner/keep2"), "k2");

  // The named directory is itself a link: only the link goes.
  fs::create_directory_symlink(dir.Path("outside"), dir.Path("link"));
  EXPECT_EQ(DelDirTree(dir.U("link")), u"");
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.Path("link"))));
  EXPECT_EQ(dir.Get("outside/inner/keep2"), "k2");
  // An empty name gives an empty result; a missing directory comes back as its name with a
  // trailing slash, the same form as a failure.
  EXPECT_EQ(DelDirTree(u""), u"");
  EXPECT_EQ(DelDirTree(dir.U("missing")), dir.U("missing/"));
}

TEST(DirUtils, DelDirTreeStopsAtReadOnlyFile) {
  ScratchDir dir;
  fs::create_directories(dir.Path("t/a/b"));
  dir.Put("t/a/b/locked", "x");
  chmod(dir.Path("t/a/b/locked").c_str(), 0444);
  // On Linux, removing a file depends on its directory's permissions, not the file's own mode, so
  // this expectation needs DelDirTree to stop on the file's read-only mode. The result is the
  // first path it could not remove.
  EXPECT_EQ(DelDirTree(dir.U("t")), dir.U("t/a/b/locked"));
  EXPECT_EQ(dir.Get("t/a/b/locked"), "x");
  // Windows form: the separators of the result follow the name given.
  String win = u"C:" + dir.U("t");
  std::replace(win.begin(), win.end(), u'/', u'\\');
  EXPECT_EQ(DelDirTree(win), win + u"\\a\\b\\locked");
  // The directories above the locked file are kept.
  EXPECT_TRUE(fs::is_directory(dir.Path("t/a/b")));
}

TEST(DirUtils, DeleteFiles) {
  ScratchDir dir;
  fs::create_directories(dir.Path("d/sub"));
  for (const char* f : {"d/a.txt", "d/b.TXT", "d/c.dat", "d/.dot.txt", "d/sub/e.txt", "keep.txt"}) dir.Put(f, "x");
  dir.Put("d/ro.txt", "r");
  chmod(dir.Path("d/ro.txt").c_str(), 0444);
  fs::create_symlink(dir.Path("keep.txt"), dir.Path("d/link.txt"));
  // The pattern matches case-insensitively (b.TXT), skips the dot-file and the read-only file,
  // removes the link and not keep.txt, and does not enter sub; the result counts the deleted
  // files.
  EXPECT_EQ(DeleteFiles(dir.U("d/*.txt")), 3);  // a.txt, b.TXT, link.txt
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir.Path("d"))) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".dot.txt", "c.dat", "ro.txt", "sub"}));
  EXPECT_EQ(dir.Get("keep.txt"), "x");
  // Of the files left, only c.dat is taken: .dot.txt stays hidden, ro.txt stays read-only, and
  // nothing in sub is touched.
  EXPECT_EQ(DeleteFiles(dir.U("d/*.*")), 1);  // c.dat
  EXPECT_TRUE(fs::exists(dir.Path("d/sub/e.txt")));
}

// The freedesktop.org trash: files/NAME and info/NAME.trashinfo in $XDG_DATA_HOME/Trash.
TEST(DirUtils, MoveToRecycleBin) {
  ScratchDir dir;
  const char* saved = getenv("XDG_DATA_HOME");
  const std::string old = saved ? saved : "";
  setenv("XDG_DATA_HOME", dir.Path("data").c_str(), 1);
  fs::create_directories(dir.Path("w/x"));
  // The name holds a percent sign, spaces, the UTF-8 bytes of é and '#', which the trashinfo Path
  // line must percent-encode.
  const std::string odd = "w/x/50% caf\xC3\xA9 #1.txt";
  dir.Put(odd, "one");
  EXPECT_EQ(MoveToRecycleBin(dir.U(odd)), 1);
  // A second file of the same name gets ".2" before its extension in files/ and info/, and the
  // wildcard call then finds nothing left and returns 0.
  dir.Put(odd, "two");
  EXPECT_EQ(MoveToRecycleBin(dir.U("w/x/*.txt")), 1);
  EXPECT_EQ(MoveToRecycleBin(dir.U("w/x/*.txt")), 0);
  // The variable is restored before any assertion below can end the test early.
  if (saved) setenv("XDG_DATA_HOME", old.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");

  EXPECT_FALSE(fs::exists(dir.Path(odd)));
  const std::string trash = "data/Trash/";
  EXPECT_EQ(dir.Get(trash + "files/50% caf\xC3\xA9 #1.txt"), "one");
  EXPECT_EQ(dir.Get(trash + "files/50% caf\xC3\xA9 #1.2.txt"), "two");
  // realpath is used because the expected Path= value is the canonical absolute path, even when
  // the scratch directory is reached through a link.
  char* real = realpath(dir.Path().c_str(), nullptr);
  // Encoded: '%' to %25, space to %20, '#' to %23, the two bytes of é to %C3%A9; '/' stays as is.
  const std::string path = std::string(real) + "/w/x/50%25%20caf%C3%A9%20%231.txt";
  free(real);
  for (const std::string info : {"info/50% caf\xC3\xA9 #1.txt.trashinfo", "info/50% caf\xC3\xA9 #1.2.txt.trashinfo"}) {
    const std::string text = dir.Get(trash + info);
    // The whole file must be exactly three lines: the header, Path and a DeletionDate with seconds
    // and no zone, each ending in a newline.
    const std::regex form("\\[Trash Info\\]\nPath=(.*)\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(text, m, form)) << text;
    EXPECT_EQ(m[1], path);
  }
}

// A file on another file system than the home trash goes to that file system's own trash,
// with its path relative to the file system's top.
TEST(DirUtils, MoveToRecycleBinOtherFileSystem) {
  struct stat shm, tmp;
  const std::string base = "/dev/shm";
  ScratchDir home;
  // The test runs only when /dev/shm exists, lies on a different device from the scratch directory
  // and is writable.
  if (stat(base.c_str(), &shm) != 0 || stat(home.Path().c_str(), &tmp) != 0 || shm.st_dev == tmp.st_dev ||
      access(base.c_str(), W_OK) != 0) {
    GTEST_SKIP() << "no second writable file system";
  }
  std::string top = base;  // the mount point is /dev/shm itself here
  // The process id keeps concurrent runs from picking the same name.
  const std::string name = "quor-trash-test-" + std::to_string(getpid());
  std::ofstream(base + "/" + name) << "z";
  const char* saved = getenv("XDG_DATA_HOME");
  const std::string old = saved ? saved : "";
  setenv("XDG_DATA_HOME", home.Path("data").c_str(), 1);
  const int32_t moved = MoveToRecycleBin(FromUtf8(base + "/" + name));
  if (saved) setenv("XDG_DATA_HOME", old.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(moved, 1);
  // A per-user .Trash-UID at the top of the other file system, with Path relative to that top, so
  // here it is just the name.
  const std::string trash = top + "/.Trash-" + std::to_string(getuid());
  std::ifstream info(trash + "/info/" + name + ".trashinfo");
  std::string header, path;
  std::getline(info, header);
  std::getline(info, path);
  EXPECT_EQ(path, "Path=" + name);
  EXPECT_TRUE(fs::exists(trash + "/files/" + name));
  // The error_code form keeps cleanup from throwing; files go before their directories because
  // fs::remove only deletes empty ones.
  std::error_code ec;
  fs::remove(trash + "/files/" + name, ec);
  fs::remove(trash + "/info/" + name + ".trashinfo", ec);
  fs::remove(trash + "/files", ec);
  fs::remove(trash + "/info", ec);
  fs::remove(trash, ec);
}

String scanned_dirs;
// Appends "dir=count;" for each callback, so the order and count of the reported directories are
// checked together.
void RecordDir(const String& d, int32_t count) { scanned_dirs += d + u"=" + FromUtf8(std::to_string(count)) + u";"; }

TEST(DirUtils, ScanFiles) {
  ScratchDir dir;
  fs::create_directories(dir.Path("s/sub"));
  fs::create_directories(dir.Path("s/.hid"));
  fs::create_directories(dir.Path("elsewhere"));
  for (const char* f : {"s/a.csv", "s/b.txt", "s/sub/c.CSV", "s/.hid/d.csv", "elsewhere/e.csv"}) dir.Put(f, "");
  fs::create_directory_symlink(dir.Path("elsewhere"), dir.Path("s/sub/link"));
  // The link to elsewhere must not be entered (e.csv absent), and the link back to s must not
  // loop.
  fs::create_directory_symlink(dir.Path("s"), dir.Path("s/sub/loop"));
  const String root = dir.U("s/");

  TStringList list;
  list.Add(u"kept");
  scanned_dirs.clear();
  // The list is appended to, so "kept" stays first.
  ScanFilesToStrList(root + u"*.csv", true, &list, RecordDir);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list[0], u"kept");
  EXPECT_EQ(list[1], root + u"a.csv");
  EXPECT_EQ(list[2], root + u"sub/c.CSV");
  // Directories come with a trailing slash, and the count is the matches found so far: 0 for the
  // root, 1 for sub/ after a.csv; .hid is never reported.
  EXPECT_EQ(scanned_dirs, root + u"=0;" + root + u"sub/=1;");
  // Not recursive, "*.*" counts a.csv and b.txt only; with recursion, "*.csv" gives a.csv and
  // sub/c.CSV.
  EXPECT_EQ(CountFiles(root + u"*.*", false, nullptr), 2);
  EXPECT_EQ(CountFiles(root + u"*.csv", true, nullptr), 2);

  scanned_dirs.clear();
  // With no list, the callback is not run.
  ScanFilesToStrList(root + u"*.*", true, nullptr, RecordDir);
  EXPECT_EQ(scanned_dirs, u"");

  // A Windows-form specification is upper-cased and still finds the files.
  String win = u"C:" + root + u"*.csv";
  std::replace(win.begin(), win.end(), u'/', u'\\');
  TStringList wl;
  ScanFilesToStrList(win, false, &wl, nullptr);
  ASSERT_EQ(wl.Count(), 1);
  // Removing the last 5 characters ("*.csv") leaves the directory part with its backslash; that
  // part comes back upper-cased, the name as stored.
  EXPECT_EQ(wl[0], UpperCase(win.substr(0, win.size() - 5)) + u"a.csv");
}

TEST(DirUtils, Drives) {
  TStringList list;
  list.Add(u"old");
  list.Add(u"entries");
  // Earlier entries are replaced, not kept.
  BuildDriveList(&list);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0], u"C:");
  // The expected types: 1 for drives 0 and 25, 3 for drive 2, and 0 from 26 up.
  const std::pair<uint8_t, int32_t> types[] = {{0, 1}, {2, 3}, {25, 1}, {26, 0}, {255, 0}};
  for (const auto& [drive, want] : types) EXPECT_EQ(GetDiskDriveType(drive), want) << int(drive);
  EXPECT_GT(DiskFreeExtended(2), 0);
  EXPECT_EQ(DiskFreeExtended(0), -1);
  EXPECT_EQ(DiskFreeExtended(26), -1);
  EXPECT_TRUE(DiskIsReadOnly(3));
}

// File time of well-known instants: 1601-01-01 is 0, the Unix epoch 116444736000000000,
// 2000-01-01 125911584000000000; TDateTime 0 is 1899-12-30.
TEST(DirUtils, FileTimeConversion) {
  // For example 0 gives 109205 days times 864000000000 ticks per day, which is 94353120000000000;
  // half a day adds 432000000000.
  const std::pair<double, uint64_t> cases[] = {
      {0, 94353120000000000ULL},
      {25569, 116444736000000000ULL},
      {36526, 125911584000000000ULL},
      {-109205, 0},
      {25569.5, 116445168000000000ULL},
  };
  for (const auto& [dt, ft] : cases) {
    EXPECT_EQ(DateTimeToFileTime(dt), ft) << dt;
    // The conversion must also run backward exactly for each of these values.
    EXPECT_EQ(FileTimeToDateTime(ft), dt) << ft;
  }
  // Out-of-range input is clamped, below to 0 and above to UINT64_MAX, and NaN gives 0.
  EXPECT_EQ(DateTimeToFileTime(-200000), 0u);  // before 1601
  EXPECT_EQ(DateTimeToFileTime(1e300), UINT64_MAX);
  EXPECT_EQ(DateTimeToFileTime(std::nan("")), 0u);
}

TEST(DirUtils, FileDates) {
  ScratchDir dir;
  dir.Put("f", "x");
  SetOldDate(dir.Path("f"));
  const timespec atime_before = [&] {
    struct stat st;
    stat(dir.Path("f").c_str(), &st);
    return st.st_atim;
  }();
  // Only the last-write stamp is set: 2000-01-01 12:00 UTC.
  EXPECT_EQ(SetFileDates(dir.U("f"), 0, 0, 36526.5), 0);
  struct stat st;
  ASSERT_EQ(stat(dir.Path("f").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 946728000);
  EXPECT_TRUE(SameTime(st.st_atim, atime_before));
  TDateTime c = -1, a = -1, w = -1;
  EXPECT_EQ(GetFileDates(dir.U("f"), c, a, w), 0);
  EXPECT_EQ(w, 36526.5);
  // The access date read back is SetOldDate's 1000000000 seconds as days after 25569.
  EXPECT_DOUBLE_EQ(a, 25569 + 1000000000 / 86400.0);
  EXPECT_GT(c, 36526);

  // Missing: -1 and the values unchanged. Read-only: its dates are readable, not settable.
  c = a = w = -7;
  // A missing file gives -1 and leaves the three outputs untouched (3 × -7 = -21).
  EXPECT_EQ(GetFileDates(dir.U("none"), c, a, w), -1);
  EXPECT_EQ(c + a + w, -21);
  EXPECT_EQ(SetFileDates(dir.U("none"), 1, 1, 1), -1);
  chmod(dir.Path("f").c_str(), 0444);
  // The owner could still set the times on a 0444 file, so this -1 requires SetFileDates to refuse
  // by the file's mode.
  EXPECT_EQ(SetFileDates(dir.U("f"), 0, 0, 40000), -1);
  EXPECT_EQ(GetFileDates(dir.U("f"), c, a, w), 0);
  EXPECT_EQ(w, 36526.5);
}

}  // namespace
}  // namespace quor
