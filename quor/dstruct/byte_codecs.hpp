// Base64 and ASCII85 coding from one stream into another. Both read the input from its
// position and write at the output's position; neither seeks nor clears a stream.
//
//   TStringStream in(u"Hello"), out;
//   EncodeBase64(&in, &out, false);        // out holds "SGVsbG8="
//   out.SetPosition(0);
//   TMemoryStream back;
//   DecodeBase64(&out, &back);             // 0; back holds "Hello"
//
// Base64 (RFC 4648 alphabet, "=" padding): with line breaks every 45 input bytes give a line of
// 60 characters and CR LF, the last, shorter line too. The decoder skips CR and LF anywhere,
// works in windows of 88 characters, and decodes a final group of 2 or 3 characters as if it
// were padded (a single final character gives nothing).
//
// ASCII85: four bytes give five digit characters "!".."u", four zero bytes give "z"; a final
// group of m = 1..3 bytes gives m + 1 digits encoding the value of those bytes alone (not the
// zero-padded form of other ASCII85 coders); the text ends with "~>" and has no start
// delimiter. With line breaks CR LF follows every 12th digit group.
#pragma once

#include <cstdint>

#include "quor/host/streams.hpp"

namespace quor {

// Writes the ASCII85 text of `InStream`'s remaining bytes, then "~>".
void EncodeASCII85(TStream* InStream, TStream* OutStream, bool LineBreaks);

// Decodes ASCII85 text up to "~>" or the end, skipping CR and LF. Returns 0, -1 when a
// character outside "!".."u" was met, or -2 when a "z" stood inside a group (the last such
// character decides); decoding goes on after either. Up to three characters after "~>" are
// consumed. Raises EIntOverflow "Integer overflow" for a group worth more than 2^32 - 1 (or a
// character below "!" leading a group); what was decoded before is written.
int32_t DecodeASCII85(TStream* InStream, TStream* OutStream);

// Writes the Base64 text of `InStream`'s remaining bytes.
void EncodeBase64(TStream* InStream, TStream* OutStream, bool LineBreaks);

// Decodes Base64 text, skipping CR and LF. Returns 0, or -1 when a character below "+" or
// above "z" was met; decoding then stops and the output holds the bytes of the 88-character
// windows before the offending one. Other characters outside the alphabet decode as the value
// 127; "=" in the third or fourth place of a group drops the bytes it pads.
int32_t DecodeBase64(TStream* InStream, TStream* OutStream);

}  // namespace quor
