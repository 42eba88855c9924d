// `TStringArray`: a grid of short text cells (Windows-1252, at most 255 characters) addressed
// by column 0..NrOfColumns and row 1..NrOfRows, with a byte of attribute per row and column, a
// sortable view of the rows and searches. Texts are packed into 32 KB blocks (`TStringPool`)
// addressed by 32-bit references; a sort permutes only the view until CommitSorting.
//
//   TStringArray grid(nullptr);
//   grid.Resize(2, 3);
//   grid.SetString(1, 1, u"b"); grid.SetString(1, 2, u"A"); grid.SetString(1, 3, u"c");
//   grid.Sort(1, 0, true);         // the view shows A, b, c
//   grid.Elem(1, 1)                // "A"; grid.GetSortOrder(1) == 2
//   grid.SetString(2, 1, u" 3,5 ");
//   grid.AsNumber(2, 1)            // 3.5
//   grid.SaveAsXMLFile(u"grid.xml", u"set1");
//
// Out-of-range cells, rows and columns are never an error: reads give "", 0 or -1 and writes
// are ignored. Errors raise EQUORDStructError with "Class TStringArray: " before the text.
//
// XML form (one element per line; texts escaped with &amp; &lt; &gt; &quot; and &#N; for
// control characters, so every cell round-trips; the rows in display order):
//
//   <?xml version="1.0"?>                                  (only when a header is asked for)
//   <!-- TStringArray / Quorwerks -->
//   <stringarray sig="Quorwerks" vers="1.0" id="set1">
//     <dims cols=2 rows=3 />
//     <colattrib col=2 val=7 />                              (non-zero column attributes)
//     <rowattrib row=1 val=1 />                              (non-zero row attributes)
//     <cell col=1 row=1>A</cell>                             (non-empty cells, column 0 too)
//   </stringarray>
//
// Reading finds the first `stringarray` element with signature Quorwerks whose id equals the
// DataID (ASCII case ignored; any id when DataID is empty), skips unknown elements, comments
// and declarations, and takes the data set only when it is complete and valid (dimensions
// >= 1 and together at most kMaxXMLCells references, every cell and attribute inside them, texts
// of at most 255 Windows-1252 characters, attributes 0..255); otherwise it returns false and
// the grid stays unchanged.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "quor/dstruct/internal/string_pool.hpp"
#include "quor/host/internal/large_alloc.hpp"
#include "quor/host/classes.hpp"
#include "quor/host/strings.hpp"
#include "quor/host/text_file.hpp"
#include "quor/quorbase/types.hpp"

namespace quor {

// The sort-key hook: the handler may replace `OutString` (which starts as `InString`).
using TBeforeSortExchgEvent = std::function<void(TObject* Sender, const String& InString, String& OutString)>;

class TStringArray : public TComponent {
 public:
  // The largest data set the XML reader accepts: (columns + 1) x allocated rows references.
  static constexpr int64_t kMaxXMLCells = int64_t(1) << 27;

  // One column, one row, AllocRowsBy 10, one empty text block.
  explicit TStringArray(TComponent* AOwner);
  ~TStringArray() override;
  String ClassName() const override { return u"TStringArray"; }

  // The cell text; "" outside 0..NrOfColumns x 1..NrOfRows or when the cell has no storage.
  ShortString Elem(int32_t c, int32_t r) const { return GetString(c, r); }
  ShortString GetString(int32_t c, int32_t r) const;
  // The cell's Windows-1252 bytes in place, without the copy into a ShortString: for readers
  // of many cells. Valid until the grid next changes.
  //   grid.ElemAnsi(1, 1)          // "A"
  std::string_view ElemAnsi(int32_t c, int32_t r) const {
    return ValidCell(c, r) ? CellBytes(c, Phys(r)) : std::string_view();
  }
  // Stores `s` (converted to Windows-1252, cut at 255) and calls Changed; ignored outside the
  // grid. Raises EQUORDStructError when the text pool is full (65535 blocks).
  void SetString(int32_t c, int32_t r, const String& s);
  // Stores Windows-1252 bytes as they are (cut at 255), without a conversion; otherwise as
  // SetString.
  void SetAnsi(int32_t c, int32_t r, std::string_view ansi);

