// quor: the library's services from the shell, and `quor demo`, a tour of the library.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <vector>

#include "cli.hpp"

namespace quor::cli {
namespace {

struct Group {
  GroupFn add;
  int order;
};
struct Section {
  const char* title;
  DemoFn run;
  int order;
};

std::vector<Group>& Groups() {
  static std::vector<Group> groups;
  return groups;
}
std::vector<Section>& Sections() {
  static std::vector<Section> sections;
  return sections;
}

void AddDemoCommand(CLI::App& app) {
  auto* cmd = app.add_subcommand("demo", "Run a short tour of the library");
  auto dir = std::make_shared<std::string>("quor-demo");
  cmd->add_option("-d,--dir", *dir, "Directory for the files the tour writes")->capture_default_str();
  cmd->callback([dir] {
    std::error_code ec;
    std::filesystem::create_directories(*dir, ec);
    if (ec) throw Failure{"demo: " + *dir, ec.message()};
    DemoContext ctx{std::cout, std::filesystem::absolute(*dir)};
    // The demo hands its file names to the library, which reads a "\" as a Windows separator.
    if (ctx.dir.string().find('\\') != std::string::npos) {
      throw Failure{"demo: " + *dir, "the demo cannot use a directory whose path holds '\\'"};
    }
    ctx.out << "quor " QUOR_VERSION " - a tour of the library (files go to " << *dir << ")\n";
    RunDemo(ctx);
  });
}

}  // namespace

ProgressBar::ProgressBar(std::string label) : label_(std::move(label)), active_(isatty(STDERR_FILENO) == 1) {}

ProgressBar::~ProgressBar() {
  if (active_ && shown_ >= 0) std::fprintf(stderr, "\r%*s\r", int(label_.size()) + 30, "");
}

void ProgressBar::Update(int percent) {
  percent = std::clamp(percent, 0, 100);
  if (!active_ || percent == shown_) return;
  shown_ = percent;
  const int filled = percent / 5;
  std::fprintf(stderr, "\r%s [%.*s%.*s] %3d%%", label_.c_str(), filled, "####################", 20 - filled,
               "....................", percent);
  std::fflush(stderr);
}

bool RegisterGroup(GroupFn add, int order) {
  Groups().push_back({add, order});
  return true;
}

bool RegisterDemo(const char* title, DemoFn run, int order) {
  Sections().push_back({title, run, order});
  return true;
}

void AddAllGroups(CLI::App& app) {
  auto groups = Groups();
  std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.order < b.order; });
  for (const Group& g : groups) g.add(app);
}

void RunDemo(DemoContext& ctx) {
  auto sections = Sections();
  std::stable_sort(sections.begin(), sections.end(),
                   [](const Section& a, const Section& b) { return a.order < b.order; });
  for (const Section& s : sections) {
    ctx.out << "\n== " << s.title << " ==\n";
    s.run(ctx);
  }
}

namespace {

// Standard output for std::cout: every write goes straight to C's stdout (so output of
// printf and of std::cout keeps its order), and the reason of the first failed write is kept,
// so that the message names that write's reason and not a later errno.
class StdoutBuffer : public std::streambuf {
 public:
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    errno = 0;
    const size_t done = std::fwrite(s, 1, size_t(n), stdout);
    if (done < size_t(n) && error_ == 0) error_ = errno != 0 ? errno : EIO;
    return std::streamsize(done);
  }
  int sync() override {
    errno = 0;
    if (std::fflush(stdout) != 0 && error_ == 0) error_ = errno != 0 ? errno : EIO;
    return error_ == 0 ? 0 : -1;
  }

 private:
  int error_ = 0;
};

// The names of `app`'s commands, comma-separated.
std::string CommandNames(const CLI::App& app) {
  std::string names;
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
    names += (names.empty() ? "" : ", ") + sub->get_name();
  }
  return names;
}

// The command path of `app` below the tool ("csv sort"), empty for the tool itself.
std::string CommandPath(const CLI::App* app) {
  std::string path;
  for (; app != nullptr && app->get_parent() != nullptr; app = app->get_parent()) {
    path = app->get_name() + (path.empty() ? "" : " ") + path;
  }
  return path;
}

