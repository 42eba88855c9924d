#include "quor/streams/stream_io.hpp"

#include <gtest/gtest.h>

#include <locale.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../host/scratch_dir.hpp"
#include "quor/host/exceptions.hpp"
#include "quor/quorbase/univconst.hpp"

namespace quor {
namespace {

using test_support::ScratchDir;

// A memory stream of a class of its own: the readers must fall back to one Read per byte.
class PlainStream : public TMemoryStream {
 public:
  String ClassName() const override { return u"PlainStream"; }
};

std::string Bytes(TMemoryStream& s) { return std::string(reinterpret_cast<const char*>(s.Memory()), size_t(s.Size())); }

// The same bytes in a memory stream, a file stream and a stream read byte by byte: every
// reader must give the same results and leave each at the same position.
class EachStream : public ::testing::Test {
 protected:
  std::vector<std::unique_ptr<TStream>> Make(const std::string& bytes) {
    std::vector<std::unique_ptr<TStream>> v;
    auto m = std::make_unique<TMemoryStream>();
    m->WriteBuffer(bytes.data(), int32_t(bytes.size()));
    auto p = std::make_unique<PlainStream>();
    p->WriteBuffer(bytes.data(), int32_t(bytes.size()));
    dir_.Put("f" + std::to_string(files_), bytes);
    v.push_back(std::make_unique<TFileStream>(dir_.U("f" + std::to_string(files_++)), fmOpenRead));
    v.push_back(std::move(m));
    v.push_back(std::move(p));
    for (auto& s : v) s->SetPosition(0);
    return v;
  }

