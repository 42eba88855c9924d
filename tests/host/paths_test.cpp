#include "quor/host/paths.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "quor/host/exceptions.hpp"
#include "quor/host/streams.hpp"
#include "tests/host/scratch_dir.hpp"

namespace quor {
namespace {

using test_support::ScratchDir;

TEST(Paths, SeparatorsAndDriveLetters) {
  // Names that do not exist, so nothing is resolved against the disk.
  struct Case {
    String in;
    std::string want;
  };
  const Case cases[] = {
      {u"C:\\quor-no-such\\Dir\\f.TXT", "/quor-no-such/Dir/f.TXT"},
      {u"d:/quor-no-such", "/quor-no-such"},
      {u"C:", "/"},
      {u"C:\\", "/"},
      {u"C:quor-no-such", "C:quor-no-such"},  // drive-relative: no separator, left alone
      {u"quor-no-such\\a\\", "quor-no-such/a/"},
      {u"1:\\quor-no-such", "1:/quor-no-such"},  // not a drive letter
      {u"\\\\quor-no-such", "//quor-no-such"},
      {u"", ""},
      {u"quor-no-such-\u00E9", "quor-no-such-\xC3\xA9"},
  };
  for (const Case& c : cases) EXPECT_EQ(TranslatePath(c.in), c.want) << ToUtf8(c.in);
}

TEST(Paths, ResolvesCaseInsensitivelyAndNewNamesKeepTheirCase) {
  ScratchDir dir;
  std::filesystem::create_directories(dir.Path("Data/Sub"));
  dir.Put("Data/Sub/File.txt", "x");
  dir.Put("twin.txt", "lower");
  dir.Put("Twin.txt", "upper");
  dir.Put("\xC3\xA9t\xC3\xA9.txt", "");  // non-ASCII letters are not folded
  const std::string root = dir.Path();
  struct Case {
    std::string in;  // relative to the scratch directory, Windows style
    std::string want;
  };
  const Case cases[] = {
      {"\\DATA\\sub\\FILE.TXT", "/Data/Sub/File.txt"},
      {"\\data\\SUB\\", "/Data/Sub/"},
      {"\\data\\NewDir\\New.TXT", "/Data/NewDir/New.TXT"},  // new components keep their case
      {"\\Data\\..\\DATA\\.\\sub", "/Data/../Data/./Sub"},
      {"\\twin.txt", "/twin.txt"},  // an exact match wins
      {"\\Twin.txt", "/Twin.txt"},
      {"\\TWIN.TXT", "/Twin.txt"},  // otherwise the first in byte order
      {"\\data\\sub\\file.txt\\more", "/Data/Sub/File.txt/more"},
      {"\\\xC3\x89T\xC3\x89.TXT", "/\xC3\x89T\xC3\x89.TXT"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TranslatePath(FromUtf8(root + c.in)), root + c.want) << c.in;
  }
}

TEST(Paths, RelativePathsStayRelative) {
  ScratchDir dir;
  std::filesystem::create_directories(dir.Path("Data/Sub"));
  const std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  EXPECT_EQ(TranslatePath(u"DATA\\sub\\new.txt"), "Data/Sub/new.txt");
  EXPECT_EQ(TranslatePath(u".\\data"), "./Data");
  std::filesystem::current_path(saved);
}

TEST(Paths, OnlyWindowsFormNamesAreTranslated) {
  ScratchDir dir;
  dir.Put("notes.txt", "lower");
  const std::string root = dir.Path();
  struct Case {
    std::string in;
    std::string want;
  };
  const Case cases[] = {
      {root + "/NOTES.TXT", root + "/NOTES.TXT"},  // an OS name: never folded
      {root + "/we\\ird", root + "/we/ird"},        // a backslash makes it Windows form
      {root + "\\NOTES.TXT", root + "/notes.txt"},
      {"c:/quor-no-such", "/quor-no-such"},
      {"c:", "/"},
      {"quor-no-such:x", "quor-no-such:x"},  // a colon elsewhere is an ordinary character
  };
  for (const Case& c : cases) EXPECT_EQ(TranslatePath(FromUtf8(c.in)), c.want) << c.in;
  EXPECT_TRUE(IsWindowsPath(u"a\\b"));
  EXPECT_TRUE(IsWindowsPath(u"Z:"));
  EXPECT_FALSE(IsWindowsPath(u"/tmp/a:b"));
  EXPECT_FALSE(IsWindowsPath(u"1:/x"));
}

// Raw OS names that are not UTF-8 come back from PathFromOS in a form that opens the same file,
// through TranslatePath (as an OS name and inside a Windows-form name) and through OSName.
TEST(Paths, RawOSNamesRoundTrip) {
  ScratchDir dir;
  const std::string names[] = {"caf\xE9.txt", "stray\x80\xBF", "mixed\xC3\xA9\xFF", "\xED\xA0\x80surrogate"};
  for (const std::string& name : names) {
    dir.Put(name, "content of " + name);
    const String back = PathFromOS(dir.Path(name));
    EXPECT_EQ(PathToOS(back), dir.Path(name));
    EXPECT_EQ(TranslatePath(back), dir.Path(name));
    TFileStream f(back, fmOpenRead);
    std::string got(64, '\0');
    got.resize(size_t(f.Read(got.data(), 64)));
    EXPECT_EQ(got, "content of " + name);
    // The same name inside a Windows-form path, case folded: resolved against the listing.
    const String windows = PathFromOS(dir.Path()) + u"\\" + UpperCase(PathFromOS(name));
    EXPECT_EQ(TranslatePath(windows), dir.Path(name));
  }
  EXPECT_EQ(PathFromOS("caf\xE9"), u"caf\xDCE9");
  EXPECT_EQ(PathFromOS("caf\xC3\xA9"), u"caf\u00E9");
  EXPECT_EQ(PathToOS(u"a\xDC80\xDCFF"), "a\x80\xFF");
  EXPECT_EQ(PathToOS(u"\xD800x"), "\xED\xA0\x80x");  // other lone surrogates keep their 3 bytes
}

TEST(Paths, OSNamesOpenExactly) {
  ScratchDir dir;
  dir.Put("notes.txt", "lower");
  dir.Put("we\\ird", "backslash");
  EXPECT_THROW(TFileStream(OSName{dir.Path("NOTES.TXT")}, fmOpenRead), EFOpenError);
  TFileStream weird(OSName{dir.Path("we\\ird")}, fmOpenRead);
  EXPECT_EQ(weird.FileName(), dir.U("we\\ird"));
  {
    TFileStream created(OSName{dir.Path("NOTES.TXT")}, fmCreate);  // beside notes.txt
  }
  EXPECT_EQ(dir.Get("notes.txt"), "lower");
  EXPECT_TRUE(std::filesystem::exists(dir.Path("NOTES.TXT")));
}

// Listings are kept: a file created by another route after a listing was read is still found,
// and files this process creates are found without reading the directory again.
TEST(Paths, KeptListingsFollowTheDirectory) {
  ScratchDir dir;
  const String base = PathFromOS(dir.Path()) + u"\\";
  EXPECT_EQ(TranslatePath(base + u"A.TXT"), dir.Path("A.TXT"));  // nothing there yet
  {
    TFileStream f(base + u"a.txt", fmCreate);
  }
  EXPECT_EQ(TranslatePath(base + u"A.TXT"), dir.Path("a.txt"));
  // Created behind the cache's back, in a directory whose change time moves.
  timespec later{};
  clock_gettime(CLOCK_REALTIME, &later);
  dir.Put("Other.TXT", "x");
  const timespec times[2] = {later, {later.tv_sec + 5, 0}};
  utimensat(AT_FDCWD, dir.Path().c_str(), times, 0);
  EXPECT_EQ(TranslatePath(base + u"OTHER.txt"), dir.Path("Other.TXT"));
  // A directory replaced by another of the same name.
  std::filesystem::create_directory(dir.Path("Sub"));
  dir.Put("Sub/x.txt", "1");
  EXPECT_EQ(TranslatePath(base + u"SUB\\X.TXT"), dir.Path("Sub/x.txt"));
  std::filesystem::remove_all(dir.Path("Sub"));
  std::filesystem::create_directory(dir.Path("Sub"));
  dir.Put("Sub/Y.txt", "2");
  EXPECT_EQ(TranslatePath(base + u"SUB\\y.TXT"), dir.Path("Sub/Y.txt"));
}


}  // namespace
}  // namespace quor
