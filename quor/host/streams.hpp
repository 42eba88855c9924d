// Byte streams: the abstract `TStream` and its file, memory and string forms.
//
//   TFileStream out(u"C:\\data\\run.bin", fmCreate);   // path translated, see paths.hpp
//   TFileStream in(OSName{"notes.txt"}, fmOpenRead);    // an OS name, used as given
//   int32_t v = 42;
//   out.WriteBuffer(&v, 4);                 // raises EWriteError when fewer bytes move
//
//   TStringStream s(u"héllo");              // UTF-8 inside: 6 bytes
//   s.Size();                               // 6
//   s.DataString();                         // u"héllo"
//
// Positions and sizes are 64-bit; a single Read or Write moves at most 2^31 - 1 bytes and
// reports the count it moved (never negative; a count of 0 or less moves nothing). Positions
// may lie beyond the end: reading there gives nothing, writing there fills the gap with zeros.
// Seeking to a negative position raises EStreamError.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "quor/host/classes.hpp"
#include "quor/host/paths.hpp"
#include "quor/host/strings.hpp"

namespace quor {

namespace internal {
class ByteReader;
}  // namespace internal

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

// Open modes of TFileStream: one access value, optionally or-ed with one share value.
// fmCreate creates the file or truncates an existing one and opens it for reading and writing.
inline constexpr uint16_t fmCreate = 0xFF00;
inline constexpr uint16_t fmOpenRead = 0x0000;
inline constexpr uint16_t fmOpenWrite = 0x0001;
inline constexpr uint16_t fmOpenReadWrite = 0x0002;
inline constexpr uint16_t fmShareCompat = 0x0000;
inline constexpr uint16_t fmShareExclusive = 0x0010;
inline constexpr uint16_t fmShareDenyWrite = 0x0020;
inline constexpr uint16_t fmShareDenyRead = 0x0030;
inline constexpr uint16_t fmShareDenyNone = 0x0040;

// A sequence of bytes with a current position.
class TStream : public TObject {
 public:
  String ClassName() const override { return u"TStream"; }

  // Copies up to `Count` bytes from the position into `Buffer` and advances; returns the number
  // of bytes read, fewer than asked only at the end of the stream.
  virtual int32_t Read(void* Buffer, int32_t Count) = 0;
  // Writes `Count` bytes at the position and advances; returns the number of bytes written
  // (0 for a stream that cannot be written).
  virtual int32_t Write(const void* Buffer, int32_t Count) = 0;
  // Moves the position to `Offset` from the origin and returns the new position.
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;

  int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(int64_t Pos) { Seek(Pos, soBeginning); }
  // The number of bytes in the stream.
  int64_t Size() { return GetSize(); }
  // Truncates or extends the stream (new bytes are zero); a position beyond the new end moves
  // to the end. The base class raises EStreamError: not every stream can change its size.
  virtual void SetSize(int64_t NewSize);

  // Reads exactly `Count` bytes or raises EReadError "Stream read error".
  void ReadBuffer(void* Buffer, int32_t Count);
  // Writes exactly `Count` bytes or raises EWriteError "Stream write error".
  void WriteBuffer(const void* Buffer, int32_t Count);
  // Copies `Count` bytes from `Source`'s position to this stream's position; a Count of 0 or
  // less copies the whole of `Source` from its beginning. Returns the number of bytes copied;
  // raises EReadError when `Source` holds fewer bytes.
  int64_t CopyFrom(TStream* Source, int64_t Count);

 protected:
  // The size; the default seeks to the end and back.
  virtual int64_t GetSize();
};

// A stream over an OS file descriptor (a file, standard input or output, a pipe, a device),
// which stays the caller's: the stream never closes it.
//
//   THandleStream in(STDIN_FILENO);
//   while ((n = in.Read(buf, sizeof buf)) > 0) ...
//
// Reads and writes go through 64 KiB buffers kept coherent across Seek, SetSize and mixed
// reading and writing; blocks of 64 KiB or more bypass them. On a descriptor that can seek (a
// regular file, a block device) the position starts at the descriptor's offset, positions and
// sizes are those of the file, and the descriptor's offset is set to the stream's position when
// the stream flushes or ends. On one that cannot (a pipe, a terminal, a socket) bytes move in
// sequence: Position() counts the bytes moved, a Seek to the current position is allowed and
// any other Seek, Size() and SetSize raise EStreamError; the stream may read ahead of the
// bytes it hands out. An OS read error raises EReadError, an OS write error (also one found
// while flushing) EWriteError, both naming the stream and the reason. The destructor flushes
// without raising: call Flush() first to learn about a late write failure.
class THandleStream : public TStream {
 public:
  explicit THandleStream(int AHandle);
  ~THandleStream() override;
  THandleStream(const THandleStream&) = delete;
  THandleStream& operator=(const THandleStream&) = delete;

