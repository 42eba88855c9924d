// The pattern matcher from the shell:
//   quor grep [-i] [-n] [-c] [-o] PATTERN [FILE...]   lines that match, like grep
//   quor grep --tokens PATTERN                        the compiled tokens (PrintRegExp's listing)
// Lines are read as UTF-8, or as Windows-1252 where they are not valid UTF-8; "-" or no FILE
// reads standard input. Exit status: 0 something matched, 1 nothing did, 2 an error (a bad
// pattern prints the matcher's error text). The "Pattern matcher" demo section shows both.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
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

struct GrepOptions {
  std::string pattern;
  std::vector<std::string> files;
  bool ignore_case = false;
  bool line_numbers = false;
  bool count = false;
  bool only_matching = false;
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

class Searcher {
 public:
  Searcher(const GrepOptions& o, TGrep& g) : o_(o), g_(g) {}

  // Searches one input; `name` prefixes its lines when several files are searched.
  void Run(std::istream& in, const std::string& name) {
    const std::string prefix = o_.files.size() > 1 ? name + ':' : "";
    std::string line;
    int64_t number = 0, count = 0;
    while (std::getline(in, line)) {
      ++number;
      std::string_view bytes(line);
      if (!bytes.empty() && bytes.back() == '\r') bytes.remove_suffix(1);
      const bool bytewise = DecodeLine(bytes, text_);
      g_.SetSearchStartPos(1);
      int32_t pos = 0;
      if (!g_.MatchString(text_, pos)) continue;
      ++count;
      if (o_.count) continue;
      if (!o_.only_matching) {
        Lead(prefix, number) << line << '\n';
        continue;
      }
      // Every non-empty match, left to right, each from behind the previous one.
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
    if (o_.count) std::cout << prefix << count << '\n';
    matched_ = matched_ || count > 0;
  }

  bool Matched() const { return matched_; }

 private:
  std::ostream& Lead(const std::string& prefix, int64_t number) {
    std::cout << prefix;
    if (o_.line_numbers) std::cout << number << ':';
    return std::cout;
  }

  const GrepOptions& o_;
  TGrep& g_;
  String text_;
  bool matched_ = false;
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
  Searcher searcher(o, g);
  bool failed = false;
  const std::vector<std::string> stdin_only = {"-"};
  for (const std::string& name : o.files.empty() ? stdin_only : o.files) {
    if (name == "-") {
      searcher.Run(std::cin, "(standard input)");
      continue;
    }
    std::ifstream in(name, std::ios::binary);
    if (!in) {
      std::cerr << "quor: grep: " << name << ": " << std::strerror(errno) << '\n';
      failed = true;
      continue;
    }
    searcher.Run(in, name);
    if (in.bad()) {
      std::cerr << "quor: grep: " << name << ": read error\n";
      failed = true;
    }
  }
  if (failed) throw CLI::RuntimeError(2);
  if (!searcher.Matched()) {
    throw CLI::RuntimeError(1);  // nothing matched: grep's status 1, without a message
  }
}

void AddGrep(CLI::App& app) {
  auto* cmd = app.add_subcommand("grep", "Print the lines that match a pattern (exit 0: some matched, 1: none, 2: error)");
  auto o = std::make_shared<GrepOptions>();
  cmd->add_option("PATTERN", o->pattern,
                  "Literals, '.', sets [a-z] [^0-9], groups (ab), quantifiers * + ?, anchors ^ $, escapes \\x \\#hh")
      ->required();
  auto* files = cmd->add_option("FILE", o->files, "Files to search (none or '-': standard input)");
  cmd->add_flag("-i,--ignore-case", o->ignore_case, "Fold ASCII letters in pattern and text");
  auto* n = cmd->add_flag("-n,--line-number", o->line_numbers, "Put the line number before each line");
  auto* c = cmd->add_flag("-c,--count", o->count, "Print only the number of matching lines (per file)");
  auto* only = cmd->add_flag("-o,--only-matching", o->only_matching, "Print only the matched parts, one per line");
  cmd->add_flag("--tokens", o->tokens, "Print the compiled tokens of PATTERN instead of searching")
      ->excludes(files)
      ->excludes(n)
      ->excludes(c)
      ->excludes(only);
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
