/*
 * Exercises the host file layer against a scratch directory that each test creates: existence and
 * attribute queries, file times, rename and delete, directory creation, and ExpandFileName. Names
 * come in two forms: the OS form is used exactly as given, and the Windows form built by WinForm
 * is resolved ignoring case. The case-insensitive resolution depends on cached directory listings,
 * so one test checks that entries made after a lookup are still found.
 */
#include "quor/host/file_ops.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "quor/host/file_search.hpp"
#include "quor/host/paths.hpp"
#include "tests/host/scratch_dir.hpp"

namespace quor {
namespace {

using test_support::ScratchDir;

// Builds the Windows form of an absolute OS path by prefixing "C:" and turning every '/' into '\',
// e.g. "/tmp/s/a" becomes "C:\tmp\s\a"; the tests expect this drive form to name the OS path.
String WinForm(const std::string& os_path) {
  String s = u"C:" + FromUtf8(os_path);
  std::replace(s.begin(), s.end(), u'/', u'\\');
  return s;
}

// Asks the OS directly through stat, so what ForceDirectories made is checked without going
// through the library's own case-folding lookups.
bool IsDir(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

TEST(FileOps, ExistsAndAttributes) {
  ScratchDir d;
  d.Put("Notes.txt", "abc");
  d.Put(".rc", "");
  EXPECT_TRUE(FileExists(d.U("Notes.txt")));
  EXPECT_FALSE(FileExists(d.U("notes.txt")));          // an OS name: exact
  EXPECT_TRUE(FileExists(WinForm(d.Path("NOTES.TXT"))));  // Windows form: case resolved
  EXPECT_FALSE(FileExists(d.U()));
  EXPECT_TRUE(DirectoryExists(d.U()));
  EXPECT_FALSE(DirectoryExists(u""));
  // A regular file reports faArchive, and a leading dot adds faHidden; a directory reports only
  // faDirectory, with or without a trailing slash; a missing name gives -1.
  EXPECT_EQ(FileGetAttr(d.U("Notes.txt")), faArchive);
  EXPECT_EQ(FileGetAttr(d.U(".rc")), faArchive | faHidden);
  EXPECT_EQ(FileGetAttr(d.U()), faDirectory);
  EXPECT_EQ(FileGetAttr(d.U() + u"/"), faDirectory);
  EXPECT_EQ(FileGetAttr(d.U("none")), -1);
  // FileSetAttr returns 0 on success and nonzero for a missing name; faReadOnly is reported back
  // once set and is gone again after it is cleared.
  EXPECT_EQ(FileSetAttr(d.U("Notes.txt"), faReadOnly | faArchive), 0);
  EXPECT_EQ(FileGetAttr(d.U("Notes.txt")), faArchive | faReadOnly);
  EXPECT_EQ(FileSetAttr(d.U("Notes.txt"), faArchive), 0);
  EXPECT_EQ(FileGetAttr(d.U("Notes.txt")), faArchive);
  EXPECT_NE(FileSetAttr(d.U("none"), 0), 0);
}

TEST(FileOps, TimesRoundTripInFileTimeUnits) {
  ScratchDir d;
  d.Put("f", "");
  TFileTimes t;
  ASSERT_TRUE(FileGetTimes(d.U("f"), t));
  EXPECT_GT(t.Creation, 116444736000000000ULL);  // after 1970
  // The 1234500 added ticks are 0.12345 s in 100 ns units, so reading back the same value shows
  // that the sub-second part survives the round trip.
  const uint64_t write_time = 130000000000000000ULL + 1234500;  // 2012, with sub-second part
  TFileTimes set;
  set.LastWrite = write_time;  // access left as it is
  ASSERT_TRUE(FileSetTimes(d.U("f"), set));
  TFileTimes back;
  ASSERT_TRUE(FileGetTimes(d.U("f"), back));
  EXPECT_EQ(back.LastWrite, write_time);
  EXPECT_EQ(back.LastAccess, t.LastAccess);
  set.LastAccess = 116444736000000000ULL - 10000000;  // one second before 1970
  ASSERT_TRUE(FileSetTimes(d.U("f"), set));
  ASSERT_TRUE(FileGetTimes(d.U("f"), back));
  EXPECT_EQ(back.LastAccess, set.LastAccess);
  EXPECT_FALSE(FileGetTimes(d.U("none"), back));
  EXPECT_FALSE(FileSetTimes(d.U("none"), set));
}

TEST(FileOps, RenameDeleteAndDirectories) {
  ScratchDir d;
  d.Put("a", "1");
  mkdir(d.Path("dir").c_str(), 0755);
  // The failed rename must leave "a" in place, because the next rename depends on it.
  EXPECT_FALSE(RenameFile(d.U("a"), d.U("dir")));  // onto a directory
  EXPECT_TRUE(RenameFile(d.U("a"), d.U("b")));
  EXPECT_EQ(d.Get("b"), "1");
  // "a" was moved to "b" above, so a second rename of it has nothing to move.
  EXPECT_FALSE(RenameFile(d.U("a"), d.U("c")));
  EXPECT_FALSE(DeleteFile(d.U("dir")));
  EXPECT_TRUE(DeleteFile(d.U("b")));
  EXPECT_FALSE(DeleteFile(d.U("b")));

  EXPECT_TRUE(CreateDir(d.U("new")));
  EXPECT_FALSE(CreateDir(d.U("new")));
  // CreateDir makes only the last component, so a missing parent "x" makes it fail;
  // ForceDirectories below is the call that creates parents.
  EXPECT_FALSE(CreateDir(d.U("x/y")));
  EXPECT_TRUE(RemoveDir(d.U("new")));
  EXPECT_FALSE(RemoveDir(d.U("new")));

  // Parents are created; existing components of a Windows-form name are found ignoring case,
  // new ones keep the case given.
  EXPECT_TRUE(ForceDirectories(WinForm(d.Path("DIR/One/Two\\"))));
  // Checked in OS form: "DIR" matched the existing "dir", and the trailing backslash did not add
  // an empty component.
  EXPECT_TRUE(IsDir(d.Path("dir/One/Two")));
  EXPECT_TRUE(ForceDirectories(d.U("dir/One/Two")));  // already there
  EXPECT_FALSE(ForceDirectories(u""));
  d.Put("file", "");
  // A regular file in the middle of the path stops the creation.
  EXPECT_FALSE(ForceDirectories(d.U("file/sub")));
}

TEST(FileOps, NewEntriesAreSeenByCaseInsensitiveLookups) {
  ScratchDir d;
  const String dir = WinForm(d.Path());
  // Each lookup reads the listing before the next entry is made: the cache must learn of them.
  for (int i = 0; i < 5; ++i) {
    const String name = u"\\Sub" + FromUtf8(std::to_string(i));
    ASSERT_TRUE(CreateDir(dir + name));
    EXPECT_TRUE(DirectoryExists(dir + u"\\SUB" + FromUtf8(std::to_string(i))));
    d.Put("F" + std::to_string(i), "");
    // The file is stored as "F<i>" but renamed through "f<i>", so the source of the rename is also
    // found only by case-folding lookup.
    ASSERT_TRUE(RenameFile(dir + u"\\f" + FromUtf8(std::to_string(i)), dir + u"\\Moved" + FromUtf8(std::to_string(i))));
    EXPECT_TRUE(FileExists(dir + u"\\MOVED" + FromUtf8(std::to_string(i))));
  }
}

TEST(FileOps, ExpandFileName) {
  const String cwd = GetCurrentDir();
  String cwd_win = u"C:" + cwd;
  std::replace(cwd_win.begin(), cwd_win.end(), u'/', u'\\');
  struct Case {
    String in, want;
  };
  // Windows-form input comes back with backslashes, with "." and ".." removed and ".." stopping at
  // the root; a leading "\" is rooted at C:. OS-form input keeps "/", a relative name gets cwd in
  // front, and an empty name gives cwd itself.
  const Case cases[] = {
      {u"C:\\a\\.\\b\\..\\c", u"C:\\a\\c"},
      {u"d:/a//b/", u"d:\\a\\b\\"},
      {u"C:\\..\\..", u"C:\\"},
      {u"C:", u"C:\\" + cwd_win.substr(3)},
      {u"\\x", u"C:\\x"},
      {u"sub\\x", cwd_win + u"\\sub\\x"},
      {u"/usr/./lib/../bin", u"/usr/bin"},
      {u"/", u"/"},
      {u"x/../y", cwd + u"/y"},
      {u"", cwd},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandFileName(c.in), c.want) << ToUtf8(c.in);
}

}  // namespace
}  // namespace quor
