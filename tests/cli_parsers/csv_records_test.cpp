#include "parsers/csv_records.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace quor::cli {
namespace {

using Records = std::vector<std::vector<std::string>>;

// The decoded fields 1..wanted of every record.
Records Read(const std::string& text, char delimiter, int32_t wanted = INT32_MAX) {
  RecordReader reader(text, delimiter, "csv sort: f.csv");
  Records got;
  std::string scratch;
  while (!reader.AtEnd()) {
    got.emplace_back();
    reader.Next(wanted, [&](int32_t, std::string_view raw) { got.back().emplace_back(FieldText(raw, scratch)); });
  }
  return got;
}

TEST(CsvRecords, SplitsQuotedFieldsAndLineEnds) {
  struct Case {
    std::string text;
    char delimiter;
    int32_t wanted;
    Records want;
  };
  const Case cases[] = {
      {"a,b\r\nc,d", ',', INT32_MAX, {{"a", "b"}, {"c", "d"}}},
      {"\"x,y\",\"say \"\"hi\"\"\"\n", ',', INT32_MAX, {{"x,y", "say \"hi\""}}},
      {"\"two\nlines\";z\n\n", ';', INT32_MAX, {{"two\nlines", "z"}, {""}}},
      {"\"\"\n\"\"\"\"\n", ',', INT32_MAX, {{""}, {"\""}}},
      {"\"ab\"c,d\n", ',', INT32_MAX, {{"abc", "d"}}},  // text behind the closing quote is kept
      {"a \"b\"\n", ' ', INT32_MAX, {{"a", "b"}}},
      // The rest of a record skipped, a quoted line break in it included.
      {"1,2,\"3\n4\",5\n6,7\n", ',', 2, {{"1", "2"}, {"6", "7"}}},
      {"1,2,3\n6\n", ',', 1, {{"1"}, {"6"}}},
      // Without a delimiter each line is a record, whatever its quotes; a quoted line still
      // gives its text without the quotes (a one-column file of quoted values).
      {"\"a\n\"b\"\r\n", '\0', INT32_MAX, {{"a"}, {"b"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.text, c.delimiter, c.wanted), c.want) << c.text;
}

TEST(CsvRecords, UnclosedQuoteNamesLineAndField) {
  for (const auto& [text, why] : {std::pair{"a,b\nc,\"d\ne", "line 2, field 2: the quoted field is not closed"},
                                   std::pair{"\"\"\"", "line 1, field 1: the quoted field is not closed"},
                                   std::pair{"1,2,\"x\n", "line 1, field 3: the quoted field is not closed"}}) {
    try {
      Read(text, ',', 2);
      ADD_FAILURE() << text;
    } catch (const Failure& f) {
      EXPECT_EQ(f.what, "csv sort: f.csv");
      EXPECT_EQ(f.why, why) << text;
    }
  }
}

TEST(CsvRecords, DetectsTheDelimiterOutsideQuotes) {
  const std::pair<std::string, char> cases[] = {
      {"a;b;c\nx,y,z,w,v", ';'}, {"\"a,b,c\";d;e", ';'}, {"a\tb", '\t'}, {"plain", '\0'}, {"", '\0'},
      {"a\0,\0,\0;b;c"s, ';'},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(DetectDelimiter(text), want) << text;
}

TEST(CsvRecords, FieldNumbers) {
  const std::pair<std::string, double> numbers[] = {{"12,5", 12.5}, {" -3 ", -3}, {"1e3", 1000}};
  for (const auto& [text, want] : numbers) {
    double v = 0;
    EXPECT_TRUE(FieldNumber(text, v)) << text;
    EXPECT_EQ(v, want) << text;
  }
  for (const std::string text : {"", "   ", "abc", "1.2.3", "1 2"}) {
    double v = 0;
    EXPECT_FALSE(FieldNumber(text, v)) << text;
  }
}

}  // namespace
}  // namespace quor::cli