  ScratchDir dir_;
  int files_ = 0;
};

TEST(StreamIO, WrittenBytes) {
  TMemoryStream s;
  WriteLnStream(&s, u"Ab");
  WriteStringStream(&s, u"\u0141x");  // a character above 255 becomes its low byte
  WriteLongintToStream(&s, -2);
  WriteDoubleToStream(&s, 1.0);
  WriteExtendedToStream(&s, 1.0L);
  WriteSingleToStream(&s, -2.0f);
  EXPECT_EQ(Bytes(s), std::string("Ab\r\n\x41x", 6) + std::string("\xFE\xFF\xFF\xFF", 4) +
                          std::string("\0\0\0\0\0\0\xF0\x3F", 8) + std::string("\0\0\0\0\0\0\0\x80\xFF\x3F", 10) +
                          std::string("\0\0\0\xC0", 4));

  TMemoryStream big;  // several 4096-byte blocks and a rest
  String text;
  for (int i = 0; i < 10000; ++i) text.push_back(Char('a' + i % 26));
  WriteLnStream(&big, text);
  ASSERT_EQ(big.Size(), 10002);
  EXPECT_EQ(Bytes(big).substr(8190, 4), "abcd");  // 8190 = 26 * 315
  EXPECT_EQ(Bytes(big).substr(10000), "\r\n");
}

TEST(StreamIO, BinaryValuesRoundTripAndShortReads) {
  TMemoryStream s;
  WriteLongintToStream(&s, -123456789);
  WriteSingleToStream(&s, 1.5f);
  WriteDoubleToStream(&s, -0.1);
  WriteExtendedToStream(&s, 1.0L / 3.0L);
  s.SetPosition(0);
  bool error = true;
  EXPECT_EQ(ReadLongintFromStream(&s, error), -123456789);
  EXPECT_FALSE(error);
  EXPECT_EQ(ReadSingleFromStream(&s, error), 1.5f);
  EXPECT_EQ(ReadDoubleFromStream(&s, error), -0.1);
  EXPECT_EQ(ReadExtendedFromStream(&s, error), 1.0L / 3.0L);
  EXPECT_FALSE(error);
  EXPECT_EQ(s.Position(), 26);

  TMemoryStream four;
  WriteLongintToStream(&four, 7);
  four.SetPosition(0);
  EXPECT_EQ(ReadExtendedFromStream(&four, error), 0.0L);
  EXPECT_TRUE(error);
  EXPECT_EQ(ReadDoubleFromStream(&four, error), 0.0);
  EXPECT_TRUE(error);

  EXPECT_THROW(WriteLongintToStream(nullptr, 1), EStreamError);
  EXPECT_THROW(ReadLongintFromStream(nullptr, error), EStreamError);
  EXPECT_THROW(ReadLnStream(nullptr, error, 0), EStreamError);
}

TEST_F(EachStream, ReadLnStream) {
  struct Case { std::string bytes; int mode; std::vector<std::string> lines; int64_t last_pos; };
  const std::string long_line(200000, 'x');
  const std::vector<Case> cases = {
      {"a\r\nb", 4, {"a", "b|"}, 4},
      {"a\r\nb", 1, {"a", "\nb|"}, 4},            // the LF starts the second line
      {"a\r\nb", 0, {"a", "b|"}, 4},              // CR LF both removed
      {"a\tb\x01\n\n", 0, {"a\tb\x01", "", "|"}, 6},  // control bytes kept, empty lines
      {"ab\r\r\n", 0, {"ab\r", "|"}, 5},          // at most two removed
      {"\n\rx\r\n", 3, {"", "x\r\n|"}, 5},        // LF CR ends mode 3
      {"", 0, {"|"}, 0},
      {long_line + "\nz", 0, {long_line, "z|"}, 200002},
  };
  for (const Case& c : cases) {
    for (auto& s : Make(c.bytes)) {
      std::vector<std::string> got;
      bool eos = false;
      while (!eos && got.size() < 10) {
        const String line = ReadLnStream(s.get(), eos, c.mode);
        std::string b(line.begin(), line.end());
        got.push_back(b + (eos ? "|" : ""));
      }
      EXPECT_EQ(got, c.lines) << c.bytes.substr(0, 20) << " mode " << c.mode << " " << ToUtf8(s->ClassName());
      EXPECT_EQ(s->Position(), c.last_pos);
    }
  }
  for (auto& s : Make("one\ntwo\n")) {  // the position stands behind each line end
    bool eos;
    ReadLnStream(s.get(), eos, 0);
    EXPECT_EQ(s->Position(), 4) << ToUtf8(s->ClassName());
  }
}

TEST_F(EachStream, ScanStreamDecimal) {
  struct Case { std::string bytes; int32_t want; int64_t pos; };
  const Case cases[] = {
      {"  -42x7", -42, 6},
      {"\r\n+17 ", 17, 6},
      {"4294967297;", 1, 11},  // wraps around in 32 bits
      {"\t5", 0, 1},           // tabs are not skipped; the tab ends the number
      {"abc", 0, 1},
      {"", 0, 0},
      {"- 3", 0, 2},
  };
  for (const Case& c : cases) {
    for (auto& s : Make(c.bytes)) {
      EXPECT_EQ(ScanStreamDecimal(s.get()), c.want) << c.bytes;
      EXPECT_EQ(s->Position(), c.pos) << c.bytes << " " << ToUtf8(s->ClassName());
    }
  }
  for (auto& s : Make("  -42x7")) {
    ScanStreamDecimal(s.get());
    EXPECT_EQ(ScanStreamDecimal(s.get()), 7);
  }
}

TEST_F(EachStream, ScanStreamFPNum) {
  struct Case { std::string bytes; bool exp; int sel; long double want; int64_t pos; };
  const Case cases[] = {
      {" 3,25E2;", true, 3, 325, 8},
      {" 3,25E2;", false, 3, 3.25L, 6},  // the "E" ends the number and is consumed
      {"3.25", true, 0, 3, 2},            // "." is no separator
      {"3.25", true, 2, 3, 2},
      {"5.", true, 1, 5, 2},
      {"1E", true, 1, 0, 2},              // end of stream inside the exponent
      {"abc", true, 3, 0, 1},
      {"\t -.5e-1x", true, 1, -0.05L, 9},
      {"+.", true, 1, 0, 2},
      {"1e+", true, 1, 0, 3},
      {"2.5e1.", true, 1, 25, 6},         // a separator ends the exponent
      {"1.2.3", true, 1, 0, 4},           // a second separator fails
      {"- 1", true, 1, 0, 2},
      {"1e99999", true, 1, uc_MaxDouble, 7},
      {"-1e400 ", true, 1, -uc_MaxDouble, 7},
      {"1e-99999", true, 1, 0, 8},
      {".e5", true, 1, 0, 3},             // a text the conversion rejects
      {"", true, 1, 0, 0},
  };
  for (const Case& c : cases) {
    for (auto& s : Make(c.bytes)) {
      EXPECT_EQ(ScanStreamFPNum(s.get(), c.exp, c.sel), c.want) << c.bytes;
      EXPECT_EQ(s->Position(), c.pos) << c.bytes << " " << ToUtf8(s->ClassName());
    }
  }
}

// The scanner's value must be the decimal conversion's (strtold, correctly rounded) for every
// number text, whichever way it is computed: boundary cases of 19 and 20 significant digits and
// of exact powers of ten, halfway cases, then random texts.
TEST_F(EachStream, ScanStreamFPNumRoundsAsTheDecimalConversion) {
  std::vector<std::string> texts = {
      "9999999999999999999", "18446744073709551615", "18446744073709551616", "99999999999999999999",
      "0.1", "-0.3", "1e27", "1e28", "1e-27", "1e-28", "123456789012345678.9e-9", "7e-27", "7e27",
      "9223372036854775809", "9223372036854775807.5", "36893488147419103229", "0.000000000000000000000000001",
      "000000000000000000000001.5", "1.00000000000000000000000000001", "-0", "-0.0e5", "0e999",
      "4.9406564584124654e-324", "2.2250738585072014e-308", "1.7976931348623157e308", "12345.6789e-3",
      "5.", "-.5", "3e+0", "0.0000000000000000000000000000000000001e30",
  };
  std::mt19937_64 rng(20260101);
  for (int i = 0; i < 20000; ++i) {
    std::string t = i % 2 ? "-" : "";
    t += std::to_string(rng() >> (rng() % 64));
    const size_t point = rng() % (t.size() + 1);
    if (point > 1) t.insert(point, ".");
    t += "e" + std::to_string(int(rng() % 71) - 35);
    texts.push_back(t);
  }
  std::string all;
  for (const std::string& t : texts) all += t + " ";
  const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
  for (auto& s : Make(all)) {
    for (const std::string& t : texts) {
      const long double got = ScanStreamFPNum(s.get(), true, 1);
      long double want = strtold_l(t.c_str(), nullptr, c_locale);
      want = std::clamp(want, -uc_MaxDouble, uc_MaxDouble);
      ASSERT_TRUE(got == want && std::signbit(got) == std::signbit(want))
          << t << " got " << double(got) << " " << ToUtf8(s->ClassName());
    }
    EXPECT_EQ(s->Position(), int64_t(all.size()));
  }
  freelocale(c_locale);
}

// Lines read into one String keep no trace of longer lines before them; reading a line, a
// byte, a number and writing in turn leaves every stream where one-byte reads would.
TEST_F(EachStream, LinesIntoOneStringBetweenOtherReadsAndWrites) {
  for (auto& s : Make("a long first line\nab\n12 tail\n")) {
    String line = u"left over";
    bool eos = true;
    ReadLnStream(s.get(), eos, 0, line);
    EXPECT_EQ(line, u"a long first line");
    ReadLnStream(s.get(), eos, 0, line);
    EXPECT_EQ(line, u"ab");
    EXPECT_FALSE(eos);
    EXPECT_EQ(ScanStreamDecimal(s.get()), 12);
    uint8_t b = 0;
    EXPECT_EQ(s->Read(&b, 1), 1);
    EXPECT_EQ(b, 't') << ToUtf8(s->ClassName());
    ReadLnStream(s.get(), eos, 0, line);
    EXPECT_EQ(line, u"ail");
    ReadLnStream(s.get(), eos, 0, line);
    EXPECT_EQ(line, u"");
    EXPECT_TRUE(eos);
  }
  // A file stream that writes, then reads what it wrote (still in its write buffer), then
  // overwrites bytes it has already buffered for reading.
  TFileStream f(dir_.U("rw"), fmCreate);
  f.WriteBuffer("one\ntwo\n", 8);
  f.SetPosition(0);
  bool eos = false;
  EXPECT_EQ(ReadLnStream(&f, eos, 0), u"one");
  f.WriteBuffer("TW", 2);
  f.SetPosition(4);
  EXPECT_EQ(ReadLnStream(&f, eos, 0), u"TWo");
  EXPECT_EQ(f.Position(), 8);
}

// Over a pipe the readers may read ahead into the stream's buffer, never past what the stream
// hands out later.
TEST(StreamIO, ReadersOverAPipeLoseNoBytes) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string text = "first\n-2.5e1 42 rest";
  ASSERT_EQ(write(fds[1], text.data(), text.size()), ssize_t(text.size()));
  close(fds[1]);
  THandleStream in(fds[0]);
  bool eos = false;
  EXPECT_EQ(ReadLnStream(&in, eos, 0), u"first");
  EXPECT_EQ(ScanStreamFPNum(&in, true, 1), -25.0L);
  EXPECT_EQ(ScanStreamDecimal(&in), 42);
  EXPECT_EQ(in.Position(), 16);
  char buf[16] = {};
  EXPECT_EQ(in.Read(buf, sizeof buf), 4);
  EXPECT_EQ(std::string(buf, 4), "rest");
  close(fds[0]);
}

TEST_F(EachStream, WholeStreamsDelimitersLinesAndBytes) {
  for (auto& s : Make(std::string("\x41\0\x42\0\x43", 5))) EXPECT_EQ(StreamAsString(s.get()), u"AB");
  for (auto& s : Make("a\xE9\n")) {
    s->SetPosition(1);
    EXPECT_EQ(StreamAsByteString(s.get()), u"\u00E9\n");
    EXPECT_EQ(s->Position(), 3);
  }
  const std::string filler(300, 'x');  // the delimiter crosses a 256-byte boundary
  struct Case { std::string bytes, delim; std::string want; int32_t status; int64_t pos; };
  const Case cases[] = {
      {"abcEndxyz", "END", "abcEnd", 0, 6},
      {"abcxyz", "END", "abcxyz", -1, 6},
      {filler + "eNd!", "end", filler + "eNd", 0, 303},
      {"abc", "", "abc", -1, 3},
      {"", "x", "", -1, 0},
  };
  for (const Case& c : cases) {
    for (auto& s : Make(c.bytes)) {
      int32_t status = 7;
      const String got = ReadStreamUntil(s.get(), FromUtf8(c.delim), status);
      EXPECT_EQ(got, FromUtf8(c.want)) << c.delim;
      EXPECT_EQ(status, c.status) << c.delim;
      EXPECT_EQ(s->Position(), c.pos) << c.delim << " " << ToUtf8(s->ClassName());
    }
  }
  for (auto& s : Make("a\nb\nc")) {
    EXPECT_EQ(CountLinesInStream(s.get()), 2);
    EXPECT_EQ(s->Position(), 5);
  }
  for (auto& s : Make("abcabc")) {
    EXPECT_TRUE(FindInStream(s.get(), 'c'));
    EXPECT_EQ(s->Position(), 3);
    EXPECT_FALSE(FindInStream(s.get(), 'z'));
    EXPECT_EQ(s->Position(), 6);
  }
}

}  // namespace
}  // namespace quor
