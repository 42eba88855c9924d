// Mathematical constants and numeric limits as 80-bit extended values (each the long double
// nearest to the decimal written), the largest Int64, and the table ln(n!) for n = 0..1000.
//
//   uc_sqrt2 * uc_sqrt2          // 2 within an ulp or two
//   std::exp(uc_LnFactorial[10]) // 3628800 = 10!, to 15 digits
//   x > uc_lnMaxDouble           // exp(x) would overflow a double
#pragma once

#include <cstdint>

#include "quor/host/array.hpp"

namespace quor {

// Constants.
inline constexpr long double uc_e = 2.7182818284590452352L;             // e
inline constexpr long double uc_etom1 = 0.36787944117144232161L;        // 1/e
inline constexpr long double uc_lg2 = 0.30102999566398119520L;          // log10(2)
inline constexpr long double uc_lg5 = 0.69897000433601880480L;          // log10(5)
inline constexpr long double uc_lge = 0.43429448190325182765L;          // log10(e)
inline constexpr long double uc_lgPi = 0.49714987269413385437L;         // log10(pi)
inline constexpr long double uc_ln10 = 2.3025850929940456840L;          // ln(10)
inline constexpr long double uc_ln2 = 0.69314718055994530937L;          // ln(2)
inline constexpr long double uc_lnPi = 1.1447298858494001741L;          // ln(pi)
inline constexpr long double uc_PiH = 1.5707963267948966193L;           // pi/2
inline constexpr long double uc_PiSqr = 9.8696044010893586185L;         // pi^2
inline constexpr long double uc_Pitom1 = 0.31830988618379067151L;       // 1/pi
inline constexpr long double uc_sqrt2 = 1.4142135623730950489L;         // sqrt(2)
inline constexpr long double uc_sqrt2pi = 2.5066282746310005023L;       // sqrt(2 pi)
inline constexpr long double uc_sqrt2pitom1 = 0.39894228040143267793L;  // 1/sqrt(2 pi)
inline constexpr long double uc_GoldenR = 1.6180339887498948481L;       // (1 + sqrt(5))/2

// Limits of the number formats, as the short decimals written (not the exact format limits).
inline constexpr long double uc_MinReal = 2.9e-39L;      // smallest positive 6-byte real
inline constexpr long double uc_MaxReal = 1.7e38L;       // largest 6-byte real
inline constexpr long double uc_MinSingle = 1.5e-45L;    // smallest positive float
inline constexpr long double uc_MaxSingle = 3.4e38L;     // largest float
inline constexpr long double uc_MinDouble = 5.0e-324L;   // smallest positive double
inline constexpr long double uc_MaxDouble = 1.7e308L;    // largest double
inline constexpr int64_t uc_MaxInt64 = 9223372036854775807;
// The smallest positive long double: the subnormal with mantissa 1.
inline constexpr long double uc_MinExtended = 3.6451995318824746025e-4951L;
inline constexpr long double uc_MaxExtended = 1.1e4932L;  // largest long double

// Natural logarithms of the limits.
inline constexpr long double uc_lnMinDouble = -744.42813221763670128L;     // ln(5.0e-324)
inline constexpr long double uc_lnMaxDouble = 709.72683689322824108L;      // ln(1.7e308)
inline constexpr long double uc_lnMaxExtended = 11356.444988826437639L;    // ln(1.1e4932)
inline constexpr long double uc_lnMinExtended = -11398.817861568058117L;   // ln(3.6e-4951)
inline constexpr long double uc_lnMaxInt64 = 43.668272375276554493L;       // ln(9223372036854775807)
inline constexpr long double uc_lnMinReal = -88.736107889775353331L;       // ln(2.9e-39)
inline constexpr long double uc_lnMaxReal = 88.028861784835906394L;        // ln(1.7e38)
inline constexpr long double uc_lnMinSingle = -103.21086407662389140L;     // ln(1.5e-45)
inline constexpr long double uc_lnMaxSingle = 88.722008965395851701L;      // ln(3.4e38)

// ln(n!) for n = 0..1000, each rounded to 15 significant digits: uc_LnFactorial[2] is
// 0.693147180559945, uc_LnFactorial[1000] is 5912.12817848816.
extern const Array<double, 0, 1000> uc_LnFactorial;

}  // namespace quor
