// Any bytes as run-length coded data, decoded with a block length chosen by the first byte
// (small ones make the working buffer grow): the output equals a plain reference decoding, and
// encoding it again and decoding gives it back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "quor/dstruct/rle_coder.hpp"

namespace {

// Decodes `in` block by block; Flush takes out the rest.
quor::TBytes Decode(quor::TRLEncoder& rle, const uint8_t* in, size_t n) {
  quor::TBytes out, block;
  for (size_t i = 0; i < n; ++i) {
    if (rle.Decode(in[i])) {
      rle.GetResult(block);
      out.insert(out.end(), block.begin(), block.begin() + rle.BufLeng());
    }
  }
  while (const int32_t got = rle.Flush(block)) out.insert(out.end(), block.begin(), block.begin() + got);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int32_t leng = 1 + data[0] % 97;
  ++data;
  --size;
  quor::TRLEncoder rle(nullptr);
  rle.SetBufLeng(leng);
  const quor::TBytes out = Decode(rle, data, size);

  quor::TBytes want;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] != 165) {
      want.push_back(data[i]);
    } else if (i + 2 < size) {
      want.insert(want.end(), data[i + 1], data[i + 2]);
      i += 2;
    } else {
      i = size;  // a triple cut short decodes to nothing
    }
  }
  if (out != want) std::abort();

  rle.Reset();
  rle.Encode(out, int32_t(out.size()));
  quor::TBytes coded, block;
  for (int32_t n = rle.Finish(block); n > 0; n = rle.Flush(block)) coded.insert(coded.end(), block.begin(), block.begin() + n);
  rle.Reset();
  if (Decode(rle, coded.data(), coded.size()) != out || rle.DecodeState() != quor::rlData) std::abort();
  return 0;
}
