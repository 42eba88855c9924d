// Typed values and 8-bit text on any TStream: binary values in their little-endian memory
// images, text lines, decimal and floating-point numbers scanned from text, a stream's rest
// as a string, reading up to a delimiter, counting lines and finding a byte.
//
//   TMemoryStream s;
//   WriteLnStream(&s, u"Ab");                // bytes 65 98 13 10
//   WriteDoubleToStream(&s, 2.5);            // 8 bytes
//   s.SetPosition(0);
//   bool eos, error;
//   ReadLnStream(&s, eos, 0);                // u"Ab"
//   ReadDoubleFromStream(&s, error);         // 2.5, error false
//
// Everything works at the stream's position and leaves it behind the last byte consumed.
// Text is 8-bit: a character is written as the low 8 bits of its code, and a byte read
// becomes the character with that code. The end-of-line modes are those of
// quor/stringl/line_reading.hpp. Every function raises EStreamError for a nil stream.
#pragma once

#include <cstdint>

#include "quor/host/streams.hpp"
#include "quor/host/strings.hpp"

namespace quor {

// The text as 8-bit bytes (written in blocks of 4096), no line end.
void WriteStringStream(TStream* OutStream, const String& AString);
// The text as 8-bit bytes, then CR LF.
void WriteLnStream(TStream* OutStream, const String& AString);

// Binary values: 4 bytes (two's complement), 4 (IEEE binary32), 8 (binary64) and 10 (the
// 80-bit x87 extended format). A short write raises the stream's EWriteError.
void WriteLongintToStream(TStream* OutStream, int32_t Value);
void WriteSingleToStream(TStream* OutStream, float Value);
void WriteDoubleToStream(TStream* OutStream, double Value);
void WriteExtendedToStream(TStream* OutStream, long double Value);

// Read exactly the value's bytes. `Error` is false on success; true when the stream holds
// too few bytes or fails, and the value is then 0 (the bytes that could be read are
// consumed). No stream exception passes.
int32_t ReadLongintFromStream(TStream* InStream, bool& Error);
float ReadSingleFromStream(TStream* InStream, bool& Error);
double ReadDoubleFromStream(TStream* InStream, bool& Error);
long double ReadExtendedFromStream(TStream* InStream, bool& Error);

// The next line: every byte (control bytes included) up to the one that completes the mode's
// line end; of a line ended so, up to two trailing CR or LF characters are removed ("ab" CR
// LF gives "ab"). `EndOfStream` is set when the stream ran out, which also ends the line; such
// a line keeps all its characters.
String ReadLnStream(TStream* InStream, bool& EndOfStream, int32_t EOLMode);
// The same into `Line`, whose capacity is kept: a loop reading lines into one String
// allocates only for a line longer than any before (as std::getline does).
//   String line;
//   for (bool eos = false; !eos;) ReadLnStream(&s, eos, 0, line);
void ReadLnStream(TStream* InStream, bool& EndOfStream, int32_t EOLMode, String& Line);

// A decimal integer: blanks, CR and LF are skipped (tabs are not), then an optional sign and
// digits; the byte that ends the number is consumed. No digits give 0; overflow wraps around
// in 32 bits. "  -42x7" gives -42 and leaves the stream behind the "x".
int32_t ScanStreamDecimal(TStream* InStream);

// A floating-point number read by a state machine (blanks, tabs, CR and LF skipped in front;
// optional sign; digits; a decimal separator chosen by `DecPChar`: 1 ".", 2 ",", 3 both,
// anything else none; an exponent "E" or "e" with optional sign when `AllowExp`). The byte
// that ends or breaks the number is consumed. Malformed input gives 0, as does a number
// text the decimal conversion rejects (".E5"); the result is clamped to +-uc_MaxDouble.
// " 3,25E2;" with AllowExp and DecPChar 3 gives 325.
long double ScanStreamFPNum(TStream* InStream, bool AllowExp, int32_t DecPChar);

// The rest of the stream as UTF-16 text: each byte pair (low byte first) is one character;
// an odd last byte is dropped.
String StreamAsString(TStream* InStream);

// The rest of the stream, one character per byte.
String StreamAsByteString(TStream* InStream);

// The text (one character per byte) up to and including the first occurrence of
// `Delimiter` (ASCII case ignored); `Status` 0 and the stream behind the delimiter. Without
// an occurrence (an empty delimiter never occurs) `Status` is -1, the text read to the end
// of the stream is returned and the stream is left at its end.
String ReadStreamUntil(TStream* InStream, const String& Delimiter, int32_t& Status);

// The number of line-feed bytes from the position to the end; the stream is left at its end.
int64_t CountLinesInStream(TStream* InStream);

// Reads up to and including the first byte equal to `Value`: true, with the stream behind
// it; false, with the stream at its end, when there is none.
bool FindInStream(TStream* InStream, uint8_t Value);

}  // namespace quor
