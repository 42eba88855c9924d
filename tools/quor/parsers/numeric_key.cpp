// The numeric sort key. A number is the value 0.D x 10^E with significant digits D (no leading
// or trailing zeros) and the decimal exponent E; its key is
//   positive  "1" E' D " " rest        (E' = E + kBias as kExpDigits decimal digits)
//   zero      "0 " rest
//   negative  "-" ~E' ~D ":" rest      (~: each digit d written as 9 - d)
// Bytes compare so that a larger exponent, then larger digits, then more digits give a larger
// positive key; the complement turns that around for negative keys, and the terminator (" "
// below every digit, ":" above every digit) makes "1.2" sort before "1.25" and "-1.2" behind
// "-1.25", while the rest of the text only decides between equal numbers.
#include "parsers/numeric_key.hpp"

#include <cstdint>

namespace quor::cli {
namespace {

constexpr int kExpDigits = 16;
constexpr int64_t kBias = 5'000'000'000'000'000;  // exponents beyond +-kBias are clamped
constexpr int64_t kExpLimit = kBias - 1;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int64_t Clamp(int64_t v) { return v > kExpLimit ? kExpLimit : v < -kExpLimit ? -kExpLimit : v; }

}  // namespace

std::string_view NumericKey(std::string_view in, std::string& out) {
  size_t i = in.find_first_not_of(' ');
  if (i == std::string_view::npos) return in;
  const bool negative = in[i] == '-';
  if (in[i] == '-' || in[i] == '+') ++i;
  // The mantissa: integer digits, then an optional point and fraction digits.
  const size_t int_begin = i;
  while (i < in.size() && IsDigit(in[i])) ++i;
  const size_t int_end = i;
  size_t frac_begin = i, frac_end = i;
  if (i < in.size() && (in[i] == '.' || in[i] == ',')) {
    frac_begin = frac_end = i + 1;
    while (frac_end < in.size() && IsDigit(in[frac_end])) ++frac_end;
  }
  if (int_end == int_begin && frac_end == frac_begin) return in;  // no digit at all
  i = frac_end;
  // The exponent, when digits follow the "e" (and its sign); saturated far beyond any double.
  int64_t exponent = 0;
  if (i < in.size() && (in[i] == 'e' || in[i] == 'E')) {
    size_t j = i + 1;
    const bool exp_negative = j < in.size() && in[j] == '-';
    if (j < in.size() && (in[j] == '-' || in[j] == '+')) ++j;
    if (j < in.size() && IsDigit(in[j])) {
      for (; j < in.size() && IsDigit(in[j]); ++j) exponent = Clamp(exponent * 10 + (in[j] - '0'));
      if (exp_negative) exponent = -exponent;
      i = j;
    }
  }
  const std::string_view rest = in.substr(i);

  // Significant digits D: integer and fraction digits without the leading and trailing zeros.
  std::string_view int_digits = in.substr(int_begin, int_end - int_begin);
  std::string_view frac_digits = in.substr(frac_begin, frac_end - frac_begin);
  int64_t point = int64_t(int_digits.size());  // digits before the point, counted from D's start
  while (!int_digits.empty() && int_digits.front() == '0') {
    int_digits.remove_prefix(1);
    --point;
  }
  if (int_digits.empty()) {
    while (!frac_digits.empty() && frac_digits.front() == '0') {
      frac_digits.remove_prefix(1);
      --point;
    }
  }
  while (!frac_digits.empty() && frac_digits.back() == '0') frac_digits.remove_suffix(1);
  if (frac_digits.empty()) {
    while (!int_digits.empty() && int_digits.back() == '0') int_digits.remove_suffix(1);
  }
  out.clear();
  if (int_digits.empty() && frac_digits.empty()) {
    out.append("0 ").append(rest);
    return out;
  }
  const int64_t e = Clamp(Clamp(point) + exponent) + kBias;
  out.reserve(2 + kExpDigits + int_digits.size() + frac_digits.size() + rest.size());
  out.push_back(negative ? '-' : '1');
  const size_t digits_at = out.size();
  out.append(kExpDigits, '0');
  for (int64_t v = e, k = kExpDigits; k-- > 0; v /= 10) out[digits_at + size_t(k)] = char('0' + v % 10);
  out.append(int_digits).append(frac_digits);
  if (negative) {
    for (size_t k = digits_at; k < out.size(); ++k) out[k] = char('9' - (out[k] - '0'));
  }
  out.push_back(negative ? ':' : ' ');
  out.append(rest);
  return out;
}

}  // namespace quor::cli
