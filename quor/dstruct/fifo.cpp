/*
 * Implements TFifo's byte ring. FInPoi is the next slot to write and FOutPoi the next to read;
 * equal pointers mean empty, which is why one slot stays unused. Writes advance FInPoi, while
 * GetByte, ForceByte and LoadBack move FOutPoi.
 */
#include "quor/dstruct/fifo.hpp"

#include <new>

#include "quor/quorbase/errors.hpp"

namespace quor {

namespace {

[[noreturn]] void TooLarge(const TComponent* c) {
  RaiseComponentError<EQUORDStructError>(c, u"FIFO structure too large");
}

}  // namespace

TFifo::TFifo(TComponent* AOwner) : TComponent(AOwner) {
  try {
    FData.assign(size_t(FLength), 0);
  } catch (const std::bad_alloc&) {
    TooLarge(this);
  }
}

void TFifo::SetSize(int32_t length) {
  if (length <= 0 || length == FLength) return;
  TBytes ring;
  try {
    // The new ring is obtained before any state changes, so a failed allocation leaves the FIFO as
    // it was.
    ring.assign(size_t(length), 0);
  } catch (const std::bad_alloc&) {
    TooLarge(this);
  }
  const int32_t count = CountBytes();
  // Holding 10 bytes and resizing to 5 keeps 4: positions 6..9, counted from the oldest.
  const int32_t keep = count < length - 1 ? count : length - 1;
  for (int32_t i = 0; i < keep; ++i) ring[size_t(i)] = FData[size_t((int64_t(FOutPoi) + count - keep + i) % FLength)];
  FData.swap(ring);
  FLength = length;
  FOutPoi = 0;
  FInPoi = keep;  // keep < length
}

bool TFifo::PutByte(uint8_t InByte) {
  if (Full()) return false;
  FData[size_t(FInPoi)] = InByte;
  FInPoi = Next(FInPoi);
  return true;
}

bool TFifo::ForceByte(uint8_t InByte) {
  const bool drop = Full();
  // Dropping the oldest byte first stops the write from making both pointers equal, which would
  // read as empty.
  if (drop) FOutPoi = Next(FOutPoi);
  FData[size_t(FInPoi)] = InByte;
  FInPoi = Next(FInPoi);
  return drop;
}

bool TFifo::LoadBack(uint8_t InByte) {
  if (Full()) return false;
  FOutPoi = FOutPoi == 0 ? FLength - 1 : FOutPoi - 1;
  FData[size_t(FOutPoi)] = InByte;
  return true;
}

bool TFifo::GetByte(uint8_t& OutByte) {
  if (FInPoi == FOutPoi) return false;
  OutByte = FData[size_t(FOutPoi)];
  FOutPoi = Next(FOutPoi);
  return true;
}

bool TFifo::SenseByte(int32_t ix, uint8_t& OutByte) const {
  if (ix < 0 || ix >= CountBytes()) return false;
  OutByte = FData[size_t((int64_t(FOutPoi) + ix) % FLength)];
  return true;
}

}  // namespace quor
