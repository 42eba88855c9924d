#include "quor/host/paths.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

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

TEST(Paths, PathFromOSDecodesUtf8) {
  EXPECT_EQ(PathFromOS("/tmp/caf\xC3\xA9"), u"/tmp/caf\u00E9");
  EXPECT_EQ(PathFromOS("bad\xFF"), u"bad\uFFFD");
}

}  // namespace
}  // namespace quor
