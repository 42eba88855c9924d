// `quor path <command> NAME` and `quor password`: the path and file-name utilities.
//   path split NAME            directory part, file-name part and extension, one per line
//   path parent NAME           the parent directory (empty line when none)
//   path abridge NAME [--max N]  the name shortened with ".." pieces (default 40)
//   path dos83 NAME            whether the name is 8.3-compliant and an 8.3 path
//   path clean NAME [--with C] the invalid file-name characters replaced (default "_")
//   password [--length N] [--mixed] [--special] [--count K] [--seed S]
// Names are taken as text, in Windows form or not; nothing is looked up on disk.
// The "Paths and text files" demo section shows the path and text-file utilities.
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

// Every name from the command line goes through Arg (PathFromOS) and every printed name through
// Out (PathToOS), so the utilities only ever see and return String.
String Arg(const std::string& s) { return PathFromOS(s); }
std::string Out(const String& s) { return PathToOS(s); }

// Registers "path" so that exactly one of its five subcommands must be given. All five bind their
// positional argument to the same shared string, which works because only one of them runs per
// invocation.
void AddPath(CLI::App& app) {
  auto* path = app.add_subcommand("path", "Path and file-name utilities: split, parent, abridge, dos83, clean");
  path->require_subcommand(1);
  // The shared_ptr keeps the parsed text alive after AddPath returns, since the callbacks run
  // later, during parsing.
  auto name = std::make_shared<std::string>();

  auto* split = path->add_subcommand("split", "Print the directory part, the file-name part and the extension");
  split->add_option("name", *name, "Path")->required();
  split->callback([name] {
    const String n = Arg(*name);
    // The directory is the text before the name StripPath returns, so "C:\a\b.txt" with name
    // "b.txt" gives "C:\a\". The extension is the tail of the name that StripExtension cuts off,
    // ".txt" here, and it is empty when nothing is cut.
    const String file = StripPath(n);
    std::cout << "directory " << Out(n.substr(0, n.size() - file.size())) << "\nname " << Out(file)
              << "\nextension " << Out(file.substr(StripExtension(file).size())) << '\n';
  });

  auto* parent = path->add_subcommand("parent", "Print the parent directory with its separator");
  parent->add_option("name", *name, "Path")->required();
  parent->callback([name] { std::cout << Out(ParentDir(Arg(*name))) << '\n'; });

  // The length is passed to AbridgeFilePath as given; nothing here checks its sign or size.
  auto max = std::make_shared<int32_t>(40);
  auto* abridge = path->add_subcommand("abridge", "Shorten a path by replacing directory names with \"..\"");
  abridge->add_option("name", *name, "Path")->required();
  abridge->add_option("--max", *max, "Length to get below (default 40)");
  abridge->callback([name, max] { std::cout << Out(AbridgeFilePath(Arg(*name), *max)) << '\n'; });

  auto* dos83 = path->add_subcommand("dos83", "Tell whether the name has 8.3-compliant characters and 8.3 pieces");
  dos83->add_option("name", *name, "Path")->required();
  dos83->callback([name] {
    const String n = Arg(*name);
    std::cout << "compliant " << (IsFN83CompliantPath(n) ? "yes" : "no") << "\n8.3 " << (IsDOS83Path(n) ? "yes" : "no")
              << '\n';
  });

  // Holds text rather than a character so that it can go through Arg like every other name before
  // its length is checked.
  auto with = std::make_shared<std::string>("_");
  auto* clean = path->add_subcommand("clean", "Replace the characters /<>?\\|*: of a file name");
  clean->add_option("name", *name, "File name")->required();
  clean->add_option("--with", *with, "Replacement character (default _)");
  clean->callback([name, with] {
    const String w = Arg(*with);
    // After conversion the replacement must be exactly one String element. An empty --with or two
    // characters end with a Failure before anything is printed.
    if (w.size() != 1) throw Failure{"path clean", "--with takes one character"};
    std::cout << Out(ReplaceInvalidFileNameChars(Arg(*name), w[0])) << '\n';
  });
}

QUOR_CLI_GROUP(AddPath, 71);

