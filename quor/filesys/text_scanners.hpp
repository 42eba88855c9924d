// The two text-to-number scanners of the file-system services: a lenient integer reader and a
// floating-point state machine, used by the typed registry reads and the save dialog's
// parameters. Neither raises; text they cannot read gives 0.
//
//   int32_t pos = 1;
//   ScanDecimal(u"  -17abc", pos);             // -17, pos 6 (on the "a")
//   pos = 1;
//   ScanFPNum(u"3,5", pos, true, dsBoth);      // 3.5
#pragma once

#include <cstdint>

#include "quor/host/strings.hpp"

namespace quor {

// Reads an integer at the 1-based position `Pos`: blanks (never past the last character), one
// "+" or "-", decimal digits. No digits give 0; there is no range check (the value wraps
// modulo 2^32). `Pos` ends on the character that stopped the scan (Length + 1 at the end).
int32_t ScanDecimal(const String& S, int32_t& Pos);

// Reads a floating-point number at `Pos` with a state machine over blanks, a sign, digits, the
// decimal separator (`DecPChar`: 1 ".", 2 ",", 3 either, other values none), and, when
// `AllowExp`, an exponent "E" with optional sign. A malformed number gives 0; the result is
// clamped to +-uc_MaxDouble. `Pos` ends on the character that stopped the scan.
double ScanFPNum(const String& S, int32_t& Pos, bool AllowExp, int32_t DecPChar);

}  // namespace quor
