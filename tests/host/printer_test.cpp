// The printer: documents, pages written as PNG files, and use out of order.
#include "quor/host/printer.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/host/scratch_dir.hpp"

namespace quor {
namespace {

using test_support::ScratchDir;

TEST(Printer, PagesBecomePngFiles) {
  ScratchDir dir;
  TPrinter& p = Printer();
  EXPECT_EQ(p.PixelsPerInch(), 300);
  EXPECT_EQ(p.Canvas().Font().PixelsPerInch(), 300);
  p.SetOutputFile(dir.U("doc.png"));
  // Pages are 40 by 30 pixels; the width read back from the first file confirms 40.
  p.SetPageSize(40, 30);
  p.BeginDocument();
  // While a document is open, starting another document or changing the page size raises EPrinter.
  EXPECT_THROW(p.BeginDocument(), EPrinter);
  EXPECT_THROW(p.SetPageSize(10, 10), EPrinter);
  p.Canvas().SetPixel(1, 2, 0x0000FF);
  p.NewPage();
  p.Canvas().SetPixel(3, 4, 0x00FF00);
  EXPECT_EQ(p.PageNumber(), 2);
  p.EndDocument();
  EXPECT_FALSE(p.Printing());
  EXPECT_EQ(p.Canvas().Pixels(0, 0), -1);  // no page outside a document
  TBitmap one, two;
  one.LoadFromFile(dir.U("doc.png"));
  // The second page goes to a file named after the output file with "-2" before the extension.
  two.LoadFromFile(dir.U("doc-2.png"));
  EXPECT_EQ(one.Width(), 40);
  EXPECT_EQ(one.Canvas().Pixels(1, 2), 0x0000FF);
  // Each page starts white: the pixel set on page one reads 0xFFFFFF on page two.
  EXPECT_EQ(two.Canvas().Pixels(1, 2), 0xFFFFFF);
  EXPECT_EQ(two.Canvas().Pixels(3, 4), 0x00FF00);
}

TEST(Printer, OutOfOrderAndFailedWrites) {
  ScratchDir dir;
  TPrinter& p = Printer();
  EXPECT_THROW(p.EndDocument(), EPrinter);
  EXPECT_THROW(p.NewPage(), EPrinter);
  p.SetOutputFile(u"");
  EXPECT_THROW(p.BeginDocument(), EPrinter);
  p.SetOutputFile(dir.U("missing/doc.png"));
  p.SetPageSize(4, 4);
  p.BeginDocument();
  // Writing into a missing directory fails at EndDocument, yet the document is ended anyway.
  EXPECT_THROW(p.EndDocument(), EStreamError);
  EXPECT_FALSE(p.Printing());  // the document is over anyway
  p.SetOutputFile(dir.U("x.png"));
  p.BeginDocument();
  // Abort ends the document without writing its file.
  p.Abort();
  EXPECT_FALSE(std::filesystem::exists(dir.Path("x.png")));
}

}  // namespace
}  // namespace quor
