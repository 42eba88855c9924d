/*
 * Tests TColorArray, a palette with 1-based indices that keeps a backup copy and raises an
 * OnChange event. Four helpers support every check. Counted attaches a handler that counts change
 * events, so each test can assert how many notifications an operation raises. Number writes i into
 * entry i, so a moved or copied entry shows where it came from, and Colors reads entries 1..Size
 * back. ReadText and WriteText run the text palette format through a TextFile bound to a
 * TMemoryStream, while the file tests use a scratch directory. Later tests cover the
 * header-plus-hex-lines format, range clamping, and failures reported only through return values.
 */
#include "quor/quorcolors/color_array.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "quor/host/exceptions.hpp"
#include "quor/host/streams.hpp"
#include "quor/quorcolors/color_constants.hpp"
#include "tests/host/scratch_dir.hpp"

namespace quor {
namespace {

using test_support::ScratchDir;

// A color array that counts its change events.
struct Counted {
  // The handler captures this, so the counter and the sender check belong to this Counted object;
  // the expectation fails if any other object arrives as sender.
  Counted() : a(nullptr) {
    a.SetOnChange([this](TObject* sender) {
      EXPECT_EQ(sender, &a);
      ++events;
    });
  }
  TColorArray a;
  int events = 0;
};

// Colors 1..n: color i is i (so each entry names its original index).
void Number(TColorArray& a, int32_t n) {
  // The size is set first because writes outside 1..Size are ignored, as a later test shows.
  a.SetSize(n);
  for (int32_t i = 1; i <= n; ++i) a.SetColorElem(i, i);
}

std::vector<TColor> Colors(const TColorArray& a) {
  std::vector<TColor> out;
  for (int32_t i = 1; i <= a.Size(); ++i) out.push_back(a.ColorElem(i));
  return out;
}

// Reads `text` through a stream-backed text file.
bool ReadText(TColorArray& a, const std::string& text, bool adjust) {
  TMemoryStream stream;
  // Empty text leaves the stream with no bytes, which is the "empty file" case below.
  if (!text.empty()) stream.WriteBuffer(text.data(), int32_t(text.size()));
  TextFile f;
  f.AssignStream(&stream);
  // Reset opens the file for reading from the start of the stream; ReadFromOpenTextFile works on
  // an already open file and fails on an unopened one, as a later test shows.
  f.Reset();
  const bool ok = a.ReadFromOpenTextFile(f, adjust);
  f.Close();
  return ok;
}

// The text WriteToOpenTextFile writes for first..last.
std::string WriteText(TColorArray& a, int32_t first, int32_t last) {
  TMemoryStream stream;
  TextFile f;
  f.AssignStream(&stream);
  f.Rewrite();
  EXPECT_TRUE(a.WriteToOpenTextFile(f, first, last));
  f.Close();
  // The stream's memory holds exactly Size() bytes of written text, and these become the returned
  // string.
  return std::string(reinterpret_cast<const char*>(stream.Memory()), size_t(stream.Size()));
}

TEST(ColorArray, StartsWithAThousandRainbowColorsAndTheirBackup) {
  TColorArray a(nullptr);
  EXPECT_EQ(a.Size(), 1000);
  EXPECT_EQ(a.ClassName(), u"TColorArray");
  // Entry 100·p is key color p; entry 1 is a blend a little past the first key.
  for (int p = 1; p <= 10; ++p) EXPECT_EQ(a.ColorElem(100 * p), ColorArray_Rainbow[size_t(p)]) << p;
  EXPECT_EQ(a.ColorElem(1), 0x00400020);
  const std::vector<TColor> start = Colors(a);
  a.Fill(clRed);
  // Fill changed every entry and Restore brought back the start colors, so the constructor already
  // stored a backup.
  a.Restore();
  EXPECT_EQ(Colors(a), start);
}

TEST(ColorArray, PredefinedSetsHaveTheirSizes) {
  EXPECT_EQ(ColorArray_Geo1.size(), 11u);
  EXPECT_EQ(ColorArray_Geo2.size(), 11u);
  EXPECT_EQ(ColorArray_Geo3.size(), 11u);
  EXPECT_EQ(ColorArray_Rainbow.size(), 11u);
  EXPECT_EQ(ColorArray_Circle.size(), 7u);
  EXPECT_EQ(ColorArray_MorgenStemning.size(), 7u);
  EXPECT_EQ(ColorArray_Contrast.size(), 16u);
  // The circle set begins and ends with the same color.
  EXPECT_EQ(ColorArray_Circle.front(), ColorArray_Circle.back());
  EXPECT_EQ(ColorArray_Contrast[15], 0x008000FF);
}

TEST(ColorArray, FillByInterpolationNeedsTwoKeyColors) {
  Counted c;
  const std::vector<TColor> before = Colors(c.a);
  c.a.FillByInterpolation(0, std::vector<TColor>{clRed});
  c.a.FillByInterpolation(0, std::vector<TColor>{});
  // Zero or one key color leaves every entry unchanged and raises no event.
  EXPECT_EQ(Colors(c.a), before);
  EXPECT_EQ(c.events, 0);

  const TColor bw[] = {clBlack, clWhite};
  c.a.FillByInterpolation(0, bw);
  // A successful fill raises exactly one event for the whole array, not one per entry.
  EXPECT_EQ(c.events, 1);
  EXPECT_EQ(c.a.ColorElem(1000), clWhite);
  // The values match a fraction of i/1000: entry 500 gives 127.5 per channel, truncated to 0x7F,
  // and entry 1 gives 0.255, truncated to 0.
  EXPECT_EQ(c.a.ColorElem(500), 0x007F7F7F);
  EXPECT_EQ(c.a.ColorElem(1), 0x00000000);  // 0.255 truncated
}

// With 4 levels on 1000 entries a = round(round(i/250)·250): five steps, whose edges fall where
// i/250 is x.5 and rounds to even.
TEST(ColorArray, FillByInterpolationWithLevelsMakesAStaircase) {
  TColorArray a(nullptr);
  a.FillByInterpolation(4, ColorArray_Rainbow);
  struct Run { int32_t first, last; TColor color; };
  const Run runs[] = {
      {1, 125, 0x00400020},    // key 0
      {126, 374, 0x00F24000},  // halfway between keys 2 and 3
      {375, 625, 0x0000FF18},  // key 5
      {626, 874, 0x00006AFF},  // halfway between keys 7 and 8
      {875, 1000, 0x00000040},  // key 10
  };
  // Rounding halves to even decides the edges: 125 gives 0.5 → 0, 375 gives 1.5 → 2, 625 gives 2.5
  // → 2 and 875 gives 3.5 → 4, so each edge entry joins the run listed for it. ASSERT stops at the
  // first bad entry instead of reporting up to 1000 failures.
  for (const Run& r : runs) {
    for (int32_t i = r.first; i <= r.last; ++i) {
      ASSERT_EQ(a.ColorElem(i), r.color) << "entry " << i;
    }
  }
}

TEST(ColorArray, SizeChangesOnlyThroughResize) {
  Counted c;
  Number(c.a, 10);
  c.events = 0;
  // SetSize with 0, a negative count or the current size leaves the colors and the event count as
  // they were.
  c.a.SetSize(0);
  c.a.SetSize(-4);
  c.a.SetSize(10);
  // Resize returns whether the size was accepted: 0 is refused, and the current size is accepted
  // without raising an event.
  EXPECT_FALSE(c.a.Resize(0));
  EXPECT_TRUE(c.a.Resize(10));
  EXPECT_EQ(c.a.Size(), 10);
  EXPECT_EQ(c.events, 0);

  c.a.Backup();
  EXPECT_TRUE(c.a.Resize(12));
  EXPECT_EQ(c.events, 1);
  // Growing keeps the first ten entries, fills the two new ones with 0 and raises one event.
  EXPECT_EQ(Colors(c.a), (std::vector<TColor>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0}));
  c.a.Fill(clRed);
  c.a.Restore();  // the backup grew with the colors
  EXPECT_EQ(Colors(c.a), (std::vector<TColor>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0}));
  // A smaller SetSize truncates and keeps entries 1 to 3.
  c.a.SetSize(3);
  EXPECT_EQ(Colors(c.a), (std::vector<TColor>{1, 2, 3}));
}

