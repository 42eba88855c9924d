/*
 * Tests the text-file helpers on scratch files. Covered areas are encoding detection from leading
 * bytes, CR to CR LF conversion, appending and filtered copying, marker-bounded extraction,
 * last-lines readers, line counting with progress callbacks, word reading, the ASC header parser
 * and searches. Several helpers have two forms, one taking a file name and one taking an open
 * TextFile or stream. Some tests run both forms on the same bytes and require equal results,
 * including files past 1 MiB so that read-block boundaries are crossed. Missing files raise
 * EInOutError, except where a helper returns a negative code instead.
 */
#include "quor/filesys/text_file_utils.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "quor/host/exceptions.hpp"
#include "quor/host/paths.hpp"
#include "tests/host/scratch_dir.hpp"

namespace quor {
namespace {

using test_support::ScratchDir;

TEST(TextFileUtils, CheckTextFileType) {
  ScratchDir d;
  struct Case {
    std::string bytes;
    TTextfileType want;
  };
  // Only the first bytes decide. FF FE followed by a non-zero byte is UTF-16 LE; followed by two
  // zeros it is UTF-32 LE. A truncated EF BB mark counts as unknown.
  const Case cases[] = {
      {"", tftUnknown},
      {"{\\rtf1", tftRTF},
      {std::string("\xFF\xFE\x41\x00", 4), tftUnicode_le},
      {std::string("\xFF\xFE\x00\x00", 4), tftUnicode4_le},
      {"\xFF\xFE", tftUnicode4_le},  // the zero fill makes it look like UTF-32
      {std::string("\x00\x00\xFE\xFF", 4), tftUnicode4_be},
      {"\xFE\xFF\x00\x41", tftUnicode_be},
      {"\xEF\xBB\xBFx", tftUTF8},
      {"\xEF\xBB", tftUnknown},
      {"plain", tftUnknown},
  };
  for (const Case& c : cases) {
    d.Put("f", c.bytes);
    // The size is printed rather than the bytes, which may not be printable.
    EXPECT_EQ(CheckTextFileType(d.U("f")), c.want) << c.bytes.size();
  }
  EXPECT_THROW(CheckTextFileType(d.U("none")), EInOutError);
}

TEST(TextFileUtils, EnsureCRLFInFile) {
  ScratchDir d;
  struct Case {
    std::string in, want;
  };
  // A lone CR becomes CR LF, while a bare LF and an existing CR LF are kept. Bytes above 0x7F pass
  // through unchanged.
  const Case cases[] = {
      {"a\rb", "a\r\nb"},   {"a\nb", "a\nb"},       {"a\r", "a\r\n"},         {"a\r\nb", "a\r\nb"},
      {"\r\r x", "\r\n\r x"},  // the character after a CR is not examined again
      {"", ""},             {"\xE9\r\xFF", "\xE9\r\n\xFF"},
  };
  for (const Case& c : cases) {
    d.Put("in", c.in);
    EnsureCRLFInFile(d.U("in"), d.U("out"));
    EXPECT_EQ(d.Get("out"), c.want);
  }
  // A CR at the very end of a read block.
  std::string big(1 << 20, 'x');
  big[(1 << 20) - 1] = '\r';
  // The "y" starts the next block, so exactly one LF must be added across the boundary.
  d.Put("in", big + "y");
  EnsureCRLFInFile(d.U("in"), d.U("out"));
  EXPECT_EQ(d.Get("out"), big + "\ny");
  EXPECT_THROW(EnsureCRLFInFile(d.U("none"), d.U("out")), EInOutError);
  EXPECT_THROW(EnsureCRLFInFile(d.U("in"), d.U("no/out")), EInOutError);
  // Using the same path as both input and output must raise.
  EXPECT_THROW(EnsureCRLFInFile(d.U("in"), d.U("in")), EInOutError);
  EXPECT_EQ(d.Get("in"), big + "y");  // the input survives
}

TEST(TextFileUtils, AppendClearAndFilter) {
  ScratchDir d;
  // Each append writes the text followed by CR LF. The euro sign is stored as the single byte
  // 0x80, not as UTF-8. An empty list entry adds a bare CR LF.
  AppendToTextFile(d.U("a"), u"one");
  AppendToTextFile(d.U("a"), u"two\u20AC");
  TStringList list;
  list.Add(u"x");
  list.Add(u"");
  AppendToTextFile(d.U("a"), &list);
  EXPECT_EQ(d.Get("a"), "one\r\ntwo\x80\r\nx\r\n\r\n");
  EXPECT_THROW(AppendToTextFile(d.U("no/a"), u"x"), EInOutError);
  // Clearing leaves one CR LF rather than an empty file.
  ClearTextFile(d.U("a"));
  EXPECT_EQ(d.Get("a"), "\r\n");

  d.Put("in", "1\n2\r\n3\r4\n5");
  // Each kind of line end is read as a break and written as CR LF, and the unterminated last line
  // gets one too.
  EXPECT_EQ(FilterCopyTextFile(d.U("in"), d.U("out"), {}), 0);
  EXPECT_EQ(d.Get("out"), "1\r\n2\r\n3\r\n4\r\n5\r\n");
  EXPECT_EQ(FilterCopyTextFile(d.U("in"), d.U("out"), {3, 1, 3, 99, -1}), 0);
  EXPECT_EQ(d.Get("out"), "2\r\n4\r\n5\r\n");
  // -1 means the input could not be opened; -2 means the output could not, including when the
  // output is the input itself.
  EXPECT_EQ(FilterCopyTextFile(d.U("none"), d.U("out"), {}), -1);
  EXPECT_EQ(FilterCopyTextFile(d.U("in"), d.U("no/out"), {}), -2);
  EXPECT_EQ(FilterCopyTextFile(d.U("in"), d.U("in"), {}), -2);
  EXPECT_EQ(d.Get("in"), "1\n2\r\n3\r4\n5");
}

TEST(TextFileUtils, ReadStringFromTextFile) {
  ScratchDir d;
  d.Put("one", "x<A>text</a>y");
  // Markers match regardless of case, and the text between them comes back with each line ended by
  // CR LF.
  EXPECT_EQ(ReadStringFromTextFile(d.U("one"), u"<a>", u"</a>"), u"text\r\n");
  d.Put("f", "head\nbefore START Keep\nMiddle\nlast END after\nmore\n");
  EXPECT_EQ(ReadStringFromTextFile(d.U("f"), u"start", u"end"), u" Keep\r\nMiddle\r\nlast \r\n");
  // An empty start marker means the start of the file. The end marker cuts its line, so "Middle"
  // leaves an empty last line.
  EXPECT_EQ(ReadStringFromTextFile(d.U("f"), u"", u"middle"), u"head\r\nbefore START Keep\r\n\r\n");
  // An empty end marker reads on to the end of the file.
  EXPECT_EQ(ReadStringFromTextFile(d.U("f"), u"last", u""), u" END after\r\nmore\r\n");
  EXPECT_EQ(ReadStringFromTextFile(d.U("f"), u"absent", u"end"), u"");
  EXPECT_EQ(ReadStringFromTextFile(d.U("none"), u"", u""), u"");
  // The end marker is looked for only behind the start marker.
  d.Put("g", "end start a end b");
  EXPECT_EQ(ReadStringFromTextFile(d.U("g"), u"start", u"end"), u" a \r\n");
}

// Files whose lines end in every way, in every block position, compared between the text-reader
// forms and the named-file forms (which read raw blocks).
TEST(TextFileUtils, LastLinesAndCountAgreeWithTheTextReader) {
  ScratchDir d;
  // The fixed seed keeps the random samples the same on every run.
  std::mt19937 rng(5);
  const char* ends[] = {"\n", "\r\n", "\r", "\n\n", "\r\r\n"};
  std::vector<std::string> samples = {"", "a", "a\n", "a\r", "\r\n", "\n", "x\r\ny", "\r"};
  for (int k = 0; k < 6; ++k) {
    std::string s;
    // Three samples are about 3000 bytes and three are just past 1 MiB; those with odd k end in
    // "tail" with no line end.
    const size_t target = k < 3 ? 3000 : (1 << 20) + 7;
    while (s.size() < target) {
      s += std::string(rng() % 40, char('a' + rng() % 26));
      s += ends[rng() % 5];
    }
    if (k % 2) s += "tail";
    samples.push_back(s);
  }
  std::string boundary((1 << 20) - 1, 'b');  // a CR LF split by the read blocks
  samples.push_back(boundary + "\r\nz\n");
  samples.push_back(boundary + "\r");
  // The tail reader's first block (the last 64 KiB) starting inside a CR LF, at a line start.
  samples.push_back(std::string(1000, 'a') + "\r\n" + std::string(65535, 'c'));
  samples.push_back("q\r" + std::string(65536, 'x'));
  samples.push_back("q\r\n" + std::string(65536, 'x') + "\r");
  for (const std::string& s : samples) {
    d.Put("f", s);
    EXPECT_EQ(ReadTailOfTextFile(d.U("f"), 0), TStrArray{});
    for (int32_t n : {1, 3, 10}) {
      TextFile tf;
      tf.Assign(d.U("f"));
      int32_t by_reader = -1, by_name = -1;
      const TStrArray a = ReadLastNLinesOfTextFile(tf, n, by_reader);
      const TStrArray b = ReadLastNLinesOfTextFile(d.U("f"), n, by_name);
      EXPECT_EQ(a, b) << s.size() << " " << n;
      EXPECT_EQ(by_reader, by_name) << s.size();
      // The result has n entries, padded at the front with empty strings, and by_name receives the
      // file's total line count.
      EXPECT_EQ(size_t(n), b.size());
      // From the end: the same lines without the padding.
      const size_t real = std::min<size_t>(size_t(n), size_t(by_name));
      EXPECT_EQ(ReadTailOfTextFile(d.U("f"), n), TStrArray(b.end() - ptrdiff_t(real), b.end())) << s.size() << " " << n;
      EXPECT_EQ(CountLinesInTextFile(tf, nullptr), by_reader);
      EXPECT_EQ(CountLinesInTextFile(d.U("f"), nullptr), by_reader) << s.size();
    }
  }
}

// A pipe cannot seek back: its lines are read through once, by both last-lines readers.
TEST(TextFileUtils, LastLinesOfAPipe) {
  // Round 0 feeds the last-lines reader and round 1 the tail reader, each with a fresh pipe,
  // because piped data can be read only once.
  for (int round = 0; round < 2; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string text = "1\n2\r\n3\r4";
    ASSERT_EQ(write(fds[1], text.data(), text.size()), ssize_t(text.size()));
    close(fds[1]);
    // /dev/fd/N names the pipe's read end as a path, for the forms that take a name.
    const String name = PathFromOS("/dev/fd/" + std::to_string(fds[0]));
    if (round == 0) {
      int32_t n = 0;
      // LF, CR LF and CR each end a line, which gives four lines padded to six.
      EXPECT_EQ(ReadLastNLinesOfTextFile(name, 6, n), (TStrArray{u"", u"", u"1", u"2", u"3", u"4"}));
      EXPECT_EQ(n, 4);
    } else {
      EXPECT_EQ(ReadTailOfTextFile(name, 2), (TStrArray{u"3", u"4"}));
    }
    close(fds[0]);
  }
}

TEST(TextFileUtils, LastLinesKnownAnswers) {
  ScratchDir d;
  int32_t n = 0;
  d.Put("two", "line 1\r\nline 2\r\n");
  // A trailing CR LF does not open an empty third line, so there are two lines plus one padding
  // entry.
  EXPECT_EQ(ReadLastNLinesOfTextFile(d.U("two"), 3, n), (TStrArray{u"", u"line 1", u"line 2"}));
  EXPECT_EQ(n, 2);
  d.Put("five", "1\n2\n3\n4\n5");
  EXPECT_EQ(ReadLastNLinesOfTextFile(d.U("five"), 3, n), (TStrArray{u"3", u"4", u"5"}));
  EXPECT_EQ(n, 5);
  // Even with n 0 the line count is still reported.
  EXPECT_EQ(ReadLastNLinesOfTextFile(d.U("five"), 0, n), TStrArray{});
  EXPECT_EQ(n, 5);
  // The open form leaves the file rewound.
  TextFile tf;
  tf.Assign(d.U("five"));
  tf.Reset();
  tf.ReadLn();
  ReadLastNLinesOfTextFile(tf, 2, n);
  String first;
  tf.ReadLn(first);
  EXPECT_EQ(first, u"1");
  EXPECT_THROW(ReadLastNLinesOfTextFile(d.U("none"), 3, n), EInOutError);
  EXPECT_THROW(ReadTailOfTextFile(d.U("none"), 3), EInOutError);
}

std::vector<double> g_feedback;
// Progress callback: it checks that the sender is null and the percent is zero, then records each
// reported count.
void Record(TObject* sender, double count, double percent) {
  EXPECT_EQ(sender, nullptr);
  EXPECT_EQ(percent, 0);
  g_feedback.push_back(count);
}

TEST(TextFileUtils, CountWithFeedbackEvery1000Lines) {
  ScratchDir d;
  std::string s;
  for (int i = 0; i < 2500; ++i) s += "line\n";
  d.Put("f", s);
  g_feedback.clear();
  EXPECT_EQ(CountLinesInTextFile(d.U("f"), Record), 2500);
  // 2500 lines report at 1000 and 2000 only; the remaining 500 produce no report.
  EXPECT_EQ(g_feedback, (std::vector<double>{1000, 2000}));
  g_feedback.clear();
  TextFile tf;
  tf.Assign(d.U("f"));
  EXPECT_EQ(CountLinesInTextFile(tf, Record), 2500);
  EXPECT_EQ(g_feedback, (std::vector<double>{1000, 2000}));
  // The 1000th line may be the last one, without line end.
  d.Put("g", std::string(999, '\n') + "x");
  g_feedback.clear();
  // 999 LF bytes plus an unterminated "x" make 1000 lines, so exactly one report.
  EXPECT_EQ(CountLinesInTextFile(d.U("g"), Record), 1000);
  EXPECT_EQ(g_feedback, std::vector<double>{1000});
  EXPECT_THROW(CountLinesInTextFile(d.U("none"), nullptr), EInOutError);
}

TEST(TextFileUtils, ReadNextWord) {
  ScratchDir d;
  d.Put("f", "  abc");
  TextFile tf;
  tf.Assign(d.U("f"));
  tf.Reset();
  EXPECT_EQ(ReadNextWordInTextFile(tf), u"abc");
  EXPECT_EQ(ReadNextWordInTextFile(tf), u"");
  // Words are split at blanks, line ends and control bytes such as 0x01. Byte E9 comes back as
  // U+00E9. Once the words run out, an empty string is returned.
  d.Put("g", "\t one\r\ntwo\x01three \xE9");
  tf.Assign(d.U("g"));
  tf.Reset();
  for (const char16_t* w : {u"one", u"two", u"three", u"\u00E9", u""}) EXPECT_EQ(ReadNextWordInTextFile(tf), w);
}

TEST(TextFileUtils, ReadHeaderOfASC) {
  ScratchDir d;
  struct Case {
    std::string text;
    int32_t status;
    bool f1, f2, f3, f4;
    int32_t cols, rows;
    int32_t stream_status;  // the stream form: no tabs between flags
  };
  // The lines are a comment, the column count, the row count and four flags. Status -1 marks a bad
  // column count, -2 a bad row count and -3 bad flags; on -1 the rows stay at -7. Text after a
  // number, as in "3 cols", is accepted.
  const Case cases[] = {
      {"demo\n3\n10\ntrue false TRUE x\n", 0, true, false, true, false, 3, 10, 0},
      {"demo\n3 cols\n10 rows\n  FALSE  false  false  TRUE  \n", 0, false, false, false, true, 3, 10, 0},
      {"demo\n3\n10\ntrue\tfalse\ttrue\ttrue\n", 0, true, false, true, true, 3, 10, -3},
      {"demo\n3\n10\nyes no\n", -3, false, false, false, false, 3, 10, -3},
      {"demo\n0\n10\ntrue true true true\n", -1, false, false, false, false, 0, -7, -1},
      {"demo\nabc\n10\n", -1, false, false, false, false, -7, -7, -1},
      {"demo\n3\n-2\n", -2, false, false, false, false, 3, -2, -2},
      {"demo\n", -1, false, false, false, false, 0, -7, -1},
  };
  for (const Case& c : cases) {
    d.Put("f", c.text);
    String comment;
    int32_t cols = -7, rows = -7;
    bool f1 = false, f2 = false, f3 = false, f4 = false;
    EXPECT_EQ(ReadHeaderOfASC(d.U("f"), comment, cols, rows, f1, f2, f3, f4), c.status) << c.text;
    EXPECT_EQ(comment, u"demo");
    if (c.status == 0) {
      EXPECT_EQ((std::vector<bool>{f1, f2, f3, f4}), (std::vector<bool>{c.f1, c.f2, c.f3, c.f4})) << c.text;
    }
    // The column value goes unchecked when the count was not a number.
    if (c.status != -1 || c.text.find("abc") == std::string::npos) {
      EXPECT_EQ(cols, c.cols) << c.text;
    }
    EXPECT_EQ(rows, c.rows) << c.text;

    TStringStream s;
    s.WriteString(FromUtf8(c.text));
    s.SetPosition(0);
    cols = rows = -7;
    EXPECT_EQ(ReadHeaderOfASC(&s, comment, cols, rows, f1, f2, f3, f4), c.stream_status) << c.text;
    if (c.stream_status == 0) {
      EXPECT_EQ(s.Position(), s.Size());  // behind the four lines
    }
  }
  String comment;
  int32_t a, b;
  bool f1, f2, f3, f4;
  EXPECT_THROW(ReadHeaderOfASC(d.U("none"), comment, a, b, f1, f2, f3, f4), EInOutError);
  // A null stream raises EStreamError instead of returning a code.
  EXPECT_THROW(ReadHeaderOfASC(static_cast<TStream*>(nullptr), comment, a, b, f1, f2, f3, f4), EStreamError);
}

TEST(TextFileUtils, DetectStringInFile) {
  ScratchDir d;
  d.Put("f", "abc\r\nxyz\n");
  // The result is a 1-based position that skips line-end bytes: "abc" then "xy" puts "y" at 5. The
  // limit is the last position searched, so 5 still finds it and 4 does not.
  EXPECT_EQ(DetectStringInFile(d.U("f"), u"y", false, 10), 5);
  EXPECT_EQ(DetectStringInFile(d.U("f"), u"y", false, 5), 5);
  EXPECT_EQ(DetectStringInFile(d.U("f"), u"y", false, 4), 0);
  EXPECT_EQ(DetectStringInFile(d.U("f"), u"Y", false, 10), 0);
  // True makes the search ignore case, so "XY" is found at 4.
  EXPECT_EQ(DetectStringInFile(d.U("f"), u"XY", true, 10), 4);
  EXPECT_EQ(DetectStringInFile(d.U("f"), u"cx", false, 10), 0);  // never across a line end
  EXPECT_EQ(DetectStringInFile(d.U("f"), u"", false, 10), 0);
  EXPECT_EQ(DetectStringInFile(d.U("f"), u"\u4E00", false, 10), 0);
  EXPECT_THROW(DetectStringInFile(d.U("none"), u"a", false, 10), EInOutError);
  // A match split by the read blocks, far into a file with line breaks.
  std::string big;
  while (big.size() < (1 << 20) - 3) big += "0123456789\r\n";
  big.resize((1 << 20) - 3);
  const int64_t breaks = std::count(big.begin(), big.end(), '\n') + std::count(big.begin(), big.end(), '\r');
  d.Put("big", big + "NEEDLE\n");
  // Line-end bytes are not counted, so NEEDLE's position is the number of other bytes before it,
  // plus one.
  const int64_t want = int64_t(big.size()) - breaks + 1;
  EXPECT_EQ(DetectStringInFile(d.U("big"), u"needle", true, 1 << 30), want);
  EXPECT_EQ(DetectStringInFile(d.U("big"), u"needle", false, 1 << 30), 0);
  // A limit one short of the match's start gives 0.
  EXPECT_EQ(DetectStringInFile(d.U("big"), u"NEEDLE", false, int32_t(want) - 1), 0);
}

TEST(TextFileUtils, FindFirstMatchAndFileSize) {
  ScratchDir d;
  d.Put("f", "first\nSecond \xC9t\xE9\nsecond\n");
  String line = u"junk";
  // The result is the 1-based position of the match within the first matching line, and that line
  // is stored in line. "Second " is 7 characters, so the folded match starts at 8.
  EXPECT_EQ(FindFirstMatchInTextFile(d.U("f"), u"\u00E9T\u00C9", true, line), 8);  // locale folding
  EXPECT_EQ(line, u"Second \u00C9t\u00E9");
  EXPECT_EQ(FindFirstMatchInTextFile(d.U("f"), u"second", false, line), 1);
  EXPECT_EQ(line, u"second");
  // No match returns 0 and clears line.
  EXPECT_EQ(FindFirstMatchInTextFile(d.U("f"), u"none", true, line), 0);
  EXPECT_EQ(line, u"");
  EXPECT_THROW(FindFirstMatchInTextFile(d.U("none"), u"a", false, line), EInOutError);

  // 24 bytes: 6 for "first", 11 for the accented line and 7 for "second", each counting its LF.
  EXPECT_EQ(GetFileSize(d.U("f")), 24);
  d.Put("g.dat", "12345");
  // A wildcard pattern is accepted and matches regardless of case; a missing file gives -1.
  EXPECT_EQ(GetFileSize(d.U("*.DAT")), 5);
  EXPECT_EQ(GetFileSize(d.U("none")), -1);
}

}  // namespace
}  // namespace quor
