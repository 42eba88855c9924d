// `TextFile`, the Pascal-style text file: a named file (or a caller's stream) read or written
// line by line, 8-bit Windows-1252 on disk, UTF-16 in the program, lines written with CR LF.
//
//   TextFile f;
//   f.Assign(u"C:\\data\\list.txt");     // path translated, see paths.hpp
//   f.Rewrite();
//   f.WriteLn(u"12 -7");
//   f.Close();
//   f.Reset();
//   int32_t a, b;
//   f.ReadInteger(a);                     // 12
//   f.ReadInteger(b);                     // -7
//   f.ReadLn();                           // skips the rest of the line
//   bool end = f.Eof();                   // true
//   f.Close();
//
// Reading: a line ends at CR LF, at LF or at a lone CR; the last line needs no line end. Reading
// at the end of the file gives "" (ReadLn), 0 (ReadInteger) or #26 (ReadChar) without error.
// Both directions are buffered (64 KiB); characters outside Windows-1252 are written as "?".
//
// Failures raise EInOutError whose ErrorCode is the errno of the failed system call (for
// example 2 for a missing file) or a TInOutCode: 102 no name assigned, 103 file not open,
// 104 not open for input, 105 not open for output, 106 invalid number; the message names the
// file and the reason. Named files are opened without sharing locks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "quor/host/paths.hpp"
#include "quor/host/streams.hpp"
#include "quor/host/strings.hpp"

namespace quor {

class TextFile {
 public:
  TextFile() = default;
  // Closes the file if open; a failure to write pending text is not reported from here (call
  // Close() to learn about it).
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Binds the text file to the file `FileName` (AssignFile); an open file is closed first.
  void Assign(const String& FileName);
  // Binds the text file to the OS name `FileName`, used exactly as given (see paths.hpp).
  void Assign(const OSName& FileName);
  // Binds the text file to the caller's stream, which stays the caller's; an open file is
  // closed first. Reset reads the stream from its beginning, Rewrite empties it, Append writes
  // at its end; Close leaves the stream positioned behind the last character consumed or
  // written. Stream failures surface as EInOutError with code EIO (5).
  void AssignStream(TStream* Stream);

  // Opens for reading from the beginning (an open file is closed and reopened).
  void Reset();
  // Creates or truncates and opens for writing (an open file is closed first).
  void Rewrite();
  // Opens an existing file for writing at its end; a missing file raises code 2 (ENOENT).
  void Append();
  // Writes pending text and closes; raises 103 when the file is not open.
  void Close();
  bool IsOpen() const { return mode_ != Mode::kClosed; }
  // The name given to Assign ("" for a stream).
  const String& FileName() const { return name_; }

  // True at the end of the input (always true for a file open for writing).
  bool Eof();
  // True at a line end (CR or LF) or at the end of the input.
  bool Eoln();

  // Reads the rest of the current line into `S` and moves to the next line.
  void ReadLn(String& S);
  // Skips the rest of the current line and its line end.
  void ReadLn();
  // Reads a decimal integer in free format: skips blanks, tabs and line ends, then takes an
  // optional sign and digits up to the next blank, tab, line end or the end of the file (the
  // character behind it is not consumed). A token that is not such a number or lies outside
  // 32 bits raises code 106 (the token is consumed, `V` is left unchanged). At the end of the
  // file `V` becomes 0.
  void ReadInteger(int32_t& V);
  // Reads one character, line-end characters included; at the end of the file `C` becomes
  // #26 (Ctrl-Z) and nothing is consumed.
  void ReadChar(Char& C);

  void Write(const String& S);
  // Writes `S` and CR LF.
  void WriteLn(const String& S);
  // Writes CR LF.
  void WriteLn();
  // Hands pending text to the file or stream.
  void Flush();

 private:
  enum class Mode { kClosed, kInput, kOutput };

  // Opens for `mode` with open(2) `flags`; `action` starts the message of a failure.
  void Open(Mode mode, int flags, const String& action);
  void CheckInput();
  void CheckOutput();
  // Returns the next byte without consuming it, or -1 at the end of the input.
  int Peek();
  // Refills the input buffer; returns false at the end of the input.
  bool Fill();
  // Appends the rest of the line to `line` when given, then consumes the line end.
  void ReadLine(String* line);
  void PutBytes(const char* p, size_t n);
  void FlushOutput();
  void CloseFile(bool report);
  // "file \"<name>\"" or "stream", for messages.
  String Subject() const;
  [[noreturn]] void Fail(int code, const String& what) const;

  String name_;
  std::string os_name_;  // set by Assign(OSName): opened as given
  bool os_named_ = false;
  TStream* stream_ = nullptr;
  bool assigned_ = false;
  int fd_ = -1;
  Mode mode_ = Mode::kClosed;
  std::unique_ptr<char[]> buf_;
  size_t pos_ = 0;    // input: next byte; output: unused
  size_t len_ = 0;    // input: valid bytes; output: pending bytes
};

}  // namespace quor
