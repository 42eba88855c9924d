/*
 * Checks the path helpers from path_utils.hpp: string-only name editing on both "C:\\" and "/"
 * forms, drive and validity tests, 8.3 rules and abridging. Helpers that read the disk, namely
 * case correction, search, renaming and directory probes, run inside a ScratchDir. Temp directory
 * and environment lookups and the seeded password generator are checked too. WinForm turns a real
 * absolute path into a "C:\\" name for the same place, so the Windows-form inputs can be compared
 * with files on disk.
 */
#include "quor/filesys/path_utils.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "quor/host/exceptions.hpp"
#include "quor/host/random.hpp"
#include "tests/host/scratch_dir.hpp"

namespace quor {
namespace {

using test_support::ScratchDir;

// For example "/tmp/x/a" becomes "C:\\tmp\\x\\a".
String WinForm(const std::string& os_path) {
  String s = u"C:" + FromUtf8(os_path);
  std::replace(s.begin(), s.end(), u'/', u'\\');
  return s;
}

TEST(PathUtils, NameEditing) {
  struct Case {
    String (*fn)(const String&);
    const char* fname;
    String in, want;
  };
  // Only a dot in the last component counts; a leading dot makes ".profile" entirely extension,
  // and a lone trailing dot is removed. ParentDir keeps the trailing separator and gives "" for a
  // root or a bare name.
  const Case cases[] = {
      {StripExtension, "StripExtension", u"C:\\x.y\\file", u"C:\\x.y\\file"},
      {StripExtension, "StripExtension", u"C:\\d\\a.b.c", u"C:\\d\\a.b"},
      {StripExtension, "StripExtension", u".profile", u""},
      {StripExtension, "StripExtension", u"/tmp/x.d/file", u"/tmp/x.d/file"},  // "/" splits too
      {StripExtension, "StripExtension", u"name.", u"name"},
      {StripPath, "StripPath", u"C:\\a\\b.txt", u"b.txt"},
      {StripPath, "StripPath", u"C:b.txt", u"b.txt"},
      {StripPath, "StripPath", u"/tmp/x/y.txt", u"y.txt"},
      {StripPath, "StripPath", u"plain", u"plain"},
      {ParentDir, "ParentDir", u"C:\\a\\b\\", u"C:\\a\\"},
      {ParentDir, "ParentDir", u"C:\\a\\b", u"C:\\a\\"},
      {ParentDir, "ParentDir", u"C:\\a", u"C:\\"},
      {ParentDir, "ParentDir", u"C:\\", u""},
      {ParentDir, "ParentDir", u"abc", u""},
      {ParentDir, "ParentDir", u"", u""},
      {ParentDir, "ParentDir", u"C:/a/b/", u"C:/a/"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.fn(c.in), c.want) << c.fname << " " << ToUtf8(c.in);

  // The insertion goes before the first dot of the name ("a.tar.gz" becomes "a_1.tar.gz"), while
  // StripExtension removes only the last part.
  EXPECT_EQ(InsertBeforeFileExt(u"_1", u"a.tar.gz"), u"a_1.tar.gz");
  EXPECT_EQ(InsertBeforeFileExt(u"_1", u"C:\\d.x\\name"), u"C:\\d.x\\name_1");
  EXPECT_EQ(EnsureDefaultFileExt(u"data", u"csv"), u"data.csv");
  EXPECT_EQ(EnsureDefaultFileExt(u"data", u".csv"), u"data.csv");
  // A trailing dot counts as an extension already there; an empty default adds nothing.
  EXPECT_EQ(EnsureDefaultFileExt(u"data.", u"csv"), u"data.");
  EXPECT_EQ(EnsureDefaultFileExt(u"a", u""), u"a");
  EXPECT_EQ(EnsureDefaultFileExt(u"C:\\d.x\\a", u"txt"), u"C:\\d.x\\a.txt");
}

TEST(PathUtils, DrivesRootsAndValidity) {
  // Spaces around the name are trimmed and the letter's case is ignored; "C:", "/" and a UNC start
  // are not roots.
  EXPECT_TRUE(IsRootDir(u" C:\\ "));
  EXPECT_TRUE(IsRootDir(u"c:\\"));
  for (const char16_t* s : {u"C:", u"c:\\a", u"\\\\srv", u"", u"/"}) EXPECT_FALSE(IsRootDir(s)) << ToUtf8(s);
  // Letters count from 0 (d is 3, Z is 25); "1:" gives 0 and a name without a colon gives -1.
  EXPECT_EQ(ExtractDrive(u"d:\\data"), 3);
  EXPECT_EQ(ExtractDrive(u"Z:"), 25);
  EXPECT_EQ(ExtractDrive(u"dir\\file"), -1);
  EXPECT_EQ(ExtractDrive(u"1:"), 0);
  EXPECT_EQ(ExtractDrive(u"c"), -1);

  EXPECT_TRUE(IsValidFileName(u""));
  EXPECT_TRUE(IsValidFileName(u"a\"b"));
  EXPECT_FALSE(IsValidFileName(u"a:b"));
  EXPECT_FALSE(IsValidFileName(u".."));
  EXPECT_TRUE(IsValidFileName(u"..."));
  // "." and ".." are replaced character by character; the division slash U+2215 is kept.
  EXPECT_EQ(ReplaceInvalidFileNameChars(u"a/b:c", u'_'), u"a_b_c");
  EXPECT_EQ(ReplaceInvalidFileNameChars(u"..", u'_'), u"__");
  EXPECT_EQ(ReplaceInvalidFileNameChars(u".", u'_'), u"_");
  EXPECT_EQ(ReplaceInvalidFileNameChars(u"<*?|\\>\u2215", u'-'), u"------\u2215");
}

TEST(PathUtils, EightThree) {
  EXPECT_TRUE(IsFN83CompliantPath(u""));
  // Letters, digits and these punctuation marks pass; space, '+', ';', '/', non-ASCII, DEL and '"'
  // do not.
  EXPECT_TRUE(IsFN83CompliantPath(u"C:\\A-B_{1}~`.@!"));
  for (const char16_t* s : {u"a b", u"a+b", u"a;b", u"a/b", u"\u00E9", u"a\x7F", u"a\"b"}) {
    EXPECT_FALSE(IsFN83CompliantPath(s)) << ToUtf8(s);
  }
  struct Case {
    const char16_t* path;
    bool want;
  };
  // A last name of 9 characters with no extension passes and 10 fails; as a directory or with an
  // extension, 9 fails; an extension of 9 passes and 10 fails.
  const Case cases[] = {
      {u"C:\\DOS\\COMMAND.COM", true}, {u"ABCDEFGHI", true},         {u"ABCDEFGHI\\X", false},
      {u"ABCDEFGHIJ", false},          {u"DIR.EXT\\FILE", true},     {u"ABCDEFGHI.TXT", false},
      {u"ABCDEFGH.TXT", true},         {u"A.ABCDEFGHI", true},       {u"A.ABCDEFGHIJ", false},
      {u"a b.txt", false},             {u"", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsDOS83Path(c.path), c.want) << ToUtf8(c.path);
}

TEST(PathUtils, AbridgeFilePath) {
  const String p = u"C:\\Program Files\\Company\\App\\data\\file.txt";
  // The full path is 42 characters. Replacing "Program Files" gives 31, within 32; for 30
  // "Company" goes too, giving 26.
  EXPECT_EQ(AbridgeFilePath(p, 30), u"C:\\..\\..\\App\\data\\file.txt");
  EXPECT_EQ(AbridgeFilePath(p, 32), u"C:\\..\\Company\\App\\data\\file.txt");
  EXPECT_EQ(AbridgeFilePath(p, 43), p);
  // Every middle directory is replaced, and the 24 characters left still exceed 5.
  EXPECT_EQ(AbridgeFilePath(p, 5), u"C:\\..\\..\\..\\..\\file.txt");  // stays above the maximum
  EXPECT_EQ(AbridgeFilePath(u"/usr/share/doc/x", 10), u"/../../../x");
  EXPECT_EQ(AbridgeFilePath(u"nosep", 1), u"nosep");
  EXPECT_EQ(AbridgeFilePath(u"a\\\\\\b", 1), u"a\\..\\..\\b");  // empty pieces: ends
}

TEST(PathUtils, DOSToWinPathSpellsNamesAsStored) {
  ScratchDir d;
  mkdir(d.Path("Data").c_str(), 0755);
  d.Put("Data/Report.TXT", "");
  // A Windows-form path gets each component spelled as stored on disk, after "." and ".." are
  // resolved.
  EXPECT_EQ(DOSToWinPath(WinForm(d.Path("DATA/report.txt"))), WinForm(d.Path("Data/Report.TXT")));
  EXPECT_EQ(DOSToWinPath(WinForm(d.Path("data")) + u"\\"), WinForm(d.Path("Data")) + u"\\");
  EXPECT_EQ(DOSToWinPath(WinForm(d.Path("data/./x/../REPORT.txt"))), WinForm(d.Path("Data/Report.TXT")));
  // A piece not on disk: the path as expanded.
  EXPECT_EQ(DOSToWinPath(WinForm(d.Path("DATA/none/x"))), WinForm(d.Path("DATA/none/x")));
  EXPECT_EQ(DOSToWinPath(WinForm(d.Path("DATA/*"))), WinForm(d.Path("DATA/*")));
  // OS names are exact.
  EXPECT_EQ(DOSToWinPath(d.U("Data/Report.TXT")), d.U("Data/Report.TXT"));
  EXPECT_EQ(DOSToWinPath(d.U("data/report.txt")), d.U("data/report.txt"));
  EXPECT_EQ(DOSToWinPath(u"C:\\"), u"C:\\");
  EXPECT_EQ(DOSToWinPath(u"/"), u"/");
}

TEST(PathUtils, FileDetectSearchesDepthFirst) {
  ScratchDir d;
  mkdir(d.Path("a").c_str(), 0755);
  mkdir(d.Path("a/Deep").c_str(), 0755);
  mkdir(d.Path(".hid").c_str(), 0755);
  d.Put("a/Deep/Target.dat", "");
  d.Put(".hid/other.dat", "");
  d.Put("top.txt", "");
  EXPECT_EQ(FileDetect(d.U("top.txt")), d.U("top.txt"));
  // The search descends from the name's directory and returns the first regular file that matches,
  // wildcards included.
  EXPECT_EQ(FileDetect(d.U("Target.dat")), d.U("a/Deep/Target.dat"));
  EXPECT_EQ(FileDetect(d.U("*.dat")), d.U("a/Deep/Target.dat"));
  EXPECT_EQ(FileDetect(d.U("other.dat")), u"");  // only in a hidden directory
  EXPECT_EQ(FileDetect(d.U("Deep")), u"");       // directories are not files
  // A Windows-form name is upper-cased: its directory part comes back so, the name as stored.
  EXPECT_EQ(FileDetect(WinForm(d.Path("target.DAT"))), UpperCase(WinForm(d.Path(""))) + u"\\A\\DEEP\\Target.dat");
  // A directory link back up ends instead of looping.
  ASSERT_EQ(symlink(d.Path().c_str(), d.Path("a/loop").c_str()), 0);
  EXPECT_EQ(FileDetect(d.U("missing.x")), u"");
}

TEST(PathUtils, SetAllFilenameCase) {
  ScratchDir d;
  d.Put("One.TXT", "1");
  d.Put("two.txt", "2");
  d.Put("keep.dat", "3");
  mkdir(d.Path("Sub.txt").c_str(), 0755);
  d.Put("Sub.txt/Inner.Txt", "4");
  // false lowers and true raises; a matching directory is renamed and then entered.
  SetAllFilenameCase(d.U("*.txt"), false);
  EXPECT_EQ(d.Get("one.txt"), "1");
  EXPECT_EQ(d.Get("two.txt"), "2");
  EXPECT_EQ(d.Get("sub.txt/inner.txt"), "4");  // a matching directory is descended into
  EXPECT_EQ(d.Get("keep.dat"), "3");
  SetAllFilenameCase(WinForm(d.Path("ONE.TXT")), true);
  EXPECT_EQ(d.Get("ONE.TXT"), "1");
  // Another file that differs only in case is never replaced.
  d.Put("TWO.TXT", "other");
  // A clash with an existing name throws EInOutError, and both files keep their content.
  EXPECT_THROW(SetAllFilenameCase(d.U("two.txt"), true), EInOutError);
  EXPECT_EQ(d.Get("two.txt"), "2");
  EXPECT_EQ(d.Get("TWO.TXT"), "other");
}

TEST(PathUtils, DirectoryTests) {
  ScratchDir d;
  EXPECT_TRUE(DirExists(d.U()));
  EXPECT_TRUE(DirExists(WinForm(d.Path())));
  EXPECT_FALSE(DirExists(u""));
  d.Put("f", "");
  EXPECT_FALSE(DirExists(d.U("f")));
  mkdir(d.Path("e").c_str(), 0755);
  EXPECT_TRUE(DirEmpty(d.U("e")));
  // A missing directory counts as empty, and a hidden file makes a directory non-empty.
  EXPECT_TRUE(DirEmpty(d.U("missing")));
  d.Put("e/.hidden", "");
  EXPECT_FALSE(DirEmpty(d.U("e")));
  EXPECT_FALSE(DirEmpty(WinForm(d.Path("E")) + u"\\"));

  EXPECT_FALSE(DirIsReadOnly(d.U()));
  // The writability probe leaves no file behind.
  EXPECT_FALSE(std::filesystem::exists(d.Path("$%$LO%$.$$$")));
  EXPECT_TRUE(DirIsReadOnly(d.U("missing")));
  // A file of the probe's name is left as it was.
  d.Put("$%$LO%$.$$$", "mine");
  EXPECT_FALSE(DirIsReadOnly(d.U() + u"/"));
  EXPECT_EQ(d.Get("$%$LO%$.$$$"), "mine");
}

TEST(PathUtils, SystemDirsAndEnvironment) {
  EXPECT_EQ(GetSystemDir(), u"/usr/lib");
  EXPECT_EQ(GetWindowsDir(), u"/");
  ScratchDir d;
  const char* old = getenv("TMPDIR");
  const std::string saved = old ? old : "";
  setenv("TMPDIR", (d.Path() + "/./").c_str(), 1);
  // TMPDIR is canonicalized with a trailing slash; a directory that does not exist gives "".
  EXPECT_EQ(GetTempDir(), FromUtf8(std::filesystem::canonical(d.Path()).string()) + u"/");
  setenv("TMPDIR", d.Path("none").c_str(), 1);
  EXPECT_EQ(GetTempDir(), u"");
  if (old) setenv("TMPDIR", saved.c_str(), 1); else unsetenv("TMPDIR");

  setenv("QUOR_TEST_Var", "first", 1);
  setenv("QUOR_TEST_VAR", "second", 1);
  setenv("QUOR_TEST_VARX", "other", 1);
  // The lookup ignores case but needs the full name, so the later same-name entry wins and the
  // prefix QUOR_TEST_VA finds nothing.
  EXPECT_EQ(GetEnviroVar(u"quor_test_var"), u"second");  // the later entry (setenv appends)
  EXPECT_EQ(GetEnviroVar(u"QUOR_TEST_VARX"), u"other");
  EXPECT_EQ(GetEnviroVar(u"QUOR_TEST_VA"), u"");
  EXPECT_EQ(GetEnviroVar(u"QUOR_TEST_NONE"), u"");
  unsetenv("QUOR_TEST_Var");
  EXPECT_EQ(GetEnviroVar(u"Quor_Test_Var"), u"second");
  unsetenv("QUOR_TEST_VAR");
  unsetenv("QUOR_TEST_VARX");
}

// 'y' counts as a vowel and is missing from the consonant set.
bool IsVowel(Char c) { return String(u"aeiouy").find(c) != String::npos; }
bool IsConsonant(Char c) { return String(u"bcdfghjklmnpqrstvwxz").find(c) != String::npos; }
bool IsDigit(Char c) { return c >= u'0' && c <= u'9'; }

TEST(PathUtils, InventPasswordShape) {
  // Expected shapes: v = vowel, c = consonant, d = digit.
  struct Case {
    int32_t length;
    const char* shape;
  };
  // The length is clamped to 4..14; odd lengths start with a vowel, and the two digits follow the
  // first six letters.
  const Case cases[] = {
      {2, "cvdd"}, {4, "cvdd"}, {5, "vcvdd"}, {8, "cvcvcvdd"}, {11, "vcvcvcddvcv"},
      {14, "cvcvcvddcvcvcv"}, {20, "cvcvcvddcvcvcv"}, {-3, "cvdd"},
  };
  for (const Case& c : cases) {
    for (int seed = 0; seed < 20; ++seed) {
      RandSeed = seed;
      const String p = InventPassword(c.length);
      ASSERT_EQ(p.size(), std::strlen(c.shape)) << c.length;
      for (size_t i = 0; i < p.size(); ++i) {
        const bool ok = c.shape[i] == 'v' ? IsVowel(p[i]) : c.shape[i] == 'c' ? IsConsonant(p[i]) : IsDigit(p[i]);
        EXPECT_TRUE(ok) << c.length << " " << ToUtf8(p) << " at " << i;
      }
    }
  }
  // Reproducible for a seed, and drawn from the generator in the documented order:
  // Random(20), Random(6) for one pair, then Random(100) for the digits.
  RandSeed = 42;
  const String a = InventPassword(8);
  RandSeed = 42;
  EXPECT_EQ(InventPassword(8), a);
  RandSeed = 42;
  String want;
  for (int i = 0; i < 3; ++i) {
    want += String(u"bcdfghjklmnpqrstvwxz")[size_t(Random(20))];
    want += String(u"aeiouy")[size_t(Random(6))];
  }
  // Random(100) always gives two digits, with a leading zero kept (7 becomes "07").
  const int n = Random(100);
  want += Char(u'0' + n / 10);
  want += Char(u'0' + n % 10);
  EXPECT_EQ(a, want);
}

TEST(PathUtils, InventPasswordMixedAndSpecial) {
  const String specials = u"_!$%#=";
  bool upper_seen = false, special_seen = false;
  for (int seed = 0; seed < 50; ++seed) {
    RandSeed = seed;
    const String plain = InventPassword(20);
    RandSeed = seed;
    // The same seed draws the same letters, so lowering the mixed-case result gives the plain one;
    // 20 is clamped to 14.
    const String mixed = InventPassword(20, true, false);
    ASSERT_EQ(mixed.size(), 14u);
    EXPECT_EQ(LowerCase(mixed), plain);
    upper_seen |= mixed != plain;
    RandSeed = seed;
    const String special = InventPassword(20, true, true);
    ASSERT_EQ(special.size(), 14u);
    for (Char c : special) {
      EXPECT_TRUE(IsVowel(LowCase(c)) || IsConsonant(LowCase(c)) || IsDigit(c) || specials.find(c) != String::npos);
      special_seen |= specials.find(c) != String::npos;
    }
  }
  EXPECT_TRUE(upper_seen);
  EXPECT_TRUE(special_seen);
}

}  // namespace
}  // namespace quor
