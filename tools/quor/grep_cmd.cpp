// The pattern matcher from the shell:
//   quor grep [-i] [-v] [-n] [-c] [-l] [-o] [-q] [-H|-h] PATTERN [FILE...]   like grep
//   quor grep --tokens PATTERN        the compiled tokens (PrintRegExp's listing)
// Lines are read as UTF-8, or as Windows-1252 where they are not valid UTF-8; "-" or no FILE
// reads standard input. Exit status: 0 a line was selected, 1 none was, 2 an error (a bad
// pattern, a file that cannot be read, output that cannot be written). A pattern the matcher
// reads differently from other greps (an unclosed set or group, "|" and "{") gets a one-line
// note on stderr. The "Pattern matcher" demo section shows both.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli.hpp"
#include "quor/host/streams.hpp"
#include "quor/quorbase/errors.hpp"
#include "quor/stringl/grep.hpp"

namespace quor::cli {
namespace {

constexpr const char* kSyntax =
    "Pattern syntax: literal characters; '.' any character; sets [abc] [a-z] [^0-9] (codes 0..255); "
    "groups (ab), a literal sequence; '*', '+', '?' after a character, '.', a set or a group; '^' at "
    "the start and '$' at the end; '\\' makes the next character literal; '\\#hh' is the character "
    "of hexadecimal code hh. There is no alternation '|' and no count '{m,n}': both are ordinary "
    "characters.\n";

struct GrepOptions {
  std::string pattern;
  std::vector<std::string> files;
  bool ignore_case = false;
  bool invert = false;
  bool line_numbers = false;
  bool count = false;
  bool list = false;
  bool only_matching = false;
  bool quiet = false;
  bool with_names = false;
  bool no_names = false;
  bool tokens = false;
};

// Writes the token listing of `g` to `out`, each line after `indent`. The listing holds one
// byte per character code 0..255; control codes are shown as the pattern escape "\#hh".
void ShowListing(std::ostream& out, TGrep& g, const char* indent) {
  TMemoryStream m;
  g.PrintRegExp(&m);
  const auto* p = reinterpret_cast<const char*>(m.Memory());
  const std::string_view bytes(p, size_t(m.Size()));
  size_t from = 0;
  for (size_t eol; (eol = bytes.find("\r\n", from)) != std::string_view::npos; from = eol + 2) {
    out << indent;
    for (unsigned char b : bytes.substr(from, eol - from)) {
      if (b < 0x20 || (b >= 0x7F && b < 0xA0)) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\#%02X", b);
        out << hex;
      } else {
        const Char c = Char(b);
        out << U8(std::u16string_view(&c, 1));
      }
    }
    out << '\n';
  }
}

// The members of a set token, runs of four or more as ranges: "a, b, c", "0-9, x".
std::string SetMembers(const TGrepToken& t) {
  std::string out;
  for (int c = 0; c <= 255; ++c) {
    if (t.Params[c] != u'*') continue;
    int last = c;
    while (last < 255 && t.Params[last + 1] == u'*') ++last;
    auto show = [](int code) {
      const Char ch = Char(code);
      return code < 0x20 || code == 0x7F ? "\\#" + std::string(1, "0123456789ABCDEF"[code >> 4]) +
                                               "0123456789ABCDEF"[code & 15]
                                         : U8(std::u16string_view(&ch, 1));
    };
    if (!out.empty()) out += ", ";
    if (last - c >= 3) {
      out += show(c) + "-" + show(last);
      c = last;
    } else {
      out += show(c);
    }
  }
  return out;
}

// Notes on stderr where the matcher reads `pattern` differently from other greps: a set or
// group left open is taken as it stands, "|" and "{" are ordinary characters.
void NotePatternReading(const std::string& pattern, TGrep& g) {
  size_t open_at = std::string::npos;
  char open = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '\\') {
      ++i;
    } else if (open == 0 && (c == '[' || c == '(')) {
      open = c;
      open_at = i;
    } else if ((open == '[' && c == ']') || (open == '(' && c == ')')) {
      open = 0;
    }
  }
  if (open == '[') {
    // The last set token holds what the open set collected.
    std::string members;
    for (int32_t k = g.NrOfRegExpTokens(); k >= 1; --k) {
      if (g.GetRegExpToken(k).Action == taSet) {
        members = SetMembers(g.GetRegExpToken(k));
        break;
      }
    }
    std::cerr << "quor: grep: unclosed set: " << pattern.substr(open_at) << " taken as a set of "
              << (members.empty() ? "nothing" : members) << '\n';
  } else if (open == '(') {
    std::cerr << "quor: grep: unclosed group: " << pattern.substr(open_at) << " taken as the text \""
              << pattern.substr(open_at + 1) << "\"\n";
  }
  if (pattern.find_first_of("|{") != std::string::npos) {
    std::cerr << "quor: grep: '|' and '{' are ordinary characters here (no alternation, no {m,n})\n";
  }
}

