/*
 * Holds a grid of short Windows-1252 texts in columns 0..FNCol and rows 1..FNRow. Each cell is a
 * reference into the string pool FStgPool, stored column by column with FRAllocated slots per
 * column. A view (FSortIx) maps each displayed row to a physical row, and setters, searches and
 * row operations address view rows through Phys. Sort rewrites only the view, while CommitSorting
 * moves the data into view order. XML loading and Assign build a separate grid that SwapData puts
 * in place only once it is complete.
 */
#include "quor/dstruct/string_grid.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <new>
#include <stdexcept>
#include <string>

#include "quor/host/exceptions.hpp"
#include "quor/host/internal/xml_reader.hpp"
#include "quor/host/numbers.hpp"
#include "quor/quorbase/errors.hpp"

namespace quor {
namespace {

constexpr Char kClass[] = u"TStringArray";

// Marked noreturn: the row and column edits call it right after a failed ResizeIntern and must not
// go on shifting data in the unchanged grid.
[[noreturn]] void OutOfMemory(const Char* what) {
  RaiseClassError<EQUORDStructError>(kClass, String(u"not enough memory to ") + what);
}

// Lowers only ASCII A..Z, so 'Q' (0x51) becomes 'q' (0x71) while bytes above 127 stay as they are.
// FindCellIntern folds both the key and the cells with it.
constexpr uint8_t FoldByte(uint8_t b) { return (b >= 'A' && b <= 'Z') ? uint8_t(b + 32) : b; }

// The Windows-1252 bytes of `s` (cut at 255); false when a character has no place in the code
// page, so that no cell can hold it.
bool ToCellBytes(const String& s, std::string& out) {
  out.clear();
  for (Char c : s) {
    const int b = CharToCp1252(c);
    if (b < 0) return false;
    out.push_back(char(b));
  }
  return true;
}

// For each byte, the rank of its ASCII-lower-cased UTF-16 character among all of them: byte
// strings compared rank by rank order exactly as their folded UTF-16 forms compare by code unit.
const std::array<uint8_t, 256>& FoldRanks() {
  static const std::array<uint8_t, 256> ranks = [] {
    std::array<Char, 256> w{};
    for (int b = 0; b < 256; ++b) w[size_t(b)] = LowCase(Cp1252ToChar(uint8_t(b)));
    std::array<Char, 256> sorted = w;
    std::sort(sorted.begin(), sorted.end());
    const auto end = std::unique(sorted.begin(), sorted.end());
    std::array<uint8_t, 256> r{};
    // The rank is the index of the folded character among the sorted distinct ones. Bytes whose
    // characters fold alike share a rank, and rank order equals the code-unit order of the folded
    // characters.
    for (int b = 0; b < 256; ++b) r[size_t(b)] = uint8_t(std::lower_bound(sorted.begin(), end, w[size_t(b)]) - sorted.begin());
    return r;
  }();
  return ranks;
}

// Ordinal comparison of a cell (Windows-1252 bytes, ASCII-folded when `fold`) with `key`
// (UTF-16, already folded when `fold`).
int CompareCell(std::string_view cell, std::u16string_view key, bool fold) {
  const size_t n = std::min(cell.size(), key.size());
  for (size_t i = 0; i < n; ++i) {
    Char c = Cp1252ToChar(uint8_t(cell[i]));
    if (fold) c = LowCase(c);
    if (c != key[i]) return c < key[i] ? -1 : 1;
  }
  // After a common prefix the shorter side sorts first, e.g. cell "ab" against key "abc" gives -1.
  return cell.size() < key.size() ? -1 : (cell.size() > key.size() ? 1 : 0);
}

// An empty cell counts as blank too, since all_of over no bytes is true.
bool AllBlanks(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char ch) { return ch == ' '; });
}

}  // namespace

// Column 0 is a real column, hence FNCol + 1 reference columns of FRAllocated slots each, all
// starting at 0.
TStringArray::TStringArray(TComponent* AOwner) : TComponent(AOwner) {
  try {
    FPoiArray.assign(size_t(FNCol + 1) * size_t(FRAllocated), 0);
    FSortIx.resize(size_t(FRAllocated));
    FRowAttrib.assign(size_t(FRAllocated), 0);
    FColAttrib.assign(size_t(FNCol), 0);
    ResetView();
  } catch (const std::bad_alloc&) {
    RaiseClassError<EQUORDStructError>(kClass, u"failed to initialize (out of memory)");
  }
}

TStringArray::~TStringArray() = default;

void TStringArray::ResetView() {
  // Covers every allocated entry, not only the first FNRow, so entries past FNRow keep the
  // identity, as RemoveRow also ensures.
  for (size_t i = 0; i < FSortIx.size(); ++i) FSortIx[i] = int32_t(i + 1);
}

void TStringArray::Changed() {
  if (FOnChange) FOnChange(this);
}

ShortString TStringArray::GetString(int32_t c, int32_t r) const {
  if (!ValidCell(c, r)) return {};
  return ShortString::FromAnsi(ElemAnsi(c, r));
}

void TStringArray::SetString(int32_t c, int32_t r, const String& s) {
  if (!ValidCell(c, r)) return;
  // The short-string conversion: "?" for characters outside the code page, cut at 255.
  char bytes[255];
  // At most 255 characters are converted: a 300-character text keeps its first 255.
  const size_t n = std::min<size_t>(s.size(), sizeof bytes);
  for (size_t i = 0; i < n; ++i) {
    const int b = CharToCp1252(s[i]);
    bytes[i] = char(b < 0 ? '?' : b);
  }
  SetAnsi(c, r, std::string_view(bytes, n));
}

void TStringArray::SetAnsi(int32_t c, int32_t r, std::string_view ansi) {
  if (!ValidCell(c, r)) return;
  // Phys maps the view row, so after a Sort the cell written is the one displayed at row r.
  FStgPool.Store(Ref(c, Phys(r)), ansi);
  Changed();
}

double TStringArray::GetAsNumber(int32_t c, int32_t r) const {
  const String text = GetString(c, r);
  const size_t first = text.find_first_not_of(u' ');
  // A blank or empty cell reads as 0 without error.
  if (first == String::npos) return 0;
  String t = text.substr(first, text.find_last_not_of(u' ') - first + 1);
  // A decimal comma is accepted: "1,5" becomes "1.5" and reads as 1.5.
  std::replace(t.begin(), t.end(), u',', u'.');
  double v = 0;
  int32_t code = 0;
  Val(t, v, code);
  if (code != 0) {
    RaiseClassError<EQUORDStructError>(
        kClass, u"invalid numeric string: [" + IntToStr(c) + u"," + IntToStr(r) + u"]: " + text);
  }
  return v;
}