// Walks the leading command words of the arguments: a word that names no command where one is
// expected is reported as "quor: [GROUP: ]unknown command 'WORD' (commands: ...)"; a missing
// one as "... a command is required". Returns false after such a message.
bool CheckCommandWords(CLI::App& app, int argc, char** argv) {
  CLI::App* cur = &app;
  for (int i = 1;; ++i) {
    if (cur->get_subcommands([](const CLI::App*) { return true; }).empty()) return true;
    const std::string lead = cur == &app ? "quor: " : "quor: " + CommandPath(cur) + ": ";
    if (i >= argc) {
      if (cur->get_require_subcommand_min() == 0) return true;  // a group that also runs alone
      std::cerr << lead << "a command is required (commands: " << CommandNames(*cur) << ")\n";
      return false;
    }
    const std::string word = argv[i];
    if (!word.empty() && word[0] == '-') return true;  // --help, --version and the like
    CLI::App* sub = nullptr;
    for (CLI::App* candidate : cur->get_subcommands([](const CLI::App*) { return true; })) {
      if (candidate->check_name(word)) sub = candidate;
    }
    if (sub == nullptr) {
      std::cerr << lead << "unknown command '" << word << "' (commands: " << CommandNames(*cur) << ")\n";
      return false;
    }
    cur = sub;
  }
}

// The deepest command the parser entered.
const CLI::App* DeepestCommand(const CLI::App& app) {
  const CLI::App* cur = &app;
  for (;;) {
    const auto parsed = cur->get_subcommands();
    if (parsed.empty()) return cur;
    cur = parsed.front();
  }
}

StdoutBuffer* g_stdout = nullptr;
bool g_stdout_reported = false;  // a failed write is reported once

}  // namespace

void FlushStandardOutput(const std::string& command) {
  std::cout.flush();
  errno = 0;
  const bool stdio_failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
  const int stdio_errno = errno;
  const int buffered = g_stdout != nullptr ? g_stdout->error() : 0;
  if ((buffered != 0 || !std::cout.good() || stdio_failed) && !g_stdout_reported) {
    g_stdout_reported = true;
    const int why = buffered != 0 ? buffered : stdio_errno != 0 ? stdio_errno : EIO;
    throw Failure{command.empty() ? "standard output" : command + ": standard output", std::strerror(why)};
  }
}

}  // namespace quor::cli

int main(int argc, char** argv) {
  using namespace quor::cli;
  StdoutBuffer out_buffer;
  g_stdout = &out_buffer;
  // std::cout gets its own buffer back before this one ends (it is flushed once more at exit).
  struct RestoreCout {
    std::streambuf* old;
    ~RestoreCout() {
      std::cout.rdbuf(old);
      g_stdout = nullptr;
    }
  } restore{std::cout.rdbuf(&out_buffer)};
  CLI::App app{"quor - base library for scientific and engineering applications", "quor"};
  app.set_version_flag("-V,--version", "quor " QUOR_VERSION);
  app.require_subcommand(1);
  AddDemoCommand(app);
  AddAllGroups(app);
  int status = 0;
  if (!CheckCommandWords(app, argc, argv)) return 2;
  try {
    app.parse(argc, argv);
  } catch (const CLI::RuntimeError& e) {
    // A command's own status, its message (if any) already written.
    status = e.get_exit_code();
  } catch (const CLI::CallForHelp&) {
    const CLI::App* cmd = DeepestCommand(app);
    const std::string parent = cmd == &app ? "" : CommandPath(cmd->get_parent());
    std::cout << cmd->help(cmd == &app ? "" : parent.empty() ? "quor" : "quor " + parent);
  } catch (const CLI::CallForAllHelp&) {
    std::cout << app.help("", CLI::AppFormatMode::All);
  } catch (const CLI::CallForVersion&) {
    std::cout << "quor " QUOR_VERSION "\n";
  } catch (const CLI::ParseError& e) {
    const std::string path = CommandPath(DeepestCommand(app));
    std::cerr << "quor: " << (path.empty() ? "" : path + ": ") << e.what() << " (see 'quor "
              << (path.empty() ? "" : path + " ") << "--help')\n";
    return 2;
  } catch (const Failure& f) {
    std::cout.flush();
    std::cerr << "quor: " << f.what << ": " << f.why << "\n";
    status = 1;
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "quor: " << e.what() << "\n";
    status = 1;
  }
  // Output that could not be written is a failure, also when it went through C stdio.
  try {
    FlushStandardOutput(CommandPath(DeepestCommand(app)));
  } catch (const Failure& f) {
    std::cerr << "quor: " << f.what << ": " << f.why << "\n";
    return status == 0 ? 1 : status;
  }
  return status;
}
