/*
 * Implements TRLEncoder on one working buffer, FBuffer, whose live bytes start at FBufStart.
 * Encode and Decode append output at the end. TakeOut copies from the front and advances
 * FBufStart, and GetResult, Finish and Flush all take their bytes through it. Each step that can
 * grow a buffer runs inside Growing. The encoder's pending run is kept in FCount and FLastB
 * between calls, so input may be split across Encode calls at any point.
 */
#include "quor/dstruct/rle_coder.hpp"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "quor/quorbase/errors.hpp"

namespace quor {

// Turns allocation failures from f into the component's EQUORDStructError; bytes appended before
// the failure stay in the buffer.
template <typename F>
void TRLEncoder::Growing(F f) {
  try {
    f();
  } catch (const std::bad_alloc&) {
    RaiseComponentError<EQUORDStructError>(this, u"not enough memory on heap");
  } catch (const std::length_error&) {
    RaiseComponentError<EQUORDStructError>(this, u"not enough memory on heap");
  }
}

TRLEncoder::TRLEncoder(TComponent* AOwner) : TComponent(AOwner) {
  Growing([&] { FBuffer.reserve(4 * size_t(FBufLeng)); });
}

void TRLEncoder::SetBufLeng(int32_t leng) {
  if (leng < 1 || leng == FBufLeng) return;
  // Reserving before assigning FBufLeng means a failed reservation leaves the old block length in
  // place.
  Growing([&] { FBuffer.reserve(FBufStart + 4 * size_t(leng)); });
  FBufLeng = leng;
}

void TRLEncoder::Reset() {
  FBuffer.clear();
  FBufStart = 0;
  FCount = 0;
  FLastB = 0;
  FDecodeSt = rlData;
}

void TRLEncoder::AppendRun(uint8_t count, uint8_t b) {
  Append(FLeadInByte);
  Append(count);
  Append(b);
}

// Writes the pending run (FCount >= 1) in its shortest form.
void TRLEncoder::EndRun() {
  // A bare 165 would read as a lead-in, so even a single 165 becomes 165, 1, 165, while a run of
  // two 0x41 is written as 41 41.
  if (FCount <= 2 && FLastB != FLeadInByte) {
    for (int i = 0; i < FCount; ++i) Append(FLastB);
  } else {
    AppendRun(FCount, FLastB);
  }
}

bool TRLEncoder::Encode(std::span<const uint8_t> InBuf, int32_t NumBytes) {
  const size_t n = std::min(InBuf.size(), size_t(std::max(NumBytes, 0)));
  Growing([&] {
    for (size_t i = 0; i < n; ++i) {
      const uint8_t b = InBuf[i];
      if (FCount == 0) {
        FCount = 1;
        FLastB = b;
      } else if (b == FLastB) {
        // FCount is a uint8_t, so a run is cut and written as soon as it reaches 255.
        if (++FCount == 255) {
          AppendRun(255, b);
          FCount = 0;  // the next byte starts a new run
        }
      } else {
        EndRun();
        FCount = 1;
        FLastB = b;
      }
    }
  });
  return BytesReady() >= FBufLeng;
}

bool TRLEncoder::Decode(uint8_t InByte) {
  Growing([&] {
    switch (FDecodeSt) {
      case rlData:
        if (InByte == FLeadInByte) {
          FDecodeSt = rlLeadin;
        } else {
          Append(InByte);
        }
        break;
      case rlLeadin:
        // A count of 0 is allowed; the value byte that follows then inserts nothing.
        FCount = InByte;
        FDecodeSt = rlCnt;
        break;
      case rlCnt:
        FBuffer.insert(FBuffer.end(), FCount, InByte);
        FCount = 0;
        FDecodeSt = rlData;
        break;
    }
  });
  return BytesReady() >= FBufLeng;
}

int32_t TRLEncoder::TakeOut(TBytes& OutBuf, int32_t n) {
  if (n <= 0) return 0;
  if (OutBuf.size() < size_t(n)) Growing([&] { OutBuf.resize(size_t(n)); });
  // GetResult and Flush only pass n up to BytesReady(), so the copy stays within the live bytes.
  std::memcpy(OutBuf.data(), FBuffer.data() + FBufStart, size_t(n));
  FBufStart += size_t(n);
  // Once everything has been taken, the buffer is emptied without moving any bytes.
  if (FBufStart == FBuffer.size()) {
    FBuffer.clear();
    FBufStart = 0;
  } else if (FBufStart >= 4096 && FBufStart >= FBuffer.size() / 2) {
    // The rest moves to the front once the taken part outweighs it: linear in total.
    FBuffer.erase(FBuffer.begin(), FBuffer.begin() + ptrdiff_t(FBufStart));
    FBufStart = 0;
  }
  return n;
}

void TRLEncoder::GetResult(TBytes& OutBuf) {
  if (BytesReady() >= FBufLeng) TakeOut(OutBuf, FBufLeng);
}

int32_t TRLEncoder::Finish(TBytes& OutBuf) {
  // The pending run is written as a triple even when FCount is 1 or 0. Input ending in one 0x42
  // gives A5 01 42, and a repeated Finish finds FCount 0 and writes A5 00 42, since FLastB is
  // kept.
  Growing([&] { AppendRun(FCount, FLastB); });
  FCount = 0;
  return Flush(OutBuf);
}

int32_t TRLEncoder::Flush(TBytes& OutBuf) {
  // Takes at most one block: with BufLeng 256 and 300 bytes ready, successive calls return 256,
  // then 44, then 0.
  return TakeOut(OutBuf, int32_t(std::min<int64_t>(BytesReady(), FBufLeng)));
}

}  // namespace quor