int32_t TStringArray::GetAsInteger(int32_t c, int32_t r) const {
  const double v = GetAsNumber(c, r);
  // Out-of-range values saturate before the cast, since converting them to int32_t would be
  // undefined; e.g. 3e9 gives 2147483647 and 2.5 rounds to 2.
  constexpr double kLimit = 2147483647.0;
  if (v < -kLimit) return -2147483647;
  if (v > kLimit) return 2147483647;
  return int32_t(std::nearbyint(v));  // the default rounding mode: halves to even
}

uint8_t TStringArray::GetRowAttrib(int32_t r) const {
  // Row attributes are kept per physical row, so they travel with their row through sorting and
  // row moves.
  return (r >= 1 && r <= FNRow) ? FRowAttrib[size_t(Phys(r) - 1)] : 0;
}

void TStringArray::SetRowAttrib(int32_t r, uint8_t b) {
  if (r < 1 || r > FNRow) return;
  FRowAttrib[size_t(Phys(r) - 1)] = b;
  Changed();
}

uint8_t TStringArray::GetColAttrib(int32_t c) const {
  // Only columns 1..FNCol carry attributes; column 0 always reads 0.
  return (c >= 1 && c <= FNCol) ? FColAttrib[size_t(c - 1)] : 0;
}

void TStringArray::SetColAttrib(int32_t c, uint8_t b) {
  if (c < 1 || c > FNCol) return;
  FColAttrib[size_t(c - 1)] = b;
  Changed();
}

int32_t TStringArray::GetSortOrder(int32_t ix) const { return (ix >= 1 && ix <= FNRow) ? Phys(ix) : -1; }

void TStringArray::SetSortOrder(int32_t ix, int32_t position) {
  // Any position in 1..FNRow is accepted, so two view rows may show the same physical row;
  // CommitSorting later copies such texts apart. No change event is fired.
  if (ix >= 1 && ix <= FNRow && position >= 1 && position <= FNRow) FSortIx[size_t(ix - 1)] = position;
}

