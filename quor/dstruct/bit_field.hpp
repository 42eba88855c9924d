// `TBitFld`: a field of the bits 0..Size (Size + 1 bits, default 1001) with counting, random
// selection and filling on the process-wide generator (reproducible for a seed), logical
// combination with a second field and a SHA-1 fingerprint. Also the logical operations
// `TLogicOp` shared with the byte matrix.
//
//   TBitFld f(nullptr);
//   f.SetBit(1000, true);
//   f.FirstTrueBit()           // 1000
//   RandSeed = 7;
//   f.RandomFill(50.0);        // exactly 500 set bits, the same ones for the same seed
//   f.CountTrueBits()          // 500
//
// Storage: bit i is bit i mod 8 (from the least significant) of byte i div 8; there are
// Size div 8 + 2 bytes. The bits above Size in byte Size div 8 (padding) and the last byte
// (spare) are never read, but Invert, the filling of more than half the bits and the
// combinations loANDNot..loXORNot can set them, and Hash includes the padding bits. Growing
// the field with SetSize keeps the bytes, so padding bits set earlier become visible; Clear
// removes them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "quor/dstruct/checksums.hpp"
#include "quor/host/array.hpp"
#include "quor/host/classes.hpp"
#include "quor/quorbase/types.hpp"

namespace quor {

// Combination of a receiver's bit or byte a with b of a second operand.
enum TLogicOp : uint8_t {
  loAND,     // a and b
  loOR,      // a or b
  loXOR,     // a xor b
  loANDNot,  // a and not b
  loORNot,   // a or not b
  loXORNot,  // a xor not b
};

// "AND", "OR", "XOR", "ANDNOT", "ORNOT", "XORNOT".
extern const Array<std::u16string_view, loAND, loXORNot> IDS_LOGICOP;

namespace internal {
// `a` combined with `b` by `op`.
uint8_t CombineBytes(uint8_t a, uint8_t b, TLogicOp op);
}  // namespace internal

class TBitFld : public TComponent {
 public:
  // Size 1000, all bits clear. Raises EQUORDStructError "Component \"<Name>\": not enough
  // memory on heap" when the storage cannot be had (also in SetSize).
  explicit TBitFld(TComponent* AOwner);
  String ClassName() const override { return u"TBitFld"; }

  // The highest bit index.
  int32_t Size() const { return FSize; }
  // A size >= 0 other than Size: Size div 8 + 2 bytes, the bytes that remain kept, new ones 0.
  // Negative sizes are ignored.
  void SetSize(int32_t size);

  // Bit ix; false outside 0..Size.
  bool Bit(int32_t ix) const { return GetBit(ix); }
  bool GetBit(int32_t ix) const;
  // Sets or clears (inverts) bit ix; ignored outside 0..Size.
  void SetBit(int32_t ix, bool value);
  void ToggleBit(int32_t ix);

  // Every storage byte 0, padding and spare byte included.
  void Clear();
  // Inverts the bytes 0..Size div 8 (the padding bits too, not the spare byte).
  void Invert();
  // Number of set bits among 0..Size.
  int32_t CountTrueBits() const;
  // The lowest set bit among 0..Size; -1 when none is set.
  int32_t FirstTrueBit() const;
  // A bit whose state is `PreCondition`, drawn uniformly with Random(count): the (k + 1)-th
  // such bit in ascending order for the draw k; -1 when there is none.
  int32_t SelectRandomBit(bool PreCondition) const;
  // Sets exactly round(Percent / 100 * Size) random bits (Percent clamped into 0..100, halves
  // to even) and clears the others.
  void RandomFill(double Percent);
  // Sets exactly NBits random bits (clamped into 0..Size + 1) and clears the others.
  void RandomFill(int32_t NBits);
  // The indices of the bits in state `State`, ascending.
  //   f.MakeListOfBits(list, false)   // new field of Size 3: {0, 1, 2, 3}
  void MakeListOfBits(TIntArray& BitList, bool State) const;
  // Combines the bytes 0..Size div 8 with those of `SecondBArray` by `Operation`; nothing when
  // the sizes differ or `SecondBArray` is null.
  void CombineWith(const TBitFld* SecondBArray, TLogicOp Operation);
  // SHA-1 of the storage bytes 0..Size div 8, padding bits included.
  TSHACode Hash() const;
  // Size and all storage bytes of `Source`; nothing for null.
  void Clone(const TBitFld* Source);
  // From another TBitFld: Clone; other sources raise EConvertError.
  void Assign(TPersistent* Source) override;

 protected:
  void AssignTo(TPersistent* Dest) override;

 private:
  // The full bytes 0..Size div 8 - 1 and the mask of the counted bits of byte Size div 8.
  int32_t FullBytes() const { return FSize / 8; }
  uint8_t LastMask() const { return uint8_t((2u << (FSize % 8)) - 1); }
  // Sets exactly n (0..Size + 1) random bits and clears the others.
  void SetRandBitsIntern(int32_t n);
  int32_t RandomIndex() const;

  int32_t FSize = 1000;
  TBytes FBitArray;
};

}  // namespace quor
