/*
 * Tests TextFile, a buffered text file used in the order Assign, then Reset, Rewrite or Append,
 * then reads or writes, then Close. The fixture's Lines helper stores bytes in a scratch file and
 * reads them back with ReadLn until Eof. ErrorCodeOf turns an EInOutError into its ErrorCode and
 * checks that the message names the file or stream. The cases cover Windows-1252 text with CR LF
 * output, every line-end form, free-format ReadInteger, ReadChar, state and mode errors, write
 * failures reported at Close, a caller's TMemoryStream, large files and translated paths.
 */
#include "quor/host/text_file.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "quor/host/exceptions.hpp"
#include "tests/host/scratch_dir.hpp"

namespace quor {
namespace {

using test_support::ScratchDir;

class TextFiles : public ::testing::Test {
 protected:
  // Every line of the file holding `bytes`, read with ReadLn until Eof.
  std::vector<String> Lines(const std::string& bytes) {
    dir_.Put("lines.txt", bytes);
    TextFile f;
    f.Assign(dir_.U("lines.txt"));
    f.Reset();
    std::vector<String> lines;
    while (!f.Eof()) {
      // Each ReadLn fills a new element, and the loop ends when Eof finds no more input, so a
      // trailing line end adds no empty line.
      lines.emplace_back();
      f.ReadLn(lines.back());
    }
    f.Close();
    return lines;
  }

  ScratchDir dir_;
};

// Runs `op` and returns the ErrorCode of the EInOutError it raises (-1 when none), checking
// that the message names `name`.
int ErrorCodeOf(const std::function<void()>& op, const String& name) {
  try {
    op();
  } catch (const EInOutError& e) {
    // The name may appear anywhere in the message; e.what() is printed when it is absent.
    EXPECT_NE(e.Message().find(name), String::npos) << e.what();
    return e.ErrorCode;
  }
  return -1;
}

TEST_F(TextFiles, WritesCrLfAndRoundTripsEveryWindows1252Byte) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) {
    // CR and LF are left out so all the other bytes form a single line.
    if (b != '\r' && b != '\n') bytes += char(b);
  }
  const String text = AnsiToString(bytes);
  TextFile f;
  f.Assign(dir_.U("all.txt"));
  f.Rewrite();
  f.Write(u"x");
  f.WriteLn(text);
  f.WriteLn();
  f.WriteLn(u"\u20AC \u03A9 \U0001F600");  // Ω and the emoji (two code units) have no byte
  f.Close();
  // Write adds no line end, so x joins the text of the next WriteLn; Ω and each half of the emoji
  // are written as '?', one per code unit.
  EXPECT_EQ(dir_.Get("all.txt"), "x" + bytes + "\r\n\r\n\x80 ? ??\r\n");
  // After Close, Reset reopens the same assigned name for reading from the start.
  f.Reset();
  String line;
  f.ReadLn(line);
  EXPECT_EQ(line, u"x" + text);
  f.ReadLn(line);
  EXPECT_EQ(line, u"");
  f.ReadLn(line);
  EXPECT_EQ(line, u"\u20AC ? ??");
  EXPECT_TRUE(f.Eof());
  f.ReadLn(line);  // past the end: empty, no error
  EXPECT_EQ(line, u"");
  f.Close();
}