// The line as UTF-16; true when each of its characters is one byte of the line (ASCII, or
// Windows-1252 where the line is not valid UTF-8), so that byte offsets equal positions.
bool DecodeLine(std::string_view bytes, String& out) {
  bool ascii = true;
  for (unsigned char b : bytes) ascii = ascii && b < 0x80;
  if (ascii) {
    out.assign(bytes.begin(), bytes.end());
    return true;
  }
  out = FromUtf8(bytes);
  if (ToUtf8(out) == bytes) return false;
  out = AnsiToString(bytes);
  return true;
}

// The lines of a descriptor, read in sequence; raises Failure{what, reason} on a read error.
class LineReader {
 public:
  LineReader(int fd, std::string what) : fd_(fd), what_(std::move(what)) {}

  // The next line without its line feed; false at the end.
  bool Next(std::string_view& line) {
    for (;;) {
      const size_t lf = buffer_.find('\n', pos_);
      if (lf != std::string::npos) {
        line = std::string_view(buffer_).substr(pos_, lf - pos_);
        pos_ = lf + 1;
        return true;
      }
      if (eof_) {
        if (pos_ >= buffer_.size()) return false;
        line = std::string_view(buffer_).substr(pos_);
        pos_ = buffer_.size();
        return true;
      }
      buffer_.erase(0, pos_);
      pos_ = 0;
      Fill();
    }
  }

 private:
  void Fill() {
    const size_t at = buffer_.size();
    buffer_.resize(at + kChunk);
    ssize_t n;
    do {
      n = read(fd_, buffer_.data() + at, kChunk);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
      const int err = errno;
      buffer_.resize(at);
      throw Failure{what_, std::strerror(err)};
    }
    buffer_.resize(at + size_t(n));
    eof_ = n == 0;
  }

  static constexpr size_t kChunk = size_t(1) << 16;
  int fd_;
  std::string what_;
  std::string buffer_;
  size_t pos_ = 0;
  bool eof_ = false;
};

class Searcher {
 public:
  Searcher(const GrepOptions& o, TGrep& g) : o_(o), g_(g) {}

  // Searches one input; `name` prefixes its lines when file names are shown. Returns whether
  // a line was selected.
  bool Run(LineReader& in, const std::string& name, bool show_name) {
    const std::string prefix = show_name ? name + ':' : "";
    std::string_view line;
    int64_t number = 0, count = 0;
    while (in.Next(line)) {
      ++number;
      std::string_view bytes(line);
      if (!bytes.empty() && bytes.back() == '\r') bytes.remove_suffix(1);
      const bool bytewise = DecodeLine(bytes, text_);
      g_.SetSearchStartPos(1);
      int32_t pos = 0;
      if (g_.MatchString(text_, pos) == o_.invert) continue;
      ++count;
      if (o_.quiet) return true;
      if (o_.list) {
        std::cout << name << '\n';
        break;
      }
      if (o_.count) continue;
      if (!o_.only_matching) {
        Lead(prefix, number) << line << '\n';
      } else if (!o_.invert) {
        PrintMatches(prefix, number, bytes, bytewise);
      }
      if (!std::cout) return true;  // standard output failed: the caller reports it
    }
    if (o_.count) std::cout << prefix << count << '\n';
    return count > 0;
  }