  String ClassName() const override { return u"THandleStream"; }
  int32_t Read(void* Buffer, int32_t Count) override;
  int32_t Write(const void* Buffer, int32_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  // Raises EStreamError naming the stream and the reason when the OS refuses (read-only
  // stream, a pipe).
  void SetSize(int64_t NewSize) override;

  // The OS file descriptor.
  int Handle() const { return fd_; }
  // Writes pending buffered bytes; raises EWriteError on failure.
  void Flush();

 protected:
  // For TFileStream: a stream that is not yet open; Attach gives it its descriptor.
  THandleStream() = default;
  void Attach(int fd, bool can_read, bool can_write, String subject);
  int64_t GetSize() override;
  // Flushes without raising and drops the descriptor (for a subclass that closes it).
  int Detach() noexcept;

 private:
  friend class internal::ByteReader;

  // The buffered bytes from the position on, reading the next block into the buffer when it
  // holds none; empty at the end of the stream. The byte readers take bytes from here and move
  // the position over them, which spares them a Read call per byte.
  std::span<const uint8_t> BufferedBytes();
  // The buffered bytes from the position on, without reading (empty when none are buffered).
  std::span<const uint8_t> BufferedNow() const {
    if (pos_ < rstart_ || pos_ >= rstart_ + rlen_) return {};
    return {rbuf_.get() + (pos_ - rstart_), size_t(rstart_ + rlen_ - pos_)};
  }
  void PatchReadBuffer(int64_t offset, const uint8_t* data, int64_t count);
  void WriteThrough(int64_t offset, const uint8_t* data, int64_t count);
  int64_t ReadThrough(int64_t offset, uint8_t* data, int64_t count);
  [[noreturn]] void Raise(int err, int op) const;

  String subject_;  // how messages name the stream: file "name", or handle N
  int fd_ = -1;
  bool seekable_ = true;
  bool can_read_ = true;
  bool can_write_ = true;
  int64_t pos_ = 0;
  std::unique_ptr<uint8_t[]> rbuf_;  // bytes [rstart_, rstart_ + rlen_) of the file
  int64_t rstart_ = 0;
  int64_t rlen_ = 0;
  std::unique_ptr<uint8_t[]> wbuf_;  // bytes pending for [wstart_, wstart_ + wlen_)
  int64_t wstart_ = 0;
  int64_t wlen_ = 0;
};

// A file opened by name with a 16-bit open mode (see the fm… constants above). A String name
// goes through TranslatePath; an OSName is used exactly as given. Raises EFCreateError
// `Cannot create file "<name>". <reason>` for fmCreate and EFOpenError
// `Cannot open file "<name>". <reason>` otherwise; a directory cannot be opened.
//
// Sharing is honoured between file streams (in this and other processes) with advisory,
// non-blocking `flock` locks taken at open: fmShareExclusive and fmShareDenyRead take an
// exclusive lock; fmShareDenyWrite takes a shared lock when the stream only reads, an
// exclusive one when it may write; fmShareCompat and fmShareDenyNone take none. A lock held by
// another stream fails the open. Advisory locks only meet other locks: a stream opened without
// one is not kept out by a lock-holder, and programs that do not lock are never kept out; on a
// file system without flock support nothing is locked.
//
// Buffering, errors and files that cannot seek (named pipes, devices) behave as for
// THandleStream; the destructor flushes and closes without raising.
class TFileStream : public THandleStream {
 public:
  TFileStream(const String& FileName, uint16_t Mode);
  TFileStream(const OSName& FileName, uint16_t Mode);
  ~TFileStream() override;

  String ClassName() const override { return u"TFileStream"; }
  // The file name as the caller gave it (an OSName through PathFromOS).
  const String& FileName() const { return file_name_; }

 private:
  void Open(const std::string& path, uint16_t Mode);

  String file_name_;
};

// A stream held in memory; capacity grows geometrically.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  String ClassName() const override { return u"TMemoryStream"; }

  int32_t Read(void* Buffer, int32_t Count) override;
  int32_t Write(const void* Buffer, int32_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  // Raises EStreamError when the memory cannot be had.
  void SetSize(int64_t NewSize) override;

  // The bytes (Size() of them); valid until the next change of size.
  uint8_t* Memory() { return data_.data(); }
  const uint8_t* Memory() const { return data_.data(); }
  // Empties the stream and frees its memory.
  void Clear();
  // Replaces the contents by all of `Stream` (read from its beginning); position 0 afterwards.
  void LoadFromStream(TStream* Stream);
  // Writes the whole contents at `Stream`'s position.
  void SaveToStream(TStream* Stream);
  // As LoadFromStream from the file opened for reading (fmOpenRead | fmShareDenyWrite).
  void LoadFromFile(const String& FileName);
  // As SaveToStream into the file created or truncated (fmCreate).
  void SaveToFile(const String& FileName);

 protected:
  int64_t GetSize() override { return size_; }
  int64_t ContentSize() const { return size_; }

 private:
  friend class internal::ByteReader;  // reads the memory in place and moves the position

  void Reserve(int64_t capacity);

  std::vector<uint8_t> data_;  // capacity; the first size_ bytes are the contents
  int64_t size_ = 0;
  int64_t pos_ = 0;
};

// A memory stream holding a string as UTF-8. Any String round-trips, unpaired surrogates
// included (each is stored as its 3-byte sequence, the WTF-8 form). DataString decodes the
// bytes, however they were written, the same way; a malformed byte becomes U+FFFD.
class TStringStream : public TMemoryStream {
 public:
  TStringStream() = default;
  explicit TStringStream(const String& AString);
  String ClassName() const override { return u"TStringStream"; }

  // The whole contents as a string.
  String DataString() const;
  // Writes `AString` in the stream's encoding at the position.
  void WriteString(const String& AString);
};

namespace internal {

// `s` itself; raises EStreamError "<function>: no stream given" for nullptr. Every function
// that takes a TStream* checks its arguments with it before doing anything.
//   internal::RequireStream(Stream, "LoadFromStream")->Read(...)
TStream* RequireStream(TStream* s, const char* function);

// The system's text for error number `err` (strerror).
String ErrorText(int err);
// ReadBuffer / WriteBuffer for counts beyond 32 bits (in several calls).
void ReadAll(TStream* s, void* buffer, int64_t count);
void WriteAll(TStream* s, const void* buffer, int64_t count);

}  // namespace internal

}  // namespace quor
