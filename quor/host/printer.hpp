// `Printer`: a page canvas at 300 pixels per inch whose pages are written as PNG files. The
// output setting names the file of the first page; later pages insert "-2", "-3", ... before
// the extension ("page.png", "page-2.png").
//
//   Printer().SetOutputFile(u"/tmp/report.png");
//   Printer().BeginDocument();
//   Printer().Canvas().TextOut(300, 300, u"Hello");   // one inch from the corner
//   Printer().EndDocument();                          // writes /tmp/report.png
#pragma once

#include <cstdint>

#include "quor/host/bitmap.hpp"
#include "quor/host/canvas.hpp"
#include "quor/host/exceptions.hpp"
#include "quor/host/strings.hpp"

namespace quor {

// A printer used out of order: no document, a document already open, no output file.
class EPrinter : public Exception {
 public:
  using Exception::Exception;
};

class TPrinter {
 public:
  TPrinter();
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  // The page canvas; its font has 300 pixels per inch. Outside a document its page is empty
  // (0 x 0), so drawing there paints nothing.
  TCanvas& Canvas() { return page_.Canvas(); }
  int32_t PixelsPerInch() const { return 300; }
  // Page size in pixels: A4 (2480 x 3508) unless set; set only between documents.
  int32_t PageWidth() const { return page_width_; }
  int32_t PageHeight() const { return page_height_; }
  void SetPageSize(int32_t Width, int32_t Height);

  const String& OutputFile() const { return output_; }
  void SetOutputFile(const String& FileName) { output_ = FileName; }

  bool Printing() const { return printing_; }
  // Starts a document with a white first page. EPrinter when a document is open or no output
  // file is set.
  void BeginDocument();
  // Writes the current page and starts a white one.
  void NewPage();
  // Writes the last page and ends the document (also when writing fails; the error is raised).
  void EndDocument();
  // Ends the document without writing the current page.
  void Abort();
  // Pages written or started in the current (or last) document.
  int32_t PageNumber() const { return page_number_; }

 private:
  void RequirePrinting(const char* what) const;
  void WritePage();

  TBitmap page_;
  int32_t page_width_ = 2480;
  int32_t page_height_ = 3508;
  String output_;
  bool printing_ = false;
  int32_t page_number_ = 0;
};

// The process's printer.
TPrinter& Printer();

}  // namespace quor
