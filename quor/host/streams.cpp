/*
 * Implements the byte streams: TStream's exact-count and copy loops built on the three virtual
 * calls, THandleStream's buffered I/O over a descriptor, TFileStream's opening with flock-based
 * sharing, and the memory and string streams. THandleStream keeps a read buffer mirroring file
 * bytes [rstart_, rstart_ + rlen_) and a write buffer pending for [wstart_, wstart_ + wlen_).
 * Writes patch the read buffer and reads flush the write buffer first, so both views of the file
 * agree. Positions are capped at kMaxPosition so that position plus count cannot overflow, and OS
 * failures go through Raise, which picks the exception class by the operation.
 */
#include "quor/host/streams.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "quor/host/exceptions.hpp"
#include "quor/host/paths.hpp"

namespace quor {
namespace {

constexpr int64_t kBufferSize = 64 * 1024;  // file stream buffers and copy chunks
// Positions and sizes stay below this, so that position + count never overflows.
constexpr int64_t kMaxPosition = std::numeric_limits<int64_t>::max() / 2;

// The new position of a seek; `size` is asked only for soEnd.
template <typename SizeFn>
int64_t SeekTarget(int64_t offset, TSeekOrigin origin, int64_t pos, SizeFn size) {
  int64_t base = 0;
  switch (origin) {
    case soBeginning: base = 0; break;
    case soCurrent: base = pos; break;
    case soEnd: base = size(); break;
    default: throw EStreamError(u"Invalid seek origin");
  }
  int64_t target = 0;
  // The overflow builtin catches base + offset wrapping; e.g. soEnd on a 100-byte stream with
  // offset -150 gives -50 and raises, and soCurrent at 10 with an offset near INT64_MAX raises
  // instead of wrapping.
  if (__builtin_add_overflow(base, offset, &target) || target < 0 || target > kMaxPosition) {
    throw EStreamError(u"Invalid stream position");
  }
  return target;
}

// Used by both SetSize overrides to reject a negative size or one past the position cap.
void CheckSize(int64_t size) {
  if (size < 0 || size > kMaxPosition) throw EStreamError(u"Invalid stream size");
}

// Quotes a file name for a message: "name".
String Quoted(const String& name) { return u"\"" + name + u"\""; }

// Takes the advisory lock that the share mode asks for; false when another stream holds a
// conflicting one. File systems without flock support are not locked.
bool LockForSharing(int fd, int share, bool can_write) {
  // fmShareCompat and fmShareDenyNone leave op at 0 and lock nothing; under fmShareDenyWrite two
  // read-only streams share the lock, while one that may write takes it exclusively and conflicts
  // with both.
  int op = 0;
  if (share == fmShareExclusive || share == fmShareDenyRead) op = LOCK_EX;
  if (share == fmShareDenyWrite) op = can_write ? LOCK_EX : LOCK_SH;
  if (op == 0) return true;
  while (flock(fd, op | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    // Only EWOULDBLOCK, a conflicting lock held elsewhere, gives false; any other error returns
    // true and leaves the file unlocked.
    return errno != EWOULDBLOCK;
  }
  return true;
}

// Interprets either flavour of strerror_r.
[[maybe_unused]] const char* PickErrorText(int result, const char* buf) {
  // The XSI strerror_r returns 0 and fills the buffer; the GNU one returns the text pointer, which
  // need not be the buffer. Overloading on the return type picks the matching one, so the other is
  // unused.
  return result == 0 ? buf : "Unknown error";
}
[[maybe_unused]] const char* PickErrorText(const char* result, const char*) { return result; }

// Indexes kVerbs in Raise, so the order of the two lists must match.
enum FileOp { kOpRead, kOpWrite, kOpQuerySize, kOpSetSize, kOpSeek };

}  // namespace

// Raises the error of a failed system call on a handle stream: EReadError, EWriteError or
// EStreamError `Cannot <verb> <subject>. <reason>`.
void THandleStream::Raise(int err, int op) const {
  static constexpr const char16_t* kVerbs[] = {u"read", u"write", u"query the size of",
                                               u"set the size of", u"seek in"};
  // E.g. op kOpSeek on a pipe handle 3 builds "Cannot seek in handle 3. " followed by the system
  // text for ESPIPE.
  const String msg = u"Cannot " + String(kVerbs[op]) + u" " + subject_ + u". " + internal::ErrorText(err);
  if (op == kOpRead) throw EReadError(msg);
  if (op == kOpWrite) throw EWriteError(msg);
  throw EStreamError(msg);
}

namespace {

}  // namespace

namespace internal {

TStream* RequireStream(TStream* s, const char* function) {
  if (s == nullptr) throw EStreamError(FromUtf8(function) + u": no stream given");
  return s;
}

String ErrorText(int err) {
  char buf[256] = {};
  return FromUtf8(PickErrorText(strerror_r(err, buf, sizeof buf), buf));
}

void ReadAll(TStream* s, void* buffer, int64_t count) {
  auto* p = static_cast<uint8_t*>(buffer);
  for (; count > 0;) {
    // Chunks of 2^30 fit the int32_t count; e.g. 3 GiB moves in three calls of 1 GiB.
    const int32_t n = int32_t(std::min<int64_t>(count, 1 << 30));
    s->ReadBuffer(p, n);
    p += n;
    count -= n;
  }
}

void WriteAll(TStream* s, const void* buffer, int64_t count) {
  const auto* p = static_cast<const uint8_t*>(buffer);
  for (; count > 0;) {
    const int32_t n = int32_t(std::min<int64_t>(count, 1 << 30));
    s->WriteBuffer(p, n);
    p += n;
    count -= n;
  }
}

}  // namespace internal

// ---- TStream

void TStream::SetSize(int64_t) { throw EStreamError(u"The size of this stream cannot be changed"); }

int64_t TStream::GetSize() {
  // Saves the position, seeks to the end and seeks back; it relies on the stream allowing all
  // three seeks.
  const int64_t pos = Seek(0, soCurrent);
  const int64_t size = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return size;
}

void TStream::ReadBuffer(void* Buffer, int32_t Count) {
  auto* p = static_cast<uint8_t*>(Buffer);
  int32_t done = 0;
  // Read may return fewer bytes than asked, so it is called until the count is met; a result of 0
  // or less means the end or a failure and raises.
  while (done < Count) {
    const int32_t n = Read(p + done, Count - done);
    if (n <= 0) throw EReadError(u"Stream read error");
    done += n;
  }
}

void TStream::WriteBuffer(const void* Buffer, int32_t Count) {
  const auto* p = static_cast<const uint8_t*>(Buffer);
  int32_t done = 0;
  while (done < Count) {
    const int32_t n = Write(p + done, Count - done);
    if (n <= 0) throw EWriteError(u"Stream write error");
    done += n;
  }
}

int64_t TStream::CopyFrom(TStream* Source, int64_t Count) {
  internal::RequireStream(Source, "CopyFrom");
  // A count of 0 or less rewinds Source and copies its whole size.
  if (Count <= 0) {
    Source->SetPosition(0);
    Count = Source->Size();
  }
  // The buffer is the smaller of the count and 64 KiB, so a small copy allocates little.
  std::vector<uint8_t> buf(size_t(std::min(Count, kBufferSize)));
  for (int64_t left = Count; left > 0;) {
    const int32_t n = int32_t(std::min(left, kBufferSize));
    Source->ReadBuffer(buf.data(), n);
    WriteBuffer(buf.data(), n);
    left -= n;
  }
  return Count;
}

// ---- THandleStream

THandleStream::THandleStream(int AHandle) {
  struct stat st;
  // An invalid descriptor is still attached, giving fd_ and subject_ their values before Raise
  // throws EReadError with EBADF; the access mode read from O_ACCMODE decides can_read_ and
  // can_write_.
  const bool valid = AHandle >= 0 && fstat(AHandle, &st) == 0;
  const int flags = valid ? fcntl(AHandle, F_GETFL) : -1;
  const int access = flags < 0 ? -1 : (flags & O_ACCMODE);
  Attach(AHandle, access == O_RDONLY || access == O_RDWR, access == O_WRONLY || access == O_RDWR,
         u"handle " + FromUtf8(std::to_string(AHandle)));
  if (!valid) Raise(EBADF, kOpRead);
}

void THandleStream::Attach(int fd, bool can_read, bool can_write, String subject) {
  fd_ = fd;
  can_read_ = can_read;
  can_write_ = can_write;
  subject_ = std::move(subject);
  // lseek fails on a pipe, terminal or socket, which is how seekable_ is decided; such a stream
  // counts its position from 0.
  const off_t offset = fd >= 0 ? lseek(fd, 0, SEEK_CUR) : -1;
  seekable_ = offset >= 0;
  pos_ = seekable_ ? int64_t(offset) : 0;
}

int THandleStream::Detach() noexcept {
  try {
    Flush();
  } catch (...) {  // nothing can be reported from here; Flush() first to learn of it
  }
  // Setting the descriptor's offset lets a caller who keeps using the descriptor continue where
  // the stream stopped; fd_ becomes -1 so a second Detach does nothing.
  if (seekable_ && fd_ >= 0) lseek(fd_, off_t(pos_), SEEK_SET);
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

// After TFileStream's destructor this finds fd_ already -1.
THandleStream::~THandleStream() { Detach(); }

int64_t THandleStream::ReadThrough(int64_t offset, uint8_t* data, int64_t count) {
  int64_t done = 0;
  while (done < count) {
    // pread and pwrite take explicit offsets, so the descriptor's own offset plays no part while
    // streaming a seekable file.
    const ssize_t n = seekable_ ? pread(fd_, data + done, size_t(count - done), offset + done)
                                : read(fd_, data + done, size_t(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Raise(errno, kOpRead);
    // End of file: the short count goes back to the caller.
    if (n == 0) break;
    done += n;
    if (!seekable_) break;  // a pipe hands out what it has; do not wait for more
  }
  return done;
}

void THandleStream::WriteThrough(int64_t offset, const uint8_t* data, int64_t count) {
  int64_t done = 0;
  while (done < count) {
    const ssize_t n = seekable_ ? pwrite(fd_, data + done, size_t(count - done), offset + done)
                                : write(fd_, data + done, size_t(count - done));
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes is raised as EIO so the loop cannot spin.
    if (n <= 0) {
      rlen_ = 0;  // the read buffer may hold bytes that never reached the file
      Raise(n < 0 ? errno : EIO, kOpWrite);
    }
    done += n;
  }
}

void THandleStream::PatchReadBuffer(int64_t offset, const uint8_t* data, int64_t count) {
  // Overlap of the written range with the buffered one; e.g. buffer 100..200 and 100 bytes written
  // at 150 give lo 150, hi 200, copying 50 bytes to buffer index 50 from data index 0.
  const int64_t lo = std::max(offset, rstart_);
  const int64_t hi = std::min(offset + count, rstart_ + rlen_);
  if (lo < hi) std::memcpy(rbuf_.get() + (lo - rstart_), data + (lo - offset), size_t(hi - lo));
}

void THandleStream::Flush() {
  if (wlen_ == 0) return;
  const int64_t len = wlen_;
  wlen_ = 0;  // dropped even when writing fails: the failure is reported once
  WriteThrough(wstart_, wbuf_.get(), len);
}

int32_t THandleStream::Read(void* Buffer, int32_t Count) {
  if (Count <= 0 || !can_read_) return 0;
  auto* out = static_cast<uint8_t*>(Buffer);
  // Serves a one-byte read already in the buffer without entering the loop.
  if (Count == 1 && pos_ >= rstart_ && pos_ < rstart_ + rlen_) {  // the common one-byte read
    *out = rbuf_[size_t(pos_++ - rstart_)];
    return 1;
  }
  int64_t done = 0;
  while (done < Count) {
    if (pos_ >= rstart_ && pos_ < rstart_ + rlen_) {
      const int64_t n = std::min(Count - done, rstart_ + rlen_ - pos_);
      std::memcpy(out + done, rbuf_.get() + (pos_ - rstart_), size_t(n));
      done += n;
      pos_ += n;
      continue;
    }
    Flush();  // the file must hold every byte written before it is read
    // A request of 64 KiB or more reads straight into the caller's memory; on a seekable file
    // ReadThrough already loops to the full count, so a short result means end of file.
    if (Count - done >= kBufferSize) {
      const int64_t n = ReadThrough(pos_, out + done, Count - done);
      done += n;
      pos_ += n;
      if (n == 0 || seekable_) break;
      continue;
    }
    if (!rbuf_) rbuf_ = std::make_unique<uint8_t[]>(size_t(kBufferSize));
    rstart_ = pos_;
    // rlen_ is cleared before reading so that, if ReadThrough raises, the buffer claims no bytes
    // under the new rstart_.
    rlen_ = 0;
    rlen_ = ReadThrough(pos_, rbuf_.get(), kBufferSize);
    // End of file: return what was gathered.
    if (rlen_ == 0) break;
  }
  return int32_t(done);
}

std::span<const uint8_t> THandleStream::BufferedBytes() {
  if (pos_ < rstart_ || pos_ >= rstart_ + rlen_) {
    // A write-only stream has nothing to hand out.
    if (!can_read_) return {};
    Flush();  // the file must hold every byte written before it is read
    if (!rbuf_) rbuf_ = std::make_unique<uint8_t[]>(size_t(kBufferSize));
    rstart_ = pos_;
    rlen_ = 0;
    rlen_ = ReadThrough(pos_, rbuf_.get(), kBufferSize);
  }
  return BufferedNow();
}

int32_t THandleStream::Write(const void* Buffer, int32_t Count) {
  if (Count <= 0 || !can_write_) return 0;
  // Keeps pos_ + Count within kMaxPosition; EFBIG comes out as EWriteError.
  if (pos_ > kMaxPosition - Count) Raise(EFBIG, kOpWrite);
  const auto* in = static_cast<const uint8_t*>(Buffer);
  // The pending block is flushed first so large and small writes reach the file in order.
  if (Count >= kBufferSize) {
    Flush();
    WriteThrough(pos_, in, Count);
  } else {
    // Pending bytes are flushed when the new ones do not continue them or would not fit; e.g.
    // pending 0..100, a write at 100 of 50 extends it to 150, while a write at 300 flushes and
    // starts a new block at 300.
    if (wlen_ > 0 && (pos_ != wstart_ + wlen_ || wlen_ + Count > kBufferSize)) Flush();
    if (!wbuf_) wbuf_ = std::make_unique<uint8_t[]>(size_t(kBufferSize));
    if (wlen_ == 0) wstart_ = pos_;
    std::memcpy(wbuf_.get() + wlen_, in, size_t(Count));
    wlen_ += Count;
  }
  // A later read of these offsets sees the new bytes even before they are flushed.
  PatchReadBuffer(pos_, in, Count);
  pos_ += Count;
  return Count;
}

int64_t THandleStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  if (!seekable_) {
    // Only seeks that do not move are allowed here, and they return pos_ as it is.
    if ((Origin == soCurrent && Offset == 0) || (Origin == soBeginning && Offset == pos_)) return pos_;
    Raise(ESPIPE, kOpSeek);
  }
  pos_ = SeekTarget(Offset, Origin, pos_, [this] { return GetSize(); });
  return pos_;
}

int64_t THandleStream::GetSize() {
  if (!seekable_) Raise(ESPIPE, kOpQuerySize);
  struct stat st;
  if (fstat(fd_, &st) != 0) Raise(errno, kOpQuerySize);
  int64_t size = st.st_size;
  // For a block device the size comes from seeking to the end instead of st_size; moving the
  // descriptor's offset does not disturb pread and pwrite.
  if (S_ISBLK(st.st_mode)) {
    const off_t end = lseek(fd_, 0, SEEK_END);
    if (end < 0) Raise(errno, kOpQuerySize);
    size = end;
  }
  // Pending bytes may lie past the file's current end; e.g. a 100-byte file with 90..150 pending
  // reports 150.
  return std::max<int64_t>(size, wlen_ > 0 ? wstart_ + wlen_ : 0);
}

void THandleStream::SetSize(int64_t NewSize) {
  CheckSize(NewSize);
  if (!seekable_) Raise(ESPIPE, kOpSetSize);
  if (!can_write_) Raise(EBADF, kOpSetSize);
  // Flushing before truncating keeps pending bytes from extending the file again afterwards.
  Flush();
  if (ftruncate(fd_, NewSize) != 0) Raise(errno, kOpSetSize);
  // Keeps only buffered bytes still inside the file; e.g. NewSize 150, rstart_ 100, rlen_ 100
  // leaves 50, and a NewSize below rstart_ leaves 0.
  rlen_ = std::clamp<int64_t>(NewSize - rstart_, 0, rlen_);
  pos_ = std::min(pos_, NewSize);
}

// ---- TFileStream

TFileStream::TFileStream(const String& FileName, uint16_t Mode) : file_name_(FileName) {
  Open(TranslatePath(FileName), Mode);
}

TFileStream::TFileStream(const OSName& FileName, uint16_t Mode) : file_name_(PathFromOS(FileName.path)) {
  Open(FileName.path, Mode);
}

void TFileStream::Open(const std::string& path, uint16_t Mode) {
  // Only a high byte of exactly 0xFF means create; any other bits there are rejected below.
  const bool create = (Mode & 0xFF00) == fmCreate;
  int fd = -1;
  // Closes the descriptor before throwing, and picks EFCreateError or EFOpenError by the mode.
  auto fail = [&](const String& reason) {
    if (fd >= 0) close(fd);
    if (create) throw EFCreateError(u"Cannot create file " + Quoted(file_name_) + u". " + reason);
    throw EFOpenError(u"Cannot open file " + Quoted(file_name_) + u". " + reason);
  };
  const int access = Mode & 0x0F;
  const int share = Mode & 0xF0;
  // E.g. access 0x03 or share 0x50 is rejected before anything is opened.
  if ((!create && (Mode & 0xFF00) != 0) || access > fmOpenReadWrite || share > fmShareDenyNone) {
    fail(u"Invalid open mode");
  }
  int flags = O_CLOEXEC;
  bool can_read = true, can_write = true;
  if (create) {
    flags |= O_RDWR | O_CREAT;  // truncated only once the lock is ours
  } else {
    static constexpr int kAccessFlags[] = {O_RDONLY, O_WRONLY, O_RDWR};
    flags |= kAccessFlags[access];
    can_read = access != fmOpenWrite;
    can_write = access != fmOpenRead;
  }
  do {
    fd = open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) fail(internal::ErrorText(errno));
  struct stat st;
  if (fstat(fd, &st) != 0) fail(internal::ErrorText(errno));
  // A directory can be opened read-only, so it is refused here.
  if (S_ISDIR(st.st_mode)) fail(internal::ErrorText(EISDIR));
  if (!LockForSharing(fd, share, can_write)) fail(u"The file is in use by another stream (sharing violation)");
  // Truncation waits for the lock so that content another stream holds locked is not destroyed;
  // only regular files are truncated.
  if (create && S_ISREG(st.st_mode) && ftruncate(fd, 0) != 0) fail(internal::ErrorText(errno));
  // internal::NoteNewEntry is given the path for every fmCreate, whether or not the file existed
  // before.
  if (create) internal::NoteNewEntry(path);
  Attach(fd, can_read, can_write, u"file " + Quoted(file_name_));
}

TFileStream::~TFileStream() {
  const int fd = Detach();
  if (fd >= 0) close(fd);
}

// ---- TMemoryStream

void TMemoryStream::Reserve(int64_t capacity) {
  if (capacity <= int64_t(data_.size())) return;
  // Grows to the largest of the request, double the capacity and 256; e.g. capacity 1000 asked for
  // 1001 becomes 2000.
  const int64_t grown = std::max<int64_t>({capacity, int64_t(data_.size()) * 2, 256});
  try {
    data_.resize(size_t(grown));
  } catch (const std::bad_alloc&) {
    throw EStreamError(u"Out of memory while expanding memory stream");
  } catch (const std::length_error&) {
    throw EStreamError(u"Out of memory while expanding memory stream");
  }
}

int32_t TMemoryStream::Read(void* Buffer, int32_t Count) {
  // A position at or past the end reads nothing.
  if (Count <= 0 || pos_ >= size_) return 0;
  const int64_t n = std::min<int64_t>(Count, size_ - pos_);
  std::memmove(Buffer, data_.data() + pos_, size_t(n));
  pos_ += n;
  return int32_t(n);
}

int32_t TMemoryStream::Write(const void* Buffer, int32_t Count) {
  if (Count <= 0) return 0;
  if (pos_ > kMaxPosition - Count) throw EStreamError(u"Invalid stream position");
  const auto* in = static_cast<const uint8_t*>(Buffer);
  const int64_t end = pos_ + Count;
  if (end > size_) {
    // `Buffer` may point into our own memory, which growing moves.
    const uint8_t* base = data_.data();
    const bool inside = base != nullptr && in >= base && in < base + data_.size();
    const size_t offset = inside ? size_t(in - base) : 0;
    Reserve(end);
    if (inside) in = data_.data() + offset;
    // data_ keeps stale bytes after a shrinking SetSize, so the gap is zeroed; e.g. size 10,
    // position 20, 5 bytes written: bytes 10..19 become zero and the size 25.
    if (pos_ > size_) std::memset(data_.data() + size_, 0, size_t(pos_ - size_));
    size_ = end;
  }
  // memmove because the source may overlap the destination.
  std::memmove(data_.data() + pos_, in, size_t(Count));
  pos_ = end;
  return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  pos_ = SeekTarget(Offset, Origin, pos_, [this] { return size_; });
  return pos_;
}

void TMemoryStream::SetSize(int64_t NewSize) {
  CheckSize(NewSize);
  if (NewSize > size_) {
    Reserve(NewSize);
    // Zeroed for the same stale-byte reason as in Write.
    std::memset(data_.data() + size_, 0, size_t(NewSize - size_));
  }
  size_ = NewSize;
  pos_ = std::min(pos_, size_);
}

void TMemoryStream::Clear() {
  // Swapping with an empty vector frees the capacity.
  std::vector<uint8_t>().swap(data_);
  size_ = pos_ = 0;
}

void TMemoryStream::LoadFromStream(TStream* Stream) {
  internal::RequireStream(Stream, "LoadFromStream");
  // Loading a stream into itself leaves contents and position unchanged.
  if (Stream == this) return;
  Stream->SetPosition(0);
  const int64_t n = Stream->Size();
  // The size is set first so ReadAll fills memory already owned; it raises EReadError when Stream
  // yields fewer bytes than it reported.
  SetSize(n);
  internal::ReadAll(Stream, data_.data(), n);
  pos_ = 0;
}

void TMemoryStream::SaveToStream(TStream* Stream) {
  internal::RequireStream(Stream, "SaveToStream");
  // Writes the size_ bytes of content, not the capacity; this stream's own position stays where it
  // was.
  internal::WriteAll(Stream, data_.data(), size_);
}

void TMemoryStream::LoadFromFile(const String& FileName) {
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&f);
}

void TMemoryStream::SaveToFile(const String& FileName) {
  TFileStream f(FileName, fmCreate);
  SaveToStream(&f);
  f.Flush();  // report a late write failure here rather than lose it in the destructor
}

// ---- TStringStream

TStringStream::TStringStream(const String& AString) {
  // Written at position 0, then rewound so reading starts at the beginning.
  WriteString(AString);
  SetPosition(0);
}

String TStringStream::DataString() const {
  // Only the ContentSize() bytes are decoded, not the spare capacity.
  return internal::FromWtf8(
      std::string_view(reinterpret_cast<const char*>(Memory()), size_t(ContentSize())));
}

void TStringStream::WriteString(const String& AString) {
  // WTF-8 lets unpaired surrogates survive; the bytes overwrite or extend from the current
  // position.
  const std::string bytes = internal::ToWtf8(AString);
  internal::WriteAll(this, bytes.data(), int64_t(bytes.size()));
}

}  // namespace quor
