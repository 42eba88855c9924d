/*
 * Checks that the shared progress globals start at zero, false and null, and that the feedback
 * callback can be set, called and cleared.
 */
#include "quor/quorbase/proc_status.hpp"

#include <gtest/gtest.h>

namespace quor {
namespace {

double g_last_state = -1;
void RecordState(double StateCnt) { g_last_state = StateCnt; }

TEST(ProcStatus, StartValuesAndWritableCallback) {
  EXPECT_EQ(ProcStat, 0.0);
  EXPECT_EQ(LastProcStat, 0.0);
  EXPECT_FALSE(AbortMathProc);
  EXPECT_EQ(MathFeedBackProc, nullptr);
  MathFeedBackProc = RecordState;
  if (MathFeedBackProc != nullptr) MathFeedBackProc(42.5);
  EXPECT_EQ(g_last_state, 42.5);
  // Cleared so the global is null again after this test.
  MathFeedBackProc = nullptr;
}

}  // namespace
}  // namespace quor
