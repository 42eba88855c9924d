// `TMixedFStream`: a file stream whose methods read and write both 8-bit text lines and
// binary values, so that one file can mix them.
//
//   TMixedFStream f(u"run.dat", fmCreate);
//   f.WriteLn(u"header");
//   f.WriteInteger(42);
//   f.SetPosition(0);
//   f.ReadLn(4);                  // u"header"
//   bool error;
//   f.ReadInteger(error);         // 42
//
// The text and value layouts are those of quor/streams/stream_io.hpp.
#pragma once

#include <cstdint>

#include "quor/host/streams.hpp"

namespace quor {

class TMixedFStream : public TFileStream {
 public:
  // Opens or creates the file as TFileStream does (and raises what it raises).
  TMixedFStream(const String& AFileName, uint16_t Mode) : TFileStream(AFileName, Mode) {}
  String ClassName() const override { return u"TMixedFStream"; }

  using TFileStream::Read;
  using TFileStream::Write;

  // True when the position is at or beyond the size.
  bool Eos();

  // The text as 8-bit bytes, as WriteStringStream.
  void Write(const String& AString);
  // The text followed by CR LF.
  void WriteLn(const String& AString);
  // 1, 4 and 8 bytes.
  void WriteByte(uint8_t aNum);
  void WriteInteger(int32_t aNum);
  void WriteDouble(double aNum);

  // 1, 4, 8 and 10 bytes; `error` as for ReadLongintFromStream (the value is then 0).
  uint8_t ReadByte(bool& error);
  int32_t ReadInteger(bool& error);
  double ReadDouble(bool& error);
  long double ReadExtended(bool& error);

  // The next line: bytes from 32 up and tabs are kept; other control bytes are dropped, and
  // the one that completes the mode's line end ends the line, as does the end of the file.
  String ReadLn(int32_t EOLMode);
  // As ScanStreamDecimal.
  int32_t ReadDecimal();
  // As ScanStreamFPNum.
  long double ReadFPNum(bool AllowExp, int32_t DecPChar);
};

}  // namespace quor