// Rebuilds the arrays when the column count changes or the rows outgrow the capacity, and
// otherwise only clears rows dropped by a shrink. Slots past FNRow are therefore always 0, so
// growth within the capacity needs no work. New arrays are filled before any swap, so a failure
// returns false with the grid untouched.
bool TStringArray::ResizeIntern(int32_t Nc, int32_t Nr, bool keep_view) {
  if (Nc < 1 || Nr < 1) return false;
  try {
    if (Nc != FNCol || Nr > FRAllocated) {
      const int64_t step = std::max<int32_t>(1, FAllocRowsBy);
      // The capacity rounds up to a multiple of FAllocRowsBy: with step 100 and Nr 250 it is (249
      // / 100 + 1) * 100 = 300. int64_t keeps a result beyond INT32_MAX detectable.
      const int64_t cap = step * ((Nr - 1) / step + 1);
      if (cap > INT32_MAX) return false;
      internal::LargeVector<uint32_t> refs(size_t(Nc + 1) * size_t(cap), 0);
      const int32_t keep_c = std::min(Nc, FNCol), keep_r = std::min(Nr, FNRow);
      for (int32_t c = 0; c <= keep_c; ++c) {
        // Ref(c, 1) is the start of column c, so each kept column's first keep_r references move
        // to stride cap in the new layout.
        std::copy_n(&Ref(c, 1), keep_r, refs.begin() + ptrdiff_t(size_t(c) * size_t(cap)));
      }
      std::vector<uint8_t> row_attrib(size_t(cap), 0);
      std::copy_n(FRowAttrib.begin(), keep_r, row_attrib.begin());
      std::vector<uint8_t> col_attrib(size_t(Nc), 0);
      std::copy_n(FColAttrib.begin(), keep_c, col_attrib.begin());
      internal::LargeVector<int32_t> view(static_cast<size_t>(cap));
      for (size_t i = 0; i < view.size(); ++i) view[i] = int32_t(i + 1);
      if (keep_view) std::copy_n(FSortIx.begin(), keep_r, view.begin());
      // Only non-throwing swaps follow, so all member arrays change together.
      FPoiArray.swap(refs);
      FRowAttrib.swap(row_attrib);
      FColAttrib.swap(col_attrib);
      FSortIx.swap(view);
      FRAllocated = int32_t(cap);
    } else if (Nr < FNRow) {
      // Clears rows Nr+1..FNRow in every column, keeping slots past FNRow empty.
      for (int32_t c = 0; c <= FNCol; ++c) std::fill(&Ref(c, Nr + 1), &Ref(c, FNRow) + 1, 0u);
      std::fill(FRowAttrib.begin() + Nr, FRowAttrib.begin() + FNRow, uint8_t(0));
    }
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  FNCol = Nc;
  FNRow = Nr;
  // Without keep_view the view returns to physical order, so Resize, AddRow and column inserts and
  // removals drop any sort.
  if (!keep_view) ResetView();
  return true;
}

bool TStringArray::Resize(int32_t Nc, int32_t Nr) {
  // An unchanged size returns true without an event; on false the grid is as before.
  if (Nc == FNCol && Nr == FNRow) return true;
  if (!ResizeIntern(Nc, Nr, false)) return false;
  Changed();
  return true;
}

int32_t TStringArray::AddRow() {
  // The returned count stays the old one when the resize fails.
  if (FNRow < INT32_MAX) Resize(FNCol, FNRow + 1);
  return FNRow;
}

// Keeps the dimensions and capacity; texts, attributes, the view and the pool are emptied, with no
// change event.
void TStringArray::Clear() {
  std::fill(FPoiArray.begin(), FPoiArray.end(), 0u);
  std::fill(FRowAttrib.begin(), FRowAttrib.end(), uint8_t(0));
  std::fill(FColAttrib.begin(), FColAttrib.end(), uint8_t(0));
  ResetView();
  FStgPool.Reset();
}

void TStringArray::Fill(const String& s) {
  if (s.empty()) {
    Clear();
    return;
  }
  // Includes column 0, and each SetString fires its own change event, one per cell.
  for (int32_t c = 0; c <= FNCol; ++c) {
    for (int32_t r = 1; r <= FNRow; ++r) SetString(c, r, s);
  }
}

bool TStringArray::ColumnEmpty(int32_t ACol) const {
  // Column 0 may be tested; an index outside 0..FNCol counts as empty.
  if (ACol < 0 || ACol > FNCol) return true;
  for (int32_t r = 1; r <= FNRow; ++r) {
    if (!AllBlanks(CellBytes(ACol, Phys(r)))) return false;
  }
  return true;
}

bool TStringArray::RowEmpty(int32_t ARow) const {
  if (ARow < 1 || ARow > FNRow) return true;
  const int32_t p = Phys(ARow);
  // Only columns 1..FNCol are checked, so text in column 0 alone leaves a row empty.
  for (int32_t c = 1; c <= FNCol; ++c) {
    if (!AllBlanks(CellBytes(c, p))) return false;
  }
  return true;
}

// Both arguments are view rows. Each non-empty source text is stored again under the target's
// reference, empty source cells clear it, and the row attribute is copied. A row copied onto
// itself changes nothing but still fires Changed.
void TStringArray::CopyRow(int32_t Source, int32_t Target) {
  if (Source < 1 || Source > FNRow || Target < 1 || Target > FNRow) return;
  const int32_t ps = Phys(Source), pt = Phys(Target);
  if (ps != pt) {
    std::string text;
    for (int32_t c = 0; c <= FNCol; ++c) {
      if (Ref(c, ps) == 0) {
        Ref(c, pt) = 0;
        continue;
      }
      text.assign(CellBytes(c, ps));
      FStgPool.Store(Ref(c, pt), text);
    }
    FRowAttrib[size_t(pt - 1)] = FRowAttrib[size_t(ps - 1)];
  }
  Changed();
}

// Inserts an empty row before view row r; appending is AddRow's job. Example: view [3,1,2] and r =
// 2 give p = 1. Physical rows 1..3 move to 2..4, row 1 is blanked, and the view becomes [4,2,3]
// and then [4,1,2,3], showing old row 3, the new row, old row 1 and old row 2.
void TStringArray::InsertRow(int32_t r) {
  if (r < 1 || r > FNRow || FNRow == INT32_MAX) return;
  const int32_t p = Phys(r), old_n = FNRow;
  // keep_view carries the current order through the reallocation.
  if (!ResizeIntern(FNCol, old_n + 1, true)) OutOfMemory(u"insert a row");
  for (int32_t c = 0; c <= FNCol; ++c) {
    std::copy_backward(&Ref(c, p), &Ref(c, old_n) + 1, &Ref(c, old_n + 1) + 1);
    Ref(c, p) = 0;
  }
  std::copy_backward(FRowAttrib.begin() + (p - 1), FRowAttrib.begin() + old_n, FRowAttrib.begin() + old_n + 1);
  FRowAttrib[size_t(p - 1)] = 0;
  // Physical rows from p on moved down by one, so the view entries naming them must follow before
  // the view itself is shifted.
  for (int32_t i = 0; i < old_n; ++i) {
    if (FSortIx[size_t(i)] >= p) ++FSortIx[size_t(i)];
  }
  std::copy_backward(FSortIx.begin() + (r - 1), FSortIx.begin() + old_n, FSortIx.begin() + old_n + 1);
  FSortIx[size_t(r - 1)] = p;
  Changed();
}

// Removes view row r: physical rows after p move up, the last physical row is blanked, and view
// entries past p are lowered. Example: view [3,1,2] and r = 1 give p = 3; nothing moves, row 3 is
// blanked, and the view becomes [1,2].
void TStringArray::RemoveRow(int32_t r) {
  if (r < 1 || r > FNRow) return;
  const int32_t p = Phys(r), n = FNRow;
  // The grid keeps at least one row: a lone row is blanked instead.
  if (n == 1) {
    for (int32_t c = 0; c <= FNCol; ++c) Ref(c, p) = 0;
    FRowAttrib[size_t(p - 1)] = 0;
    Changed();
    return;
  }
  for (int32_t c = 0; c <= FNCol; ++c) {
    std::copy(&Ref(c, p + 1), &Ref(c, n) + 1, &Ref(c, p));
    Ref(c, n) = 0;
  }
  std::copy(FRowAttrib.begin() + p, FRowAttrib.begin() + n, FRowAttrib.begin() + (p - 1));
  FRowAttrib[size_t(n - 1)] = 0;
  std::copy(FSortIx.begin() + r, FSortIx.begin() + n, FSortIx.begin() + (r - 1));
  FSortIx[size_t(n - 1)] = n;  // unused entries keep the identity
  for (int32_t i = 0; i < n - 1; ++i) {
    if (FSortIx[size_t(i)] > p) --FSortIx[size_t(i)];
  }
  FNRow = n - 1;
  Changed();
}

void TStringArray::InsertColumn(int32_t c) {
  // Column 0 cannot be shifted, so c lies in 1..FNCol; the limit leaves room for column 0 in FNCol
  // + 1. The resize resets the view.
  if (c < 1 || c > FNCol || FNCol == INT32_MAX - 1) return;
  if (!ResizeIntern(FNCol + 1, FNRow, false)) OutOfMemory(u"insert a column");
  // FNCol already holds the new count. Columns move right from the end down to c, a whole capacity
  // at a time, and column c is then cleared.
  for (int32_t k = FNCol; k > c; --k) std::copy_n(&Ref(k - 1, 1), FRAllocated, &Ref(k, 1));
  std::fill_n(&Ref(c, 1), FRAllocated, 0u);
  std::copy_backward(FColAttrib.begin() + (c - 1), FColAttrib.end() - 1, FColAttrib.end());
  FColAttrib[size_t(c - 1)] = 0;
  Changed();
}

void TStringArray::RemoveColumn(int32_t c) {
  if (c < 1 || c > FNCol) return;
  // As with rows, the last remaining column is blanked rather than removed. The final resize also
  // resets the view.
  if (FNCol == 1) {
    std::fill_n(&Ref(1, 1), FRAllocated, 0u);
    FColAttrib[0] = 0;
    Changed();
    return;
  }
  for (int32_t k = c; k < FNCol; ++k) std::copy_n(&Ref(k + 1, 1), FRAllocated, &Ref(k, 1));
  std::fill_n(&Ref(FNCol, 1), FRAllocated, 0u);
  std::copy(FColAttrib.begin() + c, FColAttrib.end(), FColAttrib.begin() + (c - 1));
  FColAttrib.back() = 0;
  // Shrinking the columns only fails without memory; the grid then keeps an empty last column.
  if (!ResizeIntern(FNCol - 1, FNRow, false)) OutOfMemory(u"remove a column");
  Changed();
}

// Scans view rows RowLow..RowHigh and, in each, columns ColLow..ColHigh, returning the first cell
// that equals (exact) or contains the key. Case-insensitive matching folds only ASCII letters,
// e.g. key "Lo" finds "HELLO".
bool TStringArray::FindCellIntern(const String& FindStr, bool MatchCase, int32_t ColLow, int32_t ColHigh,
                                  int32_t RowLow, int32_t RowHigh, int32_t& Col, int32_t& row,
                                  bool exact) const {
  std::string key;
  if (!ToCellBytes(FindStr, key)) return false;  // no cell can hold such a text
  // An empty key would match every cell in a substring search, so it finds nothing; an exact
  // search with it finds the first empty cell.
  if (!exact && key.empty()) return false;
  if (!MatchCase) std::transform(key.begin(), key.end(), key.begin(), [](char ch) { return char(FoldByte(uint8_t(ch))); });
  // Either column bound at -1 selects all columns including 0. Rows fall back to all only when
  // both bounds are -1; a single -1 row bound is clamped to 1.
  if (ColLow == -1 || ColHigh == -1) {
    ColLow = 0;
    ColHigh = FNCol;
  }
  if (RowLow == -1 && RowHigh == -1) {
    RowLow = 1;
    RowHigh = FNRow;
  }
  ColLow = std::clamp(ColLow, 0, FNCol);
  ColHigh = std::clamp(ColHigh, 0, FNCol);
  RowLow = std::clamp(RowLow, 1, FNRow);
  RowHigh = std::clamp(RowHigh, 1, FNRow);
  if (ColLow > ColHigh) std::swap(ColLow, ColHigh);
  if (RowLow > RowHigh) std::swap(RowLow, RowHigh);
  char folded[256];
  for (int32_t r = RowLow; r <= RowHigh; ++r) {
    const int32_t p = Phys(r);
    for (int32_t c = ColLow; c <= ColHigh; ++c) {
      std::string_view cell = CellBytes(c, p);
      if (exact && cell.size() != key.size()) continue;
      if (!MatchCase) {
        for (size_t i = 0; i < cell.size(); ++i) folded[i] = char(FoldByte(uint8_t(cell[i])));
        cell = std::string_view(folded, cell.size());
      }
      if (exact ? cell == key : cell.find(key) != std::string_view::npos) {
        Col = c;
        row = r;
        return true;
      }
    }
  }
  return false;
}

bool TStringArray::FindCell(const String& FindStr, bool MatchCase, int32_t ColLow, int32_t ColHigh,
                            int32_t RowLow, int32_t RowHigh, int32_t& Col, int32_t& row) const {
  return FindCellIntern(FindStr, MatchCase, ColLow, ColHigh, RowLow, RowHigh, Col, row, false);
}

bool TStringArray::FindCellExact(const String& FindStr, bool MatchCase, int32_t ColLow, int32_t ColHigh,
                                 int32_t RowLow, int32_t RowHigh, int32_t& Col, int32_t& row) const {
  return FindCellIntern(FindStr, MatchCase, ColLow, ColHigh, RowLow, RowHigh, Col, row, true);
}

// Bisects the view rows of column ColIx, which must already be ordered as CompareCell orders,
// ascending or descending, and then returns the first view row of the run equal to the key. On a
// miss it returns false with row at the last row examined.
bool TStringArray::FindCellInSortedColumn(const String& FindStr, bool MatchCase, int32_t ColIx, int32_t RowLow,
                                          int32_t RowHigh, bool ColIsAscending, int32_t& row) const {
  const String key = MatchCase ? FindStr : LowerCase(FindStr);
  const bool fold = !MatchCase;
  if (RowLow == -1 && RowHigh == -1) {
    RowLow = 1;
    RowHigh = FNRow;
  }
  ColIx = std::clamp(ColIx, 0, FNCol);
  int32_t lo = std::clamp(RowLow, 1, FNRow), hi = std::clamp(RowHigh, 1, FNRow);
  if (lo > hi) std::swap(lo, hi);
  auto cmp = [&](int32_t r) { return CompareCell(CellBytes(ColIx, Phys(r)), key, fold); };
  bool found = false;
  for (;;) {
    const int32_t mid = lo + (hi - lo) / 2;
    row = mid;
    const int c = cmp(mid);  // cell against key: c > 0 means key < cell
    if (c == 0) {
      found = true;
      break;
    }
    // c > 0 means the cell sorts after the key. In an ascending column the key then lies at or
    // above mid, hence hi = mid; in a descending one it lies below.
    if ((c > 0) == ColIsAscending) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
    if (lo > hi) break;  // the range is used up; `row` is the last row examined
    if (lo == hi) {
      row = lo;
      found = cmp(lo) == 0;
      break;
    }
  }
  if (!found) return false;
  // The first row of the run of equal entries: gallop upwards, then bisect.
  int32_t eq = row, ne = 0;
  for (int32_t step = 1;; step *= 2) {
    const int32_t probe = eq - step;
    // Past row 1, row 1 itself is tested: equal ends the search there, otherwise it bounds the
    // bisection.
    if (probe < 1) {
      if (eq > 1 && cmp(1) == 0) {
        eq = 1;
      } else if (eq > 1) {
        ne = 1;
      }
      break;
    }
    if (cmp(probe) != 0) {
      ne = probe;
      break;
    }
    eq = probe;
    // Stops doubling before step would overflow.
    if (step > INT32_MAX / 2) break;
  }
  while (eq - ne > 1) {
    const int32_t mid = ne + (eq - ne) / 2;
    if (cmp(mid) == 0) {
      eq = mid;
    } else {
      ne = mid;
    }
  }
  row = eq;
  return true;
}

void TStringArray::ReportProgress(int64_t count, int64_t total) {
  if (!FOnPercentDone || total <= 0) return;
  // Extra passes with gap 1 can exceed the estimate; a percentage stays at most 100.
  const double pct = std::nearbyint(double(count) / double(total) * 100.0);
  FOnPercentDone(this, int32_t(std::min(pct, 100.0)));
}

namespace {

// The comb sort of the view: `out_of_order(i, j)` compares display positions i < j (0-based)
// and `exchange(i, j)` swaps them; `progress(count)` follows every pass.
template <typename OutOfOrder, typename Exchange, typename Progress>
void CombSort(int32_t n, OutOfOrder out_of_order, Exchange exchange, Progress progress) {
  int32_t gap = n;
  int64_t count = 0;
  bool swapped;
  do {
    // Each pass shrinks the gap by 1.3 down to 1, and passes continue until one with gap 1
    // exchanges nothing. count adds the n - gap comparisons of each pass.
    gap = std::max(1, int32_t(double(gap) / 1.3));
    swapped = false;
    for (int32_t i = 0; i + gap < n; ++i) {
      if (out_of_order(i, i + gap)) {
        exchange(i, i + gap);
        swapped = true;
      }
    }
    count += n - gap;
    progress(count);
  } while (gap != 1 || swapped);
}

}  // namespace

// Sorts only the view; the data stay in place until CommitSorting. Progress 0 and 100 are reported
// even when there is nothing to sort.
void TStringArray::Sort(int32_t PrimCol, int32_t SecCol, bool AscendPrim, bool AscendSec) {
  if (FOnPercentDone) FOnPercentDone(this, 0);
  const int32_t n = FNRow;
  int64_t total = 0;
  // The estimate counts all shrinking passes plus one extra gap-1 pass. For n = 10 the gaps 7, 5,
  // 3, 2, 1 give 3 + 5 + 7 + 8 + 9 = 32, and adding n gives 42.
  for (int32_t gap = n;;) {
    gap = std::max(1, int32_t(double(gap) / 1.3));
    total += n - gap;
    if (gap == 1) break;
  }
  total += n;
  if (n > 1) {
    if (FOnBefSortExc) {
      SortWithHook(PrimCol, SecCol, AscendPrim, AscendSec, total);
    } else {
      SortFolded(PrimCol, SecCol, AscendPrim, AscendSec, total);
    }
    Changed();
  }
  if (FOnPercentDone) FOnPercentDone(this, 100);
}

void TStringArray::SortWithHook(int32_t PrimCol, int32_t SecCol, bool AscendPrim, bool AscendSec, int64_t total) {
  // Every key is fetched and passed through the hook at each comparison. The view is sorted in
  // a copy whose entries carry short primary texts with them, so that the comparisons walk
  // memory in order; longer texts and secondary keys are read from the grid, checked, so that
  // a handler that changes the grid cannot make the sort read outside it.
  const int32_t n = FNRow;
  constexpr uint8_t kNotInline = 0xFF;
  struct Entry {
    int32_t p;
    uint8_t len;  // kNotInline: read the text from the grid
    char text[11];
  };
  auto cell = [&](int32_t c, int32_t p) {
    return (c >= 0 && c <= FNCol && p >= 1 && p <= FNRow) ? CellBytes(c, p) : std::string_view();
  };
  std::vector<Entry> view(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    Entry& e = view[size_t(i)];
    e.p = FSortIx[size_t(i)];
    const std::string_view t = cell(PrimCol, e.p);
    // Texts of up to 11 bytes, such as "Smith", are copied into the entry; a 12-byte text is
    // marked kNotInline and read from the grid at each comparison. The inline copy is taken once,
    // so later grid changes by the hook do not reach it.
    e.len = t.size() <= sizeof e.text ? uint8_t(t.size()) : kNotInline;
    if (e.len != kNotInline && !t.empty()) std::memcpy(e.text, t.data(), t.size());
  }
  String in, a, b;
  // The hook gets the UTF-16 text in `in` and may rewrite `out`, which starts as a copy. The
  // result is then lower-cased character by character.
  auto key = [&](std::string_view bytes, String& out) {
    in.resize(bytes.size());  // reused buffers: no allocation once they have grown
    for (size_t i = 0; i < bytes.size(); ++i) in[i] = Cp1252ToChar(uint8_t(bytes[i]));
    out.assign(in);
    FOnBefSortExc(this, in, out);
    for (Char& ch : out) ch = LowCase(ch);
  };
  auto prim = [&](const Entry& e, String& out) {
    key(e.len == kNotInline ? cell(PrimCol, e.p) : std::string_view(e.text, e.len), out);
  };
  auto out_of_order = [&](int32_t i, int32_t j) {
    const Entry &x = view[size_t(i)], &y = view[size_t(j)];
    prim(x, a);
    prim(y, b);
    int c = a.compare(b);
    bool asc = AscendPrim;
    // Only primary ties go to the secondary column, and only when it is 1 or more: column 0 can be
    // primary but not secondary.
    if (c == 0 && SecCol >= 1) {
      key(cell(SecCol, x.p), a);
      key(cell(SecCol, y.p), b);
      c = a.compare(b);
      asc = AscendSec;
    }
    // True when x must come after y: a positive comparison in ascending order or a negative one in
    // descending order.
    return asc ? c > 0 : c < 0;
  };
  CombSort(
      n, out_of_order, [&](int32_t i, int32_t j) { std::swap(view[size_t(i)], view[size_t(j)]); },
      [&](int64_t count) { ReportProgress(count, total); });
  // A handler may have resized the grid; the computed order is then discarded.
  if (FNRow == n) {
    for (int32_t i = 0; i < n; ++i) FSortIx[size_t(i)] = view[size_t(i)].p;
  }
}

namespace {

struct RankItem {
  uint64_t key;
  uint32_t p;  // 0-based physical row
};

// Sorts by `key`: a least-significant-digit radix sort over the bytes that differ.
void RadixSort(internal::LargeVector<RankItem>& items, internal::LargeVector<RankItem>& scratch) {
  // The counts for all eight byte positions are taken in one pass, as they do not depend on the
  // order.
  std::array<std::array<uint32_t, 256>, 8> count{};
  for (const RankItem& it : items) {
    for (int b = 0; b < 8; ++b) ++count[size_t(b)][(it.key >> (8 * b)) & 0xFF];
  }
  scratch.resize(items.size());
  for (int b = 0; b < 8; ++b) {
    auto& c = count[size_t(b)];
    if (std::any_of(c.begin(), c.end(), [&](uint32_t k) { return k == items.size(); })) continue;
    uint32_t sum = 0;
    // Turns counts into start offsets, e.g. counts 2, 0, 3 become 0, 2, 2. Each pass is stable, so
    // the last one leaves items ordered by the whole key.
    for (uint32_t& k : c) {
      const uint32_t here = k;
      k = sum;
      sum += here;
    }
    for (const RankItem& it : items) scratch[c[(it.key >> (8 * b)) & 0xFF]++] = it;
    items.swap(scratch);
  }
}

// Dense ranks of the sorted `items` into rank[p]: equal keys get equal ranks, except that rows
// whose equal keys have a bit of `tie_mask` set are ordered and told apart by `tie`.
// Returns the highest rank.
template <typename Tie>
uint32_t AssignRanks(internal::LargeVector<RankItem>& items, internal::LargeVector<uint32_t>& rank, uint64_t tie_mask, Tie tie) {
  // Example: keys K1, K1, K2, K2 where only K2 has a tie_mask bit. Both K1 rows get rank 0. The K2
  // rows are sorted by tie and get 1 and 2 when tie tells them apart, or both get 1 otherwise;
  // that last rank is returned.
  uint32_t r = 0;
  for (size_t i = 0; i < items.size();) {
    size_t j = i + 1;
    while (j < items.size() && items[j].key == items[i].key) ++j;
    const bool ties = j - i > 1 && (items[i].key & tie_mask) != 0;
    if (ties) {
      std::sort(items.begin() + ptrdiff_t(i), items.begin() + ptrdiff_t(j),
                [&](const RankItem& x, const RankItem& y) { return tie(x.p, y.p) < 0; });
    }
    for (size_t k = i; k < j; ++k) {
      if (ties && k > i && tie(items[k - 1].p, items[k].p) != 0) ++r;
      rank[items[k].p] = r;
    }
    if (j < items.size()) ++r;
    i = j;
  }
  return r;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Four compare-exchanges at once. With gap >= 4 the four lanes of a step are independent and
// every element is read after the steps before it wrote it, as in the one-by-one loop.
__attribute__((target("avx2"))) bool CombPassAvx2(uint64_t* v, int32_t n, int32_t gap, int32_t& next) {
  __m256i any = _mm256_setzero_si256();
  int32_t i = 0;
  // Runs while the fourth lane still has a partner below n; next tells the scalar loop where to
  // resume.
  for (; i + 3 + gap < n; i += 4) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + i + gap));
    // Shifted right by 32, the ranks are below 2^32, so the signed 64-bit compare orders them
    // exactly. Lanes where a's rank is higher put b into v[i] and a into v[i + gap].
    const __m256i out = _mm256_cmpgt_epi64(_mm256_srli_epi64(a, 32), _mm256_srli_epi64(b, 32));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(v + i), _mm256_blendv_epi8(a, b, out));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(v + i + gap), _mm256_blendv_epi8(b, a, out));
    any = _mm256_or_si256(any, out);
  }
  next = i;
  return _mm256_testz_si256(any, any) == 0;
}
#endif

