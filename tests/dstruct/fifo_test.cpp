/*
 * Tests for TFifo, a byte ring buffer, exercised only through its public calls. PutByte and the
 * overwriting ForceByte append at the write end, LoadBack pushes at the read end, GetByte takes
 * from the read end and SenseByte peeks by index from the oldest byte. SetSize changes the
 * capacity, which is always one below Size. The last test runs random operations against a
 * std::deque model and compares the count after every step, so any wrap error in index handling
 * shows up at the step that causes it.
 */
#include "quor/dstruct/fifo.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <random>

namespace quor {
namespace {

TEST(Fifo, HoldsOneByteLessThanItsSize) {
  // A new fifo has Size 256, so at most 255 bytes fit and the 256th PutByte is refused.
  TFifo f(nullptr);
  EXPECT_EQ(f.Size(), 256);
  for (int i = 0; i < 255; ++i) ASSERT_TRUE(f.PutByte(uint8_t(i)));
  EXPECT_FALSE(f.PutByte(99));
  EXPECT_EQ(f.CountBytes(), 255);
  EXPECT_FALSE(f.LoadBack(99));
  // ForceByte returns true only when it had to drop the oldest byte to make room.
  EXPECT_TRUE(f.ForceByte(200));  // drops byte 0
  EXPECT_EQ(f.CountBytes(), 255);
  uint8_t b = 0;
  ASSERT_TRUE(f.GetByte(b));
  EXPECT_EQ(b, 1);  // the second byte put
  EXPECT_FALSE(f.ForceByte(201));  // room again: nothing dropped
  // After the GetByte, bytes 2 to 254 sit at indices 0 to 252, so index 253 is 200 and index 254
  // is 201.
  ASSERT_TRUE(f.SenseByte(253, b));
  EXPECT_EQ(b, 200);
  // Valid indices run from 0 to CountBytes() - 1; both sides beyond are refused.
  EXPECT_FALSE(f.SenseByte(f.CountBytes(), b));
  EXPECT_FALSE(f.SenseByte(-1, b));
  f.Clear();
  EXPECT_EQ(f.CountBytes(), 0);
  EXPECT_FALSE(f.GetByte(b));
}

TEST(Fifo, LoadBackIsReadNextAcrossTheWrap) {
  TFifo f(nullptr);
  // Size 4 leaves room for 3 bytes, which LoadBack and PutByte share.
  f.SetSize(4);
  uint8_t b = 0;
  EXPECT_TRUE(f.LoadBack(7));  // the read index moves from 0 to 3
  EXPECT_TRUE(f.PutByte(8));
  EXPECT_TRUE(f.LoadBack(6));
  // With 3 bytes held, a LoadBack is refused just like a PutByte on a full fifo.
  EXPECT_FALSE(f.LoadBack(5));
  // Index 0 of SenseByte is the byte the next GetByte returns.
  ASSERT_TRUE(f.SenseByte(0, b));
  EXPECT_EQ(b, 6);
  for (uint8_t want : {6, 7, 8}) {
    ASSERT_TRUE(f.GetByte(b));
    EXPECT_EQ(b, want);
  }
}

TEST(Fifo, SetSizeKeepsTheNewestBytesInOrder) {
  TFifo f(nullptr);
  f.SetSize(8);
  // Size 8 holds 7, so ForceByte of 12 bytes drops 0 to 4.
  for (int i = 0; i < 12; ++i) f.ForceByte(uint8_t(i));  // wraps: holds 5..11
  f.SetSize(5);  // room for 4: the newest, 8..11
  EXPECT_EQ(f.CountBytes(), 4);
  f.SetSize(0);  // ignored
  // Growing keeps the 4 held bytes in order and adds room behind them.
  f.SetSize(100);
  EXPECT_TRUE(f.PutByte(12));
  uint8_t b = 0;
  for (uint8_t want = 8; want <= 12; ++want) {
    ASSERT_TRUE(f.GetByte(b));
    EXPECT_EQ(b, want);
  }
  EXPECT_EQ(f.CountBytes(), 0);
  f.SetSize(1);  // holds nothing at all
  EXPECT_FALSE(f.PutByte(1));
  EXPECT_EQ(f.CountBytes(), 0);
}

TEST(Fifo, AgreesWithADequeOverRandomOperations) {
  TFifo f(nullptr);
  // Size 13 gives capacity 12, the value `full` compares against.
  f.SetSize(13);
  std::deque<uint8_t> model;
  std::mt19937 rng(3);
  for (int step = 0; step < 20000; ++step) {
    const uint8_t v = uint8_t(rng());
    const bool full = model.size() == 12;
    uint8_t b = 0;
    switch (rng() % 5) {
      case 0:
        ASSERT_EQ(f.PutByte(v), !full);
        if (!full) model.push_back(v);
        break;
      case 1:
        // ForceByte adds in both cases; it reports a drop exactly when the model was full, which
        // is when the model loses its front.
        ASSERT_EQ(f.ForceByte(v), full);
        if (full) model.pop_front();
        model.push_back(v);
        break;
      case 2:
        // LoadBack puts the byte before the next read, which the model mirrors with push_front.
        ASSERT_EQ(f.LoadBack(v), !full);
        if (!full) model.push_front(v);
        break;
      case 3:
        ASSERT_EQ(f.GetByte(b), !model.empty());
        if (!model.empty()) {
          ASSERT_EQ(b, model.front());
          model.pop_front();
        }
        break;
      default:
        if (!model.empty()) {
          const size_t ix = rng() % model.size();
          ASSERT_TRUE(f.SenseByte(int32_t(ix), b));
          ASSERT_EQ(b, model[ix]);
        }
    }
    // The count is compared after every operation, including failed ones.
    ASSERT_EQ(f.CountBytes(), int32_t(model.size()));
  }
}

}  // namespace
}  // namespace quor
