// Shared plumbing of the quor command-line tool: command groups and demo sections register
// themselves from their own files, so adding a group touches no other file.
//
//   static void AddColor(CLI::App& app) { ... }
//   QUOR_CLI_GROUP(AddColor, 40);
//   static void DemoColors(DemoContext& ctx) { ctx.out << ...; }
//   QUOR_DEMO_SECTION("Colors", DemoColors, 40);
#pragma once

#include <CLI/CLI.hpp>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "failure.hpp"
#include "quor/host/streams.hpp"
#include "quor/host/strings.hpp"

namespace quor::cli {

// Failure (failure.hpp): what a command raises for "quor: <what>: <why>" (exit 1).

// A command ends with another exit status (its message, if any, already written) by throwing
// CLI::RuntimeError(status); `quor grep` uses 1 for "nothing matched".

// What a demo section may use: the output stream and a directory for files it writes.
struct DemoContext {
  std::ostream& out;
  std::filesystem::path dir;
};

using GroupFn = void (*)(CLI::App& app);
using DemoFn = void (*)(DemoContext& ctx);

// Registration, ordered by `order` (ties by name).
bool RegisterGroup(GroupFn add, int order);
bool RegisterDemo(const char* title, DemoFn run, int order);

void AddAllGroups(CLI::App& app);
void RunDemo(DemoContext& ctx);

// A progress bar on stderr, drawn only when stderr is a terminal; cleared when destroyed.
//
//   ProgressBar bar("sorting");
//   bar.Update(40);   // "sorting [########............]  40%"
class ProgressBar {
 public:
  explicit ProgressBar(std::string label);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;
  // Redraws when the percentage (clamped to 0..100) changed.
  void Update(int percent);

 private:
  std::string label_;
  bool active_;
  int shown_ = -1;
};

// Files named on the command line are OS names: opened exactly as given, never translated.
// `command` names the command in error messages ("sha1", "csv sort").
//
//   auto in = OpenInput("sha1", name);      // "-" or "": standard input
//   auto out = OpenOutput("rle", "-");      // standard output

// A stream reading the file `name`, or standard input for "-" and "": raises
// Failure{"<command>: <name>", "<reason>"} when it cannot be opened (a directory included).
std::unique_ptr<THandleStream> OpenInput(const std::string& command, const std::string& name);
// A stream writing the file `name`, created or truncated, or standard output for "-" and "".
std::unique_ptr<THandleStream> OpenOutput(const std::string& command, const std::string& name);
// How messages name an input or output: "standard input" / "standard output" for "-" and "".
std::string InputLabel(const std::string& name);
std::string OutputLabel(const std::string& name);
// Writes what is buffered for standard output: raises Failure{"<command>: standard output",
// "<reason of the failed write>"} when any write to it failed (`command` "" for the tool).
void FlushStandardOutput(const std::string& command);
// The library's String form of a file the tool itself names (demo files): an absolute OS name,
// which the library then uses as given.
String LibraryName(const std::filesystem::path& file);

// UTF-16 text for the terminal.
inline std::string U8(std::u16string_view s) { return ToUtf8(s); }

#define QUOR_CLI_CONCAT2(a, b) a##b
#define QUOR_CLI_CONCAT(a, b) QUOR_CLI_CONCAT2(a, b)
#define QUOR_CLI_GROUP(fn, order) \
  static const bool QUOR_CLI_CONCAT(quor_cli_group_, __LINE__) = ::quor::cli::RegisterGroup(fn, order)
#define QUOR_DEMO_SECTION(title, fn, order) \
  static const bool QUOR_CLI_CONCAT(quor_cli_demo_, __LINE__) = ::quor::cli::RegisterDemo(title, fn, order)

}  // namespace quor::cli
