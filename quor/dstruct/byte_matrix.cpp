/*
 * Implements TByteMatrix, whose cells live in one vector, column after column, sized FNrCols ×
 * FNrRows. Resize builds a new vector, copies the part of each column that both sizes share, then
 * swaps it in and updates the counts. Single-cell writes check the bounds first and return quietly
 * outside them. Most writes call Changed, which fires OnChange; CombineWith and Assign do not.
 */
#include "quor/dstruct/byte_matrix.hpp"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "quor/quorbase/errors.hpp"

namespace quor {

TByteMatrix::TByteMatrix(TComponent* AOwner) : TComponent(AOwner) {
  try {
    // The 1 × 1 size that FNrCols and FNrRows start with needs one cell, holding 0.
    FByteMat.assign(1, 0);
  } catch (const std::bad_alloc&) {
    RaiseComponentError<EQUORDStructError>(this, u"not enough memory on heap");
  }
}

void TByteMatrix::SetNrCols(int32_t NrColumns) { Resize(std::max(NrColumns, 1), FNrRows); }

void TByteMatrix::SetNrRows(int32_t NrRows) { Resize(FNrCols, std::max(NrRows, 1)); }

bool TByteMatrix::Resize(int32_t NrColumns, int32_t NrRows) {
  if (NrColumns < 1 || NrRows < 1 || (NrColumns == FNrCols && NrRows == FNrRows)) return false;
  const size_t count = size_t(NrColumns) * size_t(NrRows);
  // The limit is checked before any allocation: 2^20 columns × 2^21 rows is 2^41 cells, so it
  // raises without trying.
  if (count > kMaxCells) RaiseComponentError<EQUORDStructError>(this, u"not enough memory on heap");
  std::vector<uint8_t> cells;
  try {
    cells.assign(count, 0);
  } catch (const std::bad_alloc&) {
    RaiseComponentError<EQUORDStructError>(this, u"not enough memory on heap");
  } catch (const std::length_error&) {
    RaiseComponentError<EQUORDStructError>(this, u"not enough memory on heap");
  }
  const int32_t keep_rows = std::min(NrRows, FNrRows);
  // Cell still uses the old FNrRows here, because the counts change only after the copy. For 3×4
  // resized to 2×5, columns 1 and 2 each copy 4 bytes to offsets 0 and 5, and row 5 stays 0.
  for (int32_t c = 1; c <= std::min(NrColumns, FNrCols); ++c) {
    std::copy_n(&Cell(c, 1), keep_rows, cells.begin() + ptrdiff_t(size_t(c - 1) * size_t(NrRows)));
  }
  // If allocation raised above, the matrix is still unchanged.
  FByteMat.swap(cells);
  FNrCols = NrColumns;
  FNrRows = NrRows;
  Changed();
  return true;
}

uint8_t TByteMatrix::GetByte(int32_t ix, int32_t iy) const {
  return Inside(ix, iy) ? FByteMat[size_t(ix - 1) * size_t(FNrRows) + size_t(iy - 1)] : FDefaultVal;
}

void TByteMatrix::SetByte(int32_t ix, int32_t iy, uint8_t value) {
  if (!Inside(ix, iy)) return;
  Cell(ix, iy) = value;
  Changed();
}

bool TByteMatrix::GetBit(int32_t ix, int32_t iy, int32_t ixBit) const {
  // For a cell of 0x41, bit 6 gives (0x41 >> 6) & 1 = 1.
  return ixBit >= 0 && ixBit <= 7 && (GetByte(ix, iy) >> ixBit & 1) != 0;
}

void TByteMatrix::SetBit(int32_t ix, int32_t iy, int32_t ixBit, bool value) {
  if (!Inside(ix, iy) || ixBit < 0 || ixBit > 7) return;
  uint8_t& b = Cell(ix, iy);
  b = value ? uint8_t(b | (1u << ixBit)) : uint8_t(b & ~(1u << ixBit));
  Changed();
}

void TByteMatrix::ToggleBit(int32_t col, int32_t row, int32_t ixBit) {
  if (!Inside(col, row) || ixBit < 0 || ixBit > 7) return;
  Cell(col, row) ^= uint8_t(1u << ixBit);
  Changed();
}

void TByteMatrix::Fill(uint8_t value) {
  std::fill(FByteMat.begin(), FByteMat.end(), value);
  Changed();
}

void TByteMatrix::MirrorColumns() {
  // Only the first half of the columns swap. With 3 columns, column 1 swaps with column 3 and
  // column 2 stays.
  for (int32_t c = 1; c <= FNrCols / 2; ++c) std::swap_ranges(&Cell(c, 1), &Cell(c, 1) + FNrRows, &Cell(FNrCols + 1 - c, 1));
  Changed();
}

void TByteMatrix::MirrorRows() {
  // Each column is contiguous, so reversing it in place reverses the order of the rows.
  for (int32_t c = 1; c <= FNrCols; ++c) std::reverse(&Cell(c, 1), &Cell(c, 1) + FNrRows);
  Changed();
}

void TByteMatrix::CombineWith(const TByteMatrix* SecondByteMatrix, TLogicOp Operation) {
  if (SecondByteMatrix == nullptr || SecondByteMatrix->FNrCols != FNrCols || SecondByteMatrix->FNrRows != FNrRows) return;
  for (size_t i = 0; i < FByteMat.size(); ++i) {
    FByteMat[i] = internal::CombineBytes(FByteMat[i], SecondByteMatrix->FByteMat[i], Operation);
  }
}

void TByteMatrix::Changed() {
  if (FOnChange) FOnChange(this);
}

void TByteMatrix::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TByteMatrix*>(Source);
  if (src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  if (src == this) return;
  try {
    // The cells are copied first, so a failed copy leaves the size and settings as they were.
    FByteMat = src->FByteMat;
  } catch (const std::bad_alloc&) {
    RaiseComponentError<EQUORDStructError>(this, u"not enough memory on heap");
  }
  FNrCols = src->FNrCols;
  FNrRows = src->FNrRows;
  FDefaultVal = src->FDefaultVal;
  FOnChange = src->FOnChange;
}

void TByteMatrix::AssignTo(TPersistent* Dest) {
  if (auto* dst = dynamic_cast<TByteMatrix*>(Dest)) {
    dst->Assign(this);
  } else {
    TPersistent::AssignTo(Dest);
  }
}

}  // namespace quor
