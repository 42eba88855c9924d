// `quor format <command> VALUE [ARGS]`: numbers as the library's formatters write them, one
// line on standard output (leading blanks included).
//   quor format fixed VALUE [WIDTH [DECIMALS]] [--plus]   strff / strffForcePlus (width 0, 2 decimals;
//                                                         negative WIDTH pads with zeros, DECIMALS
//                                                         -2 gives a two-digit exponent)
//   quor format sci VALUE [WIDTH] [--plus]                strff(VALUE, WIDTH, -2) (width 12)
//   quor format sigdig VALUE [WIDTH [DIGITS]] [--trim]    SigDigStr (width 10, 4 digits)
//   quor format auto VALUE [DIGITS] [--comma]             AutoFormatData (4 digits)
//   quor format group VALUE [SEPARATOR]                   IntToStrGrouped (separator ",")
//   quor format time SECONDS [FORMAT]                     TimeString (format 0..5, default 0; SECONDS finite)
// VALUE is a decimal number with "." ("1.5e3", "INF", "NAN" too); a value starting with "-."
// or "-I" needs "--" in front of it.
// The "Number formatting" demo section prints a small table of the formatters.
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "cli.hpp"
#include "quor/host/numbers.hpp"
#include "quor/host/variant.hpp"
#include "quor/stringl/formatting.hpp"

