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

}  // namespace quor::cli

int main(int argc, char** argv) {
  using namespace quor::cli;
  CLI::App app{"quor - base library for scientific and engineering applications", "quor"};
  app.set_version_flag("-V,--version", "quor " QUOR_VERSION);
  app.require_subcommand(1);
  AddDemoCommand(app);
  AddAllGroups(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::RuntimeError& e) {
    // A command's own status, its message (if any) already written.
    std::cout.flush();
    return e.get_exit_code();
  } catch (const CLI::ParseError& e) {
    const int rc = app.exit(e);
    return rc == 0 ? 0 : 2;
  } catch (const Failure& f) {
    std::cerr << "quor: " << f.what << ": " << f.why << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "quor: " << e.what() << "\n";
    return 1;
  }
  // Output that could not be written is a failure, also when it went through C stdio.
  std::cout.flush();
  if (!std::cout.good() || std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::cerr << "quor: standard output: " << std::strerror(errno) << "\n";
    return 1;
  }
  return 0;
}
