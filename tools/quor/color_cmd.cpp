// Colors and palettes from the shell:
//   quor color name COLOR                 the color's name, then the name with its hexadecimal form
//   quor color convert COLOR              RGB, HSL, HSV, HSI, CMY, CMYK, gray and contrast color
//   quor color wavelength NM [--gamma G]  the color of light of NM nanometres
//   quor color list                       the 466 named colors: name, $00BBGGRR, R G B
//   quor palette [--set S] [--size N] [--levels N] [--log GAMMA] [--mirror] [--invert] [-o FILE]
//                [--png FILE]
//     a palette in the color-array text format ("1 N", then one 00BBGGRR line per color)
// COLOR is a TColor in hexadecimal (00BBGGRR, "$" optional, system colors like FF00000F too)
// or a color name such as Tomato (any case).
// The "Colors" demo section converts a few colors, walks the spectrum and writes palettes.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "cli.hpp"
#include "parsers/color_arg.hpp"
#include "quor/host/bitmap.hpp"
#include "quor/host/canvas.hpp"
#include "quor/host/exceptions.hpp"
#include "quor/host/numbers.hpp"
#include "quor/host/random.hpp"
#include "quor/host/streams.hpp"
#include "quor/host/text_file.hpp"
#include "quor/quorcolors/color_array.hpp"
#include "quor/quorcolors/color_models.hpp"
#include "quor/quorcolors/named_colors.hpp"

