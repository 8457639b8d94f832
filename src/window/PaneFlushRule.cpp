/*
 * Times the pane's batched insertions. A wait begins with the first collected line, and the lines
 * are due kInterval later or, after a slow insertion, no earlier than not_before_.
 */
#include "window/PaneFlushRule.h"

#include <algorithm>
#include <chrono>

namespace ts {

std::int64_t SteadyClock::Milliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void PaneFlushRule::Added() {
  if (waiting_) return;
  waiting_ = true;
  since_ = clock_.Milliseconds();
}

std::int64_t PaneFlushRule::DueAt() const { return std::max(since_ + kInterval, not_before_); }

bool PaneFlushRule::Due() { return waiting_ && clock_.Milliseconds() >= DueAt(); }

std::int64_t PaneFlushRule::Delay() {
  if (!waiting_) return 0;
  return std::max<std::int64_t>(0, DueAt() - clock_.Milliseconds());
}

void PaneFlushRule::Flushed(std::int64_t start) {
  const std::int64_t end = clock_.Milliseconds();
  waiting_ = false;
  // An insertion of 10 ms ending at 1000 gives 1040: 10 ms of work in each 50.
  not_before_ = end + kShare * (end - start);
}

}  // namespace ts
