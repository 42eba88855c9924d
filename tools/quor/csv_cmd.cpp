// `quor csv <command>`: commands on delimited text files, one function per command, listed in
// kCsvCommands. `csv detect [FILE]` prints the id of the delimiter that DetectCSVDelimiter
// finds in the first line ("comma", "tab", ...; "undefined" when there is none).
// `csv sort` and `csv stats` load the lines into a TStringArray (delimiter detected on the
// first line, fields split with Tokenize) and sort it, or sum up one column through AsNumber.
// The "String toolbox" demo section shows some toolbox functions and the delimiter detection;
// the "String grid" section sorts a small table and keeps it as XML.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "cli.hpp"
#include "quor/dstruct/string_grid.hpp"
#include "quor/host/numbers.hpp"
#include "quor/quorbase/errors.hpp"
#include "quor/quorbase/tables.hpp"
#include "quor/stringl/string_tools.hpp"
#include "quor/stringl/tokenize.hpp"

namespace quor::cli {
namespace {

// The first line (up to CR or LF) of the file, or of standard input when `path` is empty.
// The bytes are read as UTF-8; the delimiters are ASCII, so other encodings detect alike.
String FirstLine(const std::string& path, const std::string& command) {
  std::FILE* f = path.empty() ? stdin : std::fopen(path.c_str(), "rb");
  const std::string what = command + ": " + (path.empty() ? "standard input" : path);
  if (f == nullptr) throw Failure{what, std::strerror(errno)};
  std::string bytes;
  int c;
  while ((c = std::getc(f)) != EOF && c != '\n' && c != '\r') bytes.push_back(char(c));
  const bool failed = std::ferror(f) != 0;
  const int err = errno;
  if (f != stdin) std::fclose(f);
  if (failed) throw Failure{what, std::strerror(err)};
  return FromUtf8(bytes);
}

void AddDetect(CLI::App& csv) {
  auto* cmd = csv.add_subcommand(
      "detect", "Print the delimiter of the first line: blank, semicolon, comma, colon, tab or undefined");
  auto file = std::make_shared<std::string>();
  cmd->add_option("file", *file, "The text file (standard input when not given)");
  cmd->callback([file] {
    const String line = FirstLine(*file, "csv detect");
    std::cout << U8(CSVDELIMITERIDS[DetectCSVDelimiter(line)]) << '\n';
  });
}

// All bytes of the file, or of standard input when `path` is empty. A regular file is read
// into a buffer of its size at once; other inputs grow the buffer as they come.
std::string ReadAll(const std::string& path, const std::string& command) {
  std::FILE* f = path.empty() ? stdin : std::fopen(path.c_str(), "rb");
  const std::string what = command + ": " + (path.empty() ? "standard input" : path);
  if (f == nullptr) throw Failure{what, std::strerror(errno)};
  std::string bytes;
  struct stat st {};
  const long at = std::ftell(f);
  if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && at >= 0 && st.st_size > at) {
    bytes.resize(size_t(st.st_size - at));
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  }
  char buf[1 << 16];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  const bool failed = std::ferror(f) != 0;
  const int err = errno;
  if (f != stdin) std::fclose(f);
  if (failed) throw Failure{what, std::strerror(err)};
  return bytes;
}

// A delimited file held in a string grid. Every byte is taken as one Windows-1252 character,
// so that any text (UTF-8 too) passes through unchanged. A line is written back with exactly
// its own fields: column 0 holds the number of fields of each line whose count differs from
// that of the first line of the grid.
struct CsvTable {
  std::string header;    // the first line, kept apart with --header
  std::string eol = "\n";  // the line end of the first line
  std::string delimiter;  // "" when none was detected: one field per line
  TStringArray grid{nullptr};
  int32_t rows = 0;      // lines in the grid (the grid itself has at least one row)
  int32_t first_line = 1;  // file line number of grid row 1
  int32_t fields = 0;      // fields of the grid's first line
};

// The next line of `bytes` from `pos` (without its line end); `pos` moves past the line end.
std::string_view NextLine(const std::string& bytes, size_t& pos) {
  const char* begin = bytes.data() + pos;
  const void* lf = std::memchr(begin, '\n', bytes.size() - pos);
  const size_t end = lf == nullptr ? bytes.size() : size_t(static_cast<const char*>(lf) - bytes.data());
  std::string_view line(begin, end - pos);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  pos = end + 1;
  return line;
}

void LoadCsv(const std::string& bytes, bool header, const std::string& what, CsvTable& t) {
  if (bytes.empty()) return;
  size_t lines = size_t(std::count(bytes.begin(), bytes.end(), '\n'));
  if (bytes.back() != '\n') ++lines;
  size_t pos = 0;
  std::string_view line = NextLine(bytes, pos);
  if (line.size() < bytes.size() && bytes[line.size()] == '\r') t.eol = "\r\n";  // the CR NextLine dropped
  const TCSVDelimiters d = DetectCSVDelimiter(AnsiToString(line));
  if (d != csvUnknown) t.delimiter = std::string(1, char(CSVDELIMITERS[d]));
  if (header) {
    t.header = std::string(line);
    t.first_line = 2;
    if (--lines == 0) return;
    line = NextLine(bytes, pos);
  }
  if (lines > size_t(INT32_MAX - 1)) throw Failure{what, "too many lines"};
  t.rows = int32_t(lines);
  std::vector<std::string_view> tokens;  // views into `bytes`, reused for every line
  t.fields = Tokenize(line, t.delimiter, tokens);
  t.grid.SetAllocRowsBy(t.rows);
  if (!t.grid.Resize(t.fields, t.rows)) throw Failure{what, "not enough memory"};
  for (int32_t r = 1;; ++r) {
    const int32_t count = r == 1 ? t.fields : Tokenize(line, t.delimiter, tokens);
    // A wider line widens the grid to at least twice its columns: lines that grow one field at
    // a time must not copy the whole table each time.
    if (count > t.grid.NrOfColumns() &&
        !t.grid.Resize(std::max(count, std::min(2 * t.grid.NrOfColumns(), kMaxTokens)), t.rows)) {
      throw Failure{what, "not enough memory"};
    }
    for (int32_t c = 1; c <= count; ++c) {
      const std::string_view token = tokens[size_t(c - 1)];
      if (token.size() > 255) {
        throw Failure{what, "line " + std::to_string(t.first_line + r - 1) + ", field " + std::to_string(c) +
                                " is longer than the 255 characters of a grid cell"};
      }
      if (!token.empty()) t.grid.SetAnsi(c, r, token);
    }
    if (count != t.fields) t.grid.SetAnsi(0, r, std::to_string(count));
    if (r == t.rows) break;
    line = NextLine(bytes, pos);
  }
}

// Copies n bytes in a few overlapping word moves: cells are short, and a general copy spends
// more time starting than copying them.
inline void CopyShort(char* dst, const char* src, size_t n) {
  if (n >= 8) {
    for (size_t i = 0; i + 8 < n; i += 8) std::memcpy(dst + i, src + i, 8);
    std::memcpy(dst + n - 8, src + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(dst, src, 4);
    std::memcpy(dst + n - 4, src + n - 4, 4);
  } else if (n > 0) {
    dst[0] = src[0];
    dst[n / 2] = src[n / 2];
    dst[n - 1] = src[n - 1];
  }
}

// Formats grid rows [from, to] as lines and hands them to `emit(data, size)` in pieces of
// about a megabyte.
template <typename Emit>
void FormatRows(const CsvTable& t, int32_t from, int32_t to, Emit emit) {
  const std::string& delim = t.delimiter;
  // A fixed buffer with room behind its nominal size for one more cell and both separators.
  constexpr size_t kBuffer = size_t(1) << 20;
  std::vector<char> buffer(kBuffer + 255 + delim.size() + t.eol.size());
  char* const begin = buffer.data();
  char* out = begin;
  auto put = [&out](std::string_view s) {
    CopyShort(out, s.data(), s.size());
    out += s.size();
  };
  // The cells of sorted rows lie scattered in the grid's pool: touch a block of rows ahead in a
  // short loop, so that the processor fetches their memory in parallel rather than one row at
  // a time in the copying loop below.
  constexpr int32_t kAhead = 64;
  size_t touched = 0;
  for (int32_t r = from; r <= to; ++r) {
    if ((r - from) % kAhead == 0) {
      for (int32_t k = r; k < r + kAhead && k <= to; ++k) {
        touched += t.grid.ElemAnsi(1, k).size() + t.grid.ElemAnsi(t.fields, k).size();
      }
    }
    const std::string_view counted = t.grid.ElemAnsi(0, r);
    int32_t count = counted.empty() ? t.fields : 0;
    for (char digit : counted) count = count * 10 + (digit - '0');
    for (int32_t c = 1; c <= count; ++c) {
      if (out - begin > ptrdiff_t(kBuffer)) {
        emit(begin, size_t(out - begin));
        out = begin;
      }
      if (c > 1) put(delim);
      put(t.grid.ElemAnsi(c, r));
    }
    put(t.eol);
  }
  emit(begin, size_t(out - begin));
  volatile size_t keep = touched;  // the touching loop must not be optimized away
  (void)keep;
}

void WriteCsv(const CsvTable& t) {
  auto write = [](const char* data, size_t size) { std::fwrite(data, 1, size, stdout); };
  if (!t.header.empty() || t.first_line == 2) {
    write(t.header.data(), t.header.size());
    write(t.eol.data(), t.eol.size());
  }
  // Waiting for scattered memory dominates: with many rows a second thread formats the
  // second half into memory while this one formats and writes the first.
  constexpr int32_t kSplitRows = 100000;
  if (t.rows < kSplitRows || std::thread::hardware_concurrency() < 2) {
    FormatRows(t, 1, t.rows, write);
  } else {
    const int32_t half = t.rows / 2;
    std::vector<std::string> pieces;
    std::exception_ptr failed;
    std::thread helper([&] {
      try {
        FormatRows(t, half + 1, t.rows, [&](const char* data, size_t size) { pieces.emplace_back(data, size); });
      } catch (...) {
        failed = std::current_exception();
      }
    });
    try {
      FormatRows(t, 1, half, write);
    } catch (...) {
      helper.join();
      throw;
    }
    helper.join();
    if (failed) std::rethrow_exception(failed);
    for (const std::string& piece : pieces) write(piece.data(), piece.size());
  }
  std::fflush(stdout);
}

// The sort key of --numeric: a leading integer (after blanks, with an optional sign) zero-padded
// to 20 digits, negative ones as "-" and the nines' complement, so that keys compare as the
// integers do; the rest of the text follows. Texts without a leading integer stay as they are.
void NumericKey(TObject*, const String& in, String& out) {
  size_t i = in.find_first_not_of(u' ');
  if (i == String::npos) return;
  const bool negative = in[i] == u'-';
  if (in[i] == u'-' || in[i] == u'+') ++i;
  size_t j = i;
  while (j < in.size() && IsDigit(in[j])) ++j;
  while (i + 1 < j && in[i] == u'0') ++i;
  if (j == i || j - i > 20) return;
  // Built in place: the sort calls this for every key it compares.
  out.clear();
  if (negative) out.push_back(u'-');
  const size_t first = out.size();
  out.append(20 - (j - i), u'0');
  out.append(in, i, j - i);
  if (negative) {
    for (size_t k = first; k < out.size(); ++k) out[k] = Char(u'9' - (out[k] - u'0'));
  }
  out.append(in, j);
}

void AddSort(CLI::App& csv) {
  auto* cmd = csv.add_subcommand("sort", "Sort the lines of a delimited file by one or two columns, ignoring case");
  struct Options {
    std::string file;
    int32_t by = 0, then = 0;
    bool desc = false, then_desc = false, numeric = false, header = false;
  };
  auto o = std::make_shared<Options>();
  cmd->add_option("file", o->file, "The text file (standard input when not given)");
  cmd->add_option("--by", o->by, "The column to sort by (1 = first)")->required()->check(CLI::Range(1, INT32_MAX));
  cmd->add_option("--then", o->then, "The column that orders lines with equal --by keys")->check(CLI::Range(1, INT32_MAX));
  cmd->add_flag("--desc", o->desc, "Sort --by descending");
  cmd->add_flag("--then-desc", o->then_desc, "Sort --then descending");
  cmd->add_flag("--numeric", o->numeric, "Compare leading integers by value");
  cmd->add_flag("--header", o->header, "Keep the first line on top");
  cmd->callback([o] {
    const std::string what = "csv sort: " + (o->file.empty() ? std::string("standard input") : o->file);
    CsvTable t;
    LoadCsv(ReadAll(o->file, "csv sort"), o->header, what, t);
    if (t.rows > 1) {
      ProgressBar bar("sorting");
      t.grid.SetOnPercentDone([&bar](TObject*, int32_t p) { bar.Update(p); });
      if (o->numeric) t.grid.SetOnBeforeSortExchange(NumericKey);
      t.grid.Sort(o->by, o->then, !o->desc, !o->then_desc);
      t.grid.CommitSorting();  // rows in the order shown: the writer then reads the grid in sequence
    }
    WriteCsv(t);
  });
}

void AddStats(CLI::App& csv) {
  auto* cmd = csv.add_subcommand("stats", "Count, sum, mean, minimum and maximum of a numeric column");
  struct Options {
    std::string file;
    int32_t col = 0;
    bool header = false;
  };
  auto o = std::make_shared<Options>();
  cmd->add_option("file", o->file, "The text file (standard input when not given)");
  cmd->add_option("--col", o->col, "The column (1 = first)")->required()->check(CLI::Range(1, INT32_MAX));
  cmd->add_flag("--header", o->header, "Skip the first line");
  cmd->callback([o] {
    const std::string what = "csv stats: " + (o->file.empty() ? std::string("standard input") : o->file);
    CsvTable t;
    LoadCsv(ReadAll(o->file, "csv stats"), o->header, what, t);
    int64_t count = 0, skipped = 0;
    long double sum = 0;
    double lo = 0, hi = 0;
    for (int32_t r = 1; r <= t.rows; ++r) {
      const String text = t.grid.Elem(o->col, r);
      if (text.find_first_not_of(u' ') == String::npos) continue;  // an empty cell holds no number
      try {
        const double v = t.grid.AsNumber(o->col, r);
        lo = count == 0 ? v : std::min(lo, v);
        hi = count == 0 ? v : std::max(hi, v);
        sum += v;
        ++count;
      } catch (const EQUORDStructError&) {
        ++skipped;
        std::cerr << "quor: " << what << ": line " << t.first_line + r - 1 << ", column " << o->col
                  << ": not a number: \"" << U8(text) << "\" (skipped)\n";
      }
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
  const String header = FirstLine(file.string(), "demo");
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

void DemoStringGrid(DemoContext& ctx) {
  const std::filesystem::path file = ctx.dir / "stations.csv";
  {
    std::ofstream out(file, std::ios::binary);
    out << "station;depth_m;temperature\nbeta;120;4,5\nAlpha;35;7,25\ngamma;9;12\ndelta;350;3,75\n";
  }
  CsvTable t;
  LoadCsv(ReadAll(file.string(), "demo"), true, file.string(), t);
  ctx.out << "  read " << file.string() << " into a TStringArray: " << t.rows << " rows, "
          << t.grid.NrOfColumns() << " columns, " << t.grid.NumBuffers() << " text block\n";
  auto show = [&](const char* title) {
    ctx.out << "  " << title << ':';
    for (int32_t r = 1; r <= t.rows; ++r) ctx.out << ' ' << t.grid.Elem(1, r).Ansi() << '(' << t.grid.Elem(2, r).Ansi() << ')';
    ctx.out << '\n';
  };
  t.grid.Sort(1, 0, true);
  show("Sort(1, 0, true), case ignored      ");
  t.grid.SetOnBeforeSortExchange(NumericKey);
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
