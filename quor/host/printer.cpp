/*
 * Moves one page bitmap through a document. BeginDocument sizes a fresh page, NewPage writes it
 * and starts the next one, and EndDocument or Abort end the document and empty the page. The
 * printing_ flag gates NewPage and EndDocument, and page sizes are accepted only while it is
 * false.
 */
#include "quor/host/printer.hpp"

namespace quor {

TPrinter::TPrinter() { page_.Canvas().Font().SetPixelsPerInch(PixelsPerInch()); }

void TPrinter::SetPageSize(int32_t Width, int32_t Height) {
  if (printing_) throw EPrinter(u"Cannot change the page size while printing");
  if (Width < 1 || Height < 1 || Width > TBitmap::kMaxSide || Height > TBitmap::kMaxSide ||
      int64_t(Width) * Height > TBitmap::kMaxPixels)
    throw EPrinter(u"Invalid page size");
  page_width_ = Width;
  page_height_ = Height;
}

void TPrinter::RequirePrinting(const char* what) const {
  if (!printing_) throw EPrinter(FromUtf8(what) + u": printer is not currently printing");
}

void TPrinter::BeginDocument() {
  if (printing_) throw EPrinter(u"BeginDocument: printing in progress");
  if (output_.empty()) throw EPrinter(u"BeginDocument: the printer has no output file");
  // The page is emptied first so that resizing it starts a new page instead of keeping the
  // previous document's drawing.
  page_.SetSize(0, 0);
  page_.SetSize(page_width_, page_height_);
  page_number_ = 1;
  printing_ = true;
}

// The file of the current page: the output name, with "-N" before the extension from page 2 on.
void TPrinter::WritePage() {
  String name = output_;
  if (page_number_ > 1) {
    const size_t slash = name.find_last_of(u"/\\");
    const size_t dot = name.find_last_of(u'.');
    // The suffix goes before a dot only when that dot comes after the last separator. For page 3
    // of "page.png", this gives "page-3.png"; "out.d/page" gives "out.d/page-3".
    const size_t at = (dot != String::npos && (slash == String::npos || dot > slash)) ? dot : name.size();
    name.insert(at, u"-" + FromUtf8(std::to_string(page_number_)));
  }
  page_.SaveToFile(name);
}

void TPrinter::NewPage() {
  RequirePrinting("NewPage");
  WritePage();
  page_.SetSize(0, 0);
  page_.SetSize(page_width_, page_height_);
  ++page_number_;
}

void TPrinter::EndDocument() {
  RequirePrinting("EndDocument");
  // The flag is cleared before writing, so a failing write still leaves the document ended.
  printing_ = false;
  struct Release {  // the page memory goes also when writing fails
    TBitmap& page;
    ~Release() { page.SetSize(0, 0); }
  } release{page_};
  WritePage();
}

void TPrinter::Abort() {
  printing_ = false;
  page_.SetSize(0, 0);
}

TPrinter& Printer() {
  static TPrinter printer;
  return printer;
}

}  // namespace quor
