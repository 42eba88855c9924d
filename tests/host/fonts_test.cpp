// Fonts: the installed list, point size and pixel height, and Assign across resolutions.
#include "quor/host/fonts.hpp"

#include <gtest/gtest.h>

namespace quor {
namespace {

TEST(Fonts, ScreenListsTheInstalledFamilies) {
  EXPECT_EQ(Screen().PixelsPerInch(), 96);
  const TStringList& fonts = Screen().Fonts();
  EXPECT_GE(fonts.IndexOf(u"DejaVu Sans"), 0);
  EXPECT_GE(fonts.IndexOf(u"dejavu sans mono"), 0);
  EXPECT_LT(fonts.IndexOf(u"No Such Font Family"), 0);
  EXPECT_EQ(internal::FontFormatIsTrueType(u"DejaVu Sans"), 1);
  EXPECT_EQ(internal::FontFormatIsTrueType(u"No Such Font Family"), -1);
}

TEST(Fonts, SizeAndHeight) {
  TFont f;
  EXPECT_EQ(f.Name(), u"DejaVu Sans");
  EXPECT_EQ(f.PixelsPerInch(), 96);
  EXPECT_EQ(f.Size(), 9);
  EXPECT_EQ(f.Height(), -12);
  f.SetSize(12);
  EXPECT_EQ(f.Height(), -16);
  f.SetPixelsPerInch(300);  // the pixel height stays
  EXPECT_EQ(f.Height(), -16);
  EXPECT_EQ(f.Size(), 4);
  f.SetSize(12);
  EXPECT_EQ(f.Height(), -50);
  TFont screen;
  screen.SetColor(0x0000FF);
  screen.SetStyle({fsItalic});
  screen.SetSize(10);
  f.Assign(&screen);  // keeps its 300 pixels per inch and takes the point size
  EXPECT_EQ(f.Size(), 10);
  EXPECT_EQ(f.Height(), -42);
  EXPECT_EQ(f.Color(), 0x0000FF);
  EXPECT_TRUE(f.Style().Contains(fsItalic));
  TPersistent other;
  EXPECT_THROW(f.Assign(&other), EConvertError);
}

TEST(Fonts, MissingFamilyFallsBack) {
  TFont f;
  f.SetName(u"No Such Font Family");
  const internal::TextMetrics m = internal::MeasureText(f, u"Hello");
  EXPECT_GT(m.Width, 10);
  EXPECT_GT(m.Height, 8);
}

}  // namespace
}  // namespace quor
