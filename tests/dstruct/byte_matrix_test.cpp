/*
 * Tests TByteMatrix, a grid of bytes addressed by 1-based column and row. Reads outside the grid
 * return DefaultValue, and changes are reported through OnChange. The tests cover resizing that
 * keeps the overlap, bit access for bits 0..7, mirroring, Fill, CombineWith on a matrix of equal
 * size, and Assign.
 */
#include "quor/dstruct/byte_matrix.hpp"

#include <gtest/gtest.h>

#include <string>

#include "quor/host/exceptions.hpp"
#include "quor/quorbase/errors.hpp"

namespace quor {
namespace {

// The cells column by column as letters ("AB|CD" for two columns of two rows).
std::string Cells(const TByteMatrix& m) {
  std::string s;
  for (int32_t c = 1; c <= m.NrOfColumns(); ++c) {
    if (c > 1) s += '|';
    for (int32_t r = 1; r <= m.NrOfRows(); ++r) s += char(m.Byte(c, r));
  }
  return s;
}

TEST(ByteMatrix, DefaultsAndOutsideReads) {
  TByteMatrix m(nullptr);
  EXPECT_EQ(m.NrOfColumns(), 1);
  EXPECT_EQ(m.NrOfRows(), 1);
  EXPECT_EQ(m.Byte(1, 1), 0);
  m.SetDefaultValue(0x81);
  // Reads outside the grid, column 0 included, return DefaultValue.
  EXPECT_EQ(m.Byte(0, 1), 0x81);
  EXPECT_EQ(m.Byte(1, 2), 0x81);
  EXPECT_TRUE(m.Bit(2, 1, 7));  // a bit of DefaultValue
  EXPECT_FALSE(m.Bit(1, 1, 8));
  // Bit numbers outside 0..7 read as false.
  EXPECT_FALSE(m.Bit(2, 1, -1));
}

TEST(ByteMatrix, ResizeKeepsTheOverlapAndSignals) {
  TByteMatrix m(nullptr);
  int changes = 0;
  m.SetOnChange([&](TObject* sender) {
    EXPECT_EQ(sender, &m);
    ++changes;
  });
  // Resize returns false and does not signal when the size is unchanged or a dimension is 0.
  EXPECT_FALSE(m.Resize(1, 1));
  EXPECT_FALSE(m.Resize(0, 3));
  EXPECT_EQ(changes, 0);
  ASSERT_TRUE(m.Resize(2, 3));
  EXPECT_EQ(changes, 1);
  for (int32_t c = 1; c <= 2; ++c) {
    for (int32_t r = 1; r <= 3; ++r) m.SetByte(c, r, uint8_t('a' + 3 * (c - 1) + (r - 1)));
  }
  EXPECT_EQ(Cells(m), "abc|def");
  ASSERT_TRUE(m.Resize(3, 2));
  // The kept overlap is rows 1..2 of the old columns; the new third column holds zero bytes.
  EXPECT_EQ(Cells(m), std::string("ab|de|\0\0", 8));
  m.SetNrRows(0);  // one row
  EXPECT_EQ(m.NrOfRows(), 1);
  // A negative count also becomes 1.
  m.SetNrCols(-5);
  EXPECT_EQ(m.NrOfColumns(), 1);
  EXPECT_EQ(Cells(m), "a");
  // A size too large to allocate throws EQUORDStructError and leaves the cells unchanged.
  EXPECT_THROW(m.Resize(INT32_MAX, INT32_MAX), EQUORDStructError);
  EXPECT_EQ(Cells(m), "a");
}

TEST(ByteMatrix, BitsMirroringAndFill) {
  TByteMatrix m(nullptr);
  int changes = 0;
  m.SetOnChange([&](TObject*) { ++changes; });
  m.Resize(3, 2);
  changes = 0;
  m.SetByte(1, 1, 'A');
  m.SetByte(2, 1, 'B');
  m.SetByte(3, 1, 'C');
  m.SetByte(3, 2, 'D');
  m.SetByte(4, 1, 'X');  // outside: ignored, no signal
  // Each SetByte inside the grid signals once.
  EXPECT_EQ(changes, 4);
  m.MirrorColumns();
  // MirrorColumns reverses the column order; MirrorRows then reverses the rows within each column.
  EXPECT_EQ(Cells(m), std::string("CD|B\0|A\0", 8));
  m.MirrorRows();
  EXPECT_EQ(Cells(m), std::string("DC|\0B|\0A", 8));
  m.SetBit(1, 2, 5, true);  // 'C' | 0x20 = 'c'
  m.ToggleBit(1, 1, 5);     // 'D' ^ 0x20 = 'd'
  m.SetBit(1, 1, 8, true);  // ignored
  m.ToggleBit(9, 1, 0);     // ignored
  EXPECT_EQ(m.Byte(1, 2), 'c');
  EXPECT_EQ(m.Byte(1, 1), 'd');
  EXPECT_TRUE(m.Bit(1, 1, 6));
  // 8 = 4 writes + 2 mirrors + SetBit + ToggleBit; the ignored bit calls do not signal.
  EXPECT_EQ(changes, 8);
  m.Fill(7);
  EXPECT_EQ(Cells(m), "\a\a|\a\a|\a\a");
  // Fill signals once for the whole grid.
  EXPECT_EQ(changes, 9);
}

TEST(ByteMatrix, CombineAndAssign) {
  TByteMatrix a(nullptr), b(nullptr);
  a.Resize(2, 1);
  b.Resize(2, 1);
  a.SetByte(1, 1, 0x0C);
  a.SetByte(2, 1, 0xF0);
  b.Fill(0x0A);
  int changes = 0;
  a.SetOnChange([&](TObject*) { ++changes; });
  // Byte by byte, ~(0x0C ^ 0x0A) = 0xF9 and ~(0xF0 ^ 0x0A) = 0x05; CombineWith raises no change
  // signal here.
  a.CombineWith(&b, loXORNot);
  EXPECT_EQ(a.Byte(1, 1), 0xF9);
  EXPECT_EQ(a.Byte(2, 1), 0x05);
  EXPECT_EQ(changes, 0);
  b.Resize(1, 2);
  a.CombineWith(&b, loAND);  // other dimensions: nothing
  EXPECT_EQ(a.Byte(1, 1), 0xF9);

  TByteMatrix c(nullptr);
  a.SetDefaultValue(3);
  // Assign copies the dimensions, the cells, DefaultValue and the OnChange handler.
  c.Assign(&a);
  EXPECT_EQ(c.NrOfColumns(), 2);
  EXPECT_EQ(c.Byte(2, 1), 0x05);
  EXPECT_EQ(c.DefaultValue(), 3);
  c.SetByte(1, 1, 0);  // the handler came along
  EXPECT_EQ(changes, 1);
  TComponent other(nullptr);
  // Assign from an object that is not a TByteMatrix throws EConvertError.
  EXPECT_THROW(c.Assign(&other), EConvertError);
}

}  // namespace
}  // namespace quor