// The leading part of a comb pass over packed (rank << 32 | row) entries where the processor
// allows it; `next` is where the one-by-one loop goes on. True when something was exchanged.
bool CombPassWide(uint64_t* v, int32_t n, int32_t gap, int32_t& next) {
  next = 0;
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  // The processor check runs once. Without AVX2, or with a gap under 4, the whole pass is left to
  // the scalar loop.
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2 && gap >= 4) return CombPassAvx2(v, n, gap, next);
#endif
  (void)v;
  (void)n;
  (void)gap;
  return false;
}

}  // namespace

void TStringArray::SortFolded(int32_t PrimCol, int32_t SecCol, bool AscendPrim, bool AscendSec, int64_t total) {
  // Without a hook the keys cannot change during the sort: each column is folded once into
  // dense ranks (equal keys, equal ranks; order of ranks = order of keys), so every comb-sort
  // comparison is one integer comparison with the same outcome as comparing the keys.
  const int32_t n = FNRow;
  const auto& fold = FoldRanks();
  internal::LargeVector<RankItem> items, scratch;
  // Fills rank[p - 1] with the dense rank of column c's text in physical row p, reversed for
  // descending order. A column outside 0..FNCol ranks every row 0.
  auto ranks = [&](int32_t c, bool ascending, internal::LargeVector<uint32_t>& rank) {
    rank.assign(size_t(n), 0);
    if (c < 0 || c > FNCol) return;
    // Key: the first 7 characters as fold rank + 1 (0 pads a shorter text, which so sorts
    // first), then 1 when more characters follow: equal keys with 0 are equal texts.
    items.resize(size_t(n));
    for (int32_t p = 1; p <= n; ++p) {
      const std::string_view s = CellBytes(c, p);
      uint64_t key = 0;
      // Example: "ab" packs fold[a] + 1, fold[b] + 1 and five zero bytes, so it sorts before
      // "abc", whose third byte is nonzero.
      for (size_t i = 0; i < 7; ++i) key = (key << 8) | (i < s.size() ? fold[uint8_t(s[i])] + 1u : 0u);
      // The low byte flags texts longer than 7 bytes. Only such keys can hide a difference, so
      // only their ties reach the comparison below.
      items[size_t(p - 1)] = {(key << 8) | (s.size() > 7 ? 1u : 0u), uint32_t(p - 1)};
    }
    RadixSort(items, scratch);
    // Compares from byte 7 on, since the prefix is equal; the shorter text sorts first.
    const uint32_t top = AssignRanks(items, rank, 1, [&](uint32_t p, uint32_t q) {
      const std::string_view x = CellBytes(c, int32_t(p + 1)), y = CellBytes(c, int32_t(q + 1));
      const size_t m = std::min(x.size(), y.size());
      for (size_t i = 7; i < m; ++i) {
        const uint8_t u = fold[uint8_t(x[i])], v = fold[uint8_t(y[i])];
        if (u != v) return u < v ? -1 : 1;
      }
      return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
    });
    if (!ascending) {
      // top - r reverses the order and keeps ranks dense: 0, 1, 2 become 2, 1, 0.
      for (uint32_t& r : rank) r = top - r;
    }
  };
  internal::LargeVector<uint32_t> prim, sec;
  ranks(PrimCol, AscendPrim, prim);
  if (SecCol >= 1) {
    // Ties of the primary column go by the secondary one: rank the pairs.
    ranks(SecCol, AscendSec, sec);
    items.resize(size_t(n));
    // The primary rank in the high half and the secondary rank in the low half let one integer
    // compare decide both. The dense ranks of these pairs replace prim.
    for (int32_t p = 0; p < n; ++p) items[size_t(p)] = {(uint64_t(prim[size_t(p)]) << 32) | sec[size_t(p)], uint32_t(p)};
    RadixSort(items, scratch);
    AssignRanks(items, prim, 0, [](uint32_t, uint32_t) { return 0; });
  }
  // The view entries with their ranks in the high half: exchanges without branches.
  internal::LargeVector<uint64_t> view(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const int32_t p = FSortIx[size_t(i)];
    // Starts from the current view order, with each entry's physical row in the low half.
    view[size_t(i)] = (uint64_t(prim[size_t(p - 1)]) << 32) | uint32_t(p);
  }
  uint64_t* v = view.data();
  int32_t gap = n;
  int64_t count = 0;
  bool swapped;
  do {
    gap = std::max(1, int32_t(double(gap) / 1.3));
    int32_t i = 0;
    unsigned any = CombPassWide(v, n, gap, i) ? 1 : 0;
    for (; i + gap < n; ++i) {
      const uint64_t a = v[i], b = v[i + gap];
      // out is 0 or 1, so 0 - out is all zeros or all ones and flip is either 0 or a ^ b. XOR-ing
      // it in exchanges the entries only when out is 1.
      const uint64_t out = uint64_t((a >> 32) > (b >> 32));
      const uint64_t flip = (a ^ b) & (0 - out);  // masks, not branches: the outcome is random
      v[i] = a ^ flip;
      v[i + gap] = b ^ flip;
      any |= unsigned(out);
    }
    swapped = any != 0;
    count += n - gap;
    ReportProgress(count, total);
  } while (gap != 1 || swapped);
  // A progress handler may have changed the row count, and the result is then dropped.
  if (FNRow == n) {
    for (int32_t i = 0; i < n; ++i) FSortIx[size_t(i)] = int32_t(uint32_t(view[size_t(i)]));
  }
}