  // The cell as a number: blanks trimmed, "," read as ".", "" gives 0; a text that is no number
  // raises EQUORDStructError "...invalid numeric string: [c,r]: <cell text>".
  double AsNumber(int32_t c, int32_t r) const { return GetAsNumber(c, r); }
  double GetAsNumber(int32_t c, int32_t r) const;
  // As AsNumber, then clamped to +-2147483647 and rounded half to even.
  int32_t AsInteger(int32_t c, int32_t r) const { return GetAsInteger(c, r); }
  int32_t GetAsInteger(int32_t c, int32_t r) const;

  // Attribute of the physical row shown at display row r (0 outside the grid).
  uint8_t RowAttrib(int32_t r) const { return GetRowAttrib(r); }
  uint8_t GetRowAttrib(int32_t r) const;
  void SetRowAttrib(int32_t r, uint8_t b);
  // Attribute of column c (1..NrOfColumns; column 0 reads 0 and ignores writes).
  uint8_t ColAttrib(int32_t c) const { return GetColAttrib(c); }
  uint8_t GetColAttrib(int32_t c) const;
  void SetColAttrib(int32_t c, uint8_t b);
  // The physical row shown at display row ix; -1 outside 1..NrOfRows.
  int32_t SortOrder(int32_t ix) const { return GetSortOrder(ix); }
  int32_t GetSortOrder(int32_t ix) const;
  // Makes display row ix show physical row `position` (both in 1..NrOfRows); no change signalled.
  void SetSortOrder(int32_t ix, int32_t position);

  int32_t NrOfColumns() const { return FNCol; }
  void SetNrCols(int32_t Nc) { Resize(Nc, FNRow); }
  int32_t NrOfRows() const { return FNRow; }
  void SetNrRows(int32_t Nr) { Resize(FNCol, Nr); }
  // Row allocation step; a new value takes effect at the next reallocation (below 1 acts as 1).
  int32_t AllocRowsBy() const { return FAllocRowsBy; }
  void SetAllocRowsBy(int32_t n) { FAllocRowsBy = n; }
  // Number of 32 KB text blocks.
  int32_t NumBuffers() const { return FStgPool.NumBlocks(); }

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent e) { FOnChange = std::move(e); }
  const TOnPercentDoneEvent& OnPercentDone() const { return FOnPercentDone; }
  void SetOnPercentDone(TOnPercentDoneEvent e) { FOnPercentDone = std::move(e); }
  const TBeforeSortExchgEvent& OnBeforeSortExchange() const { return FOnBefSortExc; }
  void SetOnBeforeSortExchange(TBeforeSortExchgEvent e) { FOnBefSortExc = std::move(e); }

  // Sets the dimensions; true when done (also when unchanged, then without Changed). False,
  // changing nothing, for a dimension below 1 or when memory runs out. Drops a pending sort.
  bool Resize(int32_t Nc, int32_t Nr);
  // One more row; returns the new NrOfRows.
  int32_t AddRow();
  // Empties every cell and attribute and the view, keeps the dimensions, cuts the pool back to
  // one block. No change signalled.
  void Clear();
  // `s` into every cell of columns 0..NrOfColumns (Clear for an empty `s`).
  void Fill(const String& s);
  // True when every cell of the column (row) is empty or blanks only; RowEmpty skips column 0.
  bool ColumnEmpty(int32_t ACol) const;
  bool RowEmpty(int32_t ARow) const;
  // Copies texts (columns 0..NrOfColumns) and attribute of display row Source to Target.
  void CopyRow(int32_t Source, int32_t Target);
  // Inserts an empty row at display row r (1..NrOfRows); the view keeps its order.
  void InsertRow(int32_t r);
  // Removes display row r; the last row is emptied instead. The view keeps its order.
  void RemoveRow(int32_t r);
  // Inserts an empty column at c (1..NrOfColumns); drops a pending sort.
  void InsertColumn(int32_t c);
  // Removes column c (1..NrOfColumns); the only column is emptied instead.
  void RemoveColumn(int32_t c);

  // First cell (row by row) inside the bounds that contains `FindStr` (FindCell) or equals it
  // (FindCellExact); ASCII case ignored unless MatchCase. Column bounds -1 mean all columns
  // (0..NrOfColumns), row bounds both -1 all rows; bounds are clamped and may come in either
  // order. On a match sets Col and row and returns true; else leaves them unchanged.
  bool FindCell(const String& FindStr, bool MatchCase, int32_t ColLow, int32_t ColHigh, int32_t RowLow,
                int32_t RowHigh, int32_t& Col, int32_t& row) const;
  bool FindCellExact(const String& FindStr, bool MatchCase, int32_t ColLow, int32_t ColHigh, int32_t RowLow,
                     int32_t RowHigh, int32_t& Col, int32_t& row) const;
  // Binary search of column ColIx, sorted in the given direction and case mode, between the
  // row bounds (both -1: all rows); on a match `row` is the first row of the run of equal
  // entries, else the last row examined.
  bool FindCellInSortedColumn(const String& FindStr, bool MatchCase, int32_t ColIx, int32_t RowLow,
                              int32_t RowHigh, bool ColIsAscending, int32_t& row) const;

