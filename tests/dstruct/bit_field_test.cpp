/*
 * Tests for TBitFld, a field of bits indexed 0..Size inclusive and stored in whole bytes. The
 * tests cover writes outside the range, padding bits in the last byte that Invert sets and Hash
 * includes but CountTrueBits skips, exact counts from RandomFill, random choices that repeat for a
 * seed, bit lists, logic combination, and Clone and Assign.
 */
#include "quor/dstruct/bit_field.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "quor/host/exceptions.hpp"
#include "quor/host/random.hpp"

namespace quor {
namespace {

// Renders the SHA-1 digest as hex text so a mismatch prints readably.
std::string Hex(const TSHACode& d) { return ToUtf8(SHA1DigestToHex(d)); }

TEST(BitField, NewFieldHas1001Bits) {
  TBitFld f(nullptr);
  // Size 1000 means indices 0..1000, so the field holds 1001 bits.
  EXPECT_EQ(f.Size(), 1000);
  EXPECT_EQ(f.CountTrueBits(), 0);
  EXPECT_EQ(f.FirstTrueBit(), -1);
  f.SetBit(1000, true);
  EXPECT_TRUE(f.Bit(1000));
  EXPECT_EQ(f.FirstTrueBit(), 1000);
  f.SetBit(1001, true);
  // Writes outside 0..Size are ignored.
  f.SetBit(-1, true);
  EXPECT_FALSE(f.Bit(1001));
  EXPECT_FALSE(f.Bit(-1));
  EXPECT_EQ(f.CountTrueBits(), 1);
  f.ToggleBit(3);
  f.ToggleBit(1000);
  EXPECT_EQ(f.FirstTrueBit(), 3);
  EXPECT_EQ(f.CountTrueBits(), 1);
  // The integer overload takes a bit count clamped to the field, so 2000 sets all 1001 bits.
  f.RandomFill(2000);
  EXPECT_EQ(f.CountTrueBits(), 1001);
  EXPECT_EQ(f.SelectRandomBit(false), -1);
}

TEST(BitField, PaddingBitsAndHash) {
  TBitFld f(nullptr);
  f.SetSize(7);  // one counted byte: SHA-1 of the single byte 00
  EXPECT_EQ(Hex(f.Hash()), "5BA93C9DB0CFF93F52B521D7420E43F6EDA2784F");
  f.SetSize(9);
  // Size 9 gives 10 bits in 2 bytes. Invert flips the 6 padding bits too, but CountTrueBits counts
  // only bits 0..9.
  f.Invert();
  EXPECT_EQ(f.CountTrueBits(), 10);
  TBitFld g(nullptr);
  g.SetSize(9);
  for (int i = 0; i <= 9; ++i) g.SetBit(i, true);
  EXPECT_EQ(g.CountTrueBits(), 10);
  EXPECT_NE(f.Hash(), g.Hash());  // the inverted padding bits count in the digest
  // Growing keeps the bytes: the padding bits 10..15 become set bits; Clear removes them.
  f.SetSize(20);
  // 16 is every bit of the two old bytes, all of which now lie inside Size 20.
  EXPECT_EQ(f.CountTrueBits(), 16);
  g.SetSize(20);
  EXPECT_EQ(g.CountTrueBits(), 10);
  f.Clear();
  f.SetSize(40);
  EXPECT_EQ(f.CountTrueBits(), 0);
  // A negative size is ignored.
  f.SetSize(-1);
  EXPECT_EQ(f.Size(), 40);
}

TEST(BitField, RandomFillSetsExactCounts) {
  struct Case {
    int32_t size;
    double percent;
    int32_t want;
  };
  // The percent overload sets Size × percent / 100 bits, rounded half to even and clamped to
  // 0..Size. So 1000 × 0.05% = 0.5 gives 0, 0.15% = 1.5 gives 2, 999 × 50% = 499.5 gives 500, and
  // 10 × 75% = 7.5 gives 8. Even 100% sets Size bits, one fewer than the field holds.
  const Case cases[] = {
      {1000, 50.0, 500}, {1000, 0.0, 0}, {1000, -5.0, 0}, {1000, 100.0, 1000}, {1000, 250.0, 1000},
      {1000, 0.05, 0},   {1000, 0.15, 2}, {999, 50.0, 500}, {0, 100.0, 0},      {10, 75.0, 8},
  };
  for (const Case& c : cases) {
    TBitFld f(nullptr);
    f.SetSize(c.size);
    f.RandomFill(c.percent);
    EXPECT_EQ(f.CountTrueBits(), c.want) << c.size << " " << c.percent;
  }
  TBitFld f(nullptr);
  // Each call leaves exactly max(n, 0) set bits, up to the 1001 the field holds.
  for (int32_t n : {-3, 0, 1, 500, 501, 1000, 1001}) {
    f.RandomFill(n);
    EXPECT_EQ(f.CountTrueBits(), std::max(n, 0)) << n;
  }
}

TEST(BitField, RandomResultsRepeatForASeed) {
  TBitFld a(nullptr), b(nullptr);
  // RandSeed is global state; the same seed gives the same fill.
  RandSeed = 4711;
  a.RandomFill(30.0);
  RandSeed = 4711;
  b.RandomFill(30.0);
  EXPECT_EQ(a.Hash(), b.Hash());
  // SelectRandomBit takes the (k + 1)-th matching bit for the draw k = Random(count).
  for (bool state : {true, false}) {
    TIntArray list;
    a.MakeListOfBits(list, state);
    // Reseeding before both Random and SelectRandomBit makes both draw the same k.
    RandSeed = 99;
    const int32_t k = Random(int32_t(list.size()));
    RandSeed = 99;
    EXPECT_EQ(a.SelectRandomBit(state), list[size_t(k)]) << state;
  }
  TBitFld one(nullptr);
  one.SetBit(777, true);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(one.SelectRandomBit(true), 777);
  // Many draws from a field of a few clear bits hit exactly those.
  one.SetSize(20);
  // After Invert, bits 0..20 are set; clearing 5 and 20 leaves exactly two clear bits.
  one.Invert();
  one.SetBit(5, false);
  one.SetBit(20, false);
  for (int i = 0; i < 50; ++i) {
    const int32_t ix = one.SelectRandomBit(false);
    EXPECT_TRUE(ix == 5 || ix == 20) << ix;
  }
}

TEST(BitField, ListsOfBits) {
  TBitFld f(nullptr);
  f.SetSize(3);
  // MakeListOfBits replaces the list (42 is dropped); Size 3 lists bits 0..3.
  TIntArray list = {42};
  f.MakeListOfBits(list, false);
  EXPECT_EQ(list, (TIntArray{0, 1, 2, 3}));
  f.SetSize(17);
  for (int i : {0, 8, 9, 17}) f.SetBit(i, true);
  f.MakeListOfBits(list, true);
  EXPECT_EQ(list, (TIntArray{0, 8, 9, 17}));
  f.Invert();  // padding bits 18..23 set, never listed
  f.MakeListOfBits(list, true);
  // Of the 18 bits 0..17, four were set, so 14 are set after Invert. Bit 17 is now clear, so the
  // last one listed is 16.
  EXPECT_EQ(list.size(), 14u);
  EXPECT_EQ(list.back(), 16);
}

TEST(BitField, CombineWith) {
  struct Case {
    TLogicOp op;
    uint8_t want;
  };
  // a = 0x0C, b = 0x0A in one byte (Size 7).
  const Case cases[] = {{loAND, 0x08}, {loOR, 0x0E}, {loXOR, 0x06}, {loANDNot, 0x04}, {loORNot, 0xFD}, {loXORNot, 0xF9}};
  for (const Case& c : cases) {
    TBitFld a(nullptr), b(nullptr);
    a.SetSize(7);
    b.SetSize(7);
    a.SetBit(2, true);
    a.SetBit(3, true);
    b.SetBit(1, true);
    b.SetBit(3, true);
    a.CombineWith(&b, c.op);
    uint8_t got = 0;
    // Size 7 is exactly one byte, so the 8 bits read back give the whole byte. The Not forms
    // negate b first, for example 0x0C | ~0x0A = 0xFD.
    for (int i = 0; i < 8; ++i) got |= uint8_t(a.Bit(i) << i);
    EXPECT_EQ(got, c.want) << ToUtf8(IDS_LOGICOP[c.op]);
  }
  TBitFld a(nullptr), b(nullptr);
  a.SetSize(100);
  b.SetSize(101);
  b.Invert();
  // Fields of different sizes (100 against 101) and a null operand leave a unchanged.
  a.CombineWith(&b, loOR);
  a.CombineWith(nullptr, loOR);
  EXPECT_EQ(a.CountTrueBits(), 0);
  EXPECT_EQ(IDS_LOGICOP[loANDNot], u"ANDNOT");
  EXPECT_EQ(IDS_LOGICOP[loXORNot], u"XORNOT");
}

TEST(BitField, CloneAndAssign) {
  TBitFld a(nullptr), b(nullptr);
  a.SetSize(9);
  a.Invert();
  // Clone copies the size and every byte including padding, so the hashes match; a null source is
  // ignored.
  b.Clone(&a);
  EXPECT_EQ(b.Size(), 9);
  EXPECT_EQ(b.Hash(), a.Hash());
  b.Clone(nullptr);
  EXPECT_EQ(b.Size(), 9);
  TBitFld c(nullptr);
  c.Assign(&a);
  EXPECT_EQ(c.Hash(), a.Hash());
  TComponent other(nullptr);
  // Assign from an object that is not a TBitFld throws EConvertError.
  EXPECT_THROW(c.Assign(&other), EConvertError);
}

}  // namespace
}  // namespace quor