TEST(ColorArray, IndexErrorsClampReadsAndIgnoreWrites) {
  Counted c;
  Number(c.a, 5);
  c.events = 0;
  struct Case { int32_t ix; TColor want; };
  // Reads clamp the index to 1..Size: any index at or below 0 returns entry 1, and any above 5
  // returns entry 5, including INT_MIN and INT_MAX.
  const Case cases[] = {{0, 1}, {-7, 1}, {INT_MIN, 1}, {1, 1}, {5, 5}, {10, 5}, {INT_MAX, 5}};
  for (const Case& k : cases) EXPECT_EQ(c.a.GetColorElem(k.ix), k.want) << k.ix;
  // Out-of-range writes change nothing and raise no event; only the in-range write below raises
  // one.
  for (int32_t ix : {0, -1, 6, INT_MAX, INT_MIN}) c.a.SetColorElem(ix, clRed);
  EXPECT_EQ(Colors(c.a), (std::vector<TColor>{1, 2, 3, 4, 5}));
  EXPECT_EQ(c.events, 0);
  c.a.SetColorElem(5, clRed);
  EXPECT_EQ(c.a.ColorElem(5), clRed);
  EXPECT_EQ(c.events, 1);
}

TEST(ColorArray, ColorToIndexFindsTheFirstNearestEntry) {
  TColorArray a(nullptr);
  a.SetSize(6);
  const TColor colors[] = {clWhite, clYellow, clRed, 0x000000F0, clRed, clBlue};
  for (int32_t i = 1; i <= 6; ++i) a.SetColorElem(i, colors[i - 1]);
  double d = -1;
  // Red sits at entries 3 and 5; the earlier one is returned, at distance 0.
  EXPECT_EQ(a.ColorToIndex(clRed, d), 3);
  EXPECT_EQ(d, 0);
  EXPECT_EQ(a.ColorToIndex(0x000000F2, d), 4);
  // 0x000000F2 differs from entry 4 by 2 in the red byte only, and the scale makes black to white
  // equal 1, so d = 2/√(3·255²) = 2/√195075.
  EXPECT_NEAR(d, 2 / std::sqrt(195075.0), 1e-15);

  a.Fill(clWhite);  // black is at distance 1 from everything: nothing is nearer than 1
  // Every entry ties at distance 1, so the first index, 1, is returned.
  EXPECT_EQ(a.ColorToIndex(clBlack, d), 1);
  EXPECT_EQ(d, 1.0);
}

