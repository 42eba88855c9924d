/*
 * Tests the stream classes. Read and Write return the number of bytes moved, while ReadBuffer and
 * WriteBuffer raise when fewer move. TMemoryStream and TStringStream keep their data in memory,
 * TFileStream adds open modes, share locks and a write buffer, and THandleStream works on a raw
 * descriptor. LimitedSink overrides only Read, Write and Seek in order to force short writes. One
 * test runs the same random operations on a file and a memory stream and compares them, and error
 * messages are checked word for word, including the file name and the system's reason text.
 */
#include "quor/host/streams.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "quor/dstruct/byte_codecs.hpp"
#include "quor/dstruct/checksums.hpp"
#include "quor/host/exceptions.hpp"
#include "quor/host/string_list.hpp"
#include "quor/host/text_file.hpp"
#include "quor/stringl/grep.hpp"
#include "tests/host/scratch_dir.hpp"

namespace quor {
namespace {

using test_support::ScratchDir;

// Every test gets its own scratch directory.
class Streams : public ::testing::Test {
 protected:
  // Removed with everything in it when the fixture is destroyed.
  ScratchDir dir_;
};

std::string ReadAllFrom(TStream& s) {
  // The buffer is sized as Size minus Position, then cut to what Read returned. This needs a
  // stream with a known size, so pipes and fifos use ReadAllUntilEnd instead.
  std::string out(size_t(s.Size() - s.Position()), '\0');
  out.resize(size_t(s.Read(out.data(), int32_t(out.size()))));
  return out;
}

std::string ReadAllUntilEnd(TStream& s) {
  std::string out;
  char buf[4096];
  // Stops at the first Read that returns 0 or less, so no Size is needed.
  for (int32_t n; (n = s.Read(buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
  return out;
}

void Put(TStream& s, const std::string& bytes) {
  s.WriteBuffer(bytes.data(), int32_t(bytes.size()));
}

// A stream that accepts at most `limit` bytes in all and hands out nothing.
class LimitedSink : public TStream {
 public:
  explicit LimitedSink(int32_t limit) : limit_(limit) {}
  int32_t Read(void*, int32_t) override { return 0; }
  int32_t Write(const void*, int32_t Count) override {
    // Clamped to what is left and never below 0: with a limit of 2, a 3-byte write returns 2 and
    // every later write returns 0.
    const int32_t n = std::max(0, std::min(Count, limit_));
    limit_ -= n;
    return n;
  }
  // Ignores its arguments and reports position 0.
  int64_t Seek(int64_t, TSeekOrigin) override { return 0; }

 private:
  int32_t limit_;
};

TEST_F(Streams, ReadBufferAndWriteBufferRaiseWhenFewerBytesMove) {
  TMemoryStream m;
  Put(m, "abc");
  m.SetPosition(0);
  char buf[4];
  try {
    // Only 3 bytes are there and 4 are requested, so EReadError is raised.
    m.ReadBuffer(buf, 4);
    FAIL() << "ReadBuffer past the end must raise";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), u"Stream read error");
  }
  LimitedSink sink(2);
  EXPECT_EQ(sink.Write("xyz", 3), 2);
  try {
    // The first write used up the limit, so WriteBuffer moves nothing and raises.
    sink.WriteBuffer("xyz", 3);
    FAIL() << "WriteBuffer on a full sink must raise";
  } catch (const EWriteError& e) {
    EXPECT_EQ(e.Message(), u"Stream write error");
  }
  // Counts of 0 or less move nothing and are no error.
  EXPECT_EQ(m.Read(buf, -1), 0);
  EXPECT_EQ(m.Write(buf, 0), 0);
  m.ReadBuffer(buf, 0);
}

TEST_F(Streams, SeekOutsideTheRangeRaisesAndBeyondTheEndFillsWithZeros) {
  TMemoryStream m;
  // A target before the start is refused, and so is a target of INT64_MAX.
  EXPECT_THROW(m.Seek(-1, soBeginning), EStreamError);
  EXPECT_THROW(m.Seek(INT64_MAX, soCurrent), EStreamError);
  // Seeking past the end is allowed. A read there returns 0, and the write at 3 fills bytes 0 to 2
  // with zeros, giving size 4.
  EXPECT_EQ(m.Seek(3, soBeginning), 3);
  char buf[1];
  EXPECT_EQ(m.Read(buf, 1), 0);
  Put(m, "x");
  EXPECT_EQ(m.Size(), 4);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.Memory()), 4), std::string("\0\0\0x", 4));
  // 4 minus 2 gives 2, and 1 from the current position then gives 3.
  EXPECT_EQ(m.Seek(-2, soEnd), 2);
  EXPECT_EQ(m.Seek(1, soCurrent), 3);
}

