// `quor save-dialog`: the universal save dialog from the shell. Shows the dialog and prints the
// chosen name (status 1 when the user cancels).
//   --params TEXT      the dialog's Parameters: filter="Text|*.txt|CSV|*.csv" ext="csv"
//                      caption="Save report" initialdir="/home/me"
//   --file NAME        the proposed name; --filter-index N the proposed type (from 1)
//   --forbidden DIR    names in DIR (or any directory starting so) are refused: the dialog
//                      comes again
//   --overwrite ask|yes|no   an existing file: ask on the terminal (y replace, n choose
//                      again, c or end of input cancel), replace, or choose again
//   --backend auto|desktop|terminal|stdin   the GTK dialog, prompts on the terminal, or
//                      prompts on standard error answered from standard input
//   --print-index      print the chosen type's index and a tab before the name
// The "Save dialog" demo section runs the dialog with prepared answers (it never waits for a
// user) and tells which dialog this machine would show.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <memory>
#include <string>

#include "cli.hpp"
#include "quor/filesys/path_utils.hpp"
#include "quor/filesys/univ_save_dialog.hpp"
#include "quor/host/paths.hpp"
#include "quor/quorbase/errors.hpp"

namespace quor::cli {
namespace {

struct Args {
  std::string params, file, forbidden, overwrite = "ask", backend = "auto";
  int32_t index = 1;
  bool print_index = false;
};

// One answer line from `fd` (read byte by byte, so that nothing behind it is consumed); false at
// end of input.
bool ReadAnswer(int fd, std::string& line) {
  line.clear();
  char c;
  ssize_t n;
  while ((n = read(fd, &c, 1)) > 0 || (n < 0 && errno == EINTR)) {
    if (n < 0) continue;
    if (c == '\n') return true;
    line += c;
  }
  return !line.empty();
}

// Where questions go and answers come from: the backend's own channel.
struct Channel {
  int in = -1, out = -1;
  bool owned = false;
  ~Channel() {
    if (owned) close(in);
  }
};

void Run(const Args& a) {
  const std::string command = "save-dialog";
  auto channel = std::make_shared<Channel>();
  if (a.backend == "stdin") {
    channel->in = 0;
    channel->out = 2;
    SetFileDialogBackend(std::make_shared<TTerminalDialogBackend>(0, 2));
  } else {
    const int tty = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (tty >= 0) {
      channel->in = channel->out = tty;
      channel->owned = true;
    }
    String reason;
    std::shared_ptr<TFileDialogBackend> backend;
    if (a.backend != "terminal") backend = CreateDesktopDialogBackend(reason);
    if (a.backend == "desktop" && !backend) throw Failure{command, "the desktop dialog is not available: " + U8(reason)};
    if (!backend && tty < 0) {
      throw Failure{command, a.backend == "terminal" ? "there is no terminal to show the dialog on"
                                                     : "there is neither a display nor a terminal to show the dialog on"};
    }
    if (!backend) backend = std::make_shared<TTerminalDialogBackend>();
    SetFileDialogBackend(backend);
  }
  struct Reset {
    ~Reset() { SetFileDialogBackend(nullptr); }
  } reset;

  TUnivSaveDialog dlg(nullptr);
  dlg.SetName(u"SaveDialog");
  dlg.SetParameters(FromUtf8(a.params));
  dlg.SetFileName(PathFromOS(a.file));
  dlg.SetFilterIndex(a.index);
  dlg.SetForbiddenDir(PathFromOS(a.forbidden));
  dlg.SetOnForbiddenDir([](TObject*, const String& path, TModalResult& reply) {
    std::cerr << "quor: save-dialog: " << PathToOS(path) << ": directory not allowed, choose another\n";
    reply = mrNo;
  });
  const std::string overwrite = a.overwrite;
  dlg.SetOnOverwrite([overwrite, channel](TObject*, const String& name, TModalResult& reply) {
    if (overwrite != "ask") {
      reply = overwrite == "yes" ? mrYes : mrNo;
      return;
    }
    if (channel->in < 0) {  // nobody to ask
      std::cerr << "quor: save-dialog: " << PathToOS(name) << ": exists (--overwrite yes replaces it)\n";
      reply = mrCancel;
      return;
    }
    const std::string question = PathToOS(name) + " exists. Replace it? [y/N/c] ";
    std::string answer;
    reply = mrCancel;
    while (write(channel->out, question.data(), question.size()) >= 0 && ReadAnswer(channel->in, answer)) {
      if (answer == "y" || answer == "Y") reply = mrYes;
      else if (answer.empty() || answer == "n" || answer == "N") reply = mrNo;
      else if (answer != "c" && answer != "C") continue;
      break;
    }
  });
  try {
    if (!dlg.Execute()) throw CLI::RuntimeError(1);
  } catch (const EQUORError& e) {
    throw Failure{command, e.what()};
  }
  if (a.print_index) std::cout << dlg.FilterIndex() << '\t';
  std::cout << PathToOS(dlg.FileName()) << '\n';
}

void AddSaveDialog(CLI::App& app) {
  auto a = std::make_shared<Args>();
  auto* cmd = app.add_subcommand("save-dialog", "Show the save dialog and print the chosen name (status 1 on cancel)");
  cmd->add_option("--params", a->params,
                  "Parameters: filter=\"Text|*.txt|CSV|*.csv\" ext=\"csv\" caption=\"...\" initialdir=\"DIR\"");
  cmd->add_option("--file", a->file, "Proposed file name");
  cmd->add_option("--filter-index", a->index, "Proposed file type, from 1")->check(CLI::PositiveNumber);
  cmd->add_option("--forbidden", a->forbidden, "Refuse names in directories starting with DIR");
  cmd->add_option("--overwrite", a->overwrite, "An existing file: ask (default), yes (replace) or no (choose again)")
      ->check(CLI::IsMember({"ask", "yes", "no"}));
  cmd->add_option("--backend", a->backend,
                  "auto (default: desktop, else terminal), desktop, terminal, or stdin (prompts on standard error)")
      ->check(CLI::IsMember({"auto", "desktop", "terminal", "stdin"}));
  cmd->add_flag("--print-index", a->print_index, "Print the chosen type's index and a tab before the name");
  cmd->callback([a] { Run(*a); });
}
QUOR_CLI_GROUP(AddSaveDialog, 75);

// ---- demo

void DemoSaveDialog(DemoContext& ctx) {
  // Prepared answers stand in for the user.
  auto script = std::make_shared<TScriptedDialogBackend>();
  SetFileDialogBackend(script);
  struct Reset {
    ~Reset() { SetFileDialogBackend(nullptr); }
  } reset;
  const String dir = LibraryName(ctx.dir);
  const std::string existing = (ctx.dir / "report.csv").string();
  if (FILE* f = std::fopen(existing.c_str(), "w")) std::fclose(f);

  TUnivSaveDialog dlg(nullptr);
  dlg.SetName(u"SaveDialog");
  dlg.SetParameters(u"filter=\"Text files|*.txt|CSV files|*.csv|All files|*.*\" caption=\"Save the report\" initialdir=\"" +
                    dir + u"\"");
  dlg.SetFileName(u"report.txt");
  int asked = 0;
  dlg.SetOnOverwrite([&](TObject*, const String& name, TModalResult& reply) {
    ctx.out << "  OnOverwrite(" << U8(StripPath(name)) << ") -> No, choose again\n";
    reply = mrNo;
    ++asked;
  });
  // The user switches to CSV (the name follows), hits an existing file, then types another name.
  script->Choices.push_back({.Accept = true, .TypedName = std::nullopt, .TypeIndex = 2, .Error = 0});
  script->Choices.push_back({.Accept = true, .TypedName = u"summary.csv", .TypeIndex = 0, .Error = 0});
  ctx.out << "  Parameters: " << U8(dlg.Parameters()) << '\n';
  const bool ok = dlg.Execute();
  for (size_t i = 0; i < script->Shown.size(); ++i) {
    const TScriptedShowing& s = script->Shown[i];
    ctx.out << "  pass " << i + 1 << ": \"" << U8(s.Title) << "\" with " << s.FileTypes.size() << " file types, proposing "
            << U8(s.FileName) << " as type " << s.FileTypeIndex;
    if (!s.NameAfterTypeChange.empty()) ctx.out << "; type changed, name now " << U8(s.NameAfterTypeChange);
    ctx.out << '\n';
  }
  ctx.out << "  Execute = " << (ok ? "true" : "false") << ", FileName = " << U8(StripPath(dlg.FileName()))
          << ", FilterIndex = " << dlg.FilterIndex() << ", overwrite questions: " << asked << '\n';
  try {
    dlg.ExtractParamAsInt(u"width");
  } catch (const EQUORFileSysError& e) {
    ctx.out << "  ExtractParamAsInt(\"width\") raised: " << e.what() << '\n';
  }
  String reason;
  const bool desktop = CreateDesktopDialogBackend(reason) != nullptr;
  ctx.out << "  on this machine `quor save-dialog` would show "
          << (desktop ? "the GTK file chooser" : "prompts on the terminal (desktop dialog: " + U8(reason) + ")") << '\n';
}
QUOR_DEMO_SECTION("Save dialog", DemoSaveDialog, 75);

}  // namespace
}  // namespace quor::cli