 private:
  // Every non-empty match, left to right, each from behind the previous one.
  void PrintMatches(const std::string& prefix, int64_t number, std::string_view bytes, bool bytewise) {
    int32_t pos = 0;
    do {
      const int32_t start = g_.MatchStartPos(), end = g_.MatchEndPos();
      if (end >= start) {
        const size_t at = size_t(start - 1), n = size_t(end - start + 1);
        if (bytewise) {
          Lead(prefix, number) << bytes.substr(at, n) << '\n';
        } else {
          Lead(prefix, number) << U8(std::u16string_view(text_).substr(at, n)) << '\n';
        }
      }
      g_.SetSearchStartPos(std::max(end, start) + 1);
    } while (g_.SearchStartPos() <= int32_t(text_.size()) && g_.MatchString(text_, pos));
  }

  std::ostream& Lead(const std::string& prefix, int64_t number) {
    std::cout << prefix;
    if (o_.line_numbers) std::cout << number << ':';
    return std::cout;
  }

  const GrepOptions& o_;
  TGrep& g_;
  String text_;
};

void RunGrep(const GrepOptions& o) {
  TGrep g(nullptr);
  g.SetName(u"grep");
  g.SetIgnoreCase(o.ignore_case);
  if (o.tokens) {
    g.SetStopOnError(false);
    g.SetRegExp(FromUtf8(o.pattern));
    ShowListing(std::cout, g, "");
    if (g.LastError() != 0) throw CLI::RuntimeError(2);
    return;
  }
  try {
    g.SetRegExp(FromUtf8(o.pattern));
  } catch (const EQUORStringlError& e) {
    std::cerr << "quor: grep: " << e.what() << '\n';
    throw CLI::RuntimeError(2);
  }
  NotePatternReading(o.pattern, g);
  Searcher searcher(o, g);
  bool failed = false, selected = false;
  const std::vector<std::string> stdin_only = {"-"};
  const std::vector<std::string>& files = o.files.empty() ? stdin_only : o.files;
  const bool show_names = !o.no_names && (o.with_names || files.size() > 1);
  for (const std::string& name : files) {
    const std::string label = name == "-" ? "(standard input)" : name;
    try {
      const auto in = OpenInput("grep", name);
      LineReader lines(in->Handle(), "grep: " + InputLabel(name));
      selected = searcher.Run(lines, label, show_names) || selected;
    } catch (const Failure& f) {
      std::cerr << "quor: " << f.what << ": " << f.why << '\n';
      failed = true;
    }
    if (selected && o.quiet) break;
    if (!std::cout) break;
  }
  try {
    FlushStandardOutput("grep");
  } catch (const Failure& f) {
    std::cerr << "quor: " << f.what << ": " << f.why << '\n';
    throw CLI::RuntimeError(2);
  }
  if (selected && o.quiet) return;  // -q: a selected line decides, as in other greps
  if (failed) throw CLI::RuntimeError(2);
  if (!selected) throw CLI::RuntimeError(1);  // nothing selected: status 1, without a message
}

