// `TFifo`: a ring buffer of bytes for producer/consumer byte streams (serial data and the
// like). A ring of Size bytes holds at most Size - 1 of them: one slot always stays free.
// Positions for SenseByte count from 0, the oldest byte.
//
//   TFifo fifo(nullptr);          // Size 256: room for 255 bytes
//   fifo.PutByte(1); fifo.PutByte(2);
//   fifo.LoadBack(9);             // 9 is read next
//   uint8_t b;
//   fifo.GetByte(b);              // b == 9
//   fifo.SenseByte(0, b);         // b == 1, still held
//   fifo.CountBytes()             // 2
#pragma once

#include <cstdint>

#include "quor/host/classes.hpp"
#include "quor/quorbase/types.hpp"

namespace quor {

class TFifo : public TComponent {
 public:
  // Size 256, empty, ring zeroed. Raises EQUORDStructError "Component \"<Name>\": FIFO
  // structure too large" when the ring cannot be had (also in SetSize).
  explicit TFifo(TComponent* AOwner);
  String ClassName() const override { return u"TFifo"; }

  // The ring's length (the FIFO holds at most Size - 1 bytes).
  int32_t Size() const { return FLength; }
  // A length > 0 other than Size: a ring of that many bytes that keeps the newest bytes held
  // that fit (at most length - 1), in their order; the older ones are dropped.
  void SetSize(int32_t length);

  // Stores `InByte` at the write end; false, storing nothing, when the FIFO is full.
  bool PutByte(uint8_t InByte);
  // Stores `InByte`, dropping the oldest byte first when the FIFO is full; true exactly when a
  // byte was dropped.
  bool ForceByte(uint8_t InByte);
  // Puts `InByte` back at the read end, so that it is read next; false, storing nothing, when
  // the FIFO is full.
  bool LoadBack(uint8_t InByte);
  // Takes the oldest byte; false when the FIFO is empty.
  bool GetByte(uint8_t& OutByte);
  // Reads the byte at position ix (0 = oldest) without taking it; false outside
  // 0..CountBytes - 1.
  bool SenseByte(int32_t ix, uint8_t& OutByte) const;
  // Number of bytes held.
  int32_t CountBytes() const { return int32_t((int64_t(FInPoi) - FOutPoi + FLength) % FLength); }
  // Empties the FIFO; the ring keeps its contents.
  void Clear() { FInPoi = FOutPoi = 0; }

 private:
  bool Full() const { return CountBytes() == FLength - 1; }
  int32_t Next(int32_t i) const { return i + 1 == FLength ? 0 : i + 1; }

  int32_t FInPoi = 0;
  int32_t FOutPoi = 0;
  int32_t FLength = 256;
  TBytes FData;
};

}  // namespace quor
