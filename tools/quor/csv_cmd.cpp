// `quor csv <command>`: commands on delimited text files, one function per command, listed in
// kCsvCommands. Input is UTF-8 text with fields quoted as in RFC 4180: a field that starts with
// a double quote runs to the closing quote, may hold the delimiter and line breaks, and holds a
// doubled quote as one quote. The delimiter is the one DetectCSVDelimiter finds on the first
// line, outside quotes (NUL bytes do not count).
//   csv detect [FILE]   the delimiter's id ("comma", "tab", ...; "undefined" when there is none)
//   csv sort [FILE]     the records reordered by one or two key fields, each written back byte
//                       for byte; keys compare by bytes with ASCII letters folded, as
//                       `LC_ALL=C sort -f` compares them; --numeric: leading decimal numbers
//                       by value
//   csv stats [FILE]    count, sum, mean, minimum and maximum of a numeric field
// Only the key fields are kept apart from the input itself, so memory stays proportional to the
// input and records may have any number of fields of any length.
// The "String toolbox" demo section shows some toolbox functions and the delimiter detection;
// the "String grid" section sorts a small table in a TStringArray and keeps it as XML.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "cli.hpp"
#include "parsers/csv_records.hpp"
#include "parsers/numeric_key.hpp"
#include "quor/dstruct/string_grid.hpp"
#include "quor/host/numbers.hpp"
#include "quor/quorbase/errors.hpp"
#include "quor/quorbase/tables.hpp"
#include "quor/stringl/string_tools.hpp"
#include "quor/stringl/tokenize.hpp"

