/*
 * Turns text into numbers without raising. ScanDecimal reads blanks, a sign and digits into a
 * 32-bit accumulator. ScanFPNum runs a table-driven state machine over character classes. It
 * copies the accepted characters into a normalized text, with the separator turned into ".", and
 * hands that text to Val. Both scanners advance the caller's 1-based Pos in place, so it ends on
 * the character that stopped the scan.
 */
#include "quor/filesys/text_scanners.hpp"

#include <algorithm>

#include "quor/host/numbers.hpp"
#include "quor/quorbase/univconst.hpp"

namespace quor {

namespace {

// The first eight states index the rows of kNext; kDone and kFail only end the loop.
enum State : uint8_t { kLeading, kSign, kInteger, kFracStart, kFraction, kExponent, kExpSign, kExpDigits, kDone, kFail };
enum Class : uint8_t { kSeparator, kDigit, kE, kPlusMinus, kBlank, kOther };

// The next state for each state and character class; kExponent after a number stands for
// "exponent or done" and is resolved by the caller.
constexpr State kNext[8][6] = {
    //            separator   digit       E          +/-        blank     other
    /* leading */ {kFracStart, kInteger,   kFail,     kSign,     kLeading, kFail},
    /* sign    */ {kFracStart, kInteger,   kFail,     kFail,     kFail,    kFail},
    /* integer */ {kFracStart, kInteger,   kExponent, kDone,     kDone,    kDone},
    /* frac st */ {kFail,      kFraction,  kExponent, kDone,     kDone,    kDone},
    /* fraction*/ {kFail,      kFraction,  kExponent, kDone,     kDone,    kDone},
    /* exponent*/ {kFail,      kExpDigits, kFail,     kExpSign,  kFail,    kDone},
    /* exp sign*/ {kFail,      kExpDigits, kFail,     kFail,     kFail,    kDone},
    /* exp dig */ {kDone,      kExpDigits, kDone,     kDone,     kDone,    kDone},
};

constexpr int32_t kMaxExponentText = 4200;

}  // namespace

int32_t ScanDecimal(const String& S, int32_t& Pos) {
  const int32_t len = int32_t(S.size());
  if (Pos < 1) Pos = 1;
  while (Pos < len && S[size_t(Pos - 1)] == u' ') ++Pos;
  bool negative = false;
  if (Pos <= len && (S[size_t(Pos - 1)] == u'-' || S[size_t(Pos - 1)] == u'+')) {
    negative = S[size_t(Pos - 1)] == u'-';
    ++Pos;
  }
  uint32_t value = 0;
  for (; Pos <= len && S[size_t(Pos - 1)] >= u'0' && S[size_t(Pos - 1)] <= u'9'; ++Pos) {
    // Unsigned arithmetic lets overflow wrap instead of being undefined; negation at return also
    // wraps, so "-17" gives 0u - 17 cast back to -17.
    value = value * 10u + uint32_t(S[size_t(Pos - 1)] - u'0');
  }
  return int32_t(negative ? 0u - value : value);
}

double ScanFPNum(const String& S, int32_t& Pos, bool AllowExp, int32_t DecPChar) {
  const int32_t len = int32_t(S.size());
  if (Pos < 1) Pos = 1;
  const bool dot = DecPChar == 1 || DecPChar == 3;
  const bool comma = DecPChar == 2 || DecPChar == 3;
  String text;
  int32_t exponent = 0;
  State state = kLeading;
  for (;; ++Pos) {
    // The end reads as "Z", which is class kOther, so it ends a number in progress (kDone) but
    // fails an empty or sign-only text.
    const Char c = Pos <= len ? UpCase(S[size_t(Pos - 1)]) : u'Z';  // the end reads as "Z"
    Class cls = kOther;
    if ((c == u'.' && dot) || (c == u',' && comma)) cls = kSeparator;
    else if (c >= u'0' && c <= u'9') cls = kDigit;
    else if (c == u'E') cls = kE;
    else if (c == u'+' || c == u'-') cls = kPlusMinus;
    else if (c == u' ') cls = kBlank;
    State next = kNext[state][cls];
    // Without AllowExp an "E" after a number ends it, leaving Pos on the "E".
    if (next == kExponent && state != kExponent && !AllowExp) next = kDone;
    if (next == kDone || next == kFail) {
      state = next;
      break;
    }
    bool keep = true;
    if (next == kExpDigits) {
      // The exponent value saturates at 4201, and digits past 4200 are not copied: "1E99999" keeps
      // only "1E999".
      exponent = std::min(exponent * 10 + (c - u'0'), kMaxExponentText + 1);
      keep = exponent <= kMaxExponentText;
    }
    if (keep) text += cls == kSeparator ? u'.' : c;
    state = next;
  }
  if (state == kFail) return 0;
  // A trailing separator such as "3." becomes "3.0" before Val reads it.
  if (!text.empty() && text.back() == u'.') text += u'0';
  double value = 0;
  int32_t code = 0;
  Val(text, value, code);
  if (code != 0) return 0;
  const double limit = double(uc_MaxDouble);
  return std::clamp(value, -limit, limit);
}

}  // namespace quor