TEST_F(Streams, MemoryStreamSizeMemoryAndSelfWrite) {
  TMemoryStream m;
  Put(m, "0123456789");
  // The position was 10, so it is clamped as checked below.
  m.SetSize(4);
  EXPECT_EQ(m.Position(), 4);  // clamped to the new end
  m.SetSize(6);                // extension reads as zeros, even where old bytes were
  m.SetPosition(0);
  EXPECT_EQ(ReadAllFrom(m), std::string("0123\0\0", 6));
  // Writing the stream's own memory into itself while it grows stays valid (ASan checks).
  for (int i = 0; i < 12; ++i) {
    m.Seek(0, soEnd);
    // Each pass appends the whole stream to itself, doubling its size: 6 becomes 6 << 12 = 24576
    // after 12 passes. The source points into the buffer that the write itself may grow.
    m.WriteBuffer(m.Memory(), int32_t(m.Size()));
  }
  EXPECT_EQ(m.Size(), 6 << 12);
  // 6 << 11 = 12288 is where the last pass's copy begins, so the original six bytes start there.
  EXPECT_EQ(std::memcmp(m.Memory() + (6 << 11), "0123\0\0", 6), 0);
  m.Clear();
  EXPECT_EQ(m.Size(), 0);
  EXPECT_EQ(m.Position(), 0);
}

TEST_F(Streams, CopyFromWholeSourceOrCount) {
  TMemoryStream src, dst;
  Put(src, "abcdef");
  src.SetPosition(4);
  // With a count of 0, all 6 bytes are copied and src's position of 4 is ignored.
  EXPECT_EQ(dst.CopyFrom(&src, 0), 6);  // 0: everything, from the start
  src.SetPosition(1);
  // Copies "bc", starting at position 1, after the "abcdef" that dst already holds.
  EXPECT_EQ(dst.CopyFrom(&src, 2), 2);  // from the position
  dst.SetPosition(0);
  EXPECT_EQ(ReadAllFrom(dst), "abcdefbc");
  src.SetPosition(5);
  // Only one byte is left after position 5, so copying 3 raises.
  EXPECT_THROW(dst.CopyFrom(&src, 3), EReadError);
}

TEST_F(Streams, MemoryStreamLoadsAndSavesStreamsAndFiles) {
  ScratchDir dir;
  dir.Put("in.bin", std::string("a\0b", 3));
  TMemoryStream m;
  // The zero byte in the middle of the file survives loading, and the position is left at 0.
  m.LoadFromFile(dir.U("in.bin"));
  EXPECT_EQ(m.Size(), 3);
  EXPECT_EQ(m.Position(), 0);
  m.Seek(0, soEnd);
  Put(m, "c");
  m.SaveToFile(dir.U("out.bin"));
  EXPECT_EQ(dir.Get("out.bin"), std::string("a\0bc", 4));
  TMemoryStream copy;
  // m is positioned at its end, yet its whole content is copied.
  copy.LoadFromStream(&m);
  TMemoryStream sink;
  copy.SaveToStream(&sink);
  sink.SetPosition(0);
  EXPECT_EQ(ReadAllFrom(sink), std::string("a\0bc", 4));
  // A missing file raises EFOpenError rather than loading nothing.
  EXPECT_THROW(m.LoadFromFile(dir.U("missing.bin")), EFOpenError);
}