void AddPassword(CLI::App& app) {
  // The length reaches InventPassword unchecked by this command; --count of 0 prints nothing.
  auto length = std::make_shared<int32_t>(8);
  auto count = std::make_shared<int32_t>(1);
  auto mixed = std::make_shared<bool>(false), special = std::make_shared<bool>(false);
  // -1 marks "no --seed given". The range check on --seed keeps user values at 0 or above, so only
  // the default can reach the Randomize branch.
  auto seed = std::make_shared<int64_t>(-1);
  auto* cmd = app.add_subcommand("password", "Invent pronounceable passwords (4 to 14 characters)");
  cmd->add_option("--length", *length, "Length, clamped to 4..14 (default 8)");
  cmd->add_flag("--mixed", *mixed, "Upper-case letters at random");
  cmd->add_flag("--special", *special, "Replace characters at random by digits and _!$%#=");
  cmd->add_option("--count", *count, "Number of passwords (default 1)")->check(CLI::Range(0, 1000000));
  cmd->add_option("--seed", *seed, "Seed of the generator, for a repeatable list")->check(CLI::Range(int64_t(0), int64_t(UINT32_MAX)));
  cmd->callback([=] {
    // Seeds above INT32_MAX wrap through uint32_t to negative int32_t values, e.g. 4294967295
    // becomes -1, so every value in the range gives a distinct RandSeed.
    if (*seed >= 0) RandSeed = int32_t(uint32_t(*seed));
    else Randomize();
    // All passwords are collected in one string and written with a single output operation.
    std::string o;
    for (int32_t i = 0; i < *count; ++i) o += Out(InventPassword(*length, *mixed, *special)) + '\n';
    std::cout << o;
  });
}

QUOR_CLI_GROUP(AddPassword, 72);

// ---- demo

void DemoPathsAndText(DemoContext& ctx) {
  // The name is in Windows form on purpose: the utilities take names as text, so backslashes and
  // the drive letter are parsed the same way on any host.
  const String win = u"C:\\Program Files\\Company\\App\\data\\results.2024.csv";
  ctx.out << "  " << Out(win) << ":\n    parent " << Out(ParentDir(win)) << ", name " << Out(StripPath(win))
          << ", without extension " << Out(StripPath(StripExtension(win))) << "\n    abridged to 30: "
          << Out(AbridgeFilePath(win, 30)) << ", with \"_v2\": " << Out(StripPath(InsertBeforeFileExt(u"_v2", win)))
          << "\n    \"a/b:c?\" as a file name: " << Out(ReplaceInvalidFileNameChars(u"a/b:c?", u'_'))
          << ", \"C:\\DOS\\COMMAND.COM\" is 8.3: " << (IsDOS83Path(u"C:\\DOS\\COMMAND.COM") ? "yes" : "no") << '\n';
  // A fixed seed makes the three passwords repeat from run to run, the same way --seed does for
  // the command.
  RandSeed = 2024;
  ctx.out << "  passwords with seed 2024: " << Out(InventPassword(8)) << ' ' << Out(InventPassword(11)) << ' '
          << Out(InventPassword(12, true, true)) << '\n';
  ctx.out << "  temporary directory " << Out(GetTempDir()) << ", HOME=" << Out(GetEnviroVar(u"home")) << '\n';

  const std::filesystem::path file = ctx.dir / "header.asc";
  const String name = LibraryName(file);
  ClearTextFile(name);
  TStringList lines;
  for (const char16_t* l : {u"probe run 7", u"3 columns", u"120 rows", u"true false TRUE false"}) lines.Add(l);
  FilterCopyTextFile(name, name + u".tmp", {1});  // drops the empty first line
  AppendToTextFile(name + u".tmp", &lines);
  String comment;
  int32_t cols = 0, rows = 0;
  bool f1, f2, f3, f4;
  // ReadHeaderOfASC parses those four lines back: the comment line, the column and row counts, and
  // the four flag words.
  const int32_t status = ReadHeaderOfASC(name + u".tmp", comment, cols, rows, f1, f2, f3, f4);
  ctx.out << "  wrote " << file.string() << ".tmp: ASC header status " << status << ", \"" << Out(comment) << "\", "
          << cols << " x " << rows << ", flags " << f1 << f2 << f3 << f4 << ", " << CountLinesInTextFile(name + u".tmp", nullptr)
          << " lines, " << GetFileSize(name + u".tmp") << " bytes, "
          << (CheckTextFileType(name + u".tmp") == tftUnknown ? "no byte-order mark" : "a byte-order mark") << '\n';
  int32_t total = 0;
  // Indexing last[0] and last[1] relies on the file having at least two lines, which the four
  // appended lines ensure.
  const TStrArray last = ReadLastNLinesOfTextFile(name + u".tmp", 2, total);
  ctx.out << "  last two lines: \"" << Out(last[0]) << "\", \"" << Out(last[1]) << "\"; \"ROWS\" at character "
          << DetectStringInFile(name + u".tmp", u"ROWS", true, 1000) << '\n';
}

QUOR_DEMO_SECTION("Paths and text files", DemoPathsAndText, 70);

}  // namespace
}  // namespace quor::cli