void TStringArray::UnSort() {
  ResetView();
  Changed();
}

// Rewrites references and row attributes into view order and resets the view, so the physical
// order afterwards equals the former display. Physical rows the view did not show are overwritten.
// No change event is fired.
void TStringArray::CommitSorting() {
  const int32_t n = FNRow;
  // A view made with SetSortOrder may show a physical row twice: the second showing gets its
  // own copies of the texts, so that no two cells share storage.
  std::vector<bool> seen(size_t(n) + 1, false);
  std::vector<int32_t> dup;
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t p = Phys(i);
    if (seen[size_t(p)]) dup.push_back(i);
    seen[size_t(p)] = true;
  }
  std::vector<uint32_t> tmp(static_cast<size_t>(n));
  for (int32_t c = 0; c <= FNCol; ++c) {
    // Gathered in tmp first, since writing in place would overwrite references still to be read.
    for (int32_t i = 1; i <= n; ++i) tmp[size_t(i - 1)] = Ref(c, Phys(i));
    std::copy(tmp.begin(), tmp.end(), &Ref(c, 1));
  }
  std::vector<uint8_t> attrib(static_cast<size_t>(n));
  for (int32_t i = 1; i <= n; ++i) attrib[size_t(i - 1)] = FRowAttrib[size_t(Phys(i) - 1)];
  std::copy(attrib.begin(), attrib.end(), FRowAttrib.begin());
  ResetView();
  std::string text;
  // After ResetView row i is physical row i. Each repeated cell gets its own text, stored from a
  // zero reference.
  for (int32_t i : dup) {
    for (int32_t c = 0; c <= FNCol; ++c) {
      uint32_t& ref = Ref(c, i);
      if (ref == 0) continue;
      text.assign(FStgPool.Get(ref));
      ref = 0;
      FStgPool.Store(ref, text);
    }
  }
}