namespace quor::cli {
namespace {

// ---- Parsing and printing colors.

// `text` as a color: 1..8 hexadecimal digits after an optional "$", or a color name (ASCII
// case ignored). Raises a usage error for anything else.
TColor ParseColor(const std::string& text) {
  TColor color = 0;
  if (ParseColorArg(text, color)) return color;
  throw CLI::ValidationError("COLOR", "'" + text + "' is neither a hexadecimal color (00BBGGRR) nor a color name");
}

std::string Hex(TColor c) { return "$" + U8(ColorToHexStr(c)); }

std::string Fixed(double v, int decimals) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::string Rgb(TColor c) {
  const uint32_t u = uint32_t(c);
  return std::to_string(u & 0xFF) + " " + std::to_string((u >> 8) & 0xFF) + " " + std::to_string((u >> 16) & 0xFF);
}

// "H S X" with the hue in degrees to 2 decimals and the fractions to 4.
std::string Hsx(double h, double s, double x) { return Fixed(h, 2) + " " + Fixed(s, 4) + " " + Fixed(x, 4); }

// The conversions `quor color convert` prints, one "label  value" line each.
void PrintConversions(std::ostream& out, TColor color, const std::string& indent) {
  const uint32_t u = uint32_t(color);
  const uint8_t r = u & 0xFF, g = (u >> 8) & 0xFF, b = (u >> 16) & 0xFF;
  double h, s, x, c, m, y, k;
  auto line = [&](const char* label, const std::string& value) {
    out << indent << std::left << std::setw(10) << label << std::right << value << '\n';
  };
  line("color", U8(ObtainColorName(color, true)));
  line("RGB", Rgb(color));
  ColorToHSL(color, h, s, x);
  line("HSL", Hsx(h, s, x));
  ColorToHSV(color, h, s, x);
  line("HSV", Hsx(h, s, x) + (h < 0 ? "  (gray: no hue)" : ""));
  ColorToHSI(color, h, s, x);
  line("HSI", Hsx(h, s, x) + (h < 0 ? "  (gray: no hue)" : ""));
  RGBtoCMY(r, g, b, c, m, y);
  line("CMY", Fixed(c, 4) + " " + Fixed(m, 4) + " " + Fixed(y, 4));
  CMYtoCMYK(c, m, y, k);
  line("CMYK", Fixed(c, 4) + " " + Fixed(m, 4) + " " + Fixed(y, 4) + " " + Fixed(k, 4));
  line("gray", std::to_string(ColorToGray(color)) + "  " + Hex(ColorToGrayColor(color)));
  line("contrast", U8(ObtainColorName(ContrastBWColor(color), true)));
}

// ---- color

void AddColor(CLI::App& app) {
  auto* group = app.add_subcommand("color", "Color names, conversions and the colors of light");
  group->require_subcommand(1);

  auto name_arg = std::make_shared<std::string>();
  auto* name = group->add_subcommand("name", "Print the color's name (or $hex), then the name with its hex form");
  name->add_option("COLOR", *name_arg, "Hexadecimal 00BBGGRR (\"$\" optional) or a color name")->required();
  name->callback([name_arg] {
    const TColor c = ParseColor(*name_arg);
    std::cout << U8(ObtainColorName(c)) << '\n' << U8(ObtainColorName(c, true)) << '\n';
  });

  auto convert_arg = std::make_shared<std::string>();
  auto* convert = group->add_subcommand("convert", "Print the color in RGB, HSL, HSV, HSI, CMY, CMYK, gray and its contrast color");
  convert->add_option("COLOR", *convert_arg, "Hexadecimal 00BBGGRR (\"$\" optional) or a color name")->required();
  convert->callback([convert_arg] { PrintConversions(std::cout, ParseColor(*convert_arg), ""); });

  auto nm = std::make_shared<int32_t>(0);
  auto gamma = std::make_shared<double>(1.0);
  auto* wave = group->add_subcommand("wavelength", "Print the color of light of NM nanometres (black outside 380..779)");
  wave->add_option("NM", *nm, "Wavelength in nanometres")->required();
  wave->add_option("-g,--gamma", *gamma, "Gamma applied to each channel (above 0)")
      ->capture_default_str()
      ->check(CLI::Validator(
          [](const std::string& text) {
            double v = 0;
            return CLI::detail::lexical_cast(text, v) && v > 0 && std::isfinite(v) ? std::string()
                                                                                   : "must be a number above 0";
          },
          "NUMBER > 0"));
  wave->callback([nm, gamma] {
    const TColor c = WavelengthToColor(*nm, *gamma);
    std::cout << U8(ObtainColorName(c, true)) << "  RGB " << Rgb(c) << '\n';
  });

  auto* list = group->add_subcommand("list", "List the 466 named colors: name, $00BBGGRR, R G B");
  list->callback([] {
    for (size_t i = 0; i < AllQUORColors.size(); ++i) {
      std::cout << U8(AllQUORColorNames[i]) << '\t' << Hex(AllQUORColors[i]) << '\t' << Rgb(AllQUORColors[i]) << '\n';
    }
  });
}

QUOR_CLI_GROUP(AddColor, 20);

// ---- palette

const std::map<std::string, std::span<const TColor>>& KeySets() {
  static const std::map<std::string, std::span<const TColor>> sets = {
      {"rainbow", ColorArray_Rainbow},   {"geo1", ColorArray_Geo1},
      {"geo2", ColorArray_Geo2},         {"geo3", ColorArray_Geo3},
      {"circle", ColorArray_Circle},     {"morgenstemning", ColorArray_MorgenStemning},
      {"contrast", ColorArray_Contrast},
  };
  return sets;
}

struct PaletteOptions {
  std::string set = "rainbow";
  int32_t size = 1000;
  int32_t levels = 0;
  double log_gamma = -1;  // below 0: no log transform
  bool mirror = false;
  bool invert = false;
  std::string output;
  std::string png;
};

void BuildPalette(TColorArray& pal, const PaletteOptions& o) {
  pal.SetSize(o.size);
  pal.FillByInterpolation(o.levels, KeySets().at(o.set));
  if (o.log_gamma >= 0) pal.LogTransform(o.log_gamma);
  if (o.mirror) pal.MirrorColors();
  if (o.invert) pal.InvertColors();
}

// The palette as a picture: a bar of 512 columns (column x shows color 1 + x * N / 512) above
// a scale with ticks and the color numbers at the start, the quarters and the end.
std::unique_ptr<TBitmap> DrawPaletteBar(TColorArray& pal) {
  constexpr int32_t kWidth = 512, kMargin = 24, kBar = 48;
  auto bmp = std::make_unique<TBitmap>(kWidth + 2 * kMargin, kBar + 2 * kMargin + 20);
  TCanvas& c = bmp->Canvas();
  c.Brush().Color = clWhite;
  c.FillRect(TRect{0, 0, bmp->Width(), bmp->Height()});
  const int32_t n = pal.Size();
  for (int32_t x = 0; x < kWidth; ++x) {
    c.Pen().Color = pal.ColorElem(1 + int32_t(int64_t(x) * n / kWidth));
    c.MoveTo(kMargin + x, kMargin);
    c.LineTo(kMargin + x, kMargin + kBar);
  }
  c.Pen().Color = clBlack;
  c.Brush().Style = bsClear;
  c.Rectangle(kMargin - 1, kMargin - 1, kMargin + kWidth + 1, kMargin + kBar + 1);
  for (int q = 0; q <= 4; ++q) {
    const int32_t x = kMargin + std::min(kWidth - 1, q * kWidth / 4);
    c.MoveTo(x, kMargin + kBar);
    c.LineTo(x, kMargin + kBar + 6);
    const String label = IntToStr(q == 4 ? n : 1 + int64_t(q) * n / 4);
    c.TextOut(x - c.TextWidth(label) / 2, kMargin + kBar + 8, label);
  }
  return bmp;
}

// The palette in its text format on standard output.
void WritePaletteToStdout(TColorArray& pal) {
  TMemoryStream text;
  TextFile f;
  f.AssignStream(&text);
  f.Rewrite();
  if (!pal.WriteToOpenTextFile(f, 1, pal.Size())) throw Failure{"palette", "cannot format the palette"};
  f.Close();
  std::cout.write(reinterpret_cast<const char*>(text.Memory()), std::streamsize(text.Size()));
}

void AddPalette(CLI::App& app) {
  auto o = std::make_shared<PaletteOptions>();
  auto* cmd = app.add_subcommand("palette", "Write a palette interpolated through a key-color set, in the color-array text format");
  std::vector<std::string> names;
  for (const auto& [name, colors] : KeySets()) names.push_back(name);
  cmd->add_option("-s,--set", o->set, "Key colors")->check(CLI::IsMember(names))->capture_default_str();
  cmd->add_option("-n,--size", o->size, "Number of colors (1..16777216)")
      ->check(CLI::Range(1, 1 << 24))
      ->capture_default_str();
  cmd->add_option("-l,--levels", o->levels, "Steps of a staircase palette (0: smooth)")
      ->check(CLI::Range(0, 1 << 24))
      ->capture_default_str();
  cmd->add_option("--log", o->log_gamma, "Stretch the low end logarithmically (0..1)")->check(CLI::Range(0.0, 1.0));
  cmd->add_flag("--mirror", o->mirror, "Reverse the order of the colors");
  cmd->add_flag("--invert", o->invert, "Invert each color");
  cmd->add_option("-o,--output", o->output, "Output file (default: standard output)");
  cmd->add_option("--png", o->png, "Also draw the palette as a color bar with ticks into this PNG file");
  cmd->callback([o] {
    TColorArray pal(nullptr);
    BuildPalette(pal, *o);
    if (!o->png.empty()) {
      try {
        DrawPaletteBar(pal)->SaveToFile(OSName{o->png});
      } catch (const Exception& e) {
        throw Failure{"palette: " + o->png, e.what()};
      }
      if (o->output.empty()) return;  // the picture is the output asked for
    }
    if (o->output.empty() || o->output == "-") {
      WritePaletteToStdout(pal);
    } else {
      TextFile f;
      f.Assign(OSName{o->output});
      try {
        f.Rewrite();
        const bool written = pal.WriteToOpenTextFile(f, 1, pal.Size());
        f.Close();
        if (!written) throw Failure{"palette: " + o->output, "cannot write the file"};
      } catch (const EInOutError& e) {
        throw Failure{"palette: " + o->output, std::strerror(e.ErrorCode)};
      }
    }
  });
}

QUOR_CLI_GROUP(AddPalette, 21);

// ---- demo

// Writes each palette as one stripe of a PNG picture, 256 pixels wide.
void WriteStripes(const std::filesystem::path& file, std::span<TColorArray* const> palettes) {
  constexpr int32_t kWidth = 256, kStripe = 24;
  TBitmap bmp(kWidth, kStripe * int32_t(palettes.size()));
  TCanvas& c = bmp.Canvas();
  for (size_t i = 0; i < palettes.size(); ++i) {
    for (int32_t x = 0; x < kWidth; ++x) {
      c.Pen().Color = palettes[i]->ColorElem(1 + x * palettes[i]->Size() / kWidth);
      c.MoveTo(x, kStripe * int32_t(i));
      c.LineTo(x, kStripe * int32_t(i + 1));
    }
  }
  bmp.SaveToFile(LibraryName(file));
}

void DemoColors(DemoContext& ctx) {
  for (const char* name : {"Tomato", "SteelBlue"}) {
    ctx.out << "  " << name << ":\n";
    PrintConversions(ctx.out, ParseColor(name), "    ");
  }
  ctx.out << "  00FFFF00 is " << U8(ObtainColorName(0x00FFFF00)) << " (also Cyan: the first name wins); "
          << "FF00000F is " << U8(ObtainColorName(clBtnFace)) << " (a system color has no name)\n";
  ctx.out << "  spectrum:";
  for (int nm = 400; nm <= 700; nm += 50) ctx.out << ' ' << nm << "nm " << Hex(WavelengthToColor(nm, 0.8));
  ctx.out << '\n';
  RandSeed = 2026;
  ctx.out << "  RandSeed 2026, three random colors: " << Hex(RandomColor()) << ' ' << Hex(RandomColor()) << ' '
          << Hex(RandomColor(200, 255, 0, 60, 0, 60)) << " (reddish)\n";

  // Palettes: each key-color set, then the rainbow as a staircase and log-stretched.
  std::vector<std::unique_ptr<TColorArray>> owned;
  std::vector<TColorArray*> stripes;
  auto add = [&](const std::string& set, int32_t levels, double log_gamma) {
    PaletteOptions o;
    o.set = set;
    o.size = 256;
    o.levels = levels;
    o.log_gamma = log_gamma;
    owned.push_back(std::make_unique<TColorArray>(nullptr));
    BuildPalette(*owned.back(), o);
    stripes.push_back(owned.back().get());
  };
  for (const auto& [name, colors] : KeySets()) add(name, 0, -1);
  add("rainbow", 6, -1);
  add("rainbow", 0, 1);
  const std::filesystem::path picture = ctx.dir / "palettes.png";
  WriteStripes(picture, stripes);
  ctx.out << "  wrote " << picture.string() << ": " << stripes.size()
          << " palettes of 256 colors (each key-color set, the rainbow in 6 steps, log-stretched)\n";

  TColorArray rainbow(nullptr);
  const std::filesystem::path file = ctx.dir / "rainbow.pal";
  if (!rainbow.StoreOnFile(1, rainbow.Size(), LibraryName(file))) {
    throw Failure{"demo: " + file.string(), "cannot write the palette"};
  }
  TColorArray loaded(nullptr);
  loaded.SetSize(10);
  const bool ok = loaded.LoadFromFile(LibraryName(file), true);
  double distance = 0;
  const int32_t ix = loaded.ColorToIndex(clRed, distance);
  ctx.out << "  wrote " << file.string() << " (1000 Rainbow colors); read back " << (ok ? "" : "NOT ")
          << (loaded.IsEqual(&rainbow) ? "equal" : "different") << "; nearest to clRed: entry " << ix << " "
          << Hex(loaded.ColorElem(ix)) << ", distance " << Fixed(distance, 4) << '\n';
}

QUOR_DEMO_SECTION("Colors", DemoColors, 20);

}  // namespace
}  // namespace quor::cli
