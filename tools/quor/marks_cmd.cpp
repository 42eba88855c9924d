// `quor marks [-o FILE.png] [--scale N]`: a labelled sheet of the 52 mark codes and a few
// character marks; `quor frame-styles -o FILE.png`: the six frame styles side by side. The
// "Graphics" demo section writes both pictures into the demo directory.
#include <iostream>
#include <memory>
#include <string>

#include "cli.hpp"
#include "quor/host/bitmap.hpp"
#include "quor/quorbase/drawing.hpp"
#include "quor/quorbase/tables.hpp"

namespace quor::cli {
namespace {

// TColor values for the mark ink and the cell grid lines.
constexpr TColor kInk = 0x00603010, kGrid = 0x00D0D0D0;

// The sheet at scale 1: cells of 48 x 40 pixels, 8 a row, the mark above its code. A larger
// scale enlarges every pixel into an N x N block, so the patterns stay exact.
void DrawMarkSheet(TBitmap& out, int scale) {
  // Codes appended after 0..51. With them the sheet has 57 cells; (57 + 7) / 8 = 8 rows give a
  // sheet of 384 x 320 pixels at scale 1.
  const uint8_t codes_extra[] = {65, 120, 200, 205, 209};
  const int count = 52 + int(std::size(codes_extra)), per_row = 8, cw = 48, ch = 40;
  TBitmap sheet(per_row * cw, ((count + per_row - 1) / per_row) * ch);
  TCanvas& c = sheet.Canvas();
  for (int i = 0; i < count; ++i) {
    const uint8_t code = i < 52 ? uint8_t(i) : codes_extra[i - 52];
    const int x = (i % per_row) * cw, y = (i / per_row) * ch;
    c.Pen().Color = kGrid;
    c.Brush().Style = bsClear;
    // The frame ends at x + cw, which is where the next cell's frame starts, so neighbouring cells
    // share their border lines.
    c.Rectangle(x, y, x + cw + 1, y + ch + 1);
    c.Pen().Color = kInk;
    c.Brush().Style = bsSolid;
    c.Brush().Color = 0x00FFFFFF;
    // The mark is centred across the cell, 14 pixels below its top, with the white brush as its
    // fill.
    DrawMarkOnCanvas(c, code, x + cw / 2, y + 14);
    const String label = FromUtf8(std::to_string(code));
    c.Font().SetColor(0);
    c.Font().SetSize(7);
    // A clear brush, so the label paints no background over the grid.
    c.Brush().Style = bsClear;
    c.TextOut(x + (cw - c.TextWidth(label)) / 2, y + ch - c.TextHeight(label) - 2, label);
  }
  // Nearest-neighbour enlargement: output pixel (x, y) copies sheet pixel (x / scale, y / scale).
  // At scale 2, pixel (5, 3) comes from (2, 1).
  out.SetSize(sheet.Width() * scale, sheet.Height() * scale);
  for (int y = 0; y < out.Height(); ++y)
    for (int x = 0; x < out.Width(); ++x) out.ScanLine(y)[x] = sheet.ScanLine(y / scale)[x / scale];
}

// Six columns of 130 pixels give a 780 x 70 picture. Style s is placed at s * 130, inset 15 pixels
// at each side, from y 10 to 45, with its name at y 50.
void DrawFrameSheet(TBitmap& out) {
  const int cw = 130, ch = 70;
  out.SetSize(6 * cw, ch);
  TCanvas& c = out.Canvas();
  c.Brush().Color = 0x00C8D0D4;
  c.FillRect({0, 0, out.Width(), out.Height()});
  for (int s = fsNone; s <= fsEngraved; ++s) {
    const int x = s * cw;
    DrawFrame(c, TFrameStyle(s), x + 15, 10, x + cw - 15, ch - 25, 0x00FFFFFF, 0x00E0E0E0, 0x00808080,
              0x00404040, 0x00000000);
    // xmlFrameStyle is indexed by the same style value as the column.
    const String name(xmlFrameStyle[s]);
    c.Font().SetColor(0);
    c.Brush().Style = bsClear;
    c.TextOut(x + (cw - c.TextWidth(name)) / 2, ch - 20, name);
  }
}

// Turns the library's Exception into a Failure naming the command and the file, which main reports
// with status 1.
void Save(TBitmap& bmp, const std::string& command, const std::string& file) {
  try {
    bmp.SaveToFile(OSName{file});
  } catch (const Exception& e) {
    throw Failure{command + ": " + file, U8(e.Message())};
  }
}

// The option values live in shared_ptrs because the parser binds to their storage and the
// callbacks run after this function returns. The lambdas' copies keep that storage alive.
void AddMarks(CLI::App& app) {
  auto* marks = app.add_subcommand("marks", "Draw the mark catalogue as a PNG sheet");
  auto file = std::make_shared<std::string>("marks.png");
  auto scale = std::make_shared<int>(1);
  marks->add_option("-o,--output", *file, "PNG file to write (default marks.png)");
  // Values outside 1..8 are rejected while parsing, before the callback runs.
  marks->add_option("--scale", *scale, "Enlarge every pixel N times (1..8)")->check(CLI::Range(1, 8));
  marks->callback([file, scale] {
    TBitmap bmp;
    DrawMarkSheet(bmp, *scale);
    Save(bmp, "marks", *file);
  });
  auto* frames = app.add_subcommand("frame-styles", "Draw the six frame styles as a PNG");
  auto frames_file = std::make_shared<std::string>();
  frames->add_option("-o,--output", *frames_file, "PNG file to write")->required();
  frames->callback([frames_file] {
    TBitmap bmp;
    DrawFrameSheet(bmp);
    Save(bmp, "frame-styles", *frames_file);
  });
}

// AddAllGroups adds the groups sorted by this order; the sort is stable, so equal orders keep
// registration order.
QUOR_CLI_GROUP(AddMarks, 45);

// The demo uses scale 2, which gives a 768 x 640 mark sheet. It saves directly, without Save's
// Failure wrapping.
void DemoGraphics(DemoContext& ctx) {
  TBitmap marks, frames;
  DrawMarkSheet(marks, 2);
  DrawFrameSheet(frames);
  marks.SaveToFile(LibraryName(ctx.dir / "marks.png"));
  frames.SaveToFile(LibraryName(ctx.dir / "frame-styles.png"));
  // The unique_ptr takes ownership of the bitmap that CreateMarkAsBitmap returns.
  std::unique_ptr<TBitmap> one(CreateMarkAsBitmap(24, 0x000000FF, 0x00FFFFFF, 2));
  ctx.out << "  marks.png: the 52 marks and five character marks, " << marks.Width() << " x " << marks.Height()
          << " pixels\n  frame-styles.png: fsNone to fsEngraved\n  CreateMarkAsBitmap(24, red, white, 2): "
          << one->Width() << " x " << one->Height() << ", centre pixel " << std::hex
          << one->Canvas().Pixels(5, 5) << std::dec << '\n';
}

// RunDemo runs the sections sorted by this order, each under its title.
QUOR_DEMO_SECTION("Graphics", DemoGraphics, 15);

}  // namespace
}  // namespace quor::cli
