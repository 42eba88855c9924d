/*
 * Reads and writes a Pascal-style text file over either a POSIX file descriptor or a TStream
 * chosen by Assign or AssignStream. Reset, Rewrite and Append all go through Open, which sets the
 * input or output mode. One 64 KiB buffer serves both modes. In input mode pos_..len_ is unread
 * data refilled by Fill, and in output mode len_ counts bytes waiting for FlushOutput. Bytes are
 * Windows-1252, converted to and from Char, and every failure raises EInOutError with a code
 * through Fail.
 */
#include "quor/host/text_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>

#include "quor/host/exceptions.hpp"
#include "quor/host/paths.hpp"

namespace quor {
namespace {

constexpr size_t kBufferSize = 64 * 1024;

bool IsBlankOrLineEnd(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

TextFile::~TextFile() {
  // Closes without reporting so the destructor never throws, and a flush or close error at this
  // point is dropped.
  if (IsOpen()) CloseFile(false);
}

String TextFile::Subject() const {
  return stream_ != nullptr ? String(u"stream") : u"file \"" + name_ + u"\"";
}

void TextFile::Fail(int code, const String& what) const { throw EInOutError(what, code); }

void TextFile::Assign(const String& FileName) {
  // A reported flush failure of the previous file propagates before the new name is stored.
  if (IsOpen()) CloseFile(true);
  name_ = FileName;
  os_named_ = false;
  stream_ = nullptr;
  assigned_ = true;
}

void TextFile::Assign(const OSName& FileName) {
  Assign(PathFromOS(FileName.path));
  // These are set after the String overload, which resets os_named_. name_ then serves messages,
  // while the raw os_name_ is what open receives.
  os_name_ = FileName.path;
  os_named_ = true;
}

void TextFile::AssignStream(TStream* Stream) {
  internal::RequireStream(Stream, "AssignStream");
  if (IsOpen()) CloseFile(true);
  name_.clear();
  os_named_ = false;
  stream_ = Stream;
  assigned_ = Stream != nullptr;
}

void TextFile::Open(Mode mode, int flags, const String& action) {
  if (!assigned_) Fail(ioeFileNotAssigned, u"Cannot open a text file: no file name assigned");
  if (IsOpen()) CloseFile(true);
  // Input rewinds the stream. Rewrite truncates it to zero, and Append moves to its end.
  if (stream_ != nullptr) {
    try {
      if (mode == Mode::kInput) {
        stream_->SetPosition(0);
      } else if (flags & O_TRUNC) {
        stream_->SetPosition(0);
        stream_->SetSize(0);
      } else {
        stream_->Seek(0, soEnd);
      }
    } catch (const Exception& e) {
      Fail(EIO, action + u". " + e.Message());
    }
  } else {
    const std::string path = os_named_ ? os_name_ : TranslatePath(name_);
    int fd;
    // open is retried when a signal interrupts it.
    do {
      fd = open(path.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) Fail(errno, action + u". " + internal::ErrorText(errno));
    struct stat st;
    // A directory can be opened read-only, so it is rejected here. The descriptor is closed first
    // so it does not leak.
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      close(fd);
      Fail(EISDIR, action + u". " + internal::ErrorText(EISDIR));
    }
    fd_ = fd;
    if (flags & O_CREAT) internal::NoteNewEntry(path);
  }
  // The buffer is allocated once and reused on every reopen.
  if (!buf_) buf_ = std::make_unique<char[]>(kBufferSize);
  pos_ = len_ = 0;
  mode_ = mode;
}

void TextFile::Reset() {
  Open(Mode::kInput, O_RDONLY, u"Cannot open " + Subject() + u" for reading");
}

void TextFile::Rewrite() {
  Open(Mode::kOutput, O_WRONLY | O_CREAT | O_TRUNC, u"Cannot create " + Subject());
}

void TextFile::Append() {
  Open(Mode::kOutput, O_WRONLY | O_APPEND, u"Cannot open " + Subject() + u" for appending");
}

void TextFile::Close() {
  if (!IsOpen()) Fail(ioeFileNotOpen, u"Text " + Subject() + u" is not open");
  CloseFile(true);
}

void TextFile::CloseFile(bool report) {
  std::exception_ptr error;
  // A flush error is held rather than thrown so the descriptor is still closed and the state
  // reset. It is rethrown only at the end.
  if (mode_ == Mode::kOutput) {
    try {
      FlushOutput();
    } catch (...) {
      error = std::current_exception();
    }
  } else if (stream_ != nullptr && pos_ < len_) {
    try {  // give back what was buffered but not consumed
      stream_->Seek(-int64_t(len_ - pos_), soCurrent);
    } catch (...) {  // a stream that cannot seek back keeps its position
    }
  }
  if (fd_ >= 0) {
    // A close error is kept only when no flush error came first, and EINTR is not treated as a
    // failure.
    if (close(fd_) != 0 && errno != EINTR && !error) {
      error = std::make_exception_ptr(
          EInOutError(u"Cannot close " + Subject() + u". " + internal::ErrorText(errno), errno));
    }
    fd_ = -1;
  }
  mode_ = Mode::kClosed;
  pos_ = len_ = 0;
  if (report && error) std::rethrow_exception(error);
}

void TextFile::CheckInput() {
  if (mode_ == Mode::kClosed) Fail(ioeFileNotOpen, u"Text " + Subject() + u" is not open");
  if (mode_ != Mode::kInput)
    Fail(ioeNotOpenForInput, u"Text " + Subject() + u" is not open for input");
}

void TextFile::CheckOutput() {
  if (mode_ == Mode::kClosed) Fail(ioeFileNotOpen, u"Text " + Subject() + u" is not open");
  if (mode_ != Mode::kOutput)
    Fail(ioeNotOpenForOutput, u"Text " + Subject() + u" is not open for output");
}

// ---- reading

bool TextFile::Fill() {
  pos_ = len_ = 0;
  if (stream_ != nullptr) {
    int32_t n = 0;
    try {
      n = stream_->Read(buf_.get(), int32_t(kBufferSize));
    } catch (const Exception& e) {
      Fail(EIO, u"Cannot read " + Subject() + u". " + e.Message());
    }
    // A negative count from the stream counts as end of data.
    len_ = size_t(std::max(n, 0));
  } else {
    ssize_t n;
    do {
      n = read(fd_, buf_.get(), kBufferSize);
    } while (n < 0 && errno == EINTR);
    if (n < 0) Fail(errno, u"Cannot read " + Subject() + u". " + internal::ErrorText(errno));
    len_ = size_t(n);
  }
  return len_ > 0;
}

int TextFile::Peek() {
  if (pos_ == len_ && !Fill()) return -1;
  // The cast keeps bytes 0x80..0xFF positive and distinct from the -1 end marker.
  return uint8_t(buf_[pos_]);
}

bool TextFile::Eof() {
  // In output mode Eof and Eoln answer true without raising.
  if (mode_ == Mode::kOutput) return true;
  CheckInput();
  return Peek() < 0;
}

bool TextFile::Eoln() {
  if (mode_ == Mode::kOutput) return true;
  CheckInput();
  const int c = Peek();
  return c < 0 || c == '\r' || c == '\n';
}

void TextFile::ReadLine(String* line) {
  for (;;) {
    // Hitting the end returns whatever was gathered as the last line.
    if (pos_ == len_ && !Fill()) return;  // the end of the file ends the last line
    const char* start = buf_.get() + pos_;
    const char* end = buf_.get() + len_;
    // The line ends at the first CR or LF: find the LF, then a CR before it.
    const char* p = static_cast<const char*>(std::memchr(start, '\n', size_t(end - start)));
    if (p == nullptr) p = end;
    // The first LF is found, then any CR before it. In "a\rb\n" the line is "a", and the next call
    // starts at "b".
    if (const void* cr = std::memchr(start, '\r', size_t(p - start))) p = static_cast<const char*>(cr);
    if (line != nullptr) {
      const size_t old = line->size();
      line->resize(old + size_t(p - start));
      Char* out = line->data() + old;
      for (const char* q = start; q < p; ++q) *out++ = Cp1252ToChar(uint8_t(*q));
    }
    pos_ += size_t(p - start);
    if (p < end) {
      ++pos_;
      // Peek may refill the buffer, which resets pos_ to 0, so a CR LF split across two reads
      // still counts as one line end.
      if (*p == '\r' && Peek() == '\n') ++pos_;
      return;
    }
  }
}

void TextFile::ReadLn(String& S) {
  CheckInput();
  // Clearing S makes ReadLn replace its content rather than append to it.
  S.clear();
  ReadLine(&S);
}

void TextFile::ReadLn() {
  CheckInput();
  ReadLine(nullptr);
}

void TextFile::ReadInteger(int32_t& V) {
  CheckInput();
  int c;
  while (IsBlankOrLineEnd(c = Peek())) ++pos_;
  // Reaching the end before any token gives 0 without an error.
  if (c < 0) {
    V = 0;
    return;
  }
  const bool negative = c == '-';
  if (c == '-' || c == '+') {
    ++pos_;
    c = Peek();
  }
  constexpr int64_t kLimit = int64_t(1) << 31;  // magnitude of the smallest 32-bit value
  int64_t magnitude = 0;
  bool digits = false, wellformed = true;
  // The whole token is consumed even when it is invalid, so the next read starts after it.
  for (; c >= 0 && !IsBlankOrLineEnd(c); ++pos_, c = Peek()) {  // the whole token is consumed
    if (c < '0' || c > '9') {
      wellformed = false;
    } else {
      digits = true;
      // Growth stops once the value passes kLimit, so int64 cannot overflow on long digit strings.
      if (magnitude <= kLimit)
        magnitude = magnitude * 10 + (c - '0');  // stops growing once too big
    }
  }
  // Negative numbers may reach 2147483648 and positive ones only 2147483647, so "-2147483648" is
  // accepted and "2147483648" is not.
  if (!wellformed || !digits || magnitude > (negative ? kLimit : kLimit - 1)) {
    Fail(ioeInvalidNumeric, u"Invalid numeric input in " + Subject());
  }
  V = int32_t(negative ? -magnitude : magnitude);
}

void TextFile::ReadChar(Char& C) {
  CheckInput();
  const int c = Peek();
  if (c < 0) {
    // At the end C becomes 26 with no error, and the position does not move.
    C = 26;
    return;
  }
  C = Cp1252ToChar(uint8_t(c));
  ++pos_;
}

// ---- writing

void TextFile::FlushOutput() {
  if (len_ == 0) return;
  const size_t n = len_;
  len_ = 0;  // dropped even when writing fails: the failure is reported once
  if (stream_ != nullptr) {
    try {
      // A stream receives the whole buffered block in one WriteBuffer call.
      stream_->WriteBuffer(buf_.get(), int32_t(n));
    } catch (const Exception& e) {
      Fail(EIO, u"Cannot write " + Subject() + u". " + e.Message());
    }
    return;
  }
  for (size_t done = 0; done < n;) {
    const ssize_t w = write(fd_, buf_.get() + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    // A zero-byte write is reported as EIO rather than retried, which would loop forever.
    if (w <= 0) {
      const int err = w < 0 ? errno : EIO;
      Fail(err, u"Cannot write " + Subject() + u". " + internal::ErrorText(err));
    }
    done += size_t(w);
  }
}

void TextFile::PutBytes(const char* p, size_t n) {
  while (n > 0) {
    // The buffer is flushed only when it is full and more bytes remain, so it may stay exactly
    // full until the next write or close.
    if (len_ == kBufferSize) FlushOutput();
    const size_t k = std::min(n, kBufferSize - len_);
    std::copy(p, p + k, buf_.get() + len_);
    len_ += k;
    p += k;
    n -= k;
  }
}

void TextFile::Write(const String& S) {
  CheckOutput();
  for (size_t i = 0; i < S.size();) {
    if (len_ == kBufferSize) FlushOutput();
    // Each Char becomes exactly one byte, so k characters fill exactly k buffer bytes.
    const size_t k = std::min(S.size() - i, kBufferSize - len_);
    char* out = buf_.get() + len_;
    for (size_t j = 0; j < k; ++j) {
      const int b = CharToCp1252(S[i + j]);
      out[j] = char(b < 0 ? '?' : b);
    }
    len_ += k;
    i += k;
  }
}

void TextFile::WriteLn(const String& S) {
  Write(S);
  // PutBytes does no mode check, and here the mode was already checked by Write.
  PutBytes("\r\n", 2);
}

void TextFile::WriteLn() {
  CheckOutput();
  // With no string to write, the mode has to be checked here directly.
  PutBytes("\r\n", 2);
}

void TextFile::Flush() {
  CheckOutput();
  FlushOutput();
}

}  // namespace quor
