// Digest list lines: writing and reading the sha1sum form.
#include "parsers/check_line.hpp"

#include <algorithm>
#include <cctype>

namespace quor::cli {

// Fast path when no character needs escaping: one exact reservation and the plain form "DIGEST
// NAME".
std::string ListLine(std::string_view digest, std::string_view name) {
  std::string line;
  if (name.find_first_of("\\\n\r") == std::string_view::npos) {
    line.reserve(digest.size() + 2 + name.size());
    return line.append(digest).append("  ").append(name);
  }
  // The leading backslash marks an escaped line. For example, ListLine("ab", "x\y") gives \ab
  // x\\y.
  line.append("\\").append(digest).append("  ");
  for (char c : name) {
    if (c == '\\') {
      line += "\\\\";
    } else if (c == '\n') {
      line += "\\n";
    } else if (c == '\r') {
      line += "\\r";
    } else {
      line += c;
    }
  }
  return line;
}

// A trailing carriage return is dropped, so lists with CR LF line ends parse the same.
bool ParseListLine(std::string_view line, std::size_t digits, std::string& digest, std::string& name) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const bool escaped = !line.empty() && line[0] == '\\';
  const std::size_t at = escaped ? 1 : 0;
  // The length test guarantees the two separator characters plus at least one name character,
  // which is how an empty name is rejected. With 40 digits and no escape, the line needs at least
  // 43 bytes, a space at index 40 and a space or "*" at index 41.
  if (line.size() < at + digits + 3 || line[at + digits] != ' ' ||
      (line[at + digits + 1] != ' ' && line[at + digits + 1] != '*')) {
    return false;
  }
  const std::string_view hex = line.substr(at, digits);
  if (!std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(uint8_t(c)) != 0; })) return false;
  digest.resize(digits);
  std::transform(hex.begin(), hex.end(), digest.begin(), [](char c) { return char(std::tolower(uint8_t(c))); });
  const std::string_view raw = line.substr(at + digits + 2);
  if (!escaped) {
    // Without the leading backslash the name is taken verbatim, including any backslashes.
    name = raw;
    return true;
  }
  name.clear();
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\') {
      name += raw[i];
      continue;
    }
    // A lone backslash at the end reads as '\0', which falls through to the rejection below.
    const char next = i + 1 < raw.size() ? raw[++i] : '\0';
    if (next == '\\') {
      name += '\\';
    } else if (next == 'n') {
      name += '\n';
    } else if (next == 'r') {
      name += '\r';
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace quor::cli