void TStringArray::GarbageCollection() { FStgPool.Compact(FPoiArray); }

// Exchanges only the data, not the event handlers; being noexcept, it installs a finished copy in
// one step.
void TStringArray::SwapData(TStringArray& other) noexcept {
  std::swap(FNCol, other.FNCol);
  std::swap(FNRow, other.FNRow);
  std::swap(FAllocRowsBy, other.FAllocRowsBy);
  std::swap(FRAllocated, other.FRAllocated);
  FPoiArray.swap(other.FPoiArray);
  FSortIx.swap(other.FSortIx);
  FStgPool.swap(other.FStgPool);
  FRowAttrib.swap(other.FRowAttrib);
  FColAttrib.swap(other.FColAttrib);
}

void TStringArray::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TStringArray*>(Source);
  if (src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  if (src == this) return;
  // The copy is built first, so an allocation failure raises before this grid changes. The swap
  // then leaves the old data to the temporary.
  TStringArray copy(nullptr);
  try {
    copy.FNCol = src->FNCol;
    copy.FNRow = src->FNRow;
    copy.FAllocRowsBy = src->FAllocRowsBy;
    copy.FRAllocated = src->FRAllocated;
    copy.FPoiArray = src->FPoiArray;
    copy.FSortIx = src->FSortIx;
    copy.FStgPool = src->FStgPool;
    copy.FRowAttrib = src->FRowAttrib;
    copy.FColAttrib = src->FColAttrib;
  } catch (const std::bad_alloc&) {
    OutOfMemory(u"copy the grid");
  }
  SwapData(copy);
  // Unlike SwapData, Assign also takes the source's event handlers.
  FOnChange = src->FOnChange;
  FOnBefSortExc = src->FOnBefSortExc;
  FOnPercentDone = src->FOnPercentDone;
}

