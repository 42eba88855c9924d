/*
 * Implements TMixedFStream by handing each read and write to the shared stream functions with this
 * stream. The exceptions are ReadByte, which catches the read's exception itself, and ReadLn,
 * which filters bytes through a ByteReader.
 */
#include "quor/streams/mixed_file_stream.hpp"

#include "quor/host/exceptions.hpp"
#include "quor/stringl/line_reading.hpp"
#include "quor/streams/internal/byte_reader.hpp"
#include "quor/streams/stream_io.hpp"

namespace quor {

bool TMixedFStream::Eos() { return Position() >= Size(); }

void TMixedFStream::Write(const String& AString) { WriteStringStream(this, AString); }

void TMixedFStream::WriteLn(const String& AString) { WriteLnStream(this, AString); }

void TMixedFStream::WriteByte(uint8_t aNum) { WriteBuffer(&aNum, 1); }

void TMixedFStream::WriteInteger(int32_t aNum) { WriteLongintToStream(this, aNum); }

void TMixedFStream::WriteDouble(double aNum) { WriteDoubleToStream(this, aNum); }

uint8_t TMixedFStream::ReadByte(bool& error) {
  uint8_t b = 0;
  // A failed ReadBuffer raises, and the exception becomes error = true with the byte 0.
  try {
    ReadBuffer(&b, 1);
    error = false;
  } catch (const Exception&) {
    error = true;
    b = 0;
  }
  return b;
}

int32_t TMixedFStream::ReadInteger(bool& error) { return ReadLongintFromStream(this, error); }

double TMixedFStream::ReadDouble(bool& error) { return ReadDoubleFromStream(this, error); }

long double TMixedFStream::ReadExtended(bool& error) { return ReadExtendedFromStream(this, error); }

String TMixedFStream::ReadLn(int32_t EOLMode) {
  String line;
  // The reader's destructor at return moves the position behind the last byte taken, the ending
  // byte included.
  internal::ByteReader r(this);
  int prev = -1;
  // Dropped control bytes still become prev, so EndsLine always sees the byte read just before c.
  for (int c; (c = r.Next()) >= 0; prev = c) {
    if (c >= 32 || c == 9) {
      line.push_back(Char(c));
    } else if (internal::EndsLine(EOLMode, prev, c)) {
      break;
    }
  }
  return line;
}

int32_t TMixedFStream::ReadDecimal() { return ScanStreamDecimal(this); }

long double TMixedFStream::ReadFPNum(bool AllowExp, int32_t DecPChar) { return ScanStreamFPNum(this, AllowExp, DecPChar); }

}  // namespace quor
