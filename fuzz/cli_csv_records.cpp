// The record reader of `quor csv`. Records of any fields, written with the usual quoting (a
// field holding the delimiter, a quote or a line break is quoted, its quotes doubled), read back
// as the same fields, whether all fields are asked for or only the first few (the rest of the
// record skipped). Any bytes read with the detected delimiter give records that cover the text
// front to back, or the one failure for an unclosed quote.
// Input: a flag byte (delimiter, CR LF line ends, a line end behind the last record, fields
// asked for in the second pass), then the records: byte 0x1E ends a record, 0x1F a field. The
// same bytes are then read as a delimited text themselves.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.hpp"
#include "parsers/csv_records.hpp"

namespace {

using Record = std::vector<std::string>;

std::vector<Record> Split(std::string_view s) {
  std::vector<Record> records(1, Record(1));
  for (char c : s) {
    if (c == '\x1E') {
      records.push_back(Record(1));
    } else if (c == '\x1F') {
      records.back().emplace_back();
    } else {
      records.back().back() += c;
    }
  }
  return records;
}

std::string Quoted(const std::string& field, char delimiter, bool alone) {
  if (field.find_first_of(std::string{delimiter, '"', '\n', '\r'}) == std::string::npos && !(alone && field.empty())) {
    return field;
  }
  std::string q = "\"";
  for (char c : field) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + '"';
}

// The fields 1..wanted of every record.
std::vector<Record> Read(std::string_view text, char delimiter, int32_t wanted) {
  quor::cli::RecordReader reader(text, delimiter, "fuzz");
  std::vector<Record> got;
  std::string scratch;
  while (!reader.AtEnd()) {
    const size_t before = reader.Pos();
    got.emplace_back();
    reader.Next(wanted, [&](int32_t col, std::string_view raw) {
      FUZZ_CHECK(size_t(col) == got.back().size() + 1);
      got.back().emplace_back(quor::cli::FieldText(raw, scratch));
    });
    FUZZ_CHECK(reader.Pos() > before && reader.Pos() <= text.size());
  }
  return got;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t flags = in.Take<uint8_t>();
  const std::string_view body = in.Rest();
  static constexpr char kDelimiters[] = {',', ';', '\t', ' ', ':'};
  const char delimiter = kDelimiters[(flags & 7) % 5];
  const std::string eol = flags & 8 ? "\r\n" : "\n";
  const int32_t wanted = 1 + ((flags >> 5) & 3);

  // Written and read back.
  const std::vector<Record> records = Split(body);
  std::string text;
  for (size_t r = 0; r < records.size(); ++r) {
    for (size_t f = 0; f < records[r].size(); ++f) {
      if (f > 0) text += delimiter;
      text += Quoted(records[r][f], delimiter, records[r].size() == 1);
    }
    if (r + 1 < records.size() || (flags & 16)) text += eol;
  }
  FUZZ_CHECK(Read(text, delimiter, INT32_MAX) == records);
  const std::vector<Record> first = Read(text, delimiter, wanted);
  FUZZ_CHECK(first.size() == records.size());
  for (size_t r = 0; r < records.size(); ++r) {
    const size_t n = std::min(records[r].size(), size_t(wanted));
    FUZZ_CHECK(first[r] == Record(records[r].begin(), records[r].begin() + std::ptrdiff_t(n)));
  }

  // The bytes themselves, with the delimiter their first line shows.
  const char detected = quor::cli::DetectDelimiter(body);
  FUZZ_CHECK(detected == '\0' || std::string_view(",; \t:").find(detected) != std::string_view::npos);
  try {
    for (const Record& record : Read(body, detected, wanted)) {
      for (const std::string& field : record) {
        double v = 0;
        quor::cli::FieldNumber(field, v);
      }
    }
  } catch (const quor::cli::Failure& f) {
    FUZZ_CHECK(f.what == "fuzz" && f.why.find(": the quoted field is not closed") != std::string::npos);
  }
  return 0;
}
