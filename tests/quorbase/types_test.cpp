/*
 * Checks the shapes the quorbase type header promises, mostly at compile time or with single
 * assertions. It covers enumerator ordinals and one-byte enums, and a rectangle whose corner
 * points alias its side fields, even after copying and after a vector moves it. It also checks
 * record field types, fixed buffer sizes and nested array element types. The last test checks that
 * event callables pass their in-out arguments back to the caller by reference.
 */
#include "quor/quorbase/types.hpp"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

namespace quor {
namespace {

TEST(Types, EnumerationOrdinalsFollowTheDocumentedOrder) {
  // Each row holds the enumerator converted to int, the expected ordinal and the name; the name is
  // streamed into the failure message so a mismatch identifies its enumerator.
  struct Case { int got; int want; const char* name; };
  const Case cases[] = {
      {skRing, 3, "skRing"},           {bfTile, 2, "bfTile"},
      {csSystem, 1, "csSystem"},       {dsBoth, 3, "dsBoth"},
      {ftUserText, 4, "ftUserText"},   {sctYR, 3, "sctYR"},
      {vaBottom, 2, "vaBottom"},       {doYYMMDD, 2, "doYYMMDD"},
      {dtAllTicks, 3, "dtAllTicks"},   {fsEngraved, 5, "fsEngraved"},
      {dmUserDef, 5, "dmUserDef"},     {tfAMPM, 2, "tfAMPM"},
      {dirRightward, 3, "dirRightward"}, {orHoriz, 1, "orHoriz"},
      {eopStdDev, 4, "eopStdDev"},     {atZAxis, 2, "atZAxis"},
      {dimT, 3, "dimT"},               {tsUndefined, 2, "tsUndefined"},
      {chBox, 5, "chBox"},             {tlamBoth, 3, "tlamBoth"},
      {tlsimple, 1, "tlsimple"},       {dfNumeric, 3, "dfNumeric"},
      {csvTab, 5, "csvTab"},           {zpmColZoomRight, 2, "zpmColZoomRight"},
      {lgSpanish, 4, "lgSpanish"},     {sctUndefined, 8, "sctUndefined"},
      {Bool, 5, "Bool"},               {strg, 6, "strg"},
      {msFinished, 3, "msFinished"},   {maSelectRect, 16, "maSelectRect"},
      {maZoomPanColors, 18, "maZoomPanColors"}, {zsDrawWin, 1, "zsDrawWin"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
  // Both enums must fit in one byte, so a wider underlying type stops the build instead of failing
  // at run time.
  static_assert(sizeof(TMouseActMode) == 1 && sizeof(TRescaleMode) == 1);
}

TEST(Types, RectDoubleCornersShareStorageWithTheSides) {
  TRectDouble r(1, 2, 3, 4);
  EXPECT_EQ(r.TopLeft, (TPointDouble{1, 2}));
  EXPECT_EQ(r.BottomRight, (TPointDouble{3, 4}));
  r.TopLeft.X = 10;  // corner -> side
  r.BottomRight.Y = 40;
  EXPECT_EQ(r.Left, 10);
  EXPECT_EQ(r.Bottom, 40);
  r.Top = 20;  // side -> corner
  r.Right = 30;
  EXPECT_EQ(r.TopLeft.Y, 20);
  EXPECT_EQ(r.BottomRight.X, 30);
  // Equal addresses prove that the corner and the side are one object in storage, not two values
  // kept in step by assignments.
  EXPECT_EQ(&r.Left, &r.TopLeft.X);
  EXPECT_EQ(&r.Bottom, &r.BottomRight.Y);
}

TEST(Types, RectDoubleCopiesKeepTheirOwnStorage) {
  TRectDouble a(1, 2, 3, 4);
  // If the copy's corners still referred into a, the write below would also change a.Left to 9.
  TRectDouble b = a;
  b.Left = 9;  // must change b only, through b's own corner
  EXPECT_EQ(a.Left, 1);
  EXPECT_EQ(b.TopLeft.X, 9);
  TRectDouble c;
  // A default-constructed rectangle equals one built from four zeros.
  EXPECT_EQ(c, TRectDouble(0, 0, 0, 0));
  // Copy assignment must give c the same per-object aliasing as copy construction; the address
  // check below confirms that c's corner refers into c.
  c = b;
  c.BottomRight = {7, 8};
  EXPECT_EQ(b.Right, 3);
  EXPECT_EQ(c.Right, 7);
  EXPECT_EQ(&c.Right, &c.BottomRight.X);
  // Growing a vector moves the rectangles; each must still alias itself.
  std::vector<TRectDouble> v;
  // A hundred appends exceed the first capacity, so the vector reallocates and moves earlier
  // elements at least once before the loop checks them.
  for (int i = 0; i < 100; ++i) v.emplace_back(i, i, i, i);
  for (TRectDouble& e : v) {
    e.Top = -1;
    EXPECT_EQ(e.TopLeft.Y, -1);
    EXPECT_EQ(&e.Top, &e.TopLeft.Y);
  }
}

TEST(Types, RecordsAndArrays) {
  const TColoredPoint p = {1.5, -2.5, 7, 0x00FF8000};
  EXPECT_EQ(p.Flag, 7);
  EXPECT_EQ(p.Color, 0x00FF8000);
  // Flag is a 16-bit unsigned field, so the 7 in the initializer fits without narrowing.
  static_assert(std::is_same_v<decltype(TColoredPoint::Flag), uint16_t>);
  const TCellPosition4D cell = {1, 2, 3, 4};
  EXPECT_EQ(cell.T, 4);
  static_assert(sizeof(TBuf4096) == 4096 && sizeof(TBuf16K) == 16384 && std::tuple_size_v<TQuad> == 4);
  // Four value_type steps reach double, so TDouble4DArray nests four levels of containers; the int
  // array nests three.
  static_assert(std::is_same_v<TDouble4DArray::value_type::value_type::value_type::value_type, double>);
  static_assert(std::is_same_v<TInt3DArray::value_type::value_type::value_type, int32_t>);
  static_assert(std::is_same_v<TPIntArray::value_type, TPoint>);
  static_assert(std::is_same_v<TBytes::value_type, uint8_t>);
  TDouble2DArray jagged = {{1}, {1, 2, 3}, {}};  // rows of different lengths
  // Row 1 keeps its own length of 3, whatever the lengths of rows 0 and 2.
  EXPECT_EQ(jagged[1].size(), 3u);
  TVariantArray vars(2);
  vars[0] = Variant(3);
  EXPECT_EQ(vars[0].AsInteger(), 3);
  TBytes bytes = {1, 2, 3};
  const TDataBuffer* view = bytes.data();  // a view of an arbitrary byte buffer
  // Indexing the pointer at 2 reads the third byte, which is 3.
  EXPECT_EQ(view[2], 3);
}

TEST(Types, EventsPassInOutParametersByReference) {
  bool abort = false;
  // The lambda writes through its bool reference, so the caller's abort turns true only because
  // the parameter is a reference.
  TOnCheckAbortEvent check = [](TObject*, bool& Abort) { Abort = true; };
  check(nullptr, abort);
  EXPECT_TRUE(abort);
  String text = u"a";
  TExportTextEvent exporter = [](TObject*, int32_t mode, int32_t index, String& OutText) {
    // With mode 1 and index 2 the lambda appends "-", '0'+1 and '0'+2, so "a" becomes "a-12".
    OutText += u"-" + String(1, Char(u'0' + mode)) + String(1, Char(u'0' + index));
  };
  exporter(nullptr, 1, 2, text);
  EXPECT_EQ(text, u"a-12");
  TPoint pt = {1, 1};
  TOnRubberBandActionEvent band = [](TObject*, TPoint& APoint) { APoint.X = 5; };
  band(nullptr, pt);
  EXPECT_EQ(pt.X, 5);
  TOnPercentDoneEvent none;
  EXPECT_FALSE(none);  // an unassigned event is empty and must be tested before a call
  // FeedBackProcType compares with nullptr, so it can start out null like a function pointer.
  FeedBackProcType proc = nullptr;
  EXPECT_EQ(proc, nullptr);
}

}  // namespace
}  // namespace quor
