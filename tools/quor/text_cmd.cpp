// `quor text <command> FILE ...`: the text-file utilities from the shell.
//   type FILE                  the kind given by the byte-order mark (UTF-8, UTF-16 LE, ...)
//   crlf IN OUT                a copy with LF added after every CR that lacks one
//   count FILE                 the number of lines (as wc -l counts LF-ended lines)
//   tail FILE [-n N]           the last N lines (default 10), like tail (read from the end)
//   between FILE START END     the text after START up to END (markers ignore case)
//   asc FILE                   the header of an ASC data file and its status
//   find FILE TEXT [-i]        the first line holding TEXT: "POSITION:LINE" (exit 1 when none)
// Files are OS names, used as given. Lines are 8-bit text: bytes pass through as they are and
// are written with LF line ends.
// The "Paths and text files" demo section shows the path and text-file utilities.
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "cli.hpp"
#include "quor/filesys/path_utils.hpp"
#include "quor/filesys/text_file_utils.hpp"
#include "quor/host/exceptions.hpp"
#include "quor/host/random.hpp"

namespace quor::cli {
namespace {

constexpr const char* kTypeNames[] = {"UTF-16 LE", "UTF-16 BE", "UTF-32 LE", "UTF-32 BE", "RTF", "UTF-8", "unknown"};

// Runs `fn`, turning library errors into "quor: text COMMAND: FILE: reason".
template <typename Fn>
void Guard(const std::string& command, const std::string& file, Fn fn) {
  try {
    fn();
  } catch (const ECodedError& e) {
    const bool os_error = e.ErrorCode > 0 && e.ErrorCode < 100;
    throw Failure{"text " + command + ": " + InputLabel(file), os_error ? std::strerror(e.ErrorCode) : e.what()};
  } catch (const Exception& e) {
    throw Failure{"text " + command + ": " + InputLabel(file), e.what()};
  }
}

// The text as its 8-bit bytes.
std::string Bytes(const String& s) {
  std::string out(s.size(), '\0');
  for (size_t i = 0; i < s.size(); ++i) {
    const int b = CharToCp1252(s[i]);
    out[i] = char(b < 0 ? '?' : b);
  }
  return out;
}

// The library's name of a file argument; "-" is standard input (`out`: standard output).
String Name(const std::string& file, bool out = false) {
  return LibraryName(file != "-" ? file : out ? "/dev/stdout" : "/dev/stdin");
}
String Text(const std::string& arg) { return AnsiToString(arg); }

// The progress of a line count, as a share of the lines the file is expected to hold
// (estimated from its first megabyte).
ProgressBar* g_bar = nullptr;
double g_expected_lines = 0;
void CountFeedback(TObject*, double count, double) {
  if (g_bar != nullptr && g_expected_lines > 0) g_bar->Update(int(std::min(99.0, 100.0 * count / g_expected_lines)));
}

double ExpectedLines(const std::string& file) {
  struct stat st;
  if (stat(file.c_str(), &st) != 0 || st.st_size < (64 << 20)) return 0;  // small: no bar
  std::ifstream in(file, std::ios::binary);
  std::string sample(1 << 20, '\0');
  in.read(sample.data(), std::streamsize(sample.size()));
  const size_t n = size_t(in.gcount());
  const size_t lines = size_t(std::count(sample.begin(), sample.begin() + ptrdiff_t(n), '\n'));
  return lines == 0 ? 0 : double(st.st_size) * double(lines) / double(n);
}

void AddText(CLI::App& app) {
  auto* text = app.add_subcommand("text", "Text-file utilities: type, crlf, count, tail, between, asc, find");
  text->require_subcommand(1);

  auto file = std::make_shared<std::string>();
  auto* type = text->add_subcommand("type", "Print the kind of text given by the file's byte-order mark");
  type->add_option("file", *file, "Input file (- for standard input)")->required();
  type->callback([file] {
    Guard("type", *file, [&] { std::cout << kTypeNames[CheckTextFileType(Name(*file))] << '\n'; });
  });

  auto out = std::make_shared<std::string>();
  auto* crlf = text->add_subcommand("crlf", "Copy IN to OUT adding LF after every CR not followed by one");
  crlf->add_option("in", *file, "Input file (- for standard input)")->required();
  crlf->add_option("out", *out, "Output file (- for standard output)")->required();
  crlf->callback([file, out] { Guard("crlf", *file, [&] { EnsureCRLFInFile(Name(*file), Name(*out, true)); }); });

  auto* count = text->add_subcommand("count", "Print the number of lines");
  count->add_option("file", *file, "Input file (- for standard input)")->required();
  count->callback([file] {
    Guard("count", *file, [&] {
      ProgressBar bar("counting");
      g_bar = &bar;
      g_expected_lines = ExpectedLines(*file);
      const int32_t n = CountLinesInTextFile(Name(*file), CountFeedback);
      g_bar = nullptr;
      std::cout << uint32_t(n) << '\n';
    });
  });

  auto lines = std::make_shared<int32_t>(10);
  auto* tail = text->add_subcommand("tail", "Print the last N lines (10 by default)");
  tail->add_option("file", *file, "Input file (- for standard input)")->required();
  tail->add_option("-n,--lines", *lines, "Number of lines")->check(CLI::Range(1, 1 << 24));
  tail->callback([file, lines] {
    Guard("tail", *file, [&] {
      // Read from the end of the file, as tail does: the line count is not needed.
      std::string o;
      for (const String& line : ReadTailOfTextFile(Name(*file), *lines)) o += Bytes(line) + '\n';
      std::cout << o;
    });
  });

  auto start = std::make_shared<std::string>(), end = std::make_shared<std::string>();
  auto* between = text->add_subcommand("between", "Print the text after START up to END (ASCII case ignored)");
  between->add_option("file", *file, "Input file (- for standard input)")->required();
  between->add_option("start", *start, "Start marker (\"\": the beginning)")->required();
  between->add_option("end", *end, "End marker (\"\": the end)")->required();
  between->callback([file, start, end] {
    Guard("between", *file, [&] {
      if (*file != "-" && !std::filesystem::is_regular_file(*file)) throw EInOutError(u"missing", ENOENT);
      std::string s = Bytes(ReadStringFromTextFile(Name(*file), Text(*start), Text(*end)));
      for (size_t p; (p = s.find("\r\n")) != std::string::npos;) s.erase(p, 1);
      std::cout << s;
    });
  });

  auto* asc = text->add_subcommand("asc", "Print the header of an ASC data file: status, comment, counts, flags");
  asc->add_option("file", *file, "Input file (- for standard input)")->required();
  asc->callback([file] {
    Guard("asc", *file, [&] {
      String comment;
      int32_t cols = 0, rows = 0;
      bool f[4] = {false, false, false, false};
      const int32_t status = ReadHeaderOfASC(Name(*file), comment, cols, rows, f[0], f[1], f[2], f[3]);
      std::cout << "status " << status << "\ncomment " << Bytes(comment) << "\ncounts " << cols << ' ' << rows
                << "\nflags";
      for (bool b : f) std::cout << (b ? " TRUE" : " FALSE");
      std::cout << '\n';
      if (status != 0) throw CLI::RuntimeError(1);
    });
  });

  auto search = std::make_shared<std::string>();
  auto ignore = std::make_shared<bool>(false);
  auto* find = text->add_subcommand("find", "Print the first line holding TEXT as POSITION:LINE (exit 1 when none)");
  find->add_option("file", *file, "Input file (- for standard input)")->required();
  find->add_option("text", *search, "Text to find")->required();
  find->add_flag("-i,--ignore-case", *ignore, "Ignore the case of letters (the locale's rule)");
  find->callback([file, search, ignore] {
    int32_t pos = 0;
    Guard("find", *file, [&] {
      String line;
      pos = FindFirstMatchInTextFile(Name(*file), Text(*search), *ignore, line);
      if (pos > 0) std::cout << pos << ':' << Bytes(line) << '\n';
    });
    if (pos == 0) throw CLI::RuntimeError(1);
  });
}

QUOR_CLI_GROUP(AddText, 70);

}  // namespace
}  // namespace quor::cli
