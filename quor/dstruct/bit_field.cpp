/*
 * Implements `TBitFld`, in which bit i is bit i mod 8 of byte i div 8. `FullBytes` and `LastMask`
 * limit reads, counts, lists and random selection to bits 0..Size, so padding bits above Size in
 * the last counted byte never show up there. Random filling draws indices with `RandomIndex` and
 * keeps drawing until it has changed an exact number of bits. `Invert`, `CombineWith` and `Hash`
 * work byte by byte over bytes 0..Size div 8. Failed allocations become EQUORDStructError.
 */
#include "quor/dstruct/bit_field.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

#include "quor/host/random.hpp"
#include "quor/quorbase/errors.hpp"

namespace quor {

// Indexed by `TLogicOp`, so the order of the names must follow the enum from loAND to loXORNot.
const Array<std::u16string_view, loAND, loXORNot> IDS_LOGICOP = {
    {u"AND", u"OR", u"XOR", u"ANDNOT", u"ORNOT", u"XORNOT"}};

namespace internal {

uint8_t CombineBytes(uint8_t a, uint8_t b, TLogicOp op) {
  switch (op) {
    case loAND: return uint8_t(a & b);
    case loOR: return uint8_t(a | b);
    case loXOR: return uint8_t(a ^ b);
    case loANDNot: return uint8_t(a & ~b);
    case loORNot: return uint8_t(a | ~b);
    case loXORNot: return uint8_t(a ^ ~b);
  }
  // Reached only for a value outside the enum, which leaves `a` unchanged.
  return a;
}

}  // namespace internal

namespace {

// The bits of `b` in state `state`, counting only the bits of `mask`.
inline int Matching(uint8_t b, bool state, uint8_t mask = 0xFF) {
  // Example: b = 0b1010, state false, mask 0x07 gives ~b & 7 = 0b101, so 2.
  return std::popcount(unsigned((state ? b : ~b) & mask));
}

}  // namespace

TBitFld::TBitFld(TComponent* AOwner) : TComponent(AOwner) {
  try {
    // Size 1000 gives 127 bytes: byte 125 holds bit 1000, and byte 126 is the spare byte.
    FBitArray.assign(size_t(FSize / 8 + 2), 0);
  } catch (const std::bad_alloc&) {
    RaiseComponentError<EQUORDStructError>(this, u"not enough memory on heap");
  }
}

void TBitFld::SetSize(int32_t size) {
  // An unchanged size returns early, so neither the storage nor any padding bits are touched.
  if (size < 0 || size == FSize) return;
  try {
    FBitArray.resize(size_t(size / 8 + 2), 0);
  } catch (const std::bad_alloc&) {
    RaiseComponentError<EQUORDStructError>(this, u"not enough memory on heap");
  }
  FSize = size;
}

bool TBitFld::GetBit(int32_t ix) const {
  // The bound is inclusive because there are Size + 1 bits.
  return ix >= 0 && ix <= FSize && (FBitArray[size_t(ix / 8)] >> (ix % 8) & 1) != 0;
}

void TBitFld::SetBit(int32_t ix, bool value) {
  if (ix < 0 || ix > FSize) return;
  uint8_t& b = FBitArray[size_t(ix / 8)];
  b = value ? uint8_t(b | (1u << (ix % 8))) : uint8_t(b & ~(1u << (ix % 8)));
}

void TBitFld::ToggleBit(int32_t ix) {
  if (ix >= 0 && ix <= FSize) FBitArray[size_t(ix / 8)] ^= uint8_t(1u << (ix % 8));
}

void TBitFld::Clear() { std::fill(FBitArray.begin(), FBitArray.end(), 0); }

void TBitFld::Invert() {
  for (int32_t i = 0; i <= FullBytes(); ++i) FBitArray[size_t(i)] = uint8_t(~FBitArray[size_t(i)]);
}

int32_t TBitFld::CountTrueBits() const {
  int32_t n = 0;
  for (int32_t i = 0; i < FullBytes(); ++i) n += std::popcount(FBitArray[size_t(i)]);
  // The last byte counts only the bits of `LastMask`. With Size 10 that is 10 % 8 = 2, so (2 << 2)
  // - 1 = 7 covers bits 8, 9 and 10.
  return n + Matching(FBitArray[size_t(FullBytes())], true, LastMask());
}

int32_t TBitFld::FirstTrueBit() const {
  for (int32_t i = 0; i < FullBytes(); ++i) {
    if (FBitArray[size_t(i)] != 0) return 8 * i + std::countr_zero(FBitArray[size_t(i)]);
  }
  const uint8_t last = FBitArray[size_t(FullBytes())] & LastMask();
  return last != 0 ? 8 * FullBytes() + std::countr_zero(last) : -1;
}

int32_t TBitFld::SelectRandomBit(bool PreCondition) const {
  int32_t count = 0;
  for (int32_t i = 0; i < FullBytes(); ++i) count += Matching(FBitArray[size_t(i)], PreCondition);
  count += Matching(FBitArray[size_t(FullBytes())], PreCondition, LastMask());
  if (count == 0) return -1;
  // `left` runs over 1..count. The loop below skips whole bytes with fewer matches, then walks bit
  // by bit to the left-th match.
  int32_t left = Random(count) + 1;  // the left-th matching bit in ascending order
  for (int32_t i = 0;; ++i) {
    const uint8_t mask = i < FullBytes() ? 0xFF : LastMask();
    const int here = Matching(FBitArray[size_t(i)], PreCondition, mask);
    if (here < left) {
      left -= here;
      continue;
    }
    for (int bit = 0;; ++bit) {
      // The mask test keeps padding bits in the last byte from being chosen.
      if (((FBitArray[size_t(i)] >> bit & 1) != 0) == PreCondition && (mask >> bit & 1) != 0 && --left == 0) {
        return 8 * i + bit;
      }
    }
  }
}

int32_t TBitFld::RandomIndex() const {
  // round(r * Size), halves to even (the default rounding mode); 0 and Size come half as often.
  return int32_t(std::nearbyint(Random() * double(FSize)));
}

void TBitFld::SetRandBitsIntern(int32_t n) {
  // At most half the bits are set on a cleared field. Otherwise the field is filled with ones and
  // Size + 1 - n bits are cleared. Example: Size 1000, n = 700 clears 301 bits.
  if (n <= FSize / 2) {
    Clear();
    // Draws that hit a bit already in the wanted state are retried, so exactly n bits change.
    for (int32_t set = 0; set < n;) {
      const int32_t ix = RandomIndex();
      if (!GetBit(ix)) {
        SetBit(ix, true);
        ++set;
      }
    }
  } else {
    std::fill(FBitArray.begin(), FBitArray.end(), 0xFF);
    for (int32_t cleared = 0, m = FSize + 1 - n; cleared < m;) {
      const int32_t ix = RandomIndex();
      if (GetBit(ix)) {
        SetBit(ix, false);
        ++cleared;
      }
    }
  }
}

void TBitFld::RandomFill(double Percent) {
  // The negated test also catches NaN, because comparisons with NaN are false.
  if (!(Percent > 0)) Percent = 0;  // NaN too
  if (Percent > 100) Percent = 100;
  // Example: 50 percent of Size 1000 is 500 bits. From a percentage, at most Size bits are set,
  // never Size + 1.
  SetRandBitsIntern(int32_t(std::nearbyint(Percent * 0.01 * double(FSize))));
}

// Size + 1 is allowed here because that is the number of bits.
void TBitFld::RandomFill(int32_t NBits) { SetRandBitsIntern(std::clamp(NBits, 0, FSize + 1)); }

void TBitFld::MakeListOfBits(TIntArray& BitList, bool State) const {
  BitList.clear();
  for (int32_t i = 0; i <= FullBytes(); ++i) {
    const uint8_t mask = i < FullBytes() ? 0xFF : LastMask();
    // `m &= m - 1` drops the lowest set bit, whose position `countr_zero` has just given.
    for (unsigned m = unsigned((State ? FBitArray[size_t(i)] : ~FBitArray[size_t(i)]) & mask); m != 0; m &= m - 1) {
      BitList.push_back(8 * i + std::countr_zero(m));
    }
  }
}

void TBitFld::CombineWith(const TBitFld* SecondBArray, TLogicOp Operation) {
  // Equal sizes guarantee that both fields have the same number of bytes.
  if (SecondBArray == nullptr || SecondBArray->FSize != FSize) return;
  for (int32_t i = 0; i <= FullBytes(); ++i) {
    FBitArray[size_t(i)] = internal::CombineBytes(FBitArray[size_t(i)], SecondBArray->FBitArray[size_t(i)], Operation);
  }
}

TSHACode TBitFld::Hash() const {
  internal::SHA1Context sha;
  // FullBytes() + 1 bytes cover the padding bits but not the spare byte.
  sha.Update(FBitArray.data(), size_t(FullBytes() + 1));
  return sha.Final();
}

void TBitFld::Clone(const TBitFld* Source) {
  // Cloning itself returns early, since there is nothing to copy.
  if (Source == nullptr || Source == this) return;
  try {
    FBitArray = Source->FBitArray;
  } catch (const std::bad_alloc&) {
    RaiseComponentError<EQUORDStructError>(this, u"not enough memory on heap");
  }
  FSize = Source->FSize;
}

void TBitFld::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TBitFld*>(Source)) {
    Clone(src);
  } else {
    TPersistent::Assign(Source);
  }
}

void TBitFld::AssignTo(TPersistent* Dest) {
  if (auto* dst = dynamic_cast<TBitFld*>(Dest)) {
    // Hands over to the destination's `Assign`, which clones this field into it.
    dst->Assign(this);
  } else {
    TPersistent::AssignTo(Dest);
  }
}

}  // namespace quor
