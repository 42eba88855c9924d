#include "quor/dstruct/rle_coder.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace quor {
namespace {

// All output of encoding `in` in one call and finishing once, taken out block by block.
TBytes EncodeAll(const TBytes& in, int32_t buf_leng = 256) {
  TRLEncoder rle(nullptr);
  rle.SetBufLeng(buf_leng);
  TBytes out, block;
  if (rle.Encode(in, int32_t(in.size()))) {
    while (rle.BytesReady() >= buf_leng) {
      rle.GetResult(block);
      out.insert(out.end(), block.begin(), block.begin() + buf_leng);
    }
  }
  const int32_t n = rle.Finish(block);
  out.insert(out.end(), block.begin(), block.begin() + n);
  while (const int32_t m = rle.Flush(block)) out.insert(out.end(), block.begin(), block.begin() + m);
  return out;
}

TBytes DecodeAll(const TBytes& in, int32_t buf_leng = 256) {
  TRLEncoder rle(nullptr);
  rle.SetBufLeng(buf_leng);
  TBytes out, block;
  for (uint8_t b : in) {
    if (rle.Decode(b)) {
      rle.GetResult(block);
      out.insert(out.end(), block.begin(), block.begin() + buf_leng);
    }
  }
  while (const int32_t n = rle.Flush(block)) out.insert(out.end(), block.begin(), block.begin() + n);
  return out;
}

TEST(RLEncoder, KnownEncodings) {
  struct Case {
    TBytes in, want;
  };
  const Case cases[] = {
      {{0x41, 0x41, 0x41, 0x41, 0x42}, {0xA5, 0x04, 0x41, 0xA5, 0x01, 0x42}},
      {{0x41, 0x42}, {0x41, 0xA5, 0x01, 0x42}},
      {{}, {0xA5, 0x00, 0x00}},
      {TBytes(300, 7), {0xA5, 0xFF, 0x07, 0xA5, 0x2D, 0x07}},
      {TBytes(255, 7), {0xA5, 0xFF, 0x07, 0xA5, 0x00, 0x07}},
      {{0xA5}, {0xA5, 0x01, 0xA5}},
      {{0xA5, 0xA5, 0x01}, {0xA5, 0x02, 0xA5, 0xA5, 0x01, 0x01}},
      {{1, 1, 2, 3, 3, 3, 4}, {1, 1, 2, 0xA5, 0x03, 0x03, 0xA5, 0x01, 0x04}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeAll(c.in), c.want) << c.in.size();
    EXPECT_EQ(DecodeAll(c.want), c.in) << c.in.size();
  }
  EXPECT_EQ(DecodeAll({0xA5, 0x00, 0x41}), TBytes{});
}

TEST(RLEncoder, BlockDiscipline) {
  TRLEncoder rle(nullptr);
  rle.SetBufLeng(4);
  const TBytes in = {1, 2, 3};
  EXPECT_FALSE(rle.Encode(in, 3));  // 1 and 2 written, 3 pending
  EXPECT_FALSE(rle.Encode(in, 0));
  TBytes block(2, 0xEE);
  rle.GetResult(block);  // fewer than 4 ready: nothing
  EXPECT_EQ(block, TBytes(2, 0xEE));
  EXPECT_TRUE(rle.Encode(in, 99));  // NumBytes beyond the array: its 3 bytes
  rle.GetResult(block);
  EXPECT_EQ(block, (TBytes{1, 2, 3, 1}));  // grown to BufLeng; 2 still ready, 3 pending
  // Finish closes once; each further call adds an empty triple of the last byte.
  EXPECT_EQ(rle.Finish(block), 4);
  EXPECT_EQ(block, (TBytes{0x02, 0xA5, 0x01, 0x03}));
  EXPECT_EQ(rle.Finish(block), 3);
  EXPECT_EQ(block, (TBytes{0xA5, 0x00, 0x03, 0x03}));  // the fourth byte is left from before
  EXPECT_EQ(rle.BytesReady(), 0);
}

TEST(RLEncoder, WorkingBufferGrowsBeyondFourBlocks) {
  std::mt19937 rng(1);
  TBytes data;
  for (int i = 0; i < 20000; ++i) {
    const uint8_t b = rng() % 4 == 0 ? 0xA5 : uint8_t(rng() % 3);
    data.insert(data.end(), rng() % 5 == 0 ? rng() % 600 : 1, b);
  }
  for (int32_t leng : {1, 3, 16, 85, 4096}) {
    const TBytes coded = EncodeAll(data, leng);
    EXPECT_EQ(coded, EncodeAll(data)) << leng;  // the block length changes nothing but the blocks
    EXPECT_EQ(DecodeAll(coded, leng), data) << leng;
  }
}

TEST(RLEncoder, SettingsAndReset) {
  TRLEncoder rle(nullptr);
  EXPECT_EQ(rle.BufLeng(), 256);
  rle.SetBufLeng(0);
  rle.SetBufLeng(-4);
  EXPECT_EQ(rle.BufLeng(), 256);
  for (uint8_t b : {0x10, 0xA5, 0x05}) rle.Decode(b);
  EXPECT_EQ(rle.DecodeState(), rlCnt);
  rle.SetBufLeng(1);  // bytes ready stay
  EXPECT_TRUE(rle.Decode(0x20));
  EXPECT_EQ(rle.BytesReady(), 6);
  TBytes block;
  rle.GetResult(block);
  EXPECT_EQ(block, TBytes{0x10});
  rle.Decode(0xA5);
  rle.Reset();
  EXPECT_EQ(rle.DecodeState(), rlData);
  EXPECT_EQ(rle.BytesReady(), 0);
  EXPECT_EQ(rle.Finish(block), 1);  // after Reset: an empty run of byte 0
  rle.SetBufLeng(8);
  rle.Reset();
  EXPECT_EQ(rle.Finish(block), 3);
  EXPECT_EQ(TBytes(block.begin(), block.begin() + 3), (TBytes{0xA5, 0x00, 0x00}));
}

}  // namespace
}  // namespace quor
