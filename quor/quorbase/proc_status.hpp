// The process-wide status of the suite's numeric procedures: plain variables without locks
// that the numeric packages and the application share (callers on several threads serialize).
// The library itself only provides them with their initial values.
//
//   AbortMathProc = false;
//   MathFeedBackProc = [](double StateCnt) { ShowProgress(StateCnt); };
//   ... a numeric procedure runs, updates ProcStat, calls MathFeedBackProc if set ...
#pragma once

#include "quor/quorbase/types.hpp"

namespace quor {

// Status value of the numeric procedures; 0 at start-up.
extern double ProcStat;
// The previous status value; 0 at start-up.
extern double LastProcStat;
// Abort request for a running numeric procedure; false at start-up.
extern bool AbortMathProc;
// Feedback procedure a numeric procedure may call with its state count; empty (nullptr) at
// start-up.
extern FeedBackProcType MathFeedBackProc;

}  // namespace quor