void TStringArray::AssignTo(TPersistent* Dest) {
  if (auto* dst = dynamic_cast<TStringArray*>(Dest)) {
    dst->Assign(this);
  } else {
    TPersistent::AssignTo(Dest);
  }
}

// ---- XML

namespace {

constexpr Char kSignature[] = u"Quorwerks";
constexpr Char kElement[] = u"stringarray";

using internal::AppendXmlEscaped;
using internal::XmlReader;

// The integer of attribute `name`, false when it is missing or no integer.
bool IntAttr(const XmlReader::Tag& t, std::u16string_view name, int32_t& v) {
  const String* s = t.Attr(name);
  return s != nullptr && TryStrToInt(*s, v);
}

}  // namespace

// Writes rows in view order, numbered by view position, so a sorted view is saved sorted; row
// attributes are read through the view too. Empty cells are skipped, column 0 is included, and
// DataID and texts are XML-escaped.
void TStringArray::WriteToOpenXMLFile(TextFile& f, bool CreateHeader, const String& DataID) const {
  if (CreateHeader) f.WriteLn(u"<?xml version=\"1.0\"?>");
  f.WriteLn();
  f.WriteLn(u"<!-- TStringArray / Quorwerks -->");
  String line = String(u"<") + kElement + u" sig=\"" + kSignature + u"\" vers=\"1.0\" id=\"";
  AppendXmlEscaped(line, DataID);
  f.WriteLn(line + u"\">");
  f.WriteLn(u"  <dims cols=" + IntToStr(FNCol) + u" rows=" + IntToStr(FNRow) + u" />");
  for (int32_t c = 1; c <= FNCol; ++c) {
    if (FColAttrib[size_t(c - 1)] != 0) {
      f.WriteLn(u"  <colattrib col=" + IntToStr(c) + u" val=" + IntToStr(FColAttrib[size_t(c - 1)]) + u" />");
    }
  }
  for (int32_t r = 1; r <= FNRow; ++r) {
    if (GetRowAttrib(r) != 0) {
      f.WriteLn(u"  <rowattrib row=" + IntToStr(r) + u" val=" + IntToStr(GetRowAttrib(r)) + u" />");
    }
  }
  for (int32_t r = 1; r <= FNRow; ++r) {
    const int32_t p = Phys(r);
    for (int32_t c = 0; c <= FNCol; ++c) {
      const std::string_view bytes = CellBytes(c, p);
      if (bytes.empty()) continue;
      line = u"  <cell col=" + IntToStr(c) + u" row=" + IntToStr(r) + u">";
      AppendXmlEscaped(line, AnsiToString(bytes));
      line += u"</cell>";
      f.WriteLn(line);
    }
  }
  f.WriteLn(String(u"</") + kElement + u">");
}

