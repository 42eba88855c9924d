// `quor featmat <command>`: feature-matrix files (TFeatureMatrix). `show FILE` prints the
// dimensions and one tab-separated line per feature (number, name, kind, comment); `csv FILE`
// writes the values as CSV under a header of feature names; `from-csv CSV -o FILE` builds a
// matrix from a CSV file (first line: feature names; delimiter detected on it), guessing each
// column's kind with the matrix's own integer and number tests unless --kinds lists them;
// `check FILE` tests every value against its feature's kind and lists the violations (exit 1
// when there are any). "-" is standard input or output. Texts are UTF-8 on the terminal and in
// CSV, Windows-1252 in the matrix file.
// The "Feature matrix" demo section builds, names, saves and reloads a small data set.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli.hpp"
#include "quor/dstruct/feature_matrix.hpp"
#include "quor/host/exceptions.hpp"
#include "quor/host/numbers.hpp"
#include "quor/host/streams.hpp"
#include "quor/host/text_file.hpp"
#include "quor/quorbase/errors.hpp"
#include "quor/quorbase/tables.hpp"
#include "quor/stringl/string_tools.hpp"

namespace quor::cli {
namespace {

// All bytes of FILE, or of standard input for "-".
std::string ReadBytes(const std::string& command, const std::string& name) {
  auto in = OpenInput(command, name);
  std::string bytes;
  char buf[1 << 16];
  try {
    for (int32_t n; (n = in->Read(buf, sizeof buf)) > 0;) bytes.append(buf, size_t(n));
  } catch (const Exception& e) {
    throw Failure{command + ": " + InputLabel(name), e.what()};
  }
  return bytes;
}

// Loads the matrix file `name` ("-": standard input), raising a Failure for files that hold
// none.
void LoadMatrix(const std::string& command, const std::string& name, TFeatureMatrix& m) {
  const std::string bytes = ReadBytes(command, name);
  TMemoryStream stream;
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), int32_t(std::min<size_t>(bytes.size(), INT32_MAX)));
  TextFile f;
  f.AssignStream(&stream);
  f.Reset();
  const int32_t result = m.LoadFromOpenFile(f);
  f.Close();
  if (result == -1) throw Failure{command + ": " + InputLabel(name), "no feature matrix in the file"};
  if (result != 0) throw Failure{command + ": " + InputLabel(name), "the file could not be read as a feature matrix"};
}

// Writes the matrix file `name` ("-": standard output).
void SaveMatrix(const std::string& command, const std::string& name, TFeatureMatrix& m) {
  try {
    if (name == "-") {
      TMemoryStream stream;
      TextFile f;
      f.AssignStream(&stream);
      f.Rewrite();
      m.SaveToOpenFile(f);
      f.Close();
      std::cout.write(reinterpret_cast<const char*>(stream.Memory()), std::streamsize(stream.Size()));
    } else {
      m.Save(OSName{name});
    }
  } catch (const EInOutError& e) {
    throw Failure{command + ": " + OutputLabel(name), std::strerror(e.ErrorCode)};
  }
}

// The text of feature f, object o whatever the feature's kind.
String RawValue(TFeatureMatrix& m, int32_t f, int32_t o) {
  TFeatMatProps* p = m.FeatProps(f);
  const TFeatKind kind = p->FeatKind();
  p->SetFeatKind(fkString);
  String v = m.FeatVal(f, o);
  p->SetFeatKind(kind);
  return v;
}

// A library message without its `Component "<Name>": ` prefix.
std::string Reason(const Exception& e) {
  const std::string s = e.what();
  const size_t at = s.find("\": ");
  return at == std::string::npos ? s : s.substr(at + 3);
}

// ---- show

void Show(const std::string& name) {
  TFeatureMatrix m(nullptr);
  LoadMatrix("featmat show", name, m);
  std::cout << "features: " << m.NFeatures() << "\nobjects: " << m.NObjects() << "\nfeature\tnumber\tname\tkind\tcomment\n";
  for (int32_t f = 1; f <= m.NFeatures(); ++f) {
    const TFeatMatProps& p = *m.FeatProps(f);
    std::cout << f << '\t' << p.FeatNum() << '\t' << U8(p.FeatName()) << '\t' << U8(FEATKINDIDS[p.FeatKind()]) << '\t'
              << U8(p.Comment()) << '\n';
  }
}

