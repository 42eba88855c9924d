// The lines of a digest list as sha1sum writes and `sha1sum -c` reads them: "<digest>  <name>"
// (or "<digest> *<name>"); a name holding "\", a line feed or a carriage return is escaped
// ("\\", "\n", "\r") and its line starts with "\".
//
//   ListLine("da39a3ee...", "a\nb")   // "\da39a3ee...  a\nb" (backslash, n)
//   ParseListLine(line, 40, digest, name)  // true; digest in lower case, name unescaped
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quor::cli {

// The list line of a file `name` with the hexadecimal `digest`.
std::string ListLine(std::string_view digest, std::string_view name);

// Parses one line (without its line feed; a final carriage return is ignored) holding a digest
// of `digits` hexadecimal digits: sets `digest` (lower case) and `name` (unescaped). False for a
// malformed line: a digest of another length or with other characters, no "  " or " *" behind
// it, an empty name, or an unknown escape in an escaped line.
bool ParseListLine(std::string_view line, std::size_t digits, std::string& digest, std::string& name);

}  // namespace quor::cli
