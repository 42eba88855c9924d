#include "quor/host/file_search.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <string>

#include "quor/host/file_ops.hpp"
#include "tests/host/scratch_dir.hpp"

namespace quor {
namespace {

using test_support::ScratchDir;

// The Windows form of an absolute OS path: "C:" and "\" separators.
String WinForm(const std::string& os_path) {
  String s = u"C:" + FromUtf8(os_path);
  std::replace(s.begin(), s.end(), u'/', u'\\');
  return s;
}

// Every entry a search returns, name -> attributes.
std::map<String, int32_t> Collect(const String& path, int32_t attr) {
  std::map<String, int32_t> found;
  TSearchRec f;
  for (int32_t r = FindFirst(path, attr, f); r == 0; r = FindNext(f)) found[f.Name] = f.Attr;
  FindClose(f);
  return found;
}

TEST(FileSearch, MatchesMask) {
  struct Case {
    const char16_t* name;
    const char16_t* mask;
    bool want;
  };
  const Case cases[] = {
      {u"Run1.CSV", u"*.csv", true},   {u"README", u"*.*", true},      {u"..", u"*.*", true},
      {u"a.b.c", u"*.c", true},        {u"abc", u"a?c", true},         {u"ac", u"a?c", false},
      {u"abcabd", u"*abd", true},      {u"abcab", u"*abd", false},     {u"x", u"*", true},
      {u"", u"*", true},               {u"", u"?", false},             {u"file.txt", u"FILE.TXT", true},
      {u"a*b", u"a*b", true},          {u"\u00E9", u"\u00C9", false},  // ASCII folding only
      {u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", u"*a*a*a*a*a*a*a*a*c", false},
      // A "*" in the name must not be taken as the mask's "*" matched literally.
      {u"x-y*z", u"*-y*", true},       {u"a*bc", u"*b*", true},        {u"a*", u"a*", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesMask(c.name, c.mask), c.want) << ToUtf8(c.name) << " ~ " << ToUtf8(c.mask);
  }
}

TEST(FileSearch, DirPartSplitsAtSlashToo) {
  struct Case {
    const char16_t* name;
    size_t want;
  };
  const Case cases[] = {
      {u"C:\\a\\b.txt", 5}, {u"C:b.txt", 2},     {u"/tmp/x/*.txt", 7}, {u"C:/a/b", 5},
      {u"a\\b/c", 4},       {u"/tmp/a:b", 5},    {u"name", 0},         {u"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(internal::DirPartLength(c.name), c.want) << ToUtf8(c.name);
}

TEST(FileSearch, AttributesAndMask) {
  ScratchDir d;
  d.Put("plain.txt", "abc");
  d.Put(".hidden", "");
  d.Put("locked.txt", "x");
  chmod(d.Path("locked.txt").c_str(), 0444);
  mkdir(d.Path("sub").c_str(), 0755);
  mkdir(d.Path(".git").c_str(), 0755);
  mkfifo(d.Path("pipe").c_str(), 0644);

  const std::map<String, int32_t> all = Collect(d.U("*"), faAnyFile);
  const std::map<String, int32_t> want_all = {
      {u".", faDirectory},        {u"..", faDirectory},
      {u"plain.txt", faArchive},  {u".hidden", faArchive | faHidden},
      {u"locked.txt", faArchive | faReadOnly},
      {u"sub", faDirectory},      {u".git", faDirectory | faHidden},
      {u"pipe", faSysFile},
  };
  EXPECT_EQ(all, want_all);

  // Only what the mask admits: normal files always; hidden, system and directory entries when
  // the mask holds each of their bits.
  const std::map<String, int32_t> files = Collect(d.U("*.*"), faReadOnly | faArchive);
  EXPECT_EQ(files, (std::map<String, int32_t>{{u"plain.txt", faArchive}, {u"locked.txt", faArchive | faReadOnly}}));
  const std::map<String, int32_t> dirs = Collect(d.U("*"), faDirectory);
  EXPECT_EQ(dirs.count(u"sub"), 1u);
  EXPECT_EQ(dirs.count(u".git"), 0u);  // hidden as well: needs faHidden too
  EXPECT_EQ(dirs.count(u"plain.txt"), 1u);
  EXPECT_EQ(Collect(d.U("*"), faHidden).count(u".hidden"), 1u);

  TSearchRec f;
  ASSERT_EQ(FindFirst(d.U("plain.txt"), 0, f), 0);
  EXPECT_EQ(f.Size, 3);
  EXPECT_GT(f.TimeStamp, 40000.0);  // a date after 2009
  EXPECT_EQ(FindNext(f), ENOENT);
  FindClose(f);
  FindClose(f);  // twice is harmless
}

TEST(FileSearch, WindowsNamesResolveIgnoringCase) {
  ScratchDir d;
  mkdir(d.Path("Data").c_str(), 0755);
  d.Put("Data/Run1.CSV", "1");
  d.Put("Data/run2.csv", "2");
  d.Put("Data/notes.txt", "3");
  // The directory part is found ignoring case, the pattern matches ignoring case, and the names
  // come back as stored.
  EXPECT_EQ(Collect(WinForm(d.Path("DATA")) + u"\\*.CSV", faAnyFile),
            (std::map<String, int32_t>{{u"Run1.CSV", faArchive}, {u"run2.csv", faArchive}}));
  // A Windows-form name without wildcards resolves too and reports the stored name.
  TSearchRec f;
  ASSERT_EQ(FindFirst(WinForm(d.Path("data/RUN1.csv")), faAnyFile, f), 0);
  EXPECT_EQ(f.Name, u"Run1.CSV");
  // An OS name is used exactly: the wrong case finds nothing, a wildcard still folds case.
  EXPECT_EQ(FindFirst(d.U("Data/RUN1.csv"), faAnyFile, f), ENOENT);
  EXPECT_EQ(FindFirst(d.U("data/*"), faAnyFile, f), ENOENT);
  EXPECT_EQ(Collect(d.U("Data/RUN?.*"), faAnyFile).size(), 2u);
  // "/" splits a Windows-form name too: the search stays in the named directory.
  EXPECT_EQ(Collect(WinForm(d.Path("Data")) + u"/n*", faAnyFile).size(), 1u);
}

TEST(FileSearch, MissingAndEmpty) {
  ScratchDir d;
  TSearchRec f;
  EXPECT_EQ(FindFirst(d.U("none/*"), faAnyFile, f), ENOENT);
  EXPECT_EQ(FindFirst(d.U("*.xyz"), faAnyFile, f), ENOENT);
  EXPECT_EQ(FindFirst(d.U("none.txt"), faAnyFile, f), ENOENT);
  EXPECT_EQ(FindFirst(d.U() + u"/", faAnyFile, f), ENOENT);  // a trailing "/": no pattern
  d.Put("f", "");
  EXPECT_EQ(FindFirst(d.U("f/*"), faAnyFile, f), ENOENT);  // a file as directory part
  EXPECT_EQ(FindNext(f), ENOENT);
}

TEST(FileSearch, UndecodableNamesRoundTrip) {
  ScratchDir d;
  d.Put("caf\xE9.txt", "x");
  TSearchRec f;
  ASSERT_EQ(FindFirst(d.U("caf*"), faAnyFile, f), 0);
  EXPECT_EQ(f.Name, u"caf\xDCE9.txt");
  const String dir = d.U() + u"/";
  ASSERT_TRUE(RenameFile(dir + f.Name, dir + u"moved\xDCFF"));
  EXPECT_EQ(d.Get("moved\xFF"), "x");
  EXPECT_TRUE(DeleteFile(dir + u"moved\xDCFF"));
  EXPECT_EQ(FindFirst(d.U("*"), faArchive, f), ENOENT);
}

TEST(FileSearch, ManyEntriesAndSearchesAfterClose) {
  ScratchDir d;
  for (int i = 0; i < 300; ++i) d.Put("f" + std::to_string(i) + (i % 3 == 0 ? ".a" : ".b"), "");
  EXPECT_EQ(Collect(d.U("*.A"), faAnyFile).size(), 100u);
  // A search record reused for a new search closes the old one.
  TSearchRec f;
  ASSERT_EQ(FindFirst(d.U("*.a"), 0, f), 0);
  ASSERT_EQ(FindFirst(d.U("*.b"), 0, f), 0);
  int n = 1;
  while (FindNext(f) == 0) ++n;
  EXPECT_EQ(n, 200);
}

}  // namespace
}  // namespace quor
