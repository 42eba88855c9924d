// Records and fields of delimited text.
#include "parsers/csv_records.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "quor/host/numbers.hpp"
#include "quor/quorbase/tables.hpp"
#include "quor/stringl/string_tools.hpp"

namespace quor::cli {

// Only the first line is examined. Each quote toggles the quoted state; quotes, the text inside
// them and NUL bytes are dropped before DetectCSVDelimiter counts characters.
char DetectDelimiter(std::string_view bytes) {
  const size_t lf = bytes.find('\n');
  const std::string_view line = bytes.substr(0, lf);
  std::string plain;
  plain.reserve(line.size());
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c != '\0') {
      plain.push_back(c);
    }
  }
  const TCSVDelimiters d = DetectCSVDelimiter(AnsiToString(plain));
  return d == csvUnknown ? '\0' : char(CSVDELIMITERS[d]);
}

// Without a delimiter, '\n' stands in for it and quoting is off, so each line is one field.
RecordReader::RecordReader(std::string_view data, char delimiter, std::string what)
    : data_(data), delimiter_(delimiter == '\0' ? '\n' : delimiter), quoting_(delimiter != '\0'),
      what_(std::move(what)) {}

int64_t RecordReader::LineOf(size_t at) const {
  return 1 + std::count(data_.begin(), data_.begin() + int64_t(at), '\n');
}

// A doubled quote is skipped as content. For `"a""b",` opening at 0, the hit at 2 is followed by a
// quote, so the search resumes at 4; the hit at 5 returns 6, the comma.
size_t RecordReader::QuotedEnd(size_t p, int32_t col) const {
  const char* const d = data_.data();
  const size_t n = data_.size();
  for (size_t q = p + 1;;) {
    const void* hit = std::memchr(d + q, '"', n - q);
    if (hit == nullptr) {
      throw Failure{what_, "line " + std::to_string(LineOf(p)) + ", field " + std::to_string(col) +
                               ": the quoted field is not closed"};
    }
    q = size_t(static_cast<const char*>(hit) - d) + 1;
    if (q < n && d[q] == '"') {
      ++q;  // a doubled quote
      continue;
    }
    return q;
  }
}

// A quick search when no quote lies before the next line feed; else field by field.
size_t RecordReader::SkipRest(size_t p, int32_t col) const {
  const char* const d = data_.data();
  const size_t n = data_.size();
  const void* lf = std::memchr(d + p, '\n', n - p);
  const size_t line_end = lf == nullptr ? n : size_t(static_cast<const char*>(lf) - d);
  // No quote before the line feed means no quoted field can carry a line break past it, so that
  // line feed ends the record.
  if (std::memchr(d + p, '"', line_end - p) == nullptr) return line_end;
  // Fields up to the line end, quotes read as quotes.
  for (;; ++col) {
    // A quote only opens a quoted field at a field's first byte; the line feeds inside such a
    // field do not end the record.
    if (p < n && d[p] == '"') p = QuotedEnd(p, col);
    while (p < n && d[p] != delimiter_ && d[p] != '\n') ++p;
    if (p >= n || d[p] == '\n') return p;
    ++p;
  }
}

std::string_view FieldText(std::string_view raw, std::string& scratch) {
  if (raw.empty() || raw[0] != '"') return raw;
  const size_t close = raw.find('"', 1);
  // Plain "text" with no inner quote is returned as a slice, without copying.
  if (close == raw.size() - 1) return raw.substr(1, close - 1);  // "text"
  scratch.clear();
  size_t i = 1;
  while (i < raw.size()) {
    if (raw[i] == '"') {
      if (i + 1 < raw.size() && raw[i + 1] == '"') {
        scratch.push_back('"');
        i += 2;
        continue;
      }
      ++i;
      break;
    }
    scratch.push_back(raw[i++]);
  }
  // Text behind the closing quote is appended unchanged. For example, "a""b"x decodes to a"bx.
  scratch.append(raw.substr(i));
  return scratch;
}

bool FieldNumber(std::string_view text, double& v) {
  String t = FromUtf8(text);
  const size_t first = t.find_first_not_of(u' ');
  if (first == String::npos) return false;
  // Only spaces are trimmed, not tabs.
  t = t.substr(first, t.find_last_not_of(u' ') - first + 1);
  // Every comma becomes a point, so "1,5" reads as 1.5 and "1,000" reads as 1.
  std::replace(t.begin(), t.end(), u',', u'.');
  int32_t code = 0;
  Val(t, v, code);
  // Any nonzero code from Val is taken as failure.
  return code == 0;
}

}  // namespace quor::cli
