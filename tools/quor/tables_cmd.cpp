// `quor tables [NAME]`: prints one of the library's constant tables, one entry per line after
// its index (tab-separated, UTF-8); without a name, or with --list, lists the table names.
// The "Core tables" demo section writes today's date in every language of the tables.
#include <cstdint>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "cli.hpp"
#include "quor/host/date_time.hpp"
#include "quor/quorbase/tables.hpp"
#include "quor/quorbase/univconst.hpp"

namespace quor::cli {
namespace {

// Detects nested Array types so that PrintEntries can recurse into multi-dimensional tables
// instead of printing them as values.
template <typename T>
struct IsArray : std::false_type {};
template <typename T, long Lo, long Hi>
struct IsArray<Array<T, Lo, Hi>> : std::true_type {};

template <typename T>
struct IsShortStr : std::false_type {};
template <int N>
struct IsShortStr<ShortStr<N>> : std::true_type {};

// Dispatches on the element type at compile time. The static_assert turns any other element type
// into a compile error, so a table of a new type in kTables needs its own branch here.
void PrintValue(std::ostream& out, const auto& v) {
  using V = std::remove_cvref_t<decltype(v)>;
  if constexpr (IsShortStr<V>::value) {
    out << U8(v.Str());
  } else if constexpr (std::is_same_v<V, std::u16string_view>) {
    out << U8(v);
  } else if constexpr (std::is_same_v<V, Char>) {
    // Blank and control characters as their code, Pascal style (#9 is tab).
    if (v <= u' ') {
      out << '#' << int(v);
    } else {
      out << U8(std::u16string_view(&v, 1));
    }
  } else {
    static_assert(std::is_same_v<V, double>);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", v);  // the 15 significant digits the table holds
    out << buf;
  }
}

// One line per entry: the indices (a language index by its name when `by_language`), a tab
// each, then the value.
template <typename Table>
void PrintEntries(std::ostream& out, const Table& t, bool by_language, const std::string& prefix) {
  // Only a dimension whose bounds are exactly lgUnknown..lgSpanish is labelled with xmlLanguage
  // names; the test runs again at each nesting level, so other dimensions of the same table stay
  // numeric.
  const bool lang_level = by_language && Table::Low() == lgUnknown && Table::High() == lgSpanish;
  for (long i = Table::Low(); i <= Table::High(); ++i) {
    // The prefix grows by one index and tab per level, so a two-level table prints lines of the
    // form outer TAB inner TAB value.
    const std::string index = prefix + (lang_level ? U8(xmlLanguage[i]) : std::to_string(i)) + '\t';
    if constexpr (IsArray<std::remove_cvref_t<decltype(t[i])>>::value) {
      PrintEntries(out, t[i], by_language, index);
    } else {
      out << index;
      PrintValue(out, t[i]);
      out << '\n';
    }
  }
}

// Binding the table by reference as a template argument makes each instantiation an argument-free
// function, which kTables can store as a plain function pointer.
template <const auto& Table, bool ByLanguage = false>
void Print(std::ostream& out) {
  PrintEntries(out, Table, ByLanguage, "");
}

struct Constant {
  const char* name;
  long double value;  // exact for uc_MaxInt64 too: the 80-bit format holds 64 mantissa bits
};

constexpr Constant kConstants[] = {
    {"uc_e", uc_e},
    {"uc_etom1", uc_etom1},
    {"uc_lg2", uc_lg2},
    {"uc_lg5", uc_lg5},
    {"uc_lge", uc_lge},
    {"uc_lgPi", uc_lgPi},
    {"uc_ln10", uc_ln10},
    {"uc_ln2", uc_ln2},
    {"uc_lnPi", uc_lnPi},
    {"uc_PiH", uc_PiH},
    {"uc_PiSqr", uc_PiSqr},
    {"uc_Pitom1", uc_Pitom1},
    {"uc_sqrt2", uc_sqrt2},
    {"uc_sqrt2pi", uc_sqrt2pi},
    {"uc_sqrt2pitom1", uc_sqrt2pitom1},
    {"uc_GoldenR", uc_GoldenR},
    {"uc_MinReal", uc_MinReal},
    {"uc_MaxReal", uc_MaxReal},
    {"uc_MinSingle", uc_MinSingle},
    {"uc_MaxSingle", uc_MaxSingle},
    {"uc_MinDouble", uc_MinDouble},
    {"uc_MaxDouble", uc_MaxDouble},
    {"uc_MaxInt64", static_cast<long double>(uc_MaxInt64)},
    {"uc_MinExtended", uc_MinExtended},
    {"uc_MaxExtended", uc_MaxExtended},
    {"uc_lnMinDouble", uc_lnMinDouble},
    {"uc_lnMaxDouble", uc_lnMaxDouble},
    {"uc_lnMaxExtended", uc_lnMaxExtended},
    {"uc_lnMinExtended", uc_lnMinExtended},
    {"uc_lnMaxInt64", uc_lnMaxInt64},
    {"uc_lnMinReal", uc_lnMinReal},
    {"uc_lnMaxReal", uc_lnMaxReal},
    {"uc_lnMinSingle", uc_lnMinSingle},
    {"uc_lnMaxSingle", uc_lnMaxSingle},
};

// 20 significant digits, enough to tell every 80-bit value apart.
std::string Digits20(long double v) {
  char buf[48];
  // %.20Lg prints up to 20 significant digits and drops trailing zeros.
  std::snprintf(buf, sizeof buf, "%.20Lg", v);
  return buf;
}

void PrintConstant(std::ostream& out, const Constant& c) {
  out << c.name << '\t' << Digits20(c.value) << '\n';
}

void PrintConstants(std::ostream& out) {
  for (const Constant& c : kConstants) PrintConstant(out, c);
}

struct NamedTable {
  const char* name;
  void (*print)(std::ostream&);
};

// This order is the order of the --list output.
constexpr NamedTable kTables[] = {
    {"MonthShort", Print<MonthShort, true>},
    {"MonthLong", Print<MonthLong, true>},
    {"WeekDayShort", Print<WeekDayShort, true>},
    {"WeekDayLong", Print<WeekDayLong, true>},
    {"NumWords", Print<NumWords, true>},
    {"LanguageID", Print<LanguageID, true>},
    {"ISO639_2Char", Print<ISO639_2Char, true>},
    {"ISO639_3Char", Print<ISO639_3Char, true>},
    {"xmlVerticalAlignment", Print<xmlVerticalAlignment>},
    {"xmlAlignment", Print<xmlAlignment>},
    {"xmlBkgFill", Print<xmlBkgFill>},
    {"xmlBoundingBox", Print<xmlBoundingBox>},
    {"xmlColorScheme", Print<xmlColorScheme>},
    {"xmlFigType", Print<xmlFigType>},
    {"xmlScaleType", Print<xmlScaleType>},
    {"xmlYearLength", Print<xmlYearLength>},
    {"xmlDateOrder", Print<xmlDateOrder>},
    {"xmlDateForTime", Print<xmlDateForTime>},
    {"xmlShadowStyle", Print<xmlShadowStyle>},
    {"xmlFrameStyle", Print<xmlFrameStyle>},
    {"xmlTimeFormat", Print<xmlTimeFormat>},
    {"xmlDirection", Print<xmlDirection>},
    {"xmlLanguage", Print<xmlLanguage>},
    {"xmlVarKind", Print<xmlVarKind>},
    {"xmlMouseBoxState", Print<xmlMouseBoxState>},
    {"xmlMouseActMode", Print<xmlMouseActMode>},
    {"xmlZoomState", Print<xmlZoomState>},
    {"xmlCrossHMode", Print<xmlCrossHMode>},
    {"xmlTxtLblMode", Print<xmlTxtLblMode>},
    {"xmlTxtLblAttachMode", Print<xmlTxtLblAttachMode>},
    {"xmlFontStyle", Print<xmlFontStyle>},
    {"CSVDELIMITERS", Print<CSVDELIMITERS>},
    {"CSVDELIMITERIDS", Print<CSVDELIMITERIDS>},
    {"IDS_RESCALEMODE", Print<IDS_RESCALEMODE>},
    {"IDS_APPLYCOLROW", Print<IDS_APPLYCOLROW>},
    {"DistModeId", Print<DistModeId>},
    {"HTMLLat1Entities", Print<HTMLLat1Entities>},
    {"uc_LnFactorial", Print<uc_LnFactorial>},
    {"uc_constants", PrintConstants},
};

// Prints the table or the single uc_ constant called `name`; false when there is none.
bool PrintByName(std::ostream& out, std::string_view name) {
  // Names must match exactly, including case. Tables are searched before constants, so a table and
  // a constant with the same name would print the table.
  for (const NamedTable& t : kTables) {
    if (name == t.name) {
      t.print(out);
      return true;
    }
  }
  for (const Constant& c : kConstants) {
    if (name == c.name) {
      PrintConstant(out, c);
      return true;
    }
  }
  return false;
}

void AddTables(CLI::App& app) {
  auto* cmd = app.add_subcommand(
      "tables", "Print a constant table of the library, one entry per line after its index");
  auto name = std::make_shared<std::string>();
  auto list = std::make_shared<bool>(false);
  auto* name_opt = cmd->add_option("name", *name, "A table (see --list) or one uc_ constant by its name");
  // excludes makes giving both --list and a name a parse error.
  cmd->add_flag("-l,--list", *list, "List the table names (also the default without a name)")
      ->excludes(name_opt);
  cmd->callback([name, list] {
    if (*list || name->empty()) {
      for (const NamedTable& t : kTables) std::cout << t.name << '\n';
      return;
    }
    if (!PrintByName(std::cout, *name)) {
      std::cerr << "quor: tables: unknown table '" << *name << "'\n";
      // Exits with status 2 without a second message, since the text went to standard error just
      // above.
      throw CLI::RuntimeError(2);  // a usage error; the message is already written
    }
  });
}

QUOR_CLI_GROUP(AddTables, 10);

// Today's date in each language, "Saturday, 12 December 2026" style, and a few constants.
void DemoCoreTables(DemoContext& ctx) {
  uint16_t year = 0, month = 0, day = 0;
  const TDateTime today = Date();
  DecodeDate(today, year, month, day);
  // When DayOfTheWeek returns 0, the date lines are skipped and only the constants follow.
  const int weekday = DayOfTheWeek(today);  // 1 = Monday, as in the weekday tables
  if (weekday != 0) {
    // The loop assumes the language enum values from lgEnglish to lgSpanish are consecutive.
    // LanguageID[lgEnglish] gives each language's name in English.
    for (int lang = lgEnglish; lang <= lgSpanish; ++lang) {
      ctx.out << "  " << std::left << std::setw(9) << U8(LanguageID[lgEnglish][lang].Str()) << std::right
              << U8(WeekDayLong[lang][weekday].Str()) << ", " << day << ' '
              << U8(MonthLong[lang][month].Str()) << ' ' << year << '\n';
    }
  }
  // Index 12 is looked up in three languages' NumWords tables, and ResolveCSVDelimiter maps ';' to
  // its index in CSVDELIMITERIDS.
  ctx.out << "  " << U8(NumWords[lgGerman][12].Str()) << " = " << U8(NumWords[lgFrench][12].Str()) << " = "
          << U8(NumWords[lgSpanish][12].Str()) << ";  CSV delimiter ';' is "
          << U8(CSVDELIMITERIDS[ResolveCSVDelimiter(u';')]) << ";  code 247 is "
          << U8(HTMLLat1Entities[247].Str()) << '\n';
  // Reuses Constant so that the table entry uc_LnFactorial[10] is widened to long double and
  // printed with the same 20 digits as the true constants.
  const Constant shown[] = {
      {"uc_e", uc_e}, {"uc_sqrt2", uc_sqrt2}, {"uc_LnFactorial[10]", uc_LnFactorial[10]}};
  for (const auto& c : shown) {
    ctx.out << "  " << std::left << std::setw(19) << c.name << std::right << "= " << Digits20(c.value)
            << '\n';
  }
}

QUOR_DEMO_SECTION("Core tables", DemoCoreTables, 10);

}  // namespace
}  // namespace quor::cli
