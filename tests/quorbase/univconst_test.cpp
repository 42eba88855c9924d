#include "quor/quorbase/univconst.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <string>

namespace quor {
namespace {

using LD = long double;

// Steps of the long double grid between a and b (capped at 100).
int UlpsApart(LD a, LD b) {
  int n = 0;
  while (a != b && n < 100) {
    a = std::nextafter(a, b);
    ++n;
  }
  return n;
}

struct Known {
  const char* name;
  LD value;
  const char* decimal;  // as documented: the 80-bit value to 20 significant digits
  LD reference;         // computed independently (std::numbers, <cmath> long double)
  int max_ulps;         // constant and reference each within an ulp or two of the true value
};

TEST(UnivConst, ConstantsAreTheDocumentedDecimalsAndTheTrueValues) {
  using namespace std::numbers;
  const LD pi = pi_v<LD>;
  const Known cases[] = {
      {"uc_e", uc_e, "2.7182818284590452352", e_v<LD>, 1},
      {"uc_etom1", uc_etom1, "0.36787944117144232161", 1 / e_v<LD>, 2},
      {"uc_lg2", uc_lg2, "0.30102999566398119520", std::log10(2.0L), 2},
      {"uc_lg5", uc_lg5, "0.69897000433601880480", std::log10(5.0L), 2},
      {"uc_lge", uc_lge, "0.43429448190325182765", log10e_v<LD>, 1},
      {"uc_lgPi", uc_lgPi, "0.49714987269413385437", std::log10(pi), 2},
      {"uc_ln10", uc_ln10, "2.3025850929940456840", ln10_v<LD>, 1},
      {"uc_ln2", uc_ln2, "0.69314718055994530937", ln2_v<LD>, 1},
      {"uc_lnPi", uc_lnPi, "1.1447298858494001741", std::log(pi), 2},
      {"uc_PiH", uc_PiH, "1.5707963267948966193", pi / 2, 1},
      {"uc_PiSqr", uc_PiSqr, "9.8696044010893586185", pi * pi, 2},
      {"uc_Pitom1", uc_Pitom1, "0.31830988618379067151", inv_pi_v<LD>, 1},
      {"uc_sqrt2", uc_sqrt2, "1.4142135623730950489", sqrt2_v<LD>, 1},
      {"uc_sqrt2pi", uc_sqrt2pi, "2.5066282746310005023", std::sqrt(2 * pi), 2},
      {"uc_sqrt2pitom1", uc_sqrt2pitom1, "0.39894228040143267793", 1 / std::sqrt(2 * pi), 2},
      {"uc_GoldenR", uc_GoldenR, "1.6180339887498948481", phi_v<LD>, 1},
      {"uc_lnMinDouble", uc_lnMinDouble, "-744.42813221763670128", std::log(5.0e-324L), 2},
      {"uc_lnMaxDouble", uc_lnMaxDouble, "709.72683689322824108", std::log(1.7e308L), 2},
      {"uc_lnMaxExtended", uc_lnMaxExtended, "11356.444988826437639", std::log(1.1e4932L), 2},
      // 3.6e-4951 is below the smallest long double, so take it apart: ln 3.6 - 4951 ln 10.
      {"uc_lnMinExtended", uc_lnMinExtended, "-11398.817861568058117",
       std::log(3.6L) - 4951 * ln10_v<LD>, 4},
      {"uc_lnMaxInt64", uc_lnMaxInt64, "43.668272375276554493", std::log(LD(INT64_MAX)), 2},
      {"uc_lnMinReal", uc_lnMinReal, "-88.736107889775353331", std::log(2.9e-39L), 2},
      {"uc_lnMaxReal", uc_lnMaxReal, "88.028861784835906394", std::log(1.7e38L), 2},
      {"uc_lnMinSingle", uc_lnMinSingle, "-103.21086407662389140", std::log(1.5e-45L), 2},
      {"uc_lnMaxSingle", uc_lnMaxSingle, "88.722008965395851701", std::log(3.4e38L), 2},
  };
  for (const Known& k : cases) {
    EXPECT_EQ(k.value, std::strtold(k.decimal, nullptr)) << k.name;
    char printed[64];
    std::snprintf(printed, sizeof printed, "%.20Lg", k.value);
    EXPECT_EQ(std::strtold(printed, nullptr), std::strtold(k.decimal, nullptr)) << k.name << " " << printed;
    EXPECT_LE(UlpsApart(k.value, k.reference), k.max_ulps) << k.name;
  }
}

TEST(UnivConst, LimitsOfTheNumberFormats) {
  EXPECT_EQ(uc_MinExtended, std::numeric_limits<LD>::denorm_min());  // the subnormal with mantissa 1
  EXPECT_EQ(uc_MaxInt64, std::numeric_limits<int64_t>::max());
  // The short decimals stand just inside the real limits and round to them where they should.
  EXPECT_EQ(double(uc_MinDouble), std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(float(uc_MinSingle), std::numeric_limits<float>::denorm_min());
  EXPECT_LT(uc_MaxDouble, LD(std::numeric_limits<double>::max()));
  EXPECT_LT(uc_MaxSingle, LD(std::numeric_limits<float>::max()));
  EXPECT_LT(uc_MaxExtended, std::numeric_limits<LD>::max());
  EXPECT_EQ(uc_MinReal, 2.9e-39L);
  EXPECT_EQ(uc_MaxReal, 1.7e38L);
}

TEST(UnivConst, LnFactorialKnownEntries) {
  EXPECT_EQ(uc_LnFactorial.Count(), 1001u);
  EXPECT_EQ(uc_LnFactorial.Low(), 0);
  EXPECT_EQ(uc_LnFactorial.High(), 1000);
  struct Case { int n; double want; };
  const Case cases[] = {
      {0, 0.0}, {1, 0.0}, {2, 0.693147180559945}, {3, 1.79175946922806},
      {4, 3.17805383034795},  // ln 24 = 3.1780538303479456..., rounded up at the 15th digit
      {10, 15.1044125730755}, {1000, 5912.12817848816},
  };
  for (const Case& c : cases) EXPECT_EQ(uc_LnFactorial[c.n], c.want) << c.n;
}

TEST(UnivConst, LnFactorialIsLnGammaRoundedTo15Digits) {
  for (int n = 0; n <= 1000; ++n) {
    const double got = uc_LnFactorial[n];
    const double approx = std::lgamma(n + 1.0);
    EXPECT_NEAR(got, approx, 1e-14 * std::max(1.0, approx)) << n;
    // Exactly a 15-significant-digit decimal: the correctly rounded one, checked against the
    // long double log-gamma (about 19 digits).
    char want[40], have[40];
    std::snprintf(want, sizeof want, "%.15Lg", std::lgamma(LD(n) + 1));
    std::snprintf(have, sizeof have, "%.15g", got);
    EXPECT_STREQ(have, want) << n;
    EXPECT_EQ(std::strtod(have, nullptr), got) << n;
  }
}

}  // namespace
}  // namespace quor
