// Drawing beside Cairo: 100,000 random rectangles, ellipses and polygons, each filled with a
// brush color and outlined with a one-pixel black pen, on a 2000 x 2000 picture, then saved as
// PNG. Cairo draws with antialiasing off, so both set whole pixels.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>

#include "quor/host/bitmap.hpp"
#include "quor/host/canvas.hpp"
#include "quor/host/paths.hpp"

namespace {

using namespace quor;

constexpr int kSide = 2000;
constexpr int kShapes = 100000;

// Rectangles and ellipses use the bounding box x, y, w, h, and polygons use only the five points.
struct Shape {
  int kind;  // 0 rectangle, 1 ellipse, 2 polygon
  int x, y, w, h;
  uint32_t rgb;
  TPoint pts[5];
};

// The same shapes for both sides.
const std::vector<Shape>& Shapes() {
  // The fixed seed gives both benchmarks the same list on every run; widths and heights range from
  // 2 to 100 pixels.
  static const std::vector<Shape> shapes = [] {
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> pos(0, kSide - 1), size(2, 100), kind(0, 2);
    std::uniform_int_distribution<uint32_t> color(0, 0xFFFFFF);
    std::vector<Shape> v(kShapes);
    for (Shape& s : v) {
      s.kind = kind(rng);
      s.x = pos(rng);
      s.y = pos(rng);
      s.w = size(rng);
      s.h = size(rng);
      s.rgb = color(rng);
      // Each vertex offset is size(rng) - 50, from -48 to 50, so near an edge a polygon can reach
      // past the picture.
      for (TPoint& p : s.pts) p = TPoint{s.x + size(rng) - 50, s.y + size(rng) - 50};
    }
    return v;
  }();
  return shapes;
}

// Each iteration overwrites the same file in the system temporary directory.
std::string OutFile(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

void OursDraw(benchmark::State& state) {
  for (auto _ : state) {
    // A new bitmap each iteration, so allocation and the PNG save are timed with the drawing.
    TBitmap bmp(kSide, kSide);
    TCanvas& c = bmp.Canvas();
    c.Pen().Color = 0;
    for (const Shape& s : Shapes()) {
      c.Brush().Color = TColor(s.rgb);
      if (s.kind == 0) c.Rectangle(s.x, s.y, s.x + s.w, s.y + s.h);
      if (s.kind == 1) c.Ellipse(s.x, s.y, s.x + s.w, s.y + s.h);
      if (s.kind == 2) c.Polygon(s.pts);
    }
    bmp.SaveToFile(OSName{OutFile("quor-drawing-bench.png")});
  }
}

void PeerDraw(benchmark::State& state) {
  for (auto _ : state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSide, kSide);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (const Shape& s : Shapes()) {
      if (s.kind == 0) {
        // Stroke centres at x + 0.5 and x + w - 0.5 put the outline on whole pixels x through x +
        // w - 1; for x = 10 and w = 4, columns 10 and 13.
        cairo_rectangle(cr, s.x + 0.5, s.y + 0.5, s.w - 1, s.h - 1);
      } else if (s.kind == 1) {
        // The unit circle is scaled into the box, and restore brings back the unscaled transform
        // before the stroke, so the pen stays one pixel wide instead of w/2 by h/2.
        cairo_save(cr);
        cairo_translate(cr, s.x + s.w / 2.0, s.y + s.h / 2.0);
        cairo_scale(cr, s.w / 2.0, s.h / 2.0);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
      } else {
        cairo_move_to(cr, s.pts[0].X + 0.5, s.pts[0].Y + 0.5);
        for (int i = 1; i < 5; ++i) cairo_line_to(cr, s.pts[i].X + 0.5, s.pts[i].Y + 0.5);
        cairo_close_path(cr);
      }
      // TColor is 0x00BBGGRR.
      cairo_set_source_rgb(cr, (s.rgb & 0xFF) / 255.0, ((s.rgb >> 8) & 0xFF) / 255.0, (s.rgb >> 16) / 255.0);
      // Filling with preserve keeps the path, so the same outline is then stroked in black.
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_stroke(cr);
    }
    // Surface and context are freed each iteration, like the bitmap on the other side.
    cairo_surface_write_to_png(surface, OutFile("quor-drawing-bench-cairo.png").c_str());
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
}

}  // namespace

// Both sides run exactly three iterations, each drawing all 100,000 shapes and saving one PNG.
BENCHMARK(OursDraw)->Name("ours/draw 100k shapes + PNG")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PeerDraw)->Name("peer/draw 100k shapes + PNG")->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
