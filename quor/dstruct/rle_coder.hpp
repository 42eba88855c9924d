// `TRLEncoder`: a block-oriented run-length encoder and decoder with the lead-in byte 165
// (hexadecimal A5). Encoded format, a plain byte stream without header: a byte other than 165
// stands for itself; the triple 165, n, v stands for n copies of v (n = 0 stands for nothing).
// Runs of one or two equal bytes other than 165 are written as they are, longer runs and any
// run of 165 as triples, and a run reaching 255 bytes at once as 165, 255, v. `Finish` closes
// the data with the pending run as a triple, even a run of one byte or none (165, 0, v).
//
//   TRLEncoder rle(nullptr);
//   TBytes in = {0x41, 0x41, 0x41, 0x41, 0x42}, out;
//   rle.Encode(in, 5);
//   rle.Finish(out);             // returns 6: out starts A5 04 41 A5 01 42
//
// Output collects in a working buffer and is taken out in blocks of BufLeng bytes: GetResult
// whenever Encode or Decode reports true, then at the end of encoding Finish (repeated while it
// returns BufLeng; each further call adds an empty triple) or, at the end of decoding or to
// take out the rest without a closing triple, Flush (repeated until it returns less than
// BufLeng). The working buffer grows as needed, so any number of bytes may be passed to one
// Encode call and any BufLeng >= 1 decodes.
#pragma once

#include <cstdint>
#include <span>

#include "quor/host/classes.hpp"
#include "quor/quorbase/types.hpp"

namespace quor {

// Decoder state: plain data expected, lead-in read (count expected), count read (value expected).
enum TDecodeSt : uint8_t { rlData, rlLeadin, rlCnt };

class TRLEncoder : public TComponent {
 public:
  // BufLeng 256, empty, decoder state rlData. Raises EQUORDStructError "Component \"<Name>\":
  // not enough memory on heap" when the working buffer cannot be had (also in SetBufLeng and
  // whenever it grows).
  explicit TRLEncoder(TComponent* AOwner);
  String ClassName() const override { return u"TRLEncoder"; }

  // The block length.
  int32_t BufLeng() const { return FBufLeng; }
  // A new block length (values below 1 are ignored). Bytes ready stay ready, so it may also
  // change in the middle of a run.
  void SetBufLeng(int32_t leng);

  // Starts a run: no bytes ready, no pending run (count 0, byte 0), decoder state rlData.
  void Reset();
  // Encodes the first NumBytes bytes of InBuf (NumBytes clamped into 0..size); true when at
  // least BufLeng output bytes are ready.
  bool Encode(std::span<const uint8_t> InBuf, int32_t NumBytes);
  // Decodes one input byte; true when at least BufLeng output bytes are ready.
  bool Decode(uint8_t InByte);
  // When at least BufLeng bytes are ready: moves exactly BufLeng of them to the front of
  // OutBuf (grown to BufLeng when shorter); otherwise nothing.
  void GetResult(TBytes& OutBuf);
  // Closes the encoded data with the pending run's triple, then moves up to BufLeng bytes to
  // the front of OutBuf (grown when shorter) and returns their number.
  int32_t Finish(TBytes& OutBuf);
  // Moves up to BufLeng of the bytes ready to the front of OutBuf (grown when shorter) and
  // returns their number, adding nothing: the way to take out the last, partial block of
  // decoded output.
  //   while (int32_t n = rle.Flush(block)) write(block.data(), n);
  int32_t Flush(TBytes& OutBuf);

  // Number of output bytes ready.
  int64_t BytesReady() const { return int64_t(FBuffer.size() - FBufStart); }
  // The decoder's state: anything but rlData after the last input byte means the input ended
  // inside a triple.
  TDecodeSt DecodeState() const { return FDecodeSt; }

 private:
  void Append(uint8_t b) { FBuffer.push_back(b); }
  void AppendRun(uint8_t count, uint8_t b);
  void EndRun();
  int32_t TakeOut(TBytes& OutBuf, int32_t n);
  template <typename F>
  void Growing(F f);

  int32_t FBufLeng = 256;
  TBytes FBuffer;        // output bytes ready: FBuffer[FBufStart..]
  size_t FBufStart = 0;  // bytes already taken out at the front
  uint8_t FLeadInByte = 165;
  TDecodeSt FDecodeSt = rlData;
  uint8_t FCount = 0;  // encoder: length of the pending run; decoder: repeat count read
  uint8_t FLastB = 0;  // encoder: the byte of the pending run
};

}  // namespace quor
