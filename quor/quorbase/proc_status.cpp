#include "quor/quorbase/proc_status.hpp"

namespace quor {

// Constant-initialized, so they hold their start values before any other initializer runs.
constinit double ProcStat = 0;
constinit double LastProcStat = 0;
constinit bool AbortMathProc = false;
constinit FeedBackProcType MathFeedBackProc = nullptr;

}  // namespace quor