namespace quor::cli {
namespace {

// Widths, decimals and digit counts the commands accept: enough for any double, small enough
// that a typo cannot ask for gigabytes of blanks.
constexpr int32_t kMaxCount = 1000;

struct Args {
  std::string value;
  int32_t first = 0, second = 0;
  std::string separator = ",";
  bool flag = false;
};

long double FloatArg(const std::string& text, const char* name = "VALUE") {
  long double v = 0;
  if (!TryStrToFloat(FromUtf8(text), v)) {
    throw CLI::ValidationError(name, "'" + text + "' is not a number");
  }
  return v;
}

// A subcommand with its VALUE; the caller adds the rest and the callback.
CLI::App* AddCommand(CLI::App& group, const char* name, const char* help, std::shared_ptr<Args> a) {
  auto* cmd = group.add_subcommand(name, help);
  cmd->add_option("VALUE", a->value, "The number")->required();
  return cmd;
}

void AddCount(CLI::App* cmd, const char* name, int32_t& target, const char* help, int32_t lo) {
  cmd->add_option(name, target, help)->capture_default_str()->check(CLI::Range(lo, kMaxCount));
}

void Print(const String& s) { std::cout << U8(s) << '\n'; }

void AddFormat(CLI::App& app) {
  auto* group = app.add_subcommand("format", "Format a number: fixed, scientific, significant digits, grouped, as a duration");
  group->require_subcommand(1);

  auto fixed = std::make_shared<Args>(Args{"", 0, 2, ",", false});
  auto* cmd = AddCommand(*group, "fixed", "A number with a fixed count of decimals in a field of WIDTH characters (negative WIDTH: padded with zeros)", fixed);
  AddCount(cmd, "WIDTH", fixed->first, "Field width", -kMaxCount);
  AddCount(cmd, "DECIMALS", fixed->second, "Decimals (-2: scientific with two exponent digits)", -2);
  cmd->add_flag("--plus", fixed->flag, "Write \"+\" in front of values >= 0");
  cmd->callback([fixed] {
    const long double v = FloatArg(fixed->value);
    Print(fixed->flag ? strffForcePlus(v, fixed->first, fixed->second) : strff(v, fixed->first, fixed->second));
  });

  auto sci = std::make_shared<Args>(Args{"", 12, 0, ",", false});
  cmd = AddCommand(*group, "sci", "A number in scientific notation with a two-digit exponent, in a field of WIDTH characters", sci);
  AddCount(cmd, "WIDTH", sci->first, "Field width (at least 7 characters are written)", -kMaxCount);
  cmd->add_flag("--plus", sci->flag, "Write \"+\" in front of values >= 0");
  cmd->callback([sci] {
    const long double v = FloatArg(sci->value);
    Print(sci->flag ? strffForcePlus(v, sci->first, -2) : strff(v, sci->first, -2));
  });

  auto sig = std::make_shared<Args>(Args{"", 10, 4, ",", false});
  cmd = AddCommand(*group, "sigdig", "A number with DIGITS significant digits in a field of WIDTH characters, scientific when it does not fit", sig);
  AddCount(cmd, "WIDTH", sig->first, "Field width", -kMaxCount);
  AddCount(cmd, "DIGITS", sig->second, "Significant digits", 0);
  cmd->add_flag("--trim", sig->flag, "Remove leading and trailing blanks");
  cmd->callback([sig] { Print(SigDigStr(double(FloatArg(sig->value)), sig->first, sig->second, sig->flag)); });

  auto autof = std::make_shared<Args>(Args{"", 4, 0, ",", false});
  cmd = AddCommand(*group, "auto", "A number with DIGITS significant digits (2..16), fixed or scientific, whichever is shorter, without blanks", autof);
  AddCount(cmd, "DIGITS", autof->first, "Significant digits (clamped to 2..16)", -kMaxCount);
  cmd->add_flag("--comma", autof->flag, "Write \",\" as the decimal separator");
  cmd->callback([autof] { Print(AutoFormatData(double(FloatArg(autof->value)), autof->first, autof->flag)); });

  auto grouped = std::make_shared<Args>();
  cmd = AddCommand(*group, "group", "An integer with its digits in groups of three, the groups parted by SEPARATOR", grouped);
  cmd->add_option("SEPARATOR", grouped->separator, "The separator character")->capture_default_str();
  cmd->callback([grouped] {
    int64_t v = 0;
    if (!TryStrToInt64(FromUtf8(grouped->value), v)) {
      throw CLI::ValidationError("VALUE", "'" + grouped->value + "' is not a 64-bit integer");
    }
    const String sep = FromUtf8(grouped->separator);
    if (sep.size() != 1) throw CLI::ValidationError("SEPARATOR", "give exactly one character");
    Print(IntToStrGrouped(v, sep[0]));
  });

  auto time = std::make_shared<Args>();
  cmd = group->add_subcommand("time", "A duration of SECONDS seconds as hh:mm:ss.cc (FORMAT 0), hh:mm:ss (1), 1h02 (2), 1h02'05\" (3), hh:mm (4) or as the time of day 1:02a (5)");
  cmd->add_option("SECONDS", time->value, "The duration in seconds")->required();
  cmd->add_option("FORMAT", time->first, "Format 0..5")->capture_default_str()->check(CLI::Range(0, 5));
  cmd->callback([time] {
    const long double seconds = FloatArg(time->value, "SECONDS");
    if (!std::isfinite(seconds)) throw CLI::ValidationError("SECONDS", "'" + time->value + "' is not a finite number");
    Print(TimeString(double(seconds), uint8_t(time->first)));
  });
}

QUOR_CLI_GROUP(AddFormat, 25);

std::string Quoted(const String& s) { return "\"" + U8(s) + "\""; }

void DemoFormatting(DemoContext& ctx) {
  ctx.out << "  value             strff(v,10,3)  strff(v,12,-2)  SigDigStr(v,10,4)  AutoFormatData(v,4)\n";
  const double values[] = {3.14159265, -0.0005, 98765.4321, 2.5e9, 0.125,
                           std::numeric_limits<double>::quiet_NaN()};
  for (const double v : values) {
    ctx.out << "  " << std::left << std::setw(16) << U8(FloatToStr(v)) << std::right << ' '
            << std::setw(14) << U8(strff(v, 10, 3)) << "  " << std::setw(14) << U8(strff(v, 12, -2)) << "  "
            << std::setw(17) << U8(SigDigStr(v, 10, 4)) << "  " << U8(AutoFormatData(v, 4)) << '\n';
  }
  ctx.out << "  strff(-3.5, -8, 2) -> " << Quoted(strff(-3.5L, -8, 2)) << ";  strffForcePlus(12.5, -6, 1) -> "
          << Quoted(strffForcePlus(12.5L, -6, 1)) << ";  FormatData(0.0005, 8, 3) -> "
          << Quoted(FormatData(0.0005, 8, 3)) << '\n';
  ctx.out << "  IntToStrGrouped(-1234567, ',') -> " << Quoted(IntToStrGrouped(-1234567, u',')) << ";  BoolToStr(true, 2) -> "
          << Quoted(BoolToStr(true, 2)) << ";  TriStateToStr(StrToTriState(\" YES \"), 2) -> "
          << Quoted(TriStateToStr(StrToTriState(u" YES "), 2)) << '\n';
  ctx.out << "  TimeString(3725.5, 0..5):";
  for (uint8_t f = 0; f <= 5; ++f) ctx.out << " [" << U8(TimeString(3725.5, f)) << ']';
  ctx.out << '\n';
  const TDoubleArray list = {1.5, 2.25, 1e6, 0.001};
  ctx.out << "  CreateParList({1.5, 2.25, 1e6, 0.001}, max 3, 3 digits) -> "
          << Quoted(CreateParList(list, false, 3, 3, true)) << '\n';

  Variant grid = VarArrayCreate({1, 3, 0, 1}, varDouble);
  for (int i = 1; i <= 3; ++i) {
    for (int j = 0; j <= 1; ++j) grid.PutElement({i, j}, i * 1.5 + j * 100);
  }
  ctx.out << "  ConvertVariant of a 3 x 2 array of doubles:\n";
  const std::string text = U8(ConvertVariant(grid));
  for (size_t pos = 0; pos < text.size();) {
    const size_t end = text.find("\r\n", pos);
    ctx.out << "    " << text.substr(pos, end - pos) << '\n';
    if (end == std::string::npos) break;
    pos = end + 2;
  }
}

QUOR_DEMO_SECTION("Number formatting", DemoFormatting, 25);

}  // namespace
}  // namespace quor::cli