TEST_F(Streams, StringStreamHoldsUtf8AndRoundTripsAnyString) {
  struct Case {
    String text;
    std::string utf8;
  };
  const Case cases[] = {
      {u"", ""},
      {u"h\u00E9llo", "h\xC3\xA9llo"},
      {u"\u20AC", "\xE2\x82\xAC"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {String(1, Char(0xD800)), "\xED\xA0\x80"},  // unpaired surrogates: WTF-8
      {String{Char(0xDC00), u'x', Char(0xD83D)}, "\xED\xB0\x80x\xED\xA0\xBD"},
      {String(u"a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) {
    TStringStream s(c.text);
    // A new stream stands at position 0, so what follows reads the encoded bytes from the start.
    EXPECT_EQ(s.Position(), 0);
    EXPECT_EQ(ReadAllFrom(s), c.utf8) << c.utf8;
    EXPECT_EQ(s.DataString(), c.text) << c.utf8;
  }
  TStringStream s;
  // The invalid byte 0xFF decodes to U+FFFD, and WriteString appends after the bytes written
  // before it.
  Put(s, "caf\xC3\xA9 \xFF");  // bytes written by Write are read as UTF-8 too
  s.WriteString(u"\u00FC");
  EXPECT_EQ(s.DataString(), u"caf\u00E9 \uFFFD\u00FC");
}

TEST_F(Streams, OpenModes) {
  dir_.Put("f.txt", "hello");
  {
    TFileStream r(dir_.U("f.txt"), fmOpenRead);
    EXPECT_EQ(ReadAllFrom(r), "hello");
    // On a read-only stream Write returns 0, while WriteBuffer and SetSize raise.
    EXPECT_EQ(r.Write("x", 1), 0);  // a read-only stream refuses writing
    EXPECT_THROW(r.WriteBuffer("x", 1), EWriteError);
    EXPECT_THROW(r.SetSize(0), EStreamError);
    EXPECT_EQ(r.FileName(), dir_.U("f.txt"));
  }
  {
    TFileStream w(dir_.U("f.txt"), fmOpenWrite);
    char c;
    // A write-only stream reads nothing, and its write replaces bytes in place without truncating:
    // "hello" becomes "Jello".
    EXPECT_EQ(w.Read(&c, 1), 0);  // a write-only stream hands out nothing
    Put(w, "J");
  }
  EXPECT_EQ(dir_.Get("f.txt"), "Jello");
  {
    TFileStream rw(dir_.U("f.txt"), fmOpenReadWrite);
    rw.Seek(0, soEnd);
    Put(rw, "!");
    rw.SetPosition(0);
    EXPECT_EQ(ReadAllFrom(rw), "Jello!");
  }
  {
    TFileStream c(dir_.U("f.txt"), fmCreate);  // truncates
    EXPECT_EQ(c.Size(), 0);
    Put(c, "new");
  }
  EXPECT_EQ(dir_.Get("f.txt"), "new");
  { TFileStream c(dir_.U("fresh.txt"), fmCreate | fmShareExclusive); }
  EXPECT_EQ(dir_.Get("fresh.txt"), "");
}

TEST_F(Streams, OpenFailuresNameTheFileAndTheReason) {
  dir_.Put("f.txt", "x");
  struct Case {
    String name;
    uint16_t mode;
    bool create_error;
    const char* reason;
  };
  const String missing = dir_.U("missing.txt");
  const String no_dir = dir_.U("no/such.txt");
  // Mode 3 and fmOpenRead plus 0x50 are both refused as invalid; only the fmCreate case reports a
  // create error.
  const Case cases[] = {
      {missing, fmOpenRead, false, "No such file or directory"},
      {missing, fmOpenReadWrite | fmShareDenyNone, false, "No such file or directory"},
      {no_dir, fmCreate, true, "No such file or directory"},
      {dir_.U(), fmOpenRead, false, "Is a directory"},
      {dir_.U("f.txt"), 3, false, "Invalid open mode"},
      {dir_.U("f.txt"), fmOpenRead | 0x50, false, "Invalid open mode"},
  };
  for (const Case& c : cases) {
    // The expected message has the form: Cannot <verb> file "<name>". <reason>.
    const String verb = c.create_error ? u"create" : u"open";
    try {
      TFileStream f(c.name, c.mode);
      ADD_FAILURE() << "opening must fail: " << ToUtf8(c.name);
    } catch (const EStreamError& e) {
      // Exactly one of the two exception classes must match.
      EXPECT_EQ(dynamic_cast<const EFCreateError*>(&e) != nullptr, c.create_error);
      EXPECT_EQ(dynamic_cast<const EFOpenError*>(&e) != nullptr, !c.create_error);
      EXPECT_EQ(e.Message(),
                u"Cannot " + verb + u" file \"" + c.name + u"\". " + FromUtf8(c.reason));
    }
  }
}

TEST_F(Streams, ShareModesConflictThroughLocks) {
  dir_.Put("f.txt", "data");
  const String name = dir_.U("f.txt");
  struct Case {
    uint16_t first, second;
    bool second_opens;
  };
  // A second open is refused when its access or share mode conflicts with the lock of the first.
  // fmShareDenyNone takes no lock, so it neither blocks nor is blocked, as the last two rows show.
  const Case cases[] = {
      {fmOpenRead | fmShareExclusive, fmOpenRead | fmShareExclusive, false},
      {fmOpenRead | fmShareExclusive, fmOpenRead | fmShareDenyWrite, false},
      {fmOpenReadWrite | fmShareDenyWrite, fmOpenRead | fmShareDenyWrite, false},
      {fmOpenRead | fmShareDenyWrite, fmOpenRead | fmShareDenyWrite, true},  // two readers
      {fmOpenRead | fmShareDenyWrite, fmOpenReadWrite | fmShareExclusive, false},
      {fmOpenRead | fmShareDenyRead, fmOpenRead | fmShareDenyWrite, false},
      {fmOpenRead | fmShareExclusive, fmOpenRead | fmShareDenyNone, true},  // takes no lock
      {fmOpenRead | fmShareDenyNone, fmCreate | fmShareExclusive, true},
  };
  for (const Case& c : cases) {
    // The first stream stays open for the whole iteration, while the second is destroyed at once
    // if it opens.
    TFileStream first(name, c.first);
    bool opened = true;
    try {
      TFileStream second(name, c.second);
    } catch (const EFOpenError& e) {
      opened = false;
      // A refused open names the file in its message.
      EXPECT_NE(e.Message().find(name), String::npos);
    } catch (const EFCreateError&) {
      opened = false;
    }
    EXPECT_EQ(opened, c.second_opens) << std::hex << c.first << " then " << c.second;
  }
  // A refused fmCreate leaves the file as it was; a lock ends with its stream.
  dir_.Put("f.txt", "data");
  {
    TFileStream first(name, fmOpenRead | fmShareExclusive);
    // The refused fmCreate raises EFCreateError and leaves "data" intact; it is read back once the
    // lock ends with first.
    EXPECT_THROW(TFileStream(name, fmCreate | fmShareExclusive), EFCreateError);
  }
  TFileStream again(name, fmOpenRead | fmShareExclusive);
  EXPECT_EQ(ReadAllFrom(again), "data");
}

TEST_F(Streams, BufferedWritesAreSeenBySeekSizeReadAndTheFile) {
  TFileStream f(dir_.U("b.bin"), fmCreate);
  Put(f, "hello world");
  EXPECT_EQ(f.Size(), 11);  // counts bytes still in the buffer
  f.SetPosition(0);
  char buf[5];
  // Reading after a buffered write returns the buffered bytes.
  f.ReadBuffer(buf, 5);
  EXPECT_EQ(std::string(buf, 5), "hello");
  // Written at position 5, the "_" replaces the space.
  Put(f, "_");  // write in the middle of what was read
  EXPECT_EQ(ReadAllFrom(f), "world");
  f.SetPosition(0);
  EXPECT_EQ(ReadAllFrom(f), "hello_world");
  f.SetSize(5);
  // Shrinking clamps the position to 5, and the extension to 7 reads as zeros.
  EXPECT_EQ(f.Position(), 5);
  f.SetSize(7);
  f.SetPosition(0);
  EXPECT_EQ(ReadAllFrom(f), std::string("hello\0\0", 7));
  // End 7 plus 3 gives 10, so "!" becomes byte 10: five zeros follow "hello", two from SetSize and
  // three from the gap.
  f.Seek(3, soEnd);  // beyond the end: the gap becomes zeros
  Put(f, "!");
  // Flush writes the buffer to the file, so reading it from disk sees every byte.
  f.Flush();
  EXPECT_EQ(dir_.Get("b.bin"), std::string("hello\0\0\0\0\0!", 11));
}

TEST_F(Streams, ByteByByteAcrossBufferBoundariesAndBigBlocks) {
  std::string data(200000, '\0');
  // Each byte depends on its position, so a dropped or misplaced byte changes the comparison.
  for (size_t i = 0; i < data.size(); ++i) data[i] = char(i * 7 + i / 251);
  {
    TFileStream w(dir_.U("big.bin"), fmCreate);
    for (char c : data) w.WriteBuffer(&c, 1);
  }  // the destructor flushes
  ASSERT_EQ(dir_.Get("big.bin"), data);
  TFileStream r(dir_.U("big.bin"), fmOpenReadWrite);
  std::string back;
  char c;
  while (r.Read(&c, 1) == 1) back += c;
  EXPECT_EQ(back, data);
  // A big block bypasses the buffer but lands after a pending small write, in order.
  r.SetPosition(10);
  Put(r, "ab");
  // "ab" at 10 and 11 is still buffered when the 150000-byte block goes out; reading 9 to 12 must
  // give data[9], then 'a', 'b' and 'z'.
  Put(r, std::string(150000, 'z'));
  r.SetPosition(9);
  std::string mid(4, '\0');
  r.ReadBuffer(mid.data(), 4);
  EXPECT_EQ(mid, data.substr(9, 1) + "abz");
}

// Random operations on a file stream and on a memory stream give the same results.
TEST_F(Streams, AgreesWithMemoryStreamOnRandomOperations) {
  // A fixed seed makes every failing step repeat.
  std::mt19937 rng(12345);
  TFileStream f(dir_.U("r.bin"), fmCreate);
  TMemoryStream m;
  std::vector<char> a(200000), b(200000);
  for (int step = 0; step < 3000; ++step) {
    const int op = int(rng() % 10);
    // About one count in eight reaches up to 150000 bytes, to pass the buffer; the rest stay under
    // 300.
    const int32_t count = (rng() % 8 == 0) ? int32_t(rng() % 150000) : int32_t(rng() % 300);
    if (op < 4) {
      // Only the first count bytes are filled.
      for (int32_t i = 0; i < count; ++i) a[size_t(i)] = char(rng());
      ASSERT_EQ(f.Write(a.data(), count), m.Write(a.data(), count));
    } else if (op < 8) {
      const int32_t nf = f.Read(a.data(), count);
      ASSERT_EQ(nf, m.Read(b.data(), count)) << "step " << step;
      ASSERT_EQ(std::memcmp(a.data(), b.data(), size_t(nf)), 0) << "step " << step;
    } else if (op == 8) {
      // Targets reach up to 999 bytes past the current end, so seeks beyond the end are covered.
      const int64_t to = int64_t(rng() % uint32_t(m.Size() + 1000));
      ASSERT_EQ(f.Seek(to, soBeginning), m.Seek(to, soBeginning));
    } else {
      const int64_t size = int64_t(rng() % uint32_t(m.Size() + 1000));
      f.SetSize(size);
      m.SetSize(size);
    }
    // Position and size are compared after every step, so a failure names the first step that
    // differs.
    ASSERT_EQ(f.Position(), m.Position()) << "step " << step;
    ASSERT_EQ(f.Size(), m.Size()) << "step " << step;
  }
  f.Flush();
  // After Flush, the file on disk must hold the memory stream's exact bytes.
  EXPECT_EQ(dir_.Get("r.bin"),
            std::string(reinterpret_cast<const char*>(m.Memory()), size_t(m.Size())));
}

// Every function that takes a stream raises EStreamError naming itself when given none, and
// leaves its other stream untouched.
TEST_F(Streams, EveryEntryPointRefusesANilStream) {
  TMemoryStream other;
  Put(other, "abc");
  TMemoryStream mem;
  TStringList list;
  TextFile text;
  TGrep grep(nullptr);
  struct Case {
    const char* name;
    std::function<void()> call;
  };
  // Some names appear twice, once for each stream argument, because the message names the function
  // and not the argument.
  const Case cases[] = {
      {"CopyFrom", [&] { mem.CopyFrom(nullptr, 0); }},
      {"LoadFromStream", [&] { mem.LoadFromStream(nullptr); }},
      {"SaveToStream", [&] { mem.SaveToStream(nullptr); }},
      {"LoadFromStream", [&] { list.LoadFromStream(nullptr); }},
      {"SaveToStream", [&] { list.SaveToStream(nullptr); }},
      {"AssignStream", [&] { text.AssignStream(nullptr); }},
      {"EncodeBase64", [&] { EncodeBase64(nullptr, &other, false); }},
      {"EncodeBase64", [&] { EncodeBase64(&other, nullptr, false); }},
      {"DecodeBase64", [&] { DecodeBase64(nullptr, &other); }},
      {"DecodeBase64", [&] { DecodeBase64(&other, nullptr); }},
      {"EncodeASCII85", [&] { EncodeASCII85(nullptr, &other, false); }},
      {"EncodeASCII85", [&] { EncodeASCII85(&other, nullptr, false); }},
      {"DecodeASCII85", [&] { DecodeASCII85(nullptr, &other); }},
      {"DecodeASCII85", [&] { DecodeASCII85(&other, nullptr); }},
      {"SHA1FromStream", [&] { SHA1FromStream(nullptr); }},
      {"PrintRegExp", [&] { grep.PrintRegExp(nullptr); }},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.name << " accepted a nil stream";
    } catch (const EStreamError& e) {
      EXPECT_EQ(e.Message(), FromUtf8(c.name) + u": no stream given");
    }
    // other was left at size 3, position 3, so this shows it was neither read nor moved before the
    // refusal.
    EXPECT_EQ(other.Size(), 3) << c.name;
    EXPECT_EQ(other.Position(), 3) << c.name;
  }
}

// A pipe through THandleStream: bytes move in sequence, the position counts them, and what
// needs seeking raises EStreamError naming the handle.
TEST_F(Streams, HandleStreamOverAPipe) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  {
    // The position counts the bytes written through the pipe: 7 after "hello, ".
    THandleStream out(fds[1]);
    Put(out, "hello, ");
    EXPECT_EQ(out.Position(), 7);
    Put(out, "pipe");
    // A pipe has no size and cannot be repositioned, so both raise.
    EXPECT_THROW(out.Size(), EStreamError);
    EXPECT_THROW(out.SetPosition(0), EStreamError);
  }  // flushed, not closed
  // The write end still works after the stream is gone, and "!" arrives after "hello, pipe".
  EXPECT_EQ(write(fds[1], "!", 1), 1);
  close(fds[1]);
  THandleStream in(fds[0]);
  char buf[64] = {};
  in.ReadBuffer(buf, 5);
  EXPECT_EQ(std::string(buf, 5), "hello");
  // Reports the counted position without moving.
  EXPECT_EQ(in.Seek(0, soCurrent), 5);
  EXPECT_EQ(in.Read(buf, 64), 7);
  EXPECT_EQ(std::string(buf, 7), ", pipe!");
  // 0 once the write end is closed and everything has been read.
  EXPECT_EQ(in.Read(buf, 64), 0);
  try {
    in.Seek(0, soBeginning);
    FAIL() << "a pipe cannot seek back";
  } catch (const EStreamError& e) {
    // The message names the descriptor number and gives the ESPIPE reason text.
    EXPECT_EQ(e.Message(), u"Cannot seek in handle " + FromUtf8(std::to_string(fds[0])) + u". " +
                               FromUtf8(std::strerror(ESPIPE)));
  }
  close(fds[0]);
  // Descriptor -1 is refused when the stream is constructed.
  EXPECT_THROW(THandleStream(-1), EReadError);
}

// Over a regular file the handle stream starts at the descriptor's offset and leaves the
// descriptor at its own position; a named pipe opened by name reads in sequence.
TEST_F(Streams, HandleStreamOverAFileAndFileStreamOverAFifo) {
  dir_.Put("f.bin", "0123456789");
  const int fd = open(dir_.Path("f.bin").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(lseek(fd, 3, SEEK_SET), 3);
  {
    THandleStream s(fd);
    // The stream starts at the descriptor's offset 3, and Size reports the whole file.
    EXPECT_EQ(s.Position(), 3);
    EXPECT_EQ(s.Size(), 10);
    char c;
    s.ReadBuffer(&c, 1);
    EXPECT_EQ(c, '3');
    Put(s, "ab");
  }
  // One byte read at 3 and "ab" written at 4 and 5 leave the descriptor at 6.
  EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 6);
  close(fd);
  EXPECT_EQ(dir_.Get("f.bin"), "0123ab6789");

  ASSERT_EQ(mkfifo(dir_.Path("fifo").c_str(), 0600), 0);
  const std::string path = dir_.Path("fifo");
  // Opening a fifo for reading blocks until a writer opens it, so the writer runs on its own
  // thread.
  std::thread writer([path] {
    const int w = open(path.c_str(), O_WRONLY);
    if (w >= 0) {
      (void)!write(w, "through a fifo", 14);
      close(w);
    }
  });
  // OSName opens the path exactly as given.
  TFileStream f(OSName{path}, fmOpenRead);
  EXPECT_EQ(ReadAllUntilEnd(f), "through a fifo");
  writer.join();
}

TEST_F(Streams, PathIsTranslated) {
  std::filesystem::create_directory(dir_.Path("Sub"));
  dir_.Put("Sub/Data.txt", "x");
  // The backslashes and different letter case resolve to Sub/Data.txt.
  TFileStream f(dir_.U() + u"\\sub\\DATA.TXT", fmOpenRead);
  EXPECT_EQ(ReadAllFrom(f), "x");
}

TEST_F(Streams, LateWriteFailureSurfacesInFlushAndNeverFromTheDestructor) {
  // Writes to /dev/full fail with ENOSPC, which makes the late failure happen on demand.
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  TFileStream f(u"/dev/full", fmOpenWrite);
  // Returns 3 because the bytes are only buffered; the failure surfaces at Flush.
  EXPECT_EQ(f.Write("abc", 3), 3);  // buffered
  try {
    f.Flush();
    FAIL() << "flushing into a full device must raise";
  } catch (const EWriteError& e) {
    EXPECT_EQ(e.Message(), u"Cannot write file \"/dev/full\". " + FromUtf8(std::strerror(ENOSPC)));
  }
  // After the failed Flush, the stream still accepts writes into its buffer.
  EXPECT_EQ(f.Write("abc", 3), 3);
  // leaving the scope destroys `f` with pending bytes: no exception escapes
}

}  // namespace
}  // namespace quor
