// `TByteMatrix`: a matrix of bytes addressed 1-based by column and row, whose bytes also serve
// as eight flags each (bit ixBit has weight 2^ixBit), with mirroring and the logical
// combinations of `TLogicOp`. Reads outside the matrix give `DefaultValue`; writes there are
// ignored. Changes fire `OnChange` where noted.
//
//   TByteMatrix m(nullptr);
//   m.Resize(3, 2);             // new cells 0
//   m.SetByte(1, 1, 0x41);
//   m.MirrorColumns();          // column 1 is now column 3
//   m.Byte(3, 1)                // 0x41
//   m.Bit(3, 1, 6)              // true
//   m.Byte(0, 1)                // DefaultValue
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "quor/dstruct/bit_field.hpp"
#include "quor/host/classes.hpp"

namespace quor {

class TByteMatrix : public TComponent {
 public:
  // The most cells a matrix may have (1 TiB); larger sizes raise the out-of-memory error
  // without trying.
  static constexpr size_t kMaxCells = size_t(1) << 40;

  // 1 x 1 holding 0, DefaultValue 0.
  explicit TByteMatrix(TComponent* AOwner);
  String ClassName() const override { return u"TByteMatrix"; }

  int32_t NrOfColumns() const { return FNrCols; }
  // Resize(max(NrColumns, 1), NrOfRows).
  void SetNrCols(int32_t NrColumns);
  int32_t NrOfRows() const { return FNrRows; }
  // Resize(NrOfColumns, max(NrRows, 1)).
  void SetNrRows(int32_t NrRows);
  // The value read outside the matrix.
  uint8_t DefaultValue() const { return FDefaultVal; }
  void SetDefaultValue(uint8_t Value) { FDefaultVal = Value; }
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent e) { FOnChange = std::move(e); }

  // New dimensions: cells inside the old and the new size keep their values, new cells are 0,
  // then Changed; true. False, changing nothing, when the size is the current one or a count is
  // below 1. Raises EQUORDStructError "Component \"<Name>\": not enough memory on heap" when
  // the cells cannot be had or exceed kMaxCells.
  bool Resize(int32_t NrColumns, int32_t NrRows);

  // The cell, or DefaultValue outside 1..NrOfColumns x 1..NrOfRows.
  uint8_t Byte(int32_t ix, int32_t iy) const { return GetByte(ix, iy); }
  uint8_t GetByte(int32_t ix, int32_t iy) const;
  // Sets the cell, then Changed; ignored outside the matrix.
  void SetByte(int32_t ix, int32_t iy, uint8_t value);
  // Bit ixBit (0..7) of GetByte(ix, iy); false for another ixBit.
  bool Bit(int32_t ix, int32_t iy, int32_t ixBit) const { return GetBit(ix, iy, ixBit); }
  bool GetBit(int32_t ix, int32_t iy, int32_t ixBit) const;
  // Sets, clears or inverts bit ixBit of the cell, then Changed; ignored outside the matrix or
  // for ixBit outside 0..7.
  void SetBit(int32_t ix, int32_t iy, int32_t ixBit, bool value);
  void ToggleBit(int32_t col, int32_t row, int32_t ixBit);
  // Every cell := value; Changed.
  void Fill(uint8_t value);
  // Column c exchanged with column NrOfColumns + 1 - c (rows alike); Changed.
  void MirrorColumns();
  void MirrorRows();
  // Every cell combined with the cell at the same place of `SecondByteMatrix`; nothing when
  // the dimensions differ or it is null. No change is signalled.
  void CombineWith(const TByteMatrix* SecondByteMatrix, TLogicOp Operation);
  // Calls OnChange(this) when assigned.
  void Changed();
  // From another TByteMatrix: size, DefaultValue, cells and the OnChange handler, without a
  // change signal; other sources raise EConvertError.
  void Assign(TPersistent* Source) override;

 protected:
  void AssignTo(TPersistent* Dest) override;

 private:
  bool Inside(int32_t ix, int32_t iy) const { return ix >= 1 && ix <= FNrCols && iy >= 1 && iy <= FNrRows; }
  // Cell (c, r) lives at (c - 1) * rows + (r - 1): one column after the other.
  uint8_t& Cell(int32_t c, int32_t r) { return FByteMat[size_t(c - 1) * size_t(FNrRows) + size_t(r - 1)]; }

  int32_t FNrCols = 1;
  int32_t FNrRows = 1;
  std::vector<uint8_t> FByteMat;
  TNotifyEvent FOnChange;
  uint8_t FDefaultVal = 0;
};

}  // namespace quor
