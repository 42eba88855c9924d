// `quor csv <command>`: commands on delimited text files, one function per command, listed in
// kCsvCommands. `csv detect [FILE]` prints the id of the delimiter that DetectCSVDelimiter
// finds in the first line ("comma", "tab", ...; "undefined" when there is none).
// The "String toolbox" demo section shows some toolbox functions and the delimiter detection.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <utility>

#include "cli.hpp"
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

// The subcommands of `quor csv`, in the order of its help.
constexpr void (*kCsvCommands[])(CLI::App&) = {AddDetect};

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

}  // namespace
}  // namespace quor::cli
