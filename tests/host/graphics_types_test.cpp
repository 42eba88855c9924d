/*
 * Pins down the layout of the basic graphics value types, meaning the sizes, signedness and
 * trivial copyability of TColor, TPoint and TRect, plus the ordinals of two enumerators. It also
 * checks equality of rectangles and points and the set operations of TFontStyles over the four
 * font styles.
 */
#include "quor/host/graphics_types.hpp"

#include <gtest/gtest.h>

#include <type_traits>

namespace quor {
namespace {

TEST(GraphicsTypes, LayoutAndOrdinals) {
  static_assert(sizeof(TColor) == 4 && std::is_signed_v<TColor>);
  static_assert(sizeof(TPoint) == 8 && sizeof(TRect) == 16);
  static_assert(std::is_trivially_copyable_v<TRect> && std::is_standard_layout_v<TRect>);
  // The ordinals are fixed numbers, so a reordering of the enumerators shows up here.
  EXPECT_EQ(int(taCenter), 2);
  EXPECT_EQ(int(fsStrikeOut), 3);
  const TRect r = {1, 2, 3, 4};
  EXPECT_EQ(r, (TRect{1, 2, 3, 4}));
  EXPECT_NE(r, (TRect{1, 2, 3, 5}));
  EXPECT_EQ((TPoint{-1, 7}), (TPoint{-1, 7}));
}

TEST(GraphicsTypes, FontStylesIsASetOfTheFourStyles) {
  TFontStyles s = {fsBold, fsUnderline};
  EXPECT_TRUE(s.Contains(fsBold));
  EXPECT_FALSE(s.Contains(fsItalic));
  // Include and Exclude return the set, which lets the two calls chain on s.
  s.Include(fsStrikeOut).Exclude(fsBold);
  EXPECT_EQ(s, (TFontStyles{fsUnderline, fsStrikeOut}));
  EXPECT_EQ((s | TFontStyles{fsBold, fsItalic}).Count(), 4);
  EXPECT_TRUE((s & TFontStyles{fsBold}).Empty());
}

}  // namespace
}  // namespace quor
