// Reading the records and fields of a delimited text (`quor csv`): UTF-8 text with fields quoted
// as in RFC 4180. A field that starts with a double quote runs to the closing quote, may hold
// the delimiter and line breaks, and holds a doubled quote as one quote.
//
//   RecordReader r(data, DetectDelimiter(data), "csv sort: f.csv");
//   while (!r.AtEnd()) r.Next(2, [&](int32_t col, std::string_view raw) { ... });
//   FieldText("\"a\"\"b\"", scratch)   // a"b
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "failure.hpp"

namespace quor::cli {

// The delimiter of a text whose first line is `bytes` up to its first line feed: the character
// DetectCSVDelimiter counts most often outside double quotes; NUL bytes and quoted text do not
// count. 0 when there is none.
char DetectDelimiter(std::string_view bytes);

// The records of a delimited text, one after the other. A record is its bytes from its first
// character to behind its line end (LF or CR LF; the last may have none); the line breaks in
// quoted fields belong to the record. A quoted field without its closing quote raises
// Failure{what, "line L, field F: the quoted field is not closed"}.
class RecordReader {
 public:
  // Without a delimiter (0) a record is one field and quotes are ordinary characters.
  RecordReader(std::string_view data, char delimiter, std::string what);

  bool AtEnd() const { return pos_ >= data_.size(); }
  size_t Pos() const { return pos_; }

  // Reads the next record and hands those of its fields 1..`wanted` that it has to
  // `field(col, raw)` (raw: the field's bytes as written, quotes and all; no line end).
  template <typename OnField>
  void Next(int32_t wanted, OnField field);

  // The 1-based line number of byte `at`.
  int64_t LineOf(size_t at) const;

 private:
  // Behind the closing quote of the quoted field opening at `p`.
  size_t QuotedEnd(size_t p, int32_t col) const;
  // The line feed ending the record whose field `col` starts at `p` (or the end of the data).
  size_t SkipRest(size_t p, int32_t col) const;

  std::string_view data_;
  char delimiter_;
  bool quoting_;
  std::string what_;
  size_t pos_ = 0;
};

// The text of a field as written (`raw`): a field opening with a quote loses its quotes and
// keeps one of each doubled quote; text behind the closing quote is kept as it stands.
// Returns `raw` itself or its inner part where nothing needs decoding, else decodes into
// `scratch`.
std::string_view FieldText(std::string_view raw, std::string& scratch);

// The number in a field's text as the string grid's AsNumber reads it: blanks around it
// ignored, a decimal comma taken as a point. False for text that is not a number (blanks only
// included).
bool FieldNumber(std::string_view text, double& v);

template <typename OnField>
void RecordReader::Next(int32_t wanted, OnField field) {
  const char* const d = data_.data();
  const size_t n = data_.size();
  size_t p = pos_;
  for (int32_t col = 1;; ++col) {
    const size_t begin = p;
    if (p < n && d[p] == '"' && quoting_) p = QuotedEnd(p, col);
    while (p < n && d[p] != delimiter_ && d[p] != '\n') ++p;
    size_t end = p;
    if ((p >= n || d[p] == '\n') && end > begin && d[end - 1] == '\r') --end;
    if (col <= wanted) field(col, std::string_view(d + begin, end - begin));
    if (p >= n || d[p] == '\n') break;
    ++p;  // the delimiter
    if (col == wanted) {
      p = SkipRest(p, col + 1);
      break;
    }
  }
  pos_ = p < n ? p + 1 : n;
}

}  // namespace quor::cli
