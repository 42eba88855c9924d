// The sort key of `csv sort --numeric`: a text starting with a decimal number gets a key that
// compares byte by byte as the numbers compare by value, the rest of the text behind it.
//
//   NumericKey("-1.5e3 m", key)   // a key below NumericKey("-2", ...) and above "-1600"'s
//   NumericKey("abc", key)        // "abc" itself: no number
#pragma once

#include <string>
#include <string_view>

namespace quor::cli {

// The key of `in`: a leading number (behind blanks: an optional sign, digits with an optional
// "." or "," as decimal point and at least one digit, an optional exponent "e"/"E" with an
// optional sign and digits) is replaced by a text that orders exactly as the values do (any
// number of digits); the rest of `in` follows it. Texts without a leading number stay as they
// are. Returns a view into `out` (which it overwrites) or `in` itself.
std::string_view NumericKey(std::string_view in, std::string& out);

}  // namespace quor::cli