namespace quor::cli {
namespace {

// All bytes of the file `name` ("-" or "": standard input), read in sequence. `stop_at_lf`
// ends the reading at the first line feed (for `csv detect` on a pipe that never ends).
std::string ReadInput(const std::string& command, const std::string& name, bool stop_at_lf = false) {
  const auto in = OpenInput(command, name);
  const int fd = in->Handle();
  std::string bytes;
  struct stat st {};
  if (!stop_at_lf && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    bytes.reserve(size_t(st.st_size) + 1);
  }
  size_t chunk = stop_at_lf ? 4096 : size_t(1) << 20;
  for (;;) {
    if (bytes.capacity() - bytes.size() < chunk) bytes.reserve(std::max(bytes.size() + chunk, 2 * bytes.capacity()));
    const size_t at = bytes.size();
    bytes.resize(bytes.capacity());
    const ssize_t n = read(fd, bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) {
      bytes.resize(at);
      continue;
    }
    if (n < 0) throw Failure{command + ": " + InputLabel(name), std::strerror(errno)};
    bytes.resize(at + size_t(n));
    if (n == 0 || (stop_at_lf && std::memchr(bytes.data() + at, '\n', size_t(n)) != nullptr)) break;
  }
  return bytes;
}

// ASCII letters folded to upper case, as `sort -f` folds them.
struct FoldTable {
  uint8_t map[256];
  constexpr FoldTable() : map() {
    for (int c = 0; c < 256; ++c) map[c] = uint8_t(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
};
constexpr FoldTable kFold;

// Keeps decoded field texts at stable addresses (views into it stay valid as it grows).
class Arena {
 public:
  std::string_view Keep(std::string_view s) {
    if (s.size() > kChunk / 4) {
      big_.emplace_back(new char[s.size()]);
      std::memcpy(big_.back().get(), s.data(), s.size());
      return {big_.back().get(), s.size()};
    }
    if (chunks_.empty() || used_ + s.size() > kChunk) {
      chunks_.emplace_back(new char[kChunk]);
      used_ = 0;
    }
    char* at = chunks_.back().get() + used_;
    std::memcpy(at, s.data(), s.size());
    used_ += s.size();
    return {at, s.size()};
  }

 private:
  static constexpr size_t kChunk = size_t(1) << 20;
  std::vector<std::unique_ptr<char[]>> chunks_, big_;
  size_t used_ = 0;
};

// A sort key: its first eight folded bytes as a big-endian number (zero-padded), which decides
// most comparisons, and the whole key.
struct Key {
  uint64_t prefix = 0;
  const char* text = nullptr;
  uint32_t size = 0;
};

Key MakeKey(std::string_view s) {
  Key k;
  k.text = s.data();
  k.size = uint32_t(s.size());
  for (size_t i = 0; i < 8; ++i) k.prefix = (k.prefix << 8) | (i < s.size() ? kFold.map[uint8_t(s[i])] : 0);
  return k;
}

// <0, 0 or >0 as `a` sorts before, with or behind `b`.
int CompareKeys(const Key& a, const Key& b) {
  if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
  const uint32_t n = std::min(a.size, b.size);
  for (uint32_t i = 8; i < n; ++i) {
    const uint8_t x = kFold.map[uint8_t(a.text[i])], y = kFold.map[uint8_t(b.text[i])];
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size < b.size ? -1 : a.size > b.size ? 1 : 0;
}

struct SortOptions {
  std::string file;
  int32_t by = 0, then = 0;
  bool desc = false, then_desc = false, numeric = false, header = false;
};

void RunSort(const SortOptions& o) {
  const std::string command = "csv sort";
  const std::string what = command + ": " + InputLabel(o.file);
  const std::string data = ReadInput(command, o.file);
  if (data.empty()) return;
  RecordReader reader(data, DetectDelimiter(data), what);
  // The line end a last record without one gets when it moves: that of the first record.
  const size_t first_lf = data.find('\n');
  const std::string eol = first_lf != std::string::npos && first_lf > 0 && data[first_lf - 1] == '\r' ? "\r\n" : "\n";
  // Records are gathered into blocks of about a megabyte before they are written.
  std::string block;
  auto flush = [&] {
    std::cout.write(block.data(), std::streamsize(block.size()));
    block.clear();
  };
  auto write = [&](size_t begin, size_t end) {
    block.append(data, begin, end - begin);
    if (end == data.size() && data.back() != '\n') block += eol;
    if (block.size() >= (size_t(1) << 20)) flush();
  };
  if (o.header) {
    reader.Next(0, [](int32_t, std::string_view) {});
    write(0, reader.Pos());
  }
  struct Item {
    Key key;
    uint32_t row;
  };
  std::vector<Item> items;
  std::vector<Key> then_keys;
  std::vector<size_t> begins;  // record i: bytes begins[i] .. begins[i + 1]
  Arena arena;
  std::string scratch, numeric;
  const int32_t wanted = std::max(o.by, o.then);
  ProgressBar bar("reading");
  while (!reader.AtEnd()) {
    if (begins.size() >= UINT32_MAX) throw Failure{what, "more than 4294967294 records"};
    begins.push_back(reader.Pos());
    std::string_view by, then;
    reader.Next(wanted, [&](int32_t col, std::string_view raw) {
      if (col == o.by) by = raw;
      if (col == o.then) then = raw;
    });
    auto key = [&](std::string_view raw) {
      std::string_view text = FieldText(raw, scratch);
      if (o.numeric) text = NumericKey(text, numeric);
      if (text.size() > UINT32_MAX) throw Failure{what, "a key field longer than 4 GiB"};
      // Decoded texts live in scratch buffers: keep them.
      if (!text.empty() && (text.data() < data.data() || text.data() >= data.data() + data.size())) {
        text = arena.Keep(text);
      }
      return MakeKey(text);
    };
    items.push_back({key(by), uint32_t(begins.size() - 1)});
    if (o.then > 0) then_keys.push_back(key(then));
    if ((begins.size() & 0xFFFF) == 0) bar.Update(int(100.0 * double(reader.Pos()) / double(data.size())));
  }
  begins.push_back(data.size());
  const bool desc = o.desc, then_desc = o.then_desc, has_then = o.then > 0;
  // Equal keys keep the input order.
  std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
    int c = CompareKeys(a.key, b.key);
    if (c == 0 && has_then) {
      c = CompareKeys(then_keys[a.row], then_keys[b.row]);
      if (then_desc) c = -c;
    } else if (desc) {
      c = -c;
    }
    return c != 0 ? c < 0 : a.row < b.row;
  });
  for (const Item& item : items) write(begins[item.row], begins[item.row + 1]);
  flush();
}

void AddDetect(CLI::App& csv) {
  auto* cmd = csv.add_subcommand(
      "detect", "Print the delimiter of the first line: blank, semicolon, comma, colon, tab or undefined");
  auto file = std::make_shared<std::string>();
  cmd->add_option("FILE", *file, "The text file ('-' or none: standard input)");
  cmd->callback([file] {
    const std::string bytes = ReadInput("csv detect", *file, true);
    const char d = DetectDelimiter(bytes);
    const auto id = std::find(std::begin(CSVDELIMITERS), std::end(CSVDELIMITERS), Char(d)) - std::begin(CSVDELIMITERS);
    std::cout << U8(CSVDELIMITERIDS[d == '\0' ? csvUnknown : TCSVDelimiters(id)]) << '\n';
  });
}

void AddSort(CLI::App& csv) {
  auto* cmd = csv.add_subcommand(
      "sort", "Sort the records of a delimited file by one or two fields, ASCII case ignored; each record is "
              "written back as it was read");
  auto o = std::make_shared<SortOptions>();
  cmd->add_option("FILE", o->file, "The text file ('-' or none: standard input)");
  cmd->add_option("--by", o->by, "The field to sort by (1 = first)")->required()->check(CLI::Range(1, INT32_MAX));
  cmd->add_option("--then", o->then, "The field that orders records with equal --by fields")
      ->check(CLI::Range(1, INT32_MAX));
  cmd->add_flag("--desc", o->desc, "Sort --by descending");
  cmd->add_flag("--then-desc", o->then_desc, "Sort --then descending");
  cmd->add_flag("--numeric", o->numeric, "Compare leading decimal numbers by value");
  cmd->add_flag("--header", o->header, "Keep the first record on top");
  cmd->callback([o] { RunSort(*o); });
}

void AddStats(CLI::App& csv) {
  auto* cmd = csv.add_subcommand("stats", "Count, sum, mean, minimum and maximum of a numeric field");
  struct Options {
    std::string file;
    int32_t col = 0;
    bool header = false;
  };
  auto o = std::make_shared<Options>();
  cmd->add_option("FILE", o->file, "The text file ('-' or none: standard input)");
  cmd->add_option("--col", o->col, "The field (1 = first)")->required()->check(CLI::Range(1, INT32_MAX));
  cmd->add_flag("--header", o->header, "Skip the first record");
  cmd->callback([o] {
    const std::string what = "csv stats: " + InputLabel(o->file);
    const std::string data = ReadInput("csv stats", o->file);
    RecordReader reader(data, DetectDelimiter(data), what);
    if (o->header && !reader.AtEnd()) reader.Next(0, [](int32_t, std::string_view) {});
    int64_t count = 0, skipped = 0;
    long double sum = 0;
    double lo = 0, hi = 0;
    std::string scratch;
    while (!reader.AtEnd()) {
      const size_t at = reader.Pos();
      std::string_view text;
      reader.Next(o->col, [&](int32_t c, std::string_view raw) {
        if (c == o->col) text = FieldText(raw, scratch);
      });
      if (text.find_first_not_of(' ') == std::string_view::npos) continue;  // an empty field holds no number
      double v = 0;
      if (!FieldNumber(text, v)) {
        ++skipped;
        std::cerr << "quor: " << what << ": line " << reader.LineOf(at) << ", field " << o->col
                  << ": not a number: \"" << text << "\" (skipped)\n";
        continue;
      }
      lo = count == 0 ? v : std::min(lo, v);
      hi = count == 0 ? v : std::max(hi, v);
      sum += v;
      ++count;
    }
    auto num = [count](long double v) { return count == 0 ? std::string("-") : U8(FloatToStr(v)); };
    std::cout << "count\t" << count << "\nsum\t" << U8(FloatToStr(sum)) << "\nmean\t"
              << num(count == 0 ? 0 : sum / count) << "\nmin\t" << num(lo) << "\nmax\t" << num(hi)
              << "\nskipped\t" << skipped << '\n';
  });
}

// The subcommands of `quor csv`, in the order of its help.
constexpr void (*kCsvCommands[])(CLI::App&) = {AddDetect, AddSort, AddStats};

void AddCsv(CLI::App& app) {
  auto* csv = app.add_subcommand("csv", "Work with delimited text (CSV) files");
  csv->require_subcommand(1);
  for (auto add : kCsvCommands) add(*csv);
}

QUOR_CLI_GROUP(AddCsv, 30);

// A text in double quotes with tab and other control characters made visible.
std::string Quoted(const String& s) {
  std::string r = "\"";
  for (Char c : s) {
    if (c == u'\t') {
      r += "\\t";
    } else if (c < 32) {
      r += "\\x" + std::to_string(int(c));
    } else {
      r += U8(std::u16string_view(&c, 1));
    }
  }
  return r + '"';
}

std::string Joined(const TOpenStringArray& tokens) {
  std::string r;
  for (const String& t : tokens) r += (r.empty() ? "" : " ") + Quoted(t);
  return r;
}

void DemoStringToolbox(DemoContext& ctx) {
  TOpenStringArray tokens;
  Tokenize(u"a\\,b,c", u",", u'\\', tokens);
  const std::pair<const char*, std::string> calls[] = {
      {"StripLTBlanks(\"  padded  \")", Quoted(StripLTBlanks(u"  padded  "))},
      {"ReplaceStringInString(\"aaa\", \"a\", \"aa\")", Quoted(ReplaceStringInString(u"aaa", u"a", u"aa", false))},
      {"NumberedPos(\"a\", \"banana\", 3, 2)", std::to_string(NumberedPos(u"a", u"banana", 3, 2, false))},
      {"CountWords(\"one two three.\")", std::to_string(CountWords(u"one two three."))},
      {"CapitalizeString(\"hello wORLD 3d\")", Quoted(CapitalizeString(u"hello wORLD 3d"))},
      {"ExpandDiphthongs(\"Gr\xC3\xBC\xC3\x9F""e aus K\xC3\xB6ln\")",
       Quoted(ExpandDiphthongs(u"Gr\u00FC\u00DFe aus K\u00F6ln"))},
      {"ProcessHexChars(\"A\\#42C\\\\D\")", Quoted(ProcessHexChars(u"A\\#42C\\\\D"))},
      {"ConvertToTabs(\"x  y: z +/- 2\")", Quoted(ConvertToTabs(u"x  y: z +/- 2", true, true))},
      {"Tokenize(\"a\\,b,c\", \",\", '\\')", Joined(tokens)},
  };
  for (const auto& [call, result] : calls) {
    // Padded by characters, not bytes, so that UTF-8 calls line up too.
    const String shown = FromUtf8(call);
    ctx.out << "  " << call << std::string(shown.size() < 44 ? 44 - shown.size() : 1, ' ') << "-> " << result
            << '\n';
  }

  // A small CSV file, its delimiter detected as `quor csv detect` does, its first line split.
  const std::filesystem::path file = ctx.dir / "measurements.csv";
  {
    std::ofstream out(file, std::ios::binary);
    out << "sample;depth_m;temperature_\xC2\xB0" "C\r\nA1;12,5;7,25\r\nA2;30;4,5\r\n";
  }
  const std::string first = ReadInput("demo", file.string(), true);
  const String header = FromUtf8(first.substr(0, first.find_first_of("\r\n")));
  const TCSVDelimiters delim = DetectCSVDelimiter(header);
  const int n = Tokenize(header, String(1, CSVDELIMITERS[delim]), tokens);
  ctx.out << "  wrote " << file.string() << "; quor csv detect: " << U8(CSVDELIMITERIDS[delim]) << "; " << n
          << " columns: " << Joined(tokens) << '\n';
  for (const Char* line : {u"1\t2\t3", u"x:y:z", u"plain words only"}) {
    ctx.out << "  DetectCSVDelimiter(" << Quoted(line) << ") -> " << U8(CSVDELIMITERIDS[DetectCSVDelimiter(line)])
            << '\n';
  }
}

QUOR_DEMO_SECTION("String toolbox", DemoStringToolbox, 30);

// `csv sort --numeric`'s key as a grid's sort hook.
void GridNumericKey(TObject*, const String& in, String& out) {
  const std::string bytes = ToUtf8(in);
  std::string key;
  if (NumericKey(bytes, key).data() == key.data()) out = FromUtf8(key);
}

void DemoStringGrid(DemoContext& ctx) {
  const std::filesystem::path file = ctx.dir / "stations.csv";
  {
    std::ofstream out(file, std::ios::binary);
    out << "station;depth_m;temperature\nbeta;120;4,5\nAlpha;35;7,25\ngamma;9;12\ndelta;350;3,75\n";
  }
  // The lines behind the header, split at the delimiter, into a grid.
  struct {
    TStringArray grid{nullptr};
    int32_t rows = 0;
  } t;
  const std::string data = ReadInput("demo", file.string());
  const std::string delimiter(1, DetectDelimiter(data));
  std::vector<std::string_view> lines, fields;
  Tokenize(std::string_view(data).substr(data.find('\n') + 1), "\n", lines);
  if (lines.back().empty()) lines.pop_back();
  t.rows = int32_t(lines.size());
  t.grid.Resize(Tokenize(lines[0], delimiter, fields), t.rows);
  for (int32_t r = 1; r <= t.rows; ++r) {
    Tokenize(lines[size_t(r - 1)], delimiter, fields);
    for (size_t c = 0; c < fields.size(); ++c) t.grid.SetAnsi(int32_t(c + 1), r, fields[c]);
  }
  ctx.out << "  read " << file.string() << " into a TStringArray: " << t.rows << " rows, "
          << t.grid.NrOfColumns() << " columns, " << t.grid.NumBuffers() << " text block\n";
  auto show = [&](const char* title) {
    ctx.out << "  " << title << ':';
    for (int32_t r = 1; r <= t.rows; ++r) ctx.out << ' ' << t.grid.Elem(1, r).Ansi() << '(' << t.grid.Elem(2, r).Ansi() << ')';
    ctx.out << '\n';
  };
  t.grid.Sort(1, 0, true);
  show("Sort(1, 0, true), case ignored      ");
  t.grid.SetOnBeforeSortExchange(GridNumericKey);
  t.grid.Sort(2, 0, false);
  show("Sort(2, 0, false), numeric key hook ");
  int32_t row = 0;
  t.grid.SetOnBeforeSortExchange(nullptr);
  t.grid.Sort(1, 0, true);
  t.grid.FindCellInSortedColumn(u"GAMMA", false, 1, -1, -1, true, row);
  ctx.out << "  FindCellInSortedColumn(\"GAMMA\") -> row " << row << "; AsNumber(3, " << row
          << ") = " << U8(FloatToStr(t.grid.AsNumber(3, row))) << " (\"" << t.grid.Elem(3, row).Ansi() << "\")\n";
  const std::filesystem::path xml = ctx.dir / "stations.xml";
  t.grid.SaveAsXMLFile(LibraryName(xml), u"stations");
  TStringArray back(nullptr);
  const bool ok = back.LoadFromXMLFile(LibraryName(xml), u"stations");
  ctx.out << "  wrote " << xml.string() << "; read back: " << (ok ? "ok" : "FAILED") << ", " << back.NrOfRows()
          << " rows, first " << back.Elem(1, 1).Ansi() << '\n';
}

QUOR_DEMO_SECTION("String grid", DemoStringGrid, 31);

}  // namespace
}  // namespace quor::cli
