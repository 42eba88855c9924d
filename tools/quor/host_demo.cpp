// The "Host services" demo section: number texts, a Windows-1252 text file with CR LF line
// ends, the seeded random generator and date formatting.
#include <iomanip>

#include "cli.hpp"
#include "quor/host/date_time.hpp"
#include "quor/host/numbers.hpp"
#include "quor/host/random.hpp"
#include "quor/host/streams.hpp"
#include "quor/host/string_list.hpp"
#include "quor/host/text_file.hpp"

namespace quor::cli {
namespace {

void DemoHost(DemoContext& ctx) {
  ctx.out << "  default text        fixed(12,3)  scientific(14)\n";
  for (long double v : {123.456L, -0.0005L, -98765.4321L, 1e-7L}) {
    ctx.out << "  " << std::left << std::setw(16) << U8(FloatToStr(v)) << std::right << ' '
            << U8(FixedForm(v, 12, 3)) << "  " << U8(ScientificForm(v, 14)) << '\n';
  }

  // A text file in Windows-1252: one byte per character, CR LF after each line.
  const std::filesystem::path file = ctx.dir / "cities.txt";
  const String name = LibraryName(file);
  TextFile f;
  f.Assign(name);
  f.Rewrite();
  for (const Char* city : {u"Z\u00FCrich", u"M\u00E1laga", u"\u00C5rhus", u"Gen\u00E8ve"}) f.WriteLn(city);
  f.Close();
  TStringList list;
  list.LoadFromFile(name);
  list.Sort();
  TFileStream bytes(name, fmOpenRead);
  ctx.out << "  wrote " << file.string() << ": " << list.Count() << " lines, " << bytes.Size()
          << " bytes; sorted ignoring case:";
  for (int i = 0; i < list.Count(); ++i) ctx.out << ' ' << U8(list[i]);
  ctx.out << '\n';

  // The process-wide generator gives the same draws for the same seed.
  RandSeed = 2026;
  ctx.out << "  RandSeed 2026, Random(100) x 8:";
  for (int i = 0; i < 8; ++i) ctx.out << ' ' << Random(100);
  ctx.out << '\n';

  const TDateTime moon = EncodeDate(1969, 7, 20) + EncodeTime(20, 17, 40, 0);
  ctx.out << "  TDateTime " << U8(FloatToStr(moon)) << " is "
          << U8(FormatDateTime(u"dddd, d mmmm yyyy, hh:nn:ss", moon)) << '\n';
}

}  // namespace

QUOR_DEMO_SECTION("Host services", DemoHost, 5);

}  // namespace quor::cli