// ---- csv

// Appends `field` to `out`, quoted when it holds the delimiter, a quote or a line break.
void AppendCsvField(std::string& out, const std::string& field) {
  if (field.find_first_of(",\"\r\n") == std::string::npos) {
    out += field;
    return;
  }
  out += '"';
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void Csv(const std::string& name) {
  TFeatureMatrix m(nullptr);
  LoadMatrix("featmat csv", name, m);
  std::string out;
  for (int32_t f = 1; f <= m.NFeatures(); ++f) {
    if (f > 1) out += ',';
    AppendCsvField(out, U8(m.FeatProps(f)->FeatName()));
  }
  out += '\n';
  // Read every value as text, whatever its feature's kind.
  for (int32_t f = 1; f <= m.NFeatures(); ++f) m.SetFeatType(f, f, fkString);
  for (int32_t o = 1; m.NFeatures() > 0 && o <= m.NObjects(); ++o) {  // no fields, no records
    for (int32_t f = 1; f <= m.NFeatures(); ++f) {
      if (f > 1) out += ',';
      AppendCsvField(out, U8(m.FeatVal(f, o)));
    }
    out += '\n';
    if (out.size() >= (1 << 16)) {
      std::cout << out;
      out.clear();
    }
  }
  std::cout << out;
}

// ---- from-csv

// The records of CSV text: fields split at `delim`, double quotes around fields with "" for a
// quote inside; records end at LF or CR LF outside quotes. A last empty line is no record.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text, char delim) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false, was_quoted = false;
  size_t i = 0;
  const auto end_field = [&] {
    row.push_back(std::move(field));
    field.clear();
    was_quoted = false;
  };
  while (i < text.size()) {
    const char c = text[i++];
    if (quoted) {
      if (c != '"') {
        field += c;
      } else if (i < text.size() && text[i] == '"') {
        field += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"' && field.empty() && !was_quoted) {
      quoted = was_quoted = true;
    } else if (c == delim) {
      end_field();
    } else if (c == '\n' || (c == '\r' && i < text.size() && text[i] == '\n')) {
      if (c == '\r') ++i;
      end_field();
      rows.push_back(std::move(row));
      row.clear();
    } else {
      field += c;
    }
  }
  if (!field.empty() || !row.empty() || was_quoted) {
    end_field();
    rows.push_back(std::move(row));
  }
  return rows;
}

// The kind whose tests every non-empty text of column `c` passes: integer before double before
// tristate; string when none fits or the column is empty.
TFeatKind GuessKind(const std::vector<std::vector<String>>& cells, size_t c) {
  bool integer = true, number = true, tristate = true, any = false;
  for (const auto& row : cells) {
    if (c >= row.size() || row[c].empty()) continue;
    const String& v = row[c];
    any = true;
    int64_t i;
    double d;
    integer = integer && internal::IsFeatInteger(v) && TryStrToInt64(v, i);
    number = number && internal::IsFeatNumber(v) && TryStrToFloat(v, d);
    tristate = tristate && (SameText(v, u"true") || SameText(v, u"false"));
  }
  if (!any) return fkString;
  return integer ? fkInteger : number ? fkDouble : tristate ? fkTriState : fkString;
}

// The kinds of --kinds: "auto" (empty result) or one kind name per column, comma-separated.
std::vector<TFeatKind> ParseKinds(const std::string& spec, size_t columns) {
  std::vector<TFeatKind> kinds;
  if (spec == "auto") return kinds;
  size_t pos = 0;
  for (;;) {
    const size_t comma = std::min(spec.find(',', pos), spec.size());
    const String id = FromUtf8(spec.substr(pos, comma - pos));
    const auto* k = std::find_if(FEATKINDIDS.begin(), FEATKINDIDS.end(),
                                 [&](std::u16string_view s) { return SameText(s, id); });
    if (k == FEATKINDIDS.end() || k == FEATKINDIDS.begin()) {
      throw Failure{"featmat from-csv", "--kinds: \"" + U8(id) + "\" is not one of integer, double, string, tristate"};
    }
    kinds.push_back(TFeatKind(k - FEATKINDIDS.begin()));
    if (comma == spec.size()) break;
    pos = comma + 1;
  }
  if (kinds.size() != columns) {
    throw Failure{"featmat from-csv", "--kinds names " + std::to_string(kinds.size()) + " kinds for " +
                                          std::to_string(columns) + " columns"};
  }
  return kinds;
}

void FromCsv(const std::string& input, const std::string& output, const std::string& kinds_spec) {
  const std::string what = "featmat from-csv: " + InputLabel(input);
  const std::string text = ReadBytes("featmat from-csv", input);
  const size_t first_end = std::min(text.find_first_of("\r\n"), text.size());
  const TCSVDelimiters d = DetectCSVDelimiter(FromUtf8(text.substr(0, first_end)));
  const char delim = d == csvUnknown ? ',' : char(CSVDELIMITERS[d]);
  const auto rows = ParseCsv(text, delim);
  if (rows.empty()) throw Failure{what, "no header line"};
  const size_t columns = rows[0].size();
  if (rows.size() - 1 > size_t(INT32_MAX) || columns > size_t(INT32_MAX)) throw Failure{what, "too large"};
  std::vector<std::vector<String>> cells;
  cells.reserve(rows.size() - 1);
  for (size_t r = 1; r < rows.size(); ++r) {
    if (rows[r].size() > columns) {
      throw Failure{what, "record " + std::to_string(r + 1) + " has " + std::to_string(rows[r].size()) +
                              " fields, the header " + std::to_string(columns)};
    }
    std::vector<String> row;
    row.reserve(rows[r].size());
    for (const std::string& field : rows[r]) row.push_back(FromUtf8(field));
    cells.push_back(std::move(row));
  }
  std::vector<TFeatKind> kinds = ParseKinds(kinds_spec, columns);
  if (kinds.empty()) {
    for (size_t c = 0; c < columns; ++c) kinds.push_back(GuessKind(cells, c));
  }

  TFeatureMatrix m(nullptr);
  if (!m.Resize(int32_t(columns), int32_t(cells.size()))) throw Failure{what, "not enough memory"};
  m.RenumberFeatures(0, 0, 1, 1);
  for (size_t c = 0; c < columns; ++c) {
    const int32_t f = int32_t(c + 1);
    m.SetFeatType(f, f, kinds[c]);
    const String header = FromUtf8(rows[0][c]);
    if (!header.empty()) m.FeatProps(f)->SetFeatName(header);
  }
  for (size_t r = 0; r < cells.size(); ++r) {
    for (size_t c = 0; c < cells[r].size(); ++c) {
      try {
        m.SetFeatValStr(int32_t(c + 1), int32_t(r + 1), cells[r][c]);
      } catch (const EQUORDStructError& e) {
        throw Failure{what, "record " + std::to_string(r + 2) + ", field " + std::to_string(c + 1) + ": " + Reason(e)};
      }
    }
  }
  SaveMatrix("featmat from-csv", output, m);
}

// ---- check

void Check(const std::string& name) {
  TFeatureMatrix m(nullptr);
  m.SetName(u"featmat");
  LoadMatrix("featmat check", name, m);
  int64_t checked = 0, violations = 0;
  std::string out;
  for (int32_t f = 1; f <= m.NFeatures(); ++f) {
    const String fname = m.FeatProps(f)->FeatName();
    const bool undefined = m.FeatProps(f)->FeatKind() == fkUndefined;
    for (int32_t o = 1; o <= m.NObjects(); ++o) {
      String v = RawValue(m, f, o);
      if (v.empty()) continue;
      ++checked;
      std::string reason;
      if (undefined) {
        reason = "feature " + std::to_string(f) + " is undefined";
      } else {
        try {
          m.SetFeatValStr(f, o, v);  // the kind's own rule; an accepted text is stored unchanged
          continue;
        } catch (const EQUORDStructError& e) {
          reason = Reason(e);
        }
      }
      ++violations;
      out += InputLabel(name) + ": feature " + std::to_string(f) + " (" + U8(fname) + "), object " +
             std::to_string(o) + ": " + reason + "\n";
    }
  }
  std::cout << out;
  if (violations > 0) {
    std::cout << InputLabel(name) << ": " << violations << " of " << checked << " values do not fit their feature's kind\n";
    std::cout.flush();
    throw CLI::RuntimeError(1);
  }
  std::cout << InputLabel(name) << ": all " << checked << " values fit their features' kinds\n";
}

void AddFeatmat(CLI::App& app) {
  auto* group = app.add_subcommand("featmat", "Feature-matrix files: show, export as CSV, build from CSV, check");
  group->require_subcommand(1);

  auto* show = group->add_subcommand("show", "Print the dimensions and each feature's number, name, kind and comment");
  auto show_file = std::make_shared<std::string>();
  show->add_option("file", *show_file, "The feature-matrix file (\"-\": standard input)")->required();
  show->callback([show_file] { Show(*show_file); });

  auto* csv = group->add_subcommand("csv", "Write the values as CSV with a header of feature names");
  auto csv_file = std::make_shared<std::string>();
  csv->add_option("file", *csv_file, "The feature-matrix file (\"-\": standard input)")->required();
  csv->callback([csv_file] { Csv(*csv_file); });

  auto* from = group->add_subcommand("from-csv", "Build a feature matrix from a CSV file whose first line names the features");
  auto from_in = std::make_shared<std::string>();
  auto from_out = std::make_shared<std::string>();
  auto kinds = std::make_shared<std::string>("auto");
  from->add_option("csv", *from_in, "The CSV file (\"-\": standard input)")->required();
  from->add_option("-o,--output", *from_out, "The feature-matrix file to write (\"-\": standard output)")->required();
  from->add_option("--kinds", *kinds,
                   "\"auto\" (guess each column: integer, double, tristate or string) or one kind per column, "
                   "comma-separated")
      ->capture_default_str();
  from->callback([from_in, from_out, kinds] { FromCsv(*from_in, *from_out, *kinds); });

  auto* check = group->add_subcommand("check", "Test every value against its feature's kind; exit 1 on violations");
  auto check_file = std::make_shared<std::string>();
  check->add_option("file", *check_file, "The feature-matrix file (\"-\": standard input)")->required();
  check->callback([check_file] { Check(*check_file); });
}

QUOR_CLI_GROUP(AddFeatmat, 64);

// ---- demo

void DemoFeatureMatrix(DemoContext& ctx) {
  TFeatureMatrix m(nullptr);
  m.SetName(u"Samples");
  m.Resize(3, 4);
  m.SetFeatType(1, 1, fkInteger);
  m.SetFeatType(2, 2, fkDouble);
  m.SetFeatType(3, 3, fkTriState);
  m.GenerateFeatNames(u"F<%D-3%>_<%I%>", 0, 0, 10, 5);
  m.RenumberFeatures(0, 0, 100, 10);
  for (int32_t o = 1; o <= 4; ++o) {
    m.SetFeatValint(1, o, o * o);
    m.SetFeatValDouble(2, o, 1.0 / o);
    m.SetFeatValTriState(3, o, o % 2 == 1 ? tsTrue : tsFalse);
  }
  ctx.out << "  a matrix of " << m.NFeatures() << " features x " << m.NObjects() << " objects, named";
  for (int32_t f = 1; f <= 3; ++f) {
    ctx.out << ' ' << U8(m.FeatProps(f)->FeatName()) << " (" << U8(FEATKINDIDS[m.FeatProps(f)->FeatKind()]) << ")";
  }
  ctx.out << " by the template F<%D-3%>_<%I%>\n";
  try {
    m.SetFeatValStr(1, 2, u"4.5");
  } catch (const EQUORDStructError& e) {
    ctx.out << "  4.5 for the integer feature is refused: " << e.what() << '\n';
  }
  const String file = LibraryName(ctx.dir / "samples.fmx");
  m.Save(file);
  TFeatureMatrix back(nullptr);
  const int32_t result = back.Load(file);
  ctx.out << "  saved to " << U8(file) << " and loaded back (result " << result << "): object 3 has "
          << back.FeatValAsInt(1, 3) << ", " << back.FeatValAsDouble(2, 3) << ", "
          << (back.FeatValAsTriState(3, 3) == tsTrue ? "true" : "false") << '\n';
}

QUOR_DEMO_SECTION("Feature matrix", DemoFeatureMatrix, 64);

}  // namespace
}  // namespace quor::cli
