/*
 * Tests for TStringArray and for internal::StringPool, the block store behind its cells. A
 * TStringArray is a grid of Windows-1252 short strings with data columns 1 to NrOfColumns plus a
 * label column 0, rows 1 to NrOfRows, byte attributes per row and per column, and an OnChange
 * callback. Sort builds a display order over the physical rows, and Elem, RowAttrib and the find
 * calls follow it. CommitSorting makes that order physical, UnSort drops it, and AddRow also
 * returns to physical order. The XML fixture writes and reads grids through a scratch directory,
 * checking a round trip, the choice of data set by id, and that malformed data sets leave the grid
 * untouched.
 */
#include "quor/dstruct/string_grid.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "quor/host/exceptions.hpp"
#include "quor/host/numbers.hpp"
#include "quor/host/random.hpp"
#include "quor/quorbase/errors.hpp"
#include "tests/host/scratch_dir.hpp"

namespace quor {
namespace {

// A grid with `rows` rows of column `c` set to `texts`.
void SetColumn(TStringArray& g, int32_t c, const std::vector<String>& texts) {
  // Text i goes to row i + 1, because rows count from 1; a row beyond NrOfRows is silently
  // skipped, not added.
  for (size_t i = 0; i < texts.size(); ++i) g.SetString(c, int32_t(i + 1), texts[i]);
}

std::vector<String> Column(const TStringArray& g, int32_t c) {
  std::vector<String> r;
  // Elem reads in display order, so the result shows the effect of a pending sort.
  for (int32_t i = 1; i <= g.NrOfRows(); ++i) r.push_back(g.Elem(c, i));
  return r;
}

TEST(StringGrid, NewGridAndOutOfRangeAccess) {
  TStringArray g(nullptr);
  int changes = 0;
  g.SetOnChange([&](TObject*) { ++changes; });
  // A new grid has one data column besides column 0, one row and an allocation step of 10 rows.
  EXPECT_EQ(g.NrOfColumns(), 1);
  EXPECT_EQ(g.NrOfRows(), 1);
  EXPECT_EQ(g.AllocRowsBy(), 10);
  EXPECT_EQ(g.NumBuffers(), 1);
  EXPECT_EQ(g.Elem(0, 1), u"");
  EXPECT_EQ(g.Elem(1, 1), u"");
  g.SetString(0, 1, u"row label");
  EXPECT_EQ(g.Elem(0, 1), u"row label");
  // Only this write lies inside the grid, so OnChange has fired once.
  EXPECT_EQ(changes, 1);
  // Writes outside the grid are ignored without a change; reads give neutral values.
  for (auto [c, r] : {std::pair{2, 1}, {-1, 1}, {1, 0}, {1, 2}}) {
    g.SetString(c, r, u"x");
    EXPECT_EQ(g.Elem(c, r), u"");
  }
  for (int32_t r : {0, 2, -1}) {
    // Row attributes at row 0, below it or past the last row are ignored and read back as 0.
    g.SetRowAttrib(r, 5);
    EXPECT_EQ(g.RowAttrib(r), 0);
  }
  EXPECT_EQ(changes, 1);
  g.SetColAttrib(0, 9);
  // Column 0 carries no attribute.
  EXPECT_EQ(g.ColAttrib(0), 0);
  // GetSortOrder gives -1 for a display position outside the grid.
  EXPECT_EQ(g.GetSortOrder(0), -1);
  EXPECT_EQ(g.GetSortOrder(2), -1);
  EXPECT_EQ(g.AsNumber(5, 5), 0);
}

TEST(StringGrid, CellsAreWindows1252ShortStrings) {
  TStringArray g(nullptr);
  g.SetString(1, 1, u"\u20AC \u2211 caf\u00E9");  // the sum sign has no place in the code page
  // The euro sign and e-acute survive the trip through Windows-1252, while the sum sign comes back
  // as '?'.
  EXPECT_EQ(g.Elem(1, 1), u"\u20AC ? caf\u00E9");
  g.SetString(1, 1, String(300, u'x'));
  // A cell keeps at most 255 characters; longer text is cut.
  EXPECT_EQ(g.Elem(1, 1).Length(), 255);
  // The byte forms: stored and read as they are, with the same bounds and change calls.
  int changes = 0;
  g.SetOnChange([&](TObject*) { ++changes; });
  g.SetAnsi(1, 1, "\x80 caf\xE9");
  EXPECT_EQ(g.ElemAnsi(1, 1), "\x80 caf\xE9");
  EXPECT_EQ(g.Elem(1, 1), u"\u20AC caf\u00E9");
  g.SetAnsi(1, 1, std::string(300, 'y'));
  EXPECT_EQ(g.ElemAnsi(1, 1), std::string(255, 'y'));
  g.SetAnsi(2, 1, "outside");
  EXPECT_EQ(g.ElemAnsi(2, 1), "");
  EXPECT_EQ(g.ElemAnsi(1, 0), "");
  // Only the two SetAnsi calls inside the grid count as changes.
  EXPECT_EQ(changes, 2);
}

TEST(StringGrid, PoolOverwritesInPlaceAndFillsBlocksFirstFit) {
  internal::StringPool pool;
  uint32_t ref = 0;
  pool.Store(ref, std::string(20, 'a'));
  // A reference holds the block number in its upper 16 bits and the position in its lower 16; the
  // first text lands in block 1 at position 1.
  EXPECT_EQ(ref, (1u << 16) | 1u);
  // 20 characters plus one length byte take positions 1 to 21, so the first free position is 22.
  EXPECT_EQ(pool.FirstFree(1), 22);
  pool.Store(ref, std::string(10, 'b'));  // fits into the 20 stored characters
  EXPECT_EQ(ref, (1u << 16) | 1u);
  EXPECT_EQ(pool.FirstFree(1), 22);
  EXPECT_EQ(pool.Get(ref), std::string(10, 'b'));
  pool.Store(ref, std::string(20, 'c'));  // the place forgot its former capacity
  // After the overwrite the place counts as 10 long, so 20 characters go to a new place at 22, and
  // 22 + 21 = 43 is free next.
  EXPECT_EQ(ref, (1u << 16) | 22u);
  EXPECT_EQ(pool.FirstFree(1), 43);
  uint32_t empty = 0;
  pool.Store(empty, "");  // an empty text still takes its length byte
  EXPECT_EQ(pool.FirstFree(1), 44);
  EXPECT_EQ(pool.Get(empty), "");
}

TEST(StringGrid, PoolRefusesABlockBeyondItsLimitAndChangesNothing) {
  // This pool is limited to 2 blocks.
  internal::StringPool pool(2);
  std::vector<uint32_t> refs(300, 0);
  const std::string text(255, 'z');
  size_t i = 0;
  while (pool.NumBlocks() < 2 || pool.FirstFree(2) + 255 < 32768) pool.Store(refs[i++], text);
  EXPECT_EQ(i, 254u);  // 127 strings of 256 bytes per block
  const uint32_t before = refs[0];
  pool.Store(refs[0], "short");  // in place: still possible
  EXPECT_EQ(refs[0], before);
  try {
    pool.Store(refs[i], text);
    FAIL() << "no error";
  } catch (const EQUORDStructError& e) {
    // The error message starts with the class prefix that the grid's own errors use.
    EXPECT_EQ(e.Message().rfind(u"Class TStringArray: ", 0), 0u) << ToUtf8(e.Message());
  }
  // The refused Store leaves its reference at 0 and adds no block.
  EXPECT_EQ(refs[i], 0u);
  EXPECT_EQ(pool.NumBlocks(), 2);
  EXPECT_EQ(pool.Get(refs[1]), text);
}

TEST(StringGrid, PoolKeepsEveryTextAcrossManyBlocks) {
  // 150 blocks: past the point where blocks come in groups of 64, through a copy, a
  // compaction and a reset.
  internal::StringPool pool;
  // Every text starts with its index and is 200 to 249 letters long, so a misplaced reference
  // reads a different text.
  auto text = [](size_t i) { return std::to_string(i) + std::string(200 + i % 50, char('a' + i % 26)); };
  std::vector<uint32_t> refs;
  for (size_t i = 0; pool.NumBlocks() < 150; ++i) pool.Store(refs.emplace_back(0), text(i));
  // The copy must own its blocks: its texts are read back after the original has been overwritten.
  internal::StringPool copy(pool);
  // Each text shrinks to 0 or 1 character, which fits in place without moving.
  for (size_t i = 0; i < refs.size(); ++i) pool.Store(refs[i], i % 2 ? "" : "x");  // in place
  for (size_t i = 0; i < refs.size(); ++i) ASSERT_EQ(copy.Get(refs[i]), text(i)) << i;
  pool.Compact(refs);
  // Every block starts at position 1; each "x" adds 2 bytes and each "" adds 1, counted in the
  // block named by the reference's upper 16 bits.
  std::vector<int32_t> used(151, 1);  // each block's first-free position after compaction
  for (size_t i = 0; i < refs.size(); ++i) {
    ASSERT_EQ(pool.Get(refs[i]), i % 2 ? "" : "x") << i;
    used[refs[i] >> 16] += i % 2 ? 1 : 2;
  }
  EXPECT_EQ(pool.NumBlocks(), 150);
  for (int b = 1; b <= 150; ++b) ASSERT_EQ(pool.FirstFree(b), used[size_t(b)]) << b;
  // Reset leaves one empty block.
  pool.Reset();
  EXPECT_EQ(pool.NumBlocks(), 1);
  EXPECT_EQ(pool.FirstFree(1), 1);
  for (size_t i = 0; i < refs.size(); ++i) pool.Store(refs[i] = 0, text(i));
  for (size_t i = 0; i < refs.size(); ++i) ASSERT_EQ(pool.Get(refs[i]), text(i)) << i;
  // Storing the same texts in the same order again takes as many blocks as the first time.
  EXPECT_EQ(pool.NumBlocks(), copy.NumBlocks());
}

TEST(StringGrid, SecondBlockGarbageCollectionAndClear) {
  TStringArray g(nullptr);
  // 400 rows leave room for the 328 rows written below.
  ASSERT_TRUE(g.Resize(1, 400));
  const String text(255, u'q');
  // 127 texts of 255 characters fill block 1 at 256 bytes each.
  for (int32_t r = 1; r <= 127; ++r) g.SetString(1, r, text);
  EXPECT_EQ(g.NumBuffers(), 1);
  g.SetString(1, 128, text);  // about 32 KB in: a second block
  EXPECT_EQ(g.NumBuffers(), 2);
  for (int32_t r = 1; r <= 128; ++r) g.SetString(1, r, u"short " + IntToStr(r));
  // Compaction packs the short texts together but keeps both blocks.
  g.GarbageCollection();
  EXPECT_EQ(g.NumBuffers(), 2);
  for (int32_t r = 1; r <= 128; ++r) ASSERT_EQ(String(g.Elem(1, r)), u"short " + IntToStr(r));
  // After compaction block 1 has room again: without it these would need a third block.
  for (int32_t r = 129; r <= 328; ++r) g.SetString(1, r, text);
  EXPECT_EQ(g.NumBuffers(), 2);
  // Clear drops every text and returns to a single block, but keeps the dimensions.
  g.Clear();
  EXPECT_EQ(g.NumBuffers(), 1);
  EXPECT_EQ(g.NrOfRows(), 400);
  EXPECT_EQ(g.Elem(1, 1), u"");
}

TEST(StringGrid, AsNumberAndAsInteger) {
  TStringArray g(nullptr);
  struct Case {
    const Char* text;
    double number;
    int32_t integer;
  };
  // Blanks around the number are trimmed and a comma serves as decimal point; AsInteger rounds
  // halves to the even neighbour (3.5 to 4, 2.5 to 2, 0.5 to 0) and clamps to plus or minus
  // 2147483647, so -1e12 gives -2147483647.
  const Case cases[] = {
      {u"  3,5 ", 3.5, 4},  {u"", 0, 0},          {u"    ", 0, 0},
      {u"2.5", 2.5, 2},     {u"-2.5", -2.5, -2},  {u"1e12", 1e12, 2147483647},
      {u"-1e12", -1e12, -2147483647},             {u"+7", 7, 7},
      {u"2147483647.4", 2147483647.4, 2147483647}, {u".5", 0.5, 0},
  };
  for (const Case& c : cases) {
    g.SetString(1, 1, c.text);
    EXPECT_EQ(g.AsNumber(1, 1), c.number) << ToUtf8(c.text);
    EXPECT_EQ(g.AsInteger(1, 1), c.integer) << ToUtf8(c.text);
  }
  ASSERT_TRUE(g.Resize(3, 2));
  // A thousands separator, letters, an inner blank or a leading tab raise EQUORDStructError, and
  // the message names the cell as [col,row].
  for (const Char* bad : {u"1,000.5", u"abc", u"1 2", u"\t1"}) {
    g.SetString(3, 2, bad);
    for (int as_integer = 0; as_integer < 2; ++as_integer) {
      try {
        // Both conversions are tried on each bad text.
        as_integer ? (void)g.AsInteger(3, 2) : (void)g.AsNumber(3, 2);
        FAIL() << ToUtf8(bad);
      } catch (const EQUORDStructError& e) {
        EXPECT_EQ(e.Message(), u"Class TStringArray: invalid numeric string: [3,2]: " + String(bad));
      }
    }
  }
}

TEST(StringGrid, ResizeRules) {
  TStringArray g(nullptr);
  int changes = 0;
  g.SetOnChange([&](TObject*) { ++changes; });
  // Zero or negative dimensions are refused, and resizing to the current size succeeds without a
  // change call.
  EXPECT_FALSE(g.Resize(0, 5));
  EXPECT_FALSE(g.Resize(5, 0));
  EXPECT_FALSE(g.Resize(-1, -1));
  EXPECT_TRUE(g.Resize(1, 1));
  EXPECT_EQ(changes, 0);
  ASSERT_TRUE(g.Resize(3, 25));
  EXPECT_EQ(changes, 1);
  g.SetString(3, 25, u"last");
  g.SetString(2, 3, u"kept");
  g.SetRowAttrib(25, 4);
  g.SetColAttrib(3, 6);
  // Shrinking drops cells and attributes; growing back shows them empty.
  ASSERT_TRUE(g.Resize(2, 24));
  ASSERT_TRUE(g.Resize(3, 25));
  EXPECT_EQ(g.Elem(3, 25), u"");
  EXPECT_EQ(g.RowAttrib(25), 0);
  EXPECT_EQ(g.ColAttrib(3), 0);
  EXPECT_EQ(g.Elem(2, 3), u"kept");
  // An allocation step below 1 acts as 1.
  for (int32_t step : {0, -5}) {
    g.SetAllocRowsBy(step);
    EXPECT_EQ(g.AllocRowsBy(), step);
    // AddRow returns the new row's number, 25 + 1.
    EXPECT_EQ(g.AddRow(), 26);
    ASSERT_TRUE(g.Resize(4, 40));
    g.SetString(4, 40, u"end");
    EXPECT_EQ(g.Elem(4, 40), u"end");
    ASSERT_TRUE(g.Resize(3, 25));
  }
  // SetNrRows and SetNrCols each change one dimension and keep the cells that stay inside.
  g.SetNrRows(7);
  g.SetNrCols(2);
  EXPECT_EQ(g.NrOfRows(), 7);
  EXPECT_EQ(g.NrOfColumns(), 2);
  EXPECT_EQ(g.Elem(2, 3), u"kept");
}

TEST(StringGrid, SortOrdersViewCaseInsensitively) {
  TStringArray g(nullptr);
  ASSERT_TRUE(g.Resize(1, 3));
  SetColumn(g, 1, {u"b", u"A", u"c"});
  // Sort(primary, secondary, primary ascending, ...): a secondary of 0 means none, and "A" sorts
  // before "b" because case is ignored.
  g.Sort(1, 0, true);
  EXPECT_EQ(Column(g, 1), (std::vector<String>{u"A", u"b", u"c"}));
  // GetSortOrder(i) is the physical row shown at display position i: "b" is physical row 1, so "A"
  // at display 1 is row 2.
  EXPECT_EQ(g.GetSortOrder(1), 2);
  // CommitSorting moves rows physically, so the display order becomes the identity.
  g.CommitSorting();
  for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(g.GetSortOrder(i), i);
  EXPECT_EQ(Column(g, 1), (std::vector<String>{u"A", u"b", u"c"}));
  g.Sort(1, 0, false);
  EXPECT_EQ(Column(g, 1), (std::vector<String>{u"c", u"b", u"A"}));
  // UnSort shows physical order, which after the commit is already A b c.
  g.UnSort();
  EXPECT_EQ(Column(g, 1), (std::vector<String>{u"A", u"b", u"c"}));
}

TEST(StringGrid, SortDirectionsAndTies) {
  TStringArray g(nullptr);
  ASSERT_TRUE(g.Resize(2, 5));
  SetColumn(g, 1, {u"x", u"y", u"x", u"y", u"x"});
  SetColumn(g, 2, {u"3", u"1", u"1", u"2", u"2"});
  g.Sort(1, 2, false, true);  // primary descending, ties ascending
  EXPECT_EQ(Column(g, 1), (std::vector<String>{u"y", u"y", u"x", u"x", u"x"}));
  // Within the "y" rows and within the "x" rows the second column ascends.
  EXPECT_EQ(Column(g, 2), (std::vector<String>{u"1", u"2", u"1", u"2", u"3"}));
  g.Sort(1, 2, true, false);
  EXPECT_EQ(Column(g, 1), (std::vector<String>{u"x", u"x", u"x", u"y", u"y"}));
  EXPECT_EQ(Column(g, 2), (std::vector<String>{u"3", u"2", u"1", u"2", u"1"}));
  // Rows whose keys are all equal are never exchanged (also a column beyond the grid).
  g.UnSort();
  g.Sort(1, 0, true);
  // Sorting on column 7, beyond the grid, exchanges nothing.
  g.Sort(7, 0, true);
  EXPECT_EQ(Column(g, 1), (std::vector<String>{u"x", u"x", u"x", u"y", u"y"}));
  // Values that differ only in case count as equal, so a stable sort leaves every row in place.
  SetColumn(g, 1, {u"X", u"x", u"x", u"X", u"x"});
  g.UnSort();
  g.Sort(1, 0, true);
  for (int32_t i = 1; i <= 5; ++i) EXPECT_EQ(g.GetSortOrder(i), i);
}

TEST(StringGrid, SortProgressAndHookCalls) {
  // Three rows "c", "b", "a": the estimate is 1 + 2 + 3 = 6 comparisons; the gap-2 pass makes
  // one comparison (and the exchange that sorts), the gap-1 pass two, without exchange.
  TStringArray g(nullptr);
  ASSERT_TRUE(g.Resize(1, 3));
  SetColumn(g, 1, {u"c", u"b", u"a"});
  std::vector<int32_t> progress;
  int hook_calls = 0;
  g.SetOnPercentDone([&](TObject* s, int32_t p) {
    EXPECT_EQ(s, &g);
    progress.push_back(p);
  });
  g.SetOnBeforeSortExchange([&](TObject*, const String&, String&) { ++hook_calls; });
  g.Sort(1, 0, true);
  // A progress value follows each pass: 1 of the 6 estimated comparisons rounds to 17, 3 of 6
  // gives 50, and 100 comes at the end.
  EXPECT_EQ(progress, (std::vector<int32_t>{0, 17, 50, 100}));
  EXPECT_EQ(hook_calls, 6);  // two keys per comparison
  EXPECT_EQ(Column(g, 1), (std::vector<String>{u"a", u"b", u"c"}));
  // The same without the hook.
  g.SetOnBeforeSortExchange(nullptr);
  g.UnSort();
  progress.clear();
  g.Sort(1, 0, true);
  EXPECT_EQ(progress, (std::vector<int32_t>{0, 17, 50, 100}));
  // One row: 0 and 100 only.
  ASSERT_TRUE(g.Resize(1, 1));
  progress.clear();
  g.Sort(1, 0, true);
  // With one row there is nothing to compare, so only the first and last reports appear.
  EXPECT_EQ(progress, (std::vector<int32_t>{0, 100}));
}

TEST(StringGrid, HookReplacesKeys) {
  TStringArray g(nullptr);
  ASSERT_TRUE(g.Resize(1, 4));
  SetColumn(g, 1, {u"10", u"9", u"100", u"1"});
  // The hook gets each key with `out` preset to it and may replace it; zero-padding to 5
  // characters makes the text order numeric.
  g.SetOnBeforeSortExchange([](TObject*, const String& in, String& out) {
    EXPECT_EQ(out, in);
    // "1" becomes "00001" and "100" becomes "00100".
    out = String(5 - std::min<size_t>(in.size(), 5), u'0') + in;
  });
  g.Sort(1, 0, true);
  EXPECT_EQ(Column(g, 1), (std::vector<String>{u"1", u"9", u"10", u"100"}));
}

TEST(StringGrid, FoldedSortMatchesTheKeyByKeySort) {
  // Many rows of short texts over a small alphabet with case pairs, Windows-1252 letters whose
  // UTF-16 order differs from their byte order, and ties: the sort without a hook (keys folded
  // once, compared several at a time) must make exactly the exchanges of the sort that fetches
  // every key.
  const Char alphabet[] = u"aAbB_\u00E9\u20AC\u0153zZ";
  // A fixed seed makes the random grid the same on every run.
  RandSeed = 12345;
  TStringArray fast(nullptr), slow(nullptr);
  ASSERT_TRUE(fast.Resize(3, 700));
  for (int32_t r = 1; r <= 700; ++r) {
    for (int32_t c = 0; c <= 3; ++c) {
      // Column 0 shares a long prefix, so that keys differ only behind their first characters.
      String s = c == 0 ? (Random(2) == 0 ? u"Customer-" : u"customer") : u"";
      for (int32_t k = Random(c == 2 ? 2 : 12); k > 0; --k) s.push_back(alphabet[Random(10)]);
      if (!s.empty() || Random(2) == 0) fast.SetString(c, r, s);  // empty cells with and without storage
    }
  }
  // `slow` gets the same cells, and its empty hook forces the key-by-key path without changing any
  // key.
  slow.Assign(&fast);
  slow.SetOnBeforeSortExchange([](TObject*, const String&, String&) {});
  // The combinations include column 0 as a key, the same column twice and a secondary of -1.
  for (auto [prim, sec, ap, as] : {std::tuple{1, 2, true, true}, {2, 1, false, true}, {2, 3, true, false},
                                   {0, 0, false, false}, {3, -1, true, true}, {2, 0, true, false}}) {
    std::vector<int32_t> pf, ps;
    fast.SetOnPercentDone([&](TObject*, int32_t p) { pf.push_back(p); });
    slow.SetOnPercentDone([&](TObject*, int32_t p) { ps.push_back(p); });
    fast.Sort(prim, sec, ap, as);
    slow.Sort(prim, sec, ap, as);
    // The progress reports must match exactly as well, not only the final order.
    EXPECT_EQ(pf, ps);
    EXPECT_TRUE(std::is_sorted(pf.begin(), pf.end()));
    EXPECT_LE(pf.back(), 100);
    for (int32_t i = 1; i <= 700; ++i) ASSERT_EQ(fast.GetSortOrder(i), slow.GetSortOrder(i)) << prim << " " << i;
    for (int32_t i = 1; i < 700; ++i) {
      // Neighbouring display rows must be in order under a lowercase comparison.
      const int c = CompareStr(LowerCase(String(fast.Elem(prim, i))), LowerCase(String(fast.Elem(prim, i + 1))));
      ASSERT_TRUE(ap ? c <= 0 : c >= 0) << i;
    }
  }
}

TEST(StringGrid, ViewRulesWithAPendingSort) {
  TStringArray g(nullptr);
  ASSERT_TRUE(g.Resize(1, 4));
  SetColumn(g, 1, {u"d", u"b", u"c", u"a"});
  for (int32_t r = 1; r <= 4; ++r) g.SetRowAttrib(r, uint8_t(r));
  g.Sort(1, 0, true);  // shows a b c d = physical 4 2 3 1
  // RowAttrib follows the display order: display row 1 is physical row 4, whose attribute is 4.
  EXPECT_EQ(g.RowAttrib(1), 4);
  EXPECT_EQ(g.RowAttrib(4), 1);
  // Insertion keeps the display order and puts the new row at its place.
  g.InsertRow(2);
  EXPECT_EQ(Column(g, 1), (std::vector<String>{u"a", u"", u"b", u"c", u"d"}));
  // The new row has attribute 0, and "b" (physical row 2) now shows at position 3.
  EXPECT_EQ(g.RowAttrib(2), 0);
  EXPECT_EQ(g.RowAttrib(3), 2);
  g.SetString(1, 2, u"new");
  g.RemoveRow(4);  // "c"
  EXPECT_EQ(Column(g, 1), (std::vector<String>{u"a", u"new", u"b", u"d"}));
  EXPECT_EQ(g.RowAttrib(1), 4);
  EXPECT_EQ(g.RowAttrib(4), 1);
  std::vector<int32_t> order;
  for (int32_t i = 1; i <= 4; ++i) order.push_back(g.GetSortOrder(i));
  std::sort(order.begin(), order.end());
  // After an insert and a remove, the display order is still a permutation of all physical rows.
  EXPECT_EQ(order, (std::vector<int32_t>{1, 2, 3, 4}));
  // AddRow returns to the physical order.
  EXPECT_EQ(g.AddRow(), 5);
  for (int32_t i = 1; i <= 5; ++i) EXPECT_EQ(g.GetSortOrder(i), i);
  // Without the view the rows appear as they are stored, with the added empty row last.
  EXPECT_EQ(Column(g, 1), (std::vector<String>{u"d", u"new", u"b", u"a", u""}));
}

TEST(StringGrid, CommitSortingKeepsRowsAndAttributes) {
  TStringArray g(nullptr);
  ASSERT_TRUE(g.Resize(2, 3));
  SetColumn(g, 0, {u"r1", u"r2", u"r3"});
  SetColumn(g, 2, {u"z", u"x", u"y"});
  g.SetRowAttrib(2, 7);
  g.Sort(2, 0, true);
  g.CommitSorting();
  // Physical rows now follow the sorted order, label column included.
  EXPECT_EQ(Column(g, 0), (std::vector<String>{u"r2", u"r3", u"r1"}));
  // Attribute 7 moved with "x" from row 2 to row 1.
  EXPECT_EQ(g.RowAttrib(1), 7);
  EXPECT_EQ(g.GetSortOrder(1), 1);
  // A view that shows one row twice gives two independent rows.
  g.SetSortOrder(2, 1);
  g.CommitSorting();
  g.SetString(2, 2, u"w");
  EXPECT_EQ(Column(g, 2), (std::vector<String>{u"x", u"w", u"z"}));
  EXPECT_EQ(g.Elem(0, 2), u"r2");
}

TEST(StringGrid, RemovingTheLastRowOrColumnEmptiesIt) {
  TStringArray g(nullptr);
  g.SetString(0, 1, u"a");
  g.SetString(1, 1, u"b");
  g.SetRowAttrib(1, 3);
  g.SetColAttrib(1, 3);
  // Removing the only row keeps one row but empties its cells and its attribute.
  g.RemoveRow(1);
  EXPECT_EQ(g.NrOfRows(), 1);
  EXPECT_EQ(g.Elem(0, 1), u"");
  EXPECT_EQ(g.Elem(1, 1), u"");
  EXPECT_EQ(g.RowAttrib(1), 0);
  g.SetString(0, 1, u"a");
  g.SetString(1, 1, u"b");
  // Removing the only data column keeps one column but empties it; column 0 keeps its text.
  g.RemoveColumn(1);
  EXPECT_EQ(g.NrOfColumns(), 1);
  EXPECT_EQ(g.Elem(1, 1), u"");
  EXPECT_EQ(g.Elem(0, 1), u"a");
  EXPECT_EQ(g.ColAttrib(1), 0);
  // Row 2 does not exist and column 0 cannot be removed, so neither call changes anything.
  g.RemoveRow(2);
  g.RemoveColumn(0);
  EXPECT_EQ(g.Elem(0, 1), u"a");
}

TEST(StringGrid, InsertAndRemoveColumns) {
  TStringArray g(nullptr);
  ASSERT_TRUE(g.Resize(3, 2));
  for (int32_t c = 0; c <= 3; ++c) g.SetString(c, 2, String(1, Char(u'a' + c)));
  for (int32_t c = 1; c <= 3; ++c) g.SetColAttrib(c, uint8_t(c));
  // Inserting at 2 shifts the old columns 2 and 3 right, together with their attributes.
  g.InsertColumn(2);
  EXPECT_EQ(g.NrOfColumns(), 4);
  std::vector<String> row;
  for (int32_t c = 0; c <= 4; ++c) row.push_back(g.Elem(c, 2));
  EXPECT_EQ(row, (std::vector<String>{u"a", u"b", u"", u"c", u"d"}));
  EXPECT_EQ(g.ColAttrib(2), 0);
  EXPECT_EQ(g.ColAttrib(3), 2);
  g.RemoveColumn(1);
  row.clear();
  for (int32_t c = 0; c <= 3; ++c) row.push_back(g.Elem(c, 2));
  EXPECT_EQ(row, (std::vector<String>{u"a", u"", u"c", u"d"}));
  EXPECT_EQ(g.ColAttrib(3), 3);
  // Column 9 lies outside the grid, so both calls are ignored and the count stays 3.
  g.InsertColumn(9);
  g.RemoveColumn(9);
  EXPECT_EQ(g.NrOfColumns(), 3);
}

TEST(StringGrid, FindCell) {
  TStringArray g(nullptr);
  ASSERT_TRUE(g.Resize(3, 3));
  g.SetString(2, 1, u"x");
  g.SetString(1, 2, u"x");
  g.SetString(3, 3, u"Hello World");
  int32_t col = 0, row = 0;
  // Bounds of -1 search the whole grid; the scan goes row by row, so (2,1) is found before (1,2).
  EXPECT_TRUE(g.FindCell(u"x", true, -1, -1, -1, -1, col, row));
  EXPECT_EQ(col, 2);
  EXPECT_EQ(row, 1);
  EXPECT_TRUE(g.FindCell(u"x", true, 3, 1, 3, 2, col, row));  // bounds in either order
  EXPECT_EQ(col, 1);
  EXPECT_EQ(row, 2);
  // With the case flag false, "WORLD" matches inside "Hello World".
  EXPECT_TRUE(g.FindCell(u"WORLD", false, -1, -1, -1, -1, col, row));
  EXPECT_EQ(col, 3);
  EXPECT_FALSE(g.FindCell(u"WORLD", true, -1, -1, -1, -1, col, row));
  // FindCellExact needs the whole cell to match, not just a part of it.
  EXPECT_FALSE(g.FindCellExact(u"hello", false, -1, -1, -1, -1, col, row));
  EXPECT_TRUE(g.FindCellExact(u"hello world", false, 0, 99, 1, 99, col, row));  // clamped bounds
  // An empty text matches no cell as a substring and the first empty cell exactly.
  col = row = 42;
  EXPECT_FALSE(g.FindCell(u"", false, -1, -1, -1, -1, col, row));
  EXPECT_EQ(col, 42);
  EXPECT_EQ(row, 42);
  EXPECT_TRUE(g.FindCellExact(u"", false, -1, -1, -1, -1, col, row));
  EXPECT_EQ(col, 0);
  EXPECT_EQ(row, 1);
  // A search text outside the code page matches no cell.
  EXPECT_FALSE(g.FindCell(u"\u2211", false, -1, -1, -1, -1, col, row));
}

TEST(StringGrid, FindCellInSortedColumn) {
  TStringArray g(nullptr);
  const std::vector<String> asc = {u"apple", u"Banana", u"cherry", u"cherry", u"Cherry", u"date", u"fig"};
  ASSERT_TRUE(g.Resize(1, int32_t(asc.size())));
  SetColumn(g, 1, asc);
  struct Case {
    const Char* key;
    bool found;
    int32_t row;
  };
  const Case cases[] = {{u"apple", true, 1}, {u"fig", true, 7}, {u"CHERRY", true, 3},
                        {u"banana", true, 2}, {u"date", true, 6}, {u"egg", false, -1}};
  for (const Case& c : cases) {
    int32_t row = 0;
    // Arguments: key, case-sensitive flag, column, row bounds (-1 for all), ascending flag and the
    // found row.
    EXPECT_EQ(g.FindCellInSortedColumn(c.key, false, 1, -1, -1, true, row), c.found) << ToUtf8(c.key);
    if (c.found) {
      EXPECT_EQ(row, c.row) << ToUtf8(c.key);
    }
  }
  int32_t row = 0;
  // The run of equal entries is found from its first row even before RowLow.
  EXPECT_TRUE(g.FindCellInSortedColumn(u"cherry", false, 1, 5, 7, true, row));
  EXPECT_EQ(row, 3);
  // Case-sensitive, only row 5 holds "Cherry".
  EXPECT_TRUE(g.FindCellInSortedColumn(u"Cherry", true, 1, 5, 5, true, row));
  EXPECT_EQ(row, 5);
  // After a descending sort the display order is reversed, so "apple" is row 7.
  g.Sort(1, 0, false);
  EXPECT_TRUE(g.FindCellInSortedColumn(u"apple", false, 1, -1, -1, false, row));
  EXPECT_EQ(row, 7);
  EXPECT_TRUE(g.FindCellInSortedColumn(u"fig", false, 1, 7, 1, false, row));
  EXPECT_EQ(row, 1);
  EXPECT_FALSE(g.FindCellInSortedColumn(u"zzz", false, 1, -1, -1, false, row));
  // A miss still sets the row to a position inside the grid.
  EXPECT_GE(row, 1);
  EXPECT_LE(row, 7);
}

TEST(StringGrid, FillEmptinessAndCopyRow) {
  TStringArray g(nullptr);
  ASSERT_TRUE(g.Resize(2, 3));
  int changes = 0;
  g.SetOnChange([&](TObject*) { ++changes; });
  g.Fill(u"  ");
  EXPECT_EQ(changes, 9);  // one per cell, column 0 included
  EXPECT_EQ(g.Elem(0, 3), u"  ");
  // A cell of blanks counts as empty.
  EXPECT_TRUE(g.ColumnEmpty(1));
  EXPECT_TRUE(g.RowEmpty(2));
  g.SetString(0, 2, u"label");
  EXPECT_TRUE(g.RowEmpty(2));  // column 0 is not examined
  EXPECT_FALSE(g.ColumnEmpty(0));
  g.SetString(2, 2, u" x ");
  g.SetRowAttrib(2, 9);
  EXPECT_FALSE(g.RowEmpty(2));
  EXPECT_FALSE(g.ColumnEmpty(2));
  // CopyRow(from, to) copies every cell, the label and the row attribute, and the copy is
  // independent of its source.
  g.CopyRow(2, 3);
  EXPECT_EQ(g.Elem(0, 3), u"label");
  EXPECT_EQ(g.Elem(2, 3), u" x ");
  EXPECT_EQ(g.RowAttrib(3), 9);
  g.SetString(2, 3, u"changed");
  EXPECT_EQ(g.Elem(2, 2), u" x ");
  g.Fill(u"");
  EXPECT_EQ(g.Elem(0, 2), u"");
  // Filling with an empty text also resets row attributes.
  EXPECT_EQ(g.RowAttrib(2), 0);
}

TEST(StringGrid, AssignCopiesEverything) {
  TStringArray a(nullptr), b(nullptr);
  ASSERT_TRUE(a.Resize(2, 3));
  SetColumn(a, 1, {u"b", u"c", u"a"});
  a.SetColAttrib(2, 5);
  a.SetRowAttrib(1, 6);
  a.SetAllocRowsBy(4);
  int changes = 0;
  a.SetOnChange([&](TObject*) { ++changes; });
  a.Sort(1, 0, true);
  changes = 0;
  // Assign fires no OnChange on the source.
  b.Assign(&a);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(Column(b, 1), (std::vector<String>{u"a", u"b", u"c"}));
  // The pending sort order is copied too, so b shows the sorted view.
  EXPECT_EQ(b.GetSortOrder(1), 3);
  EXPECT_EQ(b.ColAttrib(2), 5);
  EXPECT_EQ(b.RowAttrib(2), 6);
  EXPECT_EQ(b.AllocRowsBy(), 4);
  b.SetString(1, 1, u"zz");  // b's handler is a's handler
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(a.Elem(1, 1), u"a");
  TStringArray c(nullptr);
  a.AssignTo(&c);
  EXPECT_EQ(Column(c, 1), Column(a, 1));
  TComponent other(nullptr);
  // Assigning from or to anything but a TStringArray, or from nullptr, raises EConvertError.
  EXPECT_THROW(b.Assign(&other), EConvertError);
  EXPECT_THROW(b.AssignTo(&other), EConvertError);
  EXPECT_THROW(b.Assign(nullptr), EConvertError);
}

// Every cell, attribute and dimension of two grids, in display order.
void ExpectSameGrid(const TStringArray& a, const TStringArray& b) {
  ASSERT_EQ(a.NrOfColumns(), b.NrOfColumns());
  ASSERT_EQ(a.NrOfRows(), b.NrOfRows());
  for (int32_t c = 1; c <= a.NrOfColumns(); ++c) EXPECT_EQ(a.ColAttrib(c), b.ColAttrib(c)) << c;
  for (int32_t r = 1; r <= a.NrOfRows(); ++r) {
    EXPECT_EQ(a.RowAttrib(r), b.RowAttrib(r)) << r;
    for (int32_t c = 0; c <= a.NrOfColumns(); ++c) {
      // Cells are compared as code-page bytes.
      ASSERT_EQ(a.Elem(c, r).Ansi(), b.Elem(c, r).Ansi()) << c << "," << r;
    }
  }
}

class StringGridXml : public ::testing::Test {
 protected:
  // Reads data set `id` from a file holding `bytes`.
  bool Load(TStringArray& g, const std::string& bytes, const Char* id) {
    // Writes the bytes to a file in the scratch directory and loads data set `id` from it.
    dir_.Put("in.xml", bytes);
    return g.LoadFromXMLFile(dir_.U("in.xml"), id);
  }
  test_support::ScratchDir dir_;
};

TEST_F(StringGridXml, RoundTripsEveryCellExactly) {
  TStringArray g(nullptr);
  ASSERT_TRUE(g.Resize(4, 70));
  for (int32_t r = 1; r <= 64; ++r) {
    std::string bytes;  // every byte value somewhere, markup characters and blanks at the ends
    // Row r holds the four byte values from 4(r-1) to 4(r-1)+3, so the 64 rows cover 0 to 255; r %
    // 5 spreads them over columns 0 to 4.
    for (int32_t k = 0; k < 4; ++k) bytes.push_back(char((r - 1) * 4 + k));
    g.SetString(r % 5, r, AnsiToString(bytes));
  }
  g.SetString(1, 65, u" <a href=\"x\">&amp;</a> ");
  g.SetString(2, 66, u"line\r\nbreak\ttab");
  g.SetString(3, 67, u"&#65; &bogus; ]]> '");
  g.SetString(4, 68, String(255, u'w'));
  g.SetString(0, 69, u"label");
  g.SetColAttrib(2, 200);
  g.SetRowAttrib(3, 1);
  g.SetRowAttrib(70, 255);
  g.Sort(1, 0, false);  // saved as shown
  // Quotes, an ampersand and angle brackets in the data id test escaping inside an attribute.
  g.SaveAsXMLFile(dir_.U("grid.xml"), u"set \"1\" & <more>");
  const std::string file = dir_.Get("grid.xml");
  // The file starts with the XML declaration, a comment and the root tag with its signature, on
  // lines ending in CR LF.
  EXPECT_EQ(file.rfind("<?xml version=\"1.0\"?>\r\n\r\n<!-- TStringArray / Quorwerks -->\r\n<stringarray sig=\"Quorwerks\"", 0), 0u);
  // Dimensions are written as unquoted attribute values.
  EXPECT_NE(file.find("  <dims cols=4 rows=70 />\r\n"), std::string::npos);
  // Markup characters in cell text are written as entities, and "&amp;" becomes "&amp;amp;".
  EXPECT_NE(file.find("&lt;a href=&quot;x&quot;&gt;&amp;amp;&lt;/a&gt;"), std::string::npos);

  TStringArray back(nullptr);
  int changes = 0;
  back.SetOnChange([&](TObject*) { ++changes; });
  // Data ids match without regard to case, and a load fires OnChange once.
  ASSERT_TRUE(back.LoadFromXMLFile(dir_.U("grid.xml"), u"SET \"1\" & <MORE>"));
  EXPECT_EQ(changes, 1);
  ExpectSameGrid(g, back);
  // The sort was saved as shown, so the loaded grid has no pending sort.
  EXPECT_EQ(back.GetSortOrder(1), 1);
  // An empty data id takes the first data set.
  TStringArray any(nullptr);
  ASSERT_TRUE(any.LoadFromXMLFile(dir_.U("grid.xml"), u""));
  ExpectSameGrid(g, any);
}

TEST_F(StringGridXml, FindsItsDataSetAmongOthers) {
  TStringArray a(nullptr), b(nullptr);
  a.SetString(1, 1, u"first");
  ASSERT_TRUE(b.Resize(2, 2));
  b.SetString(2, 2, u"second");
  {
    TextFile f;
    f.Assign(dir_.U("two.xml"));
    f.Rewrite();
    f.WriteLn(u"<?xml version=\"1.0\"?>");
    // This data set has id "b" but a foreign signature, so the reader must pass over it.
    f.WriteLn(u"<stringarray sig=\"Other\" id=\"b\"><cell col=1 row=1>decoy</cell></stringarray>");
    a.WriteToOpenXMLFile(f, false, u"a");
    b.WriteToOpenXMLFile(f, false, u"b");
    f.Close();
  }
  TStringArray g(nullptr);
  ASSERT_TRUE(g.LoadFromXMLFile(dir_.U("two.xml"), u"b"));
  ExpectSameGrid(b, g);
  ASSERT_TRUE(g.LoadFromXMLFile(dir_.U("two.xml"), u"A"));
  ExpectSameGrid(a, g);
  // An unknown id gives false and leaves the last loaded grid as it was.
  EXPECT_FALSE(g.LoadFromXMLFile(dir_.U("two.xml"), u"c"));
  ExpectSameGrid(a, g);
  EXPECT_FALSE(g.LoadFromXMLFile(dir_.U("missing.xml"), u"a"));
}

TEST_F(StringGridXml, SkipsUnknownMarkup) {
  TStringArray g(nullptr);
  // The reader accepts single quotes, unquoted values, any attribute order, upper-case tags, a
  // lower-case signature, unknown elements and a wrapping root.
  ASSERT_TRUE(Load(g,
                   "<?xml version=\"1.0\"?>\n<!-- a <comment> -->\n<root>\n"
                   "<stringarray id='x' vers=\"2.0\" sig=quorwerks>\n"
                   "  <note lang=en>free text</note><cell row=\"2\" col=\"1\">b&#x41;</cell>\n"
                   "  <DIMS rows=2 cols=1></DIMS> <future/>\n"
                   "  <cell col=0 row=1/>\n"
                   "</stringarray></root>\n",
                   u"x"));
  EXPECT_EQ(g.NrOfRows(), 2);
  EXPECT_EQ(g.Elem(1, 2), u"bA");
  // A self-closing cell element yields an empty cell.
  EXPECT_EQ(g.Elem(0, 1), u"");
}

TEST_F(StringGridXml, RefusesMalformedDataSetsAndKeepsTheGrid) {
  const std::string head = "<stringarray sig=\"Quorwerks\" vers=\"1.0\" id=\"d\">\n";
  const std::string dims = "<dims cols=2 rows=3 />\n";
  const std::string end = "</stringarray>\n";
  const std::string bad[] = {
      "",
      head + dims,                                                  // no end
      head + end,                                                   // no dimensions
      head + dims + dims + end,                                     // twice
      head + "<dims cols=0 rows=3 />" + end,
      head + "<dims cols=2 rows=x />" + end,
      head + "<dims cols=2 />" + end,
      head + "<dims cols=2000000 rows=2000000 />" + end,            // beyond the reader's limit
      head + dims + "<cell col=3 row=1>x</cell>" + end,             // outside the grid
      head + dims + "<cell col=1 row=0>x</cell>" + end,
      head + "<cell col=1 row=9>x</cell>" + dims + end,
      head + dims + "<cell col=1 row=1>" + std::string(256, 'x') + "</cell>" + end,
      head + dims + "<cell col=1 row=1>&#8721;</cell>" + end,       // not in the code page
      head + dims + "<cell col=1 row=1>&nbsp;</cell>" + end,
      head + dims + "<cell col=1 row=1>&#;</cell>" + end,
      head + dims + "<cell col=1 row=1>a<b>c</b></cell>" + end,
      head + dims + "<cell col=1 row=1>abc" + end,
      head + dims + "<rowattrib row=4 val=1 />" + end,
      head + dims + "<colattrib col=0 val=1 />" + end,
      head + dims + "<colattrib col=1 val=256 />" + end,
      head + dims + "<cell col=\"1 row=1>x</cell>" + end,
      head + dims + "<!-- open comment" + end,
      head + dims + "< >" + end,
  };
  TStringArray g(nullptr);
  g.SetString(1, 1, u"keep");
  int changes = 0;
  g.SetOnChange([&](TObject*) { ++changes; });
  for (const std::string& text : bad) {
    // Every bad data set is refused and leaves the grid's content and dimensions unchanged.
    EXPECT_FALSE(Load(g, text, u"d")) << text;
    EXPECT_EQ(g.Elem(1, 1), u"keep");
    EXPECT_EQ(g.NrOfColumns(), 1);
  }
  // No refused load fires OnChange.
  EXPECT_EQ(changes, 0);
  // The same frame with valid content loads.
  EXPECT_TRUE(Load(g, head + dims + "<cell col=2 row=3>ok</cell>" + end, u"d"));
  EXPECT_EQ(g.Elem(2, 3), u"ok");
}

}  // namespace
}  // namespace quor