void TStringArray::SaveAsXMLFile(const String& FName, const String& DataID) {
  TextFile f;
  f.Assign(FName);
  // TextFile errors are not caught here, unlike in LoadFromXMLFile.
  f.Rewrite();
  WriteToOpenXMLFile(f, true, DataID);
  f.Close();
}

bool TStringArray::LoadFromXMLFile(const String& FName, const String& DataID) {
  try {
    TextFile f;
    f.Assign(FName);
    f.Reset();
    const bool ok = ReadFromOpenXMLFile(f, DataID);
    f.Close();
    return ok;
  } catch (const EInOutError&) {
    // Only EInOutError turns into false; other exceptions pass through.
    return false;
  }
}

// Takes the first stringarray element whose sig matches and, when DataID is given, whose id
// matches too, both by SameText. Any malformed or out-of-range entry gives false and leaves this
// grid untouched.
bool TStringArray::ReadFromOpenXMLFile(TextFile& f, const String& DataID) {
  using Kind = XmlReader::Kind;
  XmlReader in(f);
  XmlReader::Tag t;
  // The start of the data set.
  for (;;) {
    in.Next(t);
    if (t.kind == Kind::kEnd || t.kind == Kind::kBad) return false;
    if (t.kind != Kind::kStart || t.name != kElement) continue;
    const String* sig = t.Attr(u"sig");
    const String* id = t.Attr(u"id");
    if (sig == nullptr || !SameText(*sig, kSignature)) continue;
    if (DataID.empty() || (id != nullptr && SameText(*id, DataID))) break;
  }
  // The grid is built aside and swapped in only when the data set is complete and valid.
  TStringArray grid(nullptr);
  // The side grid uses this grid's allocation step, so the size limit below is measured in the
  // same capacity.
  grid.FAllocRowsBy = FAllocRowsBy;
  bool sized = false;
  struct Pending {
    int32_t c, r;
    std::string text;
  };
  std::vector<Pending> pending;  // cells seen before the dimensions
  std::vector<std::pair<int32_t, int32_t>> row_attribs, col_attribs;
  String text;
  std::string bytes;
  try {
    for (;;) {
      in.Next(t);
      if (t.kind == Kind::kEnd || t.kind == Kind::kBad) return false;
      if (t.kind == Kind::kClose) {
        if (t.name == kElement) break;
        continue;
      }
      int32_t a = 0, b = 0;
      if (t.name == u"dims") {
        // dims must appear exactly once, with both counts at least 1.
        if (sized || !IntAttr(t, u"cols", a) || !IntAttr(t, u"rows", b) || a < 1 || b < 1) return false;
        const int64_t step = std::max<int32_t>(1, FAllocRowsBy);
        // The limit uses the rounded capacity: with step 100, cols 3 and rows 250 count (3 + 1) *
        // 300 = 1200 cells against kMaxXMLCells.
        if ((int64_t(a) + 1) * (step * ((b - 1) / step + 1)) > kMaxXMLCells) return false;
        if (!grid.ResizeIntern(a, b, false)) return false;
        sized = true;
        // Cells read before dims are placed now and must lie inside the new grid.
        for (const Pending& cell : pending) {
          if (!grid.ValidCell(cell.c, cell.r)) return false;
          grid.FStgPool.Store(grid.Ref(cell.c, cell.r), cell.text);
        }
        pending.clear();
      } else if (t.name == u"colattrib" || t.name == u"rowattrib") {
        // Values must fit a byte. The column or row itself is checked once the element has been
        // read.
        if (!IntAttr(t, t.name == u"colattrib" ? u"col" : u"row", a) || !IntAttr(t, u"val", b) || b < 0 || b > 255) {
          return false;
        }
        (t.name == u"colattrib" ? col_attribs : row_attribs).emplace_back(a, b);
      } else if (t.name == u"cell") {
        if (!IntAttr(t, u"col", a) || !IntAttr(t, u"row", b)) return false;
        text.clear();
        // A cell in a start tag has its text read up to 255 and must be followed by </cell>; any
        // other kind counts as an empty cell.
        if (t.kind == Kind::kStart) {
          if (!in.Content(text, 255)) return false;
          in.Next(t);
          if (t.kind != Kind::kClose || t.name != u"cell") return false;
        }
        if (!ToCellBytes(text, bytes)) return false;
        if (!sized) {
          // Caps the cells buffered while the dimensions are unknown.
          if (pending.size() > size_t(kMaxXMLCells)) return false;
          pending.push_back({a, b, bytes});
        } else {
          if (!grid.ValidCell(a, b)) return false;
          // In the new grid the view is the identity, so file rows, which are view positions,
          // become physical rows.
          grid.FStgPool.Store(grid.Ref(a, b), bytes);
        }
      }
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  // A data set without dims is refused.
  if (!sized) return false;
  for (auto [c, v] : col_attribs) {
    if (c < 1 || c > grid.FNCol) return false;
    grid.FColAttrib[size_t(c - 1)] = uint8_t(v);
  }
  for (auto [r, v] : row_attribs) {
    if (r < 1 || r > grid.FNRow) return false;
    grid.FRowAttrib[size_t(r - 1)] = uint8_t(v);
  }
  SwapData(grid);
  Changed();
  return true;
}

}  // namespace quor