void AddGrep(CLI::App& app) {
  auto* cmd = app.add_subcommand(
      "grep", "Print the lines that match a pattern (exit status 0: a line was selected, 1: none, 2: error)");
  cmd->set_help_flag("--help", "Print this help and exit");  // -h means "no file names", as in grep
  cmd->footer(kSyntax);
  auto o = std::make_shared<GrepOptions>();
  cmd->add_option("PATTERN", o->pattern, "The pattern (syntax below)")->required();
  auto* files = cmd->add_option("FILE", o->files, "Files to search ('-' or none: standard input)");
  cmd->add_flag("-i,--ignore-case", o->ignore_case, "Fold ASCII letters in pattern and text");
  auto* v = cmd->add_flag("-v,--invert-match", o->invert, "Select the lines that do not match");
  auto* n = cmd->add_flag("-n,--line-number", o->line_numbers, "Put the line number before each line");
  auto* c = cmd->add_flag("-c,--count", o->count, "Print only the number of selected lines (per file)");
  auto* l = cmd->add_flag("-l,--files-with-matches", o->list, "Print only the names of files with a selected line");
  auto* only = cmd->add_flag("-o,--only-matching", o->only_matching, "Print only the matched parts, one per line");
  auto* q = cmd->add_flag("-q,--quiet", o->quiet, "Print nothing; the exit status tells whether a line was selected");
  auto* with = cmd->add_flag("-H,--with-filename", o->with_names, "Put the file name before each line");
  auto* without = cmd->add_flag("-h,--no-filename", o->no_names, "Never put file names before lines");
  with->excludes(without);
  cmd->add_flag("--tokens", o->tokens, "Print the compiled tokens of PATTERN instead of searching")
      ->excludes(files)
      ->excludes(v)
      ->excludes(n)
      ->excludes(c)
      ->excludes(l)
      ->excludes(only)
      ->excludes(q)
      ->excludes(with)
      ->excludes(without);
  cmd->callback([o] { RunGrep(*o); });
}

QUOR_CLI_GROUP(AddGrep, 35);

// ---- demo

void DemoGrep(DemoContext& ctx) {
  TGrep g(nullptr);
  g.SetName(u"Grep1");

  // The compiled form, written by PrintRegExp.
  const String pattern = u"^[A-Z][a-z]+ [0-9]+(ab)?x*$";
  g.SetRegExp(pattern);
  const std::filesystem::path file = ctx.dir / "grep-tokens.txt";
  g.PrintRegExp(LibraryName(file));
  ctx.out << "  \"" << U8(pattern) << "\" compiles to " << g.NrOfRegExpTokens() << " tokens (" << file.string()
          << "):\n";
  ShowListing(ctx.out, g, "    ");

  // Leftmost matches and their positions, as `quor grep -o` prints them.
  const Char* lines[] = {u"sensor 12 read 27.5 C at 08:15", u"ERROR disk /dev/sda1 full", u"Run 42 abxxx"};
  struct Probe {
    const Char* pattern;
    bool ignore_case;
  };
  const Probe probes[] = {{u"[0-9]+\\.[0-9]+", false}, {u"error.*full", true}, {u"a[0-9]*", false},
                          {u"^Run [0-9]+ (ab)?x*$", false}};
  for (const Probe& p : probes) {
    g.SetIgnoreCase(p.ignore_case);
    g.SetRegExp(p.pattern);
    for (const Char* line : lines) {
      int32_t pos = 0;
      if (!g.MatchString(line, pos)) continue;
      const String text(line);
      ctx.out << "  " << std::left << std::setw(22) << U8(p.pattern) + (p.ignore_case ? " (-i)" : "") << std::right
              << " in \"" << U8(text) << "\": " << g.MatchStartPos() << ".." << g.MatchEndPos() << " \""
              << U8(text.substr(size_t(pos - 1), size_t(g.MatchEndPos() - pos + 1))) << "\"\n";
    }
  }

  // A bad pattern raises with the component's name.
  try {
    g.SetRegExp(u"[0-9]+]");
  } catch (const EQUORStringlError& e) {
    ctx.out << "  \"[0-9]+]\": " << e.what() << '\n';
  }
}

QUOR_DEMO_SECTION("Pattern matcher", DemoGrep, 35);

}  // namespace
}  // namespace quor::cli