TEST(ColorArray, CopyFromClampsTheSourceRangeAndSkipsOutsideDestinations) {
  TColorArray src(nullptr);
  Number(src, 20);
  struct Case { int32_t lo, hi, dest; std::vector<TColor> want; };
  const Case cases[] = {
      {10, 5, 1, {5, 6, 7, 8, 9, 10, 0, 0}},      // reversed range exchanged
      {1, 10, 6, {0, 0, 0, 0, 0, 1, 2, 3}},       // beyond N skipped
      {1, 10, -3, {5, 6, 7, 8, 9, 10, 0, 0}},     // before 1 skipped
      {-5, 0, 2, {0, 1, 0, 0, 0, 0, 0, 0}},       // lo 1, hi 1
      {18, 999, 1, {18, 19, 20, 0, 0, 0, 0, 0}},  // hi limited to 20
      {40, 30, 1, {20, 0, 0, 0, 0, 0, 0, 0}},     // both clamped to 20
      {1, 20, 9, {0, 0, 0, 0, 0, 0, 0, 0}},       // nothing lands
      {1, 20, INT_MIN, {0, 0, 0, 0, 0, 0, 0, 0}},
      {1, 20, INT_MAX, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  // Each case starts from a fresh 8-entry destination filled with zeros, so no case sees another's
  // results. Trace of {1, 10, -3}: sources 1..10 would land at -3..6; the entries -3..0 are
  // skipped, so sources 5..10 fill entries 1..6.
  for (const Case& c : cases) {
    Counted dest;
    dest.a.SetSize(8);
    dest.a.Fill(0);
    dest.events = 0;
    dest.a.CopyFrom(&src, c.lo, c.hi, c.dest);
    EXPECT_EQ(Colors(dest.a), c.want) << c.lo << " " << c.hi << " " << c.dest;
    EXPECT_EQ(dest.events, 1);  // also when nothing was copied
  }
  Counted none;
  // A null source returns without raising an event.
  none.a.CopyFrom(nullptr, 1, 5, 1);
  EXPECT_EQ(none.events, 0);
}

TEST(ColorArray, CopyFromItselfTakesTheColorsAsTheyWere) {
  TColorArray a(nullptr);
  Number(a, 8);
  // A one-by-one forward copy would overwrite entry 3 before reading it and repeat 1, 2; the
  // expected 1, 2, 1, 2, 3, 4, 5 shows the source range is read as it stood before the copy.
  a.CopyFrom(&a, 1, 5, 3);
  EXPECT_EQ(Colors(a), (std::vector<TColor>{1, 2, 1, 2, 3, 4, 5, 8}));
  Number(a, 8);
  // Copying toward lower indices overlaps the other way: 4..8 land at 1..5, and 6, 7, 8 stay in
  // place.
  a.CopyFrom(&a, 4, 8, 1);
  EXPECT_EQ(Colors(a), (std::vector<TColor>{4, 5, 6, 7, 8, 6, 7, 8}));
}

TEST(ColorArray, MirrorInvertAndSwapChannels) {
  TColorArray a(nullptr);
  // Sizes 1, 4 and 5 cover a single entry, an even count and an odd count with a fixed middle; for
  // n = 4, entry 2 becomes 3.
  for (int32_t n : {1, 4, 5}) {
    Number(a, n);
    const std::vector<TColor> start = Colors(a);
    a.MirrorColors();
    EXPECT_EQ(a.ColorElem(1), n);
    EXPECT_EQ(a.ColorElem((n + 1) / 2), n % 2 ? (n + 1) / 2 : n / 2 + 1);  // an odd middle stays
    a.MirrorColors();
    EXPECT_EQ(Colors(a), start);
  }
  a.SetSize(2);
  a.SetColorElem(1, 0x00123456);
  a.SetColorElem(2, clBtnFace);
  a.InvertColors();
  // Inversion takes each channel from 255 (0x12 becomes 0xED), and clBtnFace loses its high byte,
  // so its 0x0F red byte inverts to 0xF0.
  EXPECT_EQ(Colors(a), (std::vector<TColor>{0x00EDCBA9, 0x00FFFFF0}));
  a.ReverseRGB();
  // ReverseRGB swaps the red and blue bytes and keeps green.
  EXPECT_EQ(Colors(a), (std::vector<TColor>{0x00A9CBED, 0x00F0FFFF}));
}

TEST(ColorArray, LogTransformStretchesTheLowEnd) {
  Counted c;
  struct Case { double gamma; std::vector<TColor> want; };
  // gamma 1 on 10 entries: b = round(ln(i + 1)·10 / ln 10) = 0 3 5 6 7 8 8 9 10 10.
  const Case cases[] = {
      {0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {-2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {1, {1, 4, 6, 7, 8, 9, 9, 10, 10, 10}},
      {7, {1, 4, 6, 7, 8, 9, 9, 10, 10, 10}},
  };
  // Gamma 0 or below leaves the colors as they were, gamma 1 and gamma 7 give the same mapping
  // here, and every call raises one event. The expected colors are 1 plus the b values above,
  // capped at 10.
  for (const Case& k : cases) {
    Number(c.a, 10);
    c.events = 0;
    c.a.LogTransform(k.gamma);
    EXPECT_EQ(Colors(c.a), k.want) << k.gamma;
    EXPECT_EQ(c.events, 1);
  }
  c.a.SetSize(1);
  c.a.SetColorElem(1, clTeal);
  c.a.LogTransform(1);
  // A single-entry array comes through the transform unchanged.
  EXPECT_EQ(c.a.ColorElem(1), clTeal);
}

TEST(ColorArray, IsEqualComparesSizeAndColorsNotBackups) {
  TColorArray a(nullptr), b(nullptr);
  // Two fresh arrays compare equal, and a null argument gives false.
  EXPECT_TRUE(a.IsEqual(&b));
  EXPECT_FALSE(a.IsEqual(nullptr));
  b.Fill(clRed);
  b.Backup();
  a.Fill(clRed);
  // b's backup differs from a's, but only size and colors are compared.
  EXPECT_TRUE(a.IsEqual(&b));
  b.SetSize(999);
  EXPECT_FALSE(a.IsEqual(&b));
}

TEST(ColorArray, AssignCopiesColorsAndBackupButNotTheHandler) {
  Counted src, dest;
  Number(src.a, 4);
  src.a.Backup();
  src.a.Fill(clRed);
  dest.events = 0;
  dest.a.Assign(&src.a);
  // Assign raises no event on the destination.
  EXPECT_EQ(dest.events, 0);
  EXPECT_TRUE(dest.a.IsEqual(&src.a));
  // Restore yields 1..4, so the source's backup was copied along with its red colors.
  dest.a.Restore();
  EXPECT_EQ(Colors(dest.a), (std::vector<TColor>{1, 2, 3, 4}));
  EXPECT_EQ(dest.events, 1);  // its own handler stays
  // Source events: one for SetSize(4), four for the writes and one for Fill make 6; Backup, Assign
  // and the destination's Restore added none.
  EXPECT_EQ(src.events, 6);   // and the source's was not copied

  TComponent other(nullptr);
  // A plain TComponent or a null source throws EConvertError, and so does assigning the array into
  // a TComponent.
  EXPECT_THROW(dest.a.Assign(&other), EConvertError);
  EXPECT_THROW(dest.a.Assign(nullptr), EConvertError);
  EXPECT_THROW(other.Assign(&dest.a), EConvertError);  // no endless AssignTo/Assign loop
}

TEST(ColorArray, TheOwnerFreesTheArray) {
  TComponent owner(nullptr);
  // The test never deletes the array; the owner frees it when the owner goes out of scope.
  auto* a = new TColorArray(&owner);
  a->SetName(u"ColArray1");
  EXPECT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(owner.Components(0), a);
}

// ---- The text file.

TEST(ColorArray, WritesTheIndexRangeThenEightHexDigitsPerLine) {
  // Each line ends with CR LF. The header holds the adjusted first and last indices, and each
  // color is written as 8 uppercase hex digits of all 32 bits, so clBtnFace and clNone keep their
  // high bits.
  TColorArray a(nullptr);
  a.SetSize(4);
  const TColor colors[] = {clRed, clBtnFace, clNone, 0x00ABCDEF};
  for (int32_t i = 1; i <= 4; ++i) a.SetColorElem(i, colors[i - 1]);
  EXPECT_EQ(WriteText(a, 1, 4), "1 4\r\n000000FF\r\nFF00000F\r\n1FFFFFFF\r\n00ABCDEF\r\n");
  struct Case { int32_t first, last; std::string want; };
  const Case cases[] = {
      {3, 2, "2 3\r\nFF00000F\r\n1FFFFFFF\r\n"},
      {-5, 1, "1 1\r\n000000FF\r\n"},
      {4, 99, "4 4\r\n00ABCDEF\r\n"},
      {7, 9, "7 4\r\n"},     // header with the adjusted values, no colors
      {-3, -1, "1 -1\r\n"},
  };
  // Traces: {3,2} is swapped to 2 3; {-5,1} raises first to 1; {4,99} lowers last to 4; {7,9}
  // lowers last to 4 and writes no colors because first exceeds it; {-3,-1} raises first only, so
  // last stays -1.
  for (const Case& c : cases) EXPECT_EQ(WriteText(a, c.first, c.last), c.want) << c.first << " " << c.last;
}

TEST(ColorArray, FileRoundTripKeepsSystemColors) {
  ScratchDir dir;
  TColorArray a(nullptr);
  a.SetColorElem(1, clBtnFace);
  a.SetColorElem(500, clWindowText);
  a.SetColorElem(1000, clNone);
  ASSERT_TRUE(a.StoreOnFile(1, 1000, dir.U("rainbow.pal")));
  // The file opens with the header "1 1000", followed by entry 1 as FF00000F.
  EXPECT_EQ(dir.Get("rainbow.pal").substr(0, 16), "1 1000\r\nFF00000F");

  Counted b;
  b.a.SetSize(10);
  b.events = 0;
  // b starts with 10 entries, and the adjust flag makes it grow to match the file, so it ends
  // equal to a.
  ASSERT_TRUE(b.a.LoadFromFile(dir.U("rainbow.pal"), true));
  EXPECT_TRUE(b.a.IsEqual(&a));
  EXPECT_GE(b.events, 1);

  // A sub-range goes back to its own indices.
  ASSERT_TRUE(a.StoreOnFile(501, 600, dir.U("part.pal")));
  TColorArray c(nullptr);
  c.Fill(clBlack);
  // Without adjusting, the header's first index places the 100 colors at 501..600 and leaves
  // entries 500 and 601 alone.
  ASSERT_TRUE(c.LoadFromFile(dir.U("part.pal"), false));
  EXPECT_EQ(c.ColorElem(500), clBlack);
  for (int32_t i = 501; i <= 600; ++i) ASSERT_EQ(c.ColorElem(i), a.ColorElem(i)) << i;
  EXPECT_EQ(c.ColorElem(601), clBlack);
}

TEST(ColorArray, AHeaderBeyondTheSizeNeedsAdjustSize) {
  std::string text = "1 2000\r\n";
  for (int i = 1; i <= 2000; ++i) text += i == 2000 ? "$00abcdef\r\n" : "0000FF00\r\n";
  Counted c;
  const std::vector<TColor> before = Colors(c.a);
  // With adjust off, a last index of 2000 beyond the size of 1000 makes the read fail before any
  // color is taken, yet one event is still raised.
  EXPECT_FALSE(ReadText(c.a, text, false));
  EXPECT_EQ(Colors(c.a), before);  // no colors read
  EXPECT_EQ(c.events, 1);          // the one event at the end

  EXPECT_TRUE(ReadText(c.a, text, true));
  EXPECT_EQ(c.a.Size(), 2000);
  // 0000FF00 is green; the "$" prefix and the lowercase digits of the last line are accepted.
  EXPECT_EQ(c.a.ColorElem(1), clLime);
  EXPECT_EQ(c.a.ColorElem(2000), 0x00ABCDEF);

  // AdjustSize also shrinks to the last index.
  EXPECT_TRUE(ReadText(c.a, "1 2\r\nFF\r\nFF00\r\n", true));
  EXPECT_EQ(Colors(c.a), (std::vector<TColor>{0xFF, 0xFF00}));
}

TEST(ColorArray, ReadingSurvivesBadFiles) {
  struct Case {
    const char* what;
    std::string text;
    bool adjust;
    bool want;
    std::vector<TColor> colors;  // the array of 4 entries 1 2 3 4 afterwards
  };
  const std::vector<TColor> same = {1, 2, 3, 4};
  const Case cases[] = {
      {"empty file", "", false, false, same},
      {"blank header", "   \r\n1\r\n", false, false, same},
      {"one number", "1\r\n", false, false, same},
      {"garbage header", "colors 4\r\nFF\r\n", false, false, same},
      {"beyond 32 bits", "1 2147483648\r\nFF\r\n", true, false, same},
      {"2^31 - 1 entries asked for", "1 2147483647\r\nFF\r\n", true, false, same},
      {"a huge range far away", "999999999 1000000000\r\nFF\r\nFF\r\n", true, false, same},
      {"garbage lines", "1 3\r\nFF\r\nxyz\r\n  $0000ff00 trailing\r\n", false, true, {0xFF, 0, 0xFF00, 4}},
      {"truncated", "1 4\r\n00000011\r\n00000022", false, true, {0x11, 0x22, 3, 4}},
      {"only the header", "1 4", false, true, same},
      {"sub-range", "2 3 extra words\r\nA\r\nB\r\n", false, true, {1, 0xA, 0xB, 4}},
      {"index 0 consumes a line", "0 2\nAA\nBB\nCC\n", false, true, {0xBB, 0xCC, 3, 4}},
      {"negative range", "-5 -1\r\nFF\r\n", false, true, same},
      {"negative last with AdjustSize", "-5 -1\r\nFF\r\n", true, true, same},
      {"reversed range", "4 1\r\nFF\r\n", false, true, same},
      {"first beyond N", "9 4\r\nFF\r\n", false, true, same},
      {"many digits wrap", "1 1\r\n123456789ABCDEF01\r\n", false, true, {TColor(0xABCDEF01u), 2, 3, 4}},
      {"LF and lone CR line ends", "1 3\nA\rB\r\nC", false, true, {0xA, 0xB, 0xC, 4}},
  };
  // Each case reads into a fresh array of four entries numbered 1..4. The header needs two
  // integers, and text after them, or after a line's hex digits, is ignored; a line with no hex
  // digits reads as 0 ("xyz"). Missing lines at the end leave entries as they were, and the line
  // for index 0 is read and dropped. Reversed, negative or beyond-size ranges succeed but store
  // nothing. Last indices of 2^31, 2^31 − 1 or 10^9 fail even with adjust on. More than eight
  // digits keep the low 32 bits.
  for (const Case& c : cases) {
    TColorArray a(nullptr);
    Number(a, 4);
    EXPECT_EQ(ReadText(a, c.text, c.adjust), c.want) << c.what;
    EXPECT_EQ(Colors(a), c.colors) << c.what;
  }
}

TEST(ColorArray, GrowingIsBackedByTheFile) {
  // A file may ask for more entries than it holds colors, within reason.
  TColorArray a(nullptr);
  // The header asks for 60001 entries but holds only two colors; with adjust on, the array grows
  // to 60001 and entry 60000 gets FF.
  EXPECT_TRUE(ReadText(a, "60000 60001\r\nFF\r\nFF00\r\n", true));
  EXPECT_EQ(a.Size(), 60001);
  EXPECT_EQ(a.ColorElem(60000), 0xFF);
  EXPECT_EQ(a.ColorElem(1), 0x00400020);  // kept
}

TEST(ColorArray, FileFailuresAreReportedByTheResult) {
  ScratchDir dir;
  TColorArray a(nullptr);
  // A missing file or a directory path makes LoadFromFile return false rather than throw, and
  // StoreOnFile fails the same way when the folder does not exist; the array keeps its 1000
  // entries.
  EXPECT_FALSE(a.LoadFromFile(dir.U("missing.pal"), true));
  EXPECT_FALSE(a.LoadFromFile(dir.U(), true));  // a directory
  EXPECT_FALSE(a.StoreOnFile(1, 10, dir.U("no/such/dir/x.pal")));
  EXPECT_EQ(a.Size(), 1000);

  TextFile closed;
  closed.Assign(dir.U("x.pal"));
  // This TextFile is given a name but never opened, so both open-file methods return false.
  EXPECT_FALSE(a.WriteToOpenTextFile(closed, 1, 10));
  EXPECT_FALSE(a.ReadFromOpenTextFile(closed, true));
}

// A stream that takes no bytes: every write fails.
class FullStream : public TMemoryStream {
 public:
  // Reporting 0 bytes written makes every write the TextFile hands to the stream come up short.
  int32_t Write(const void*, int32_t) override { return 0; }
};

TEST(ColorArray, AFailingWriteIsNotReportedAsSuccess) {
  TColorArray a(nullptr);
  FullStream stream;
  TextFile f;
  f.AssignStream(&stream);
  f.Rewrite();
  // The 1000 lines cannot reach the stream, so the method returns false.
  EXPECT_FALSE(a.WriteToOpenTextFile(f, 1, 1000));
  // Close may raise EInOutError over the unwritten text; the test swallows it because only the
  // return value is under test.
  try {
    f.Close();
  } catch (const EInOutError&) {
  }
}

}  // namespace
}  // namespace quor