TEST_F(TextFiles, LineEnds) {
  const std::string long_line(65535, 'x');  // CR at the end of the first 64 KiB, LF after it
  struct Case {
    std::string bytes;
    std::vector<String> lines;
  };
  // CR, LF and CR LF each end one line, LF then CR counts as two ends, and Ctrl-Z is data; in the
  // long case the CR is byte 65536 and the LF follows, yet the pair must still give one line end.
  const std::vector<Case> cases = {
      {"a\r\nb\nc\rd", {u"a", u"b", u"c", u"d"}},
      {"a\r\n", {u"a"}},
      {"", {}},
      {"\r\n\r\n", {u"", u""}},
      {"a\r\r\nb", {u"a", u"", u"b"}},
      {"\n\r", {u"", u""}},
      {"a\tb \x1A"
       "c\n",
       {u"a\tb \x1A"
        u"c"}},  // Ctrl-Z is an ordinary character
      {long_line + "\r\ny", {String(65535, u'x'), u"y"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(c.bytes), c.lines) << c.bytes.substr(0, 20);
}

TEST_F(TextFiles, ReadIntegerInFreeFormat) {
  struct Case {
    std::string bytes;
    std::vector<int64_t> values;  // kError marks an EInOutError 106
  };
  // INT64_MIN can never be a 32-bit result, so it is free to mark an expected error.
  constexpr int64_t kError = INT64_MIN;
  // ReadInteger skips blanks, tabs and line ends, takes one whitespace-delimited token and
  // requires an optional sign plus decimal digits within int32 range; leading zeros pass, hex and
  // inner signs fail, and at end of input it yields 0. A bad token is consumed, so after 12abc, or
  // after a lone -, the next read gets 5.
  const Case cases[] = {
      {"  12\t-7\r\n\r\n+3", {12, -7, 3, 0}},  // at the end: 0
      {"2147483647 -2147483648", {2147483647, -2147483648LL}},
      {"2147483648 1", {kError, 1}},  // the bad token is consumed
      {"-2147483649", {kError}},
      {"99999999999999999999999", {kError, 0}},
      {"12abc 5", {kError, 5}},
      {"- 5", {kError, 5}},
      {"+", {kError}},
      {"1-2", {kError}},
      {"0x1F", {kError}},
      {"007", {7}},
      {"", {0, 0}},
      {"  \r\n \t ", {0}},
  };
  for (const Case& c : cases) {
    dir_.Put("n.txt", c.bytes);
    TextFile f;
    f.Assign(dir_.U("n.txt"));
    f.Reset();
    for (int64_t want : c.values) {
      // 99 is a sentinel: a failed read must leave the target unchanged.
      int32_t v = 99;
      if (want == kError) {
        EXPECT_EQ(ErrorCodeOf([&] { f.ReadInteger(v); }, dir_.U("n.txt")), ioeInvalidNumeric)
            << c.bytes;
        EXPECT_EQ(v, 99) << c.bytes;
      } else {
        f.ReadInteger(v);
        EXPECT_EQ(v, want) << c.bytes;
      }
    }
  }
}

TEST_F(TextFiles, ReadIntegerLeavesTheRestOfTheLine) {
  // ReadInteger stops right after the digits, so the rest of the line, leading blank included, is
  // left for ReadLn.
  dir_.Put("m.txt", "1 10\r\n 3 fplFeatName  Temp \r\nnext");
  TextFile f;
  f.Assign(dir_.U("m.txt"));
  f.Reset();
  int32_t a = 0, b = 0, c = 0;
  f.ReadInteger(a);
  f.ReadInteger(b);
  // After 10 only the line end remains.
  EXPECT_TRUE(f.Eoln());
  f.ReadLn();  // skips the line end only
  f.ReadInteger(c);
  String rest;
  f.ReadLn(rest);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 10);
  EXPECT_EQ(c, 3);
  EXPECT_EQ(rest, u" fplFeatName  Temp ");
  f.ReadLn(rest);
  EXPECT_EQ(rest, u"next");
  EXPECT_TRUE(f.Eof());
}

TEST_F(TextFiles, ReadCharGivesEveryCharacterThenCtrlZ) {
  dir_.Put("c.txt", "a\r\n\x80");
  TextFile f;
  f.Assign(dir_.U("c.txt"));
  f.Reset();
  String got;
  while (!f.Eof()) {
    // Eoln is true while the next character is CR or LF, that is after reading a and after reading
    // the CR.
    EXPECT_EQ(f.Eoln(), got.size() == 1 || got.size() == 2);
    Char c;
    f.ReadChar(c);
    got += c;
  }
  // Line ends come back as ordinary characters, and the last byte is converted through
  // Windows-1252.
  EXPECT_EQ(got, u"a\r\n\u20AC");
  Char c = 0;
  // Past the end ReadChar yields Ctrl-Z (26), and Eoln reports true.
  f.ReadChar(c);
  EXPECT_EQ(c, Char(26));
  EXPECT_TRUE(f.Eoln());
}

TEST_F(TextFiles, RewriteTruncatesAppendAddsResetRewinds) {
  TextFile f;
  f.Assign(dir_.U("a.txt"));
  f.Rewrite();
  f.WriteLn(u"one");
  f.Rewrite();  // reopening flushes, then truncates
  f.WriteLn(u"two");
  f.Close();
  // Append opens the existing file for writing at its end; Write adds no line end, so the file
  // ends without CR LF.
  f.Append();
  f.Write(u"three");
  f.Close();
  EXPECT_EQ(dir_.Get("a.txt"), "two\r\nthree");
  f.Reset();
  String s;
  f.ReadLn(s);
  // A second Reset on an open file rewinds it to the first line.
  f.Reset();
  f.ReadLn(s);
  EXPECT_EQ(s, u"two");
  EXPECT_TRUE(f.IsOpen());
  f.Close();
  EXPECT_FALSE(f.IsOpen());
}

TEST_F(TextFiles, ErrorsCarryCodesAndNameTheFile) {
  const String missing = dir_.U("missing.txt");
  const String good = dir_.U("g.txt");
  dir_.Put("g.txt", "1\r\n");
  enum Prep { kNothing, kAssign, kReset, kRewrite };  // what happens before the operation
  using Op = void (*)(TextFile&);
  const Op reset = [](TextFile& f) { f.Reset(); };
  const Op read = [](TextFile& f) {
    int32_t v;
    f.ReadInteger(v);
  };
  struct Case {
    const char* what;
    String file;
    Prep prep;
    Op op;
    int code;
  };
  // State errors come first (no name, not open, wrong direction); after them come system errors,
  // whose ErrorCode is the errno of the failed call, such as ENOENT for a missing file or folder
  // and EISDIR for a directory.
  const Case cases[] = {
      {"reset without a name", u"", kNothing, reset, ioeFileNotAssigned},
      {"read a closed file", good, kAssign, read, ioeFileNotOpen},
      {"close a closed file", good, kAssign, [](TextFile& f) { f.Close(); }, ioeFileNotOpen},
      {"eof of a closed file", good, kAssign, [](TextFile& f) { f.Eof(); }, ioeFileNotOpen},
      {"read an output file", dir_.U("o.txt"), kRewrite, read, ioeNotOpenForInput},
      {"write an input file", good, kReset, [](TextFile& f) { f.Write(u"x"); },
       ioeNotOpenForOutput},
      {"reset a missing file", missing, kAssign, reset, ENOENT},
      {"append to a missing file", missing, kAssign, [](TextFile& f) { f.Append(); }, ENOENT},
      {"rewrite in a missing folder", dir_.U("no/x.txt"), kAssign, [](TextFile& f) { f.Rewrite(); },
       ENOENT},
      {"reset a folder", dir_.U(), kAssign, reset, EISDIR},
  };
  for (const Case& c : cases) {
    TextFile f;
    if (c.prep != kNothing) f.Assign(c.file);
    if (c.prep == kReset) f.Reset();
    if (c.prep == kRewrite) f.Rewrite();
    // A file without a name is named "no file name" in messages.
    const String named = c.file.empty() ? String(u"no file name") : c.file;
    EXPECT_EQ(ErrorCodeOf([&] { c.op(f); }, named), c.code) << c.what;
  }
  TextFile f;
  f.Assign(missing);
  try {
    f.Reset();
  } catch (const EInOutError& e) {
    // The message gives the action, the quoted path and the strerror text for the errno.
    EXPECT_EQ(e.Message(), u"Cannot open file \"" + missing + u"\" for reading. " +
                               FromUtf8(std::strerror(ENOENT)));
  }
  // A failed Reset leaves the file closed.
  EXPECT_FALSE(f.IsOpen());
}

TEST_F(TextFiles, WriteFailureIsReportedByClose) {
  // /dev/full opens but fails each write with ENOSPC; WriteLn only buffers, so the failure
  // surfaces when Close flushes, and the file is closed anyway.
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  TextFile f;
  f.Assign(u"/dev/full");
  f.Rewrite();
  f.WriteLn(u"lost");
  EXPECT_EQ(ErrorCodeOf([&] { f.Close(); }, u"/dev/full"), ENOSPC);
  EXPECT_FALSE(f.IsOpen());
}

TEST_F(TextFiles, OverACallersStream) {
  TMemoryStream m;
  const std::string bytes = "12 x\r\nsecond\r\nthird";
  m.WriteBuffer(bytes.data(), int32_t(bytes.size()));
  TextFile f;
  f.AssignStream(&m);
  f.Reset();  // from the beginning
  int32_t v;
  String s;
  f.ReadInteger(v);
  f.ReadLn(s);
  f.ReadLn(s);
  EXPECT_EQ(v, 12);
  EXPECT_EQ(s, u"second");
  // Close sets the stream back to the end of the consumed data: 6 bytes for "12 x" with CR LF plus
  // 8 for "second" with CR LF give 14.
  f.Close();
  EXPECT_EQ(m.Position(), 14);  // behind what was consumed, not what was buffered
  f.Rewrite();                  // empties the stream
  f.WriteLn(u"caf\u00E9");
  f.Close();
  f.Append();
  f.Write(u"!");
  f.Close();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.Memory()), size_t(m.Size())),
            "caf\xE9\r\n!");
  // After Close the stream is no longer open, and the message calls it stream.
  EXPECT_EQ(ErrorCodeOf([&] { f.ReadLn(s); }, u"stream"), ioeFileNotOpen);
}

TEST_F(TextFiles, ManyLinesThroughTheBuffers) {
  TextFile f;
  f.Assign(dir_.U("big.txt"));
  f.Rewrite();
  // 50000 lines make both writing and reading pass through the buffers many times.
  for (int i = 0; i < 50000; ++i) {
    std::string n = std::to_string(i);
    f.WriteLn(String(n.begin(), n.end()));
  }
  f.Close();
  f.Reset();
  String s;
  int i = 0;
  for (; !f.Eof(); ++i) {
    f.ReadLn(s);
    const std::string n = std::to_string(i);
    // ASSERT stops at the first mismatch instead of reporting thousands.
    ASSERT_EQ(s, String(n.begin(), n.end()));
  }
  EXPECT_EQ(i, 50000);
}

TEST_F(TextFiles, PathIsTranslated) {
  dir_.Put("Data.txt", "hit");
  TextFile f;
  // A backslash separator and different letter case still find Data.txt, so Assign maps the name
  // onto the host file system.
  f.Assign(dir_.U() + u"\\DATA.TXT");
  f.Reset();
  String s;
  f.ReadLn(s);
  EXPECT_EQ(s, u"hit");
}

}  // namespace
}  // namespace quor