  // Sorts the view by column PrimCol, ties by SecCol (when >= 1), ignoring ASCII case; a comb
  // sort (not stable) reporting progress through OnPercentDone (0 first, 100 last) and passing
  // every key it fetches through OnBeforeSortExchange.
  void Sort(int32_t PrimCol, int32_t SecCol, bool Ascending) { Sort(PrimCol, SecCol, Ascending, true); }
  void Sort(int32_t PrimCol, int32_t SecCol, bool AscendPrim, bool AscendSec);
  // View back to the physical order; Changed.
  void UnSort();
  // Makes the view the physical order; the content shown does not change. No change signalled.
  void CommitSorting();
  // Compacts the text blocks (keeps their number). No change signalled.
  void GarbageCollection();
  // Calls OnChange when assigned.
  void Changed();

  // From another TStringArray: dimensions, pool, references, view, attributes and the three
  // handlers, without Changed; other sources raise EConvertError.
  void Assign(TPersistent* Source) override;
  void AssignTo(TPersistent* Dest) override;

  // Reads data set DataID from the file; false when the file cannot be read or holds no
  // valid data set (the grid then stays unchanged).
  bool LoadFromXMLFile(const String& FName, const String& DataID);
  // Writes the grid as data set DataID to a new file FName (with XML header); I/O errors raise
  // EInOutError.
  void SaveAsXMLFile(const String& FName, const String& DataID);
  // Reads data set DataID from a text file the caller opened for reading; on success calls
  // Changed once and returns true. I/O errors raise EInOutError.
  bool ReadFromOpenXMLFile(TextFile& f, const String& DataID);
  // Writes the grid as data set DataID into a text file the caller opened for writing.
  void WriteToOpenXMLFile(TextFile& f, bool CreateHeader, const String& DataID) const;

 private:
  int32_t Phys(int32_t r) const { return FSortIx[size_t(r - 1)]; }
  uint32_t& Ref(int32_t c, int32_t p) { return FPoiArray[size_t(c) * size_t(FRAllocated) + size_t(p - 1)]; }
  uint32_t Ref(int32_t c, int32_t p) const { return FPoiArray[size_t(c) * size_t(FRAllocated) + size_t(p - 1)]; }
  std::string_view CellBytes(int32_t c, int32_t p) const { return FStgPool.Get(Ref(c, p)); }
  bool ValidCell(int32_t c, int32_t r) const { return c >= 0 && c <= FNCol && r >= 1 && r <= FNRow; }
  // Resize without Changed; `keep_view` keeps the view entries (used by InsertRow).
  bool ResizeIntern(int32_t Nc, int32_t Nr, bool keep_view);
  void ResetView();
  bool FindCellIntern(const String& FindStr, bool MatchCase, int32_t ColLow, int32_t ColHigh, int32_t RowLow,
                      int32_t RowHigh, int32_t& Col, int32_t& row, bool exact) const;
  // Compare keys through the hook (the documented path) or through ranks folded once.
  void SortWithHook(int32_t PrimCol, int32_t SecCol, bool AscendPrim, bool AscendSec, int64_t total);
  void SortFolded(int32_t PrimCol, int32_t SecCol, bool AscendPrim, bool AscendSec, int64_t total);
  void ReportProgress(int64_t count, int64_t total);
  void SwapData(TStringArray& other) noexcept;

  int32_t FNCol = 1;
  int32_t FNRow = 1;
  int32_t FAllocRowsBy = 10;
  int32_t FRAllocated = 10;
  // References, column-major: column c, physical row p at c * FRAllocated + p - 1.
  internal::LargeVector<uint32_t> FPoiArray;
  internal::LargeVector<int32_t> FSortIx;
  internal::StringPool FStgPool;  // with FNumPoolAddr and FFirstFree
  std::vector<uint8_t> FRowAttrib;
  std::vector<uint8_t> FColAttrib;
  TNotifyEvent FOnChange;
  TBeforeSortExchgEvent FOnBefSortExc;
  TOnPercentDoneEvent FOnPercentDone;
};

}  // namespace quor
