// When a pane's collected lines are due, on a clock the test moves by hand.
#include "window/PaneFlushRule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace ts {
namespace {

class FakeClock : public PaneClock {
 public:
  std::int64_t Milliseconds() override { return now; }
  std::int64_t now = 1000;
};

constexpr std::int64_t kInterval = PaneFlushRule::kInterval;
constexpr std::int64_t kShare = PaneFlushRule::kShare;

TEST(PaneFlushRuleTest, NothingWaitingIsNeverDue) {
  FakeClock clock;
  PaneFlushRule rule(clock);
  EXPECT_FALSE(rule.Waiting());
  clock.now += 10 * kInterval;
  EXPECT_FALSE(rule.Due());
  EXPECT_EQ(rule.Delay(), 0);
}

// The wait starts with the first collected line, not the latest, and lasts
// kInterval after a cheap insertion, kShare times the insertion's length
// after a long one; a drop ends it.
TEST(PaneFlushRuleTest, DueAfterTheIntervalOrAShareOfTheLastInsertion) {
  struct Case {
    const char* what;
    std::int64_t last_insertion;  // ms the insertion before took; -1: none
    std::int64_t added_after;     // ms from its end to the first line
    std::int64_t due_after;       // ms from the first line until due
  };
  const Case cases[] = {
      {"first lines of a pane", -1, 0, kInterval},
      {"after a cheap insertion", 0, 0, kInterval},
      {"after an insertion of a quarter of the interval", kInterval / kShare, 0, kInterval},
      {"after a long insertion", 3 * kInterval, 0, kShare * 3 * kInterval},
      {"after a long insertion, lines added later", 3 * kInterval, kInterval,
       kShare * 3 * kInterval - kInterval},
      {"long ago", 3 * kInterval, 100 * kInterval, kInterval},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeClock clock;
    PaneFlushRule rule(clock);
    if (c.last_insertion >= 0) {
      rule.Added();
      rule.Flush([&] { clock.now += c.last_insertion; });
      EXPECT_FALSE(rule.Waiting());
    }
    clock.now += c.added_after;
    rule.Added();
    EXPECT_TRUE(rule.Waiting());
    EXPECT_EQ(rule.Delay(), c.due_after);
    clock.now += c.due_after / 2;
    rule.Added();  // a later line does not start the wait again
    EXPECT_EQ(rule.Delay(), c.due_after - c.due_after / 2);
    clock.now += c.due_after - c.due_after / 2 - 1;
    EXPECT_FALSE(rule.Due());
    EXPECT_EQ(rule.Delay(), 1);
    clock.now += 1;
    EXPECT_TRUE(rule.Due());
    EXPECT_EQ(rule.Delay(), 0);
    clock.now += 1000;
    EXPECT_TRUE(rule.Due());

    rule.Dropped();
    EXPECT_FALSE(rule.Waiting());
    EXPECT_FALSE(rule.Due());
    rule.Added();  // a new wait
    EXPECT_FALSE(rule.Due());
  }
}

// A run over a control whose insertions cost more the more text it holds
// (2 ms and 1 ms more for every 1,000 lines, one line added a millisecond,
// the pane flushed whenever the rule says so): the insertions take at most
// a 1 / (1 + kShare) share of the time and no line waits much longer than
// kShare times the insertion before it; with cheap insertions the lines
// come every kInterval.
TEST(PaneFlushRuleTest, ALongRunSpendsAtMostItsShareShowingLines) {
  for (const std::int64_t per_thousand : {0, 1, 10}) {
    SCOPED_TRACE(per_thousand);
    FakeClock clock;
    PaneFlushRule rule(clock);
    const std::int64_t start = clock.now;
    std::int64_t shown = 0;
    std::int64_t waiting = 0;
    std::int64_t first_waiting_since = 0;
    std::int64_t flushing = 0;
    std::int64_t flushes = 0;
    std::int64_t longest_wait = 0;
    std::int64_t last_cost = 0;
    for (int line = 0; line < 100000; ++line) {
      if (waiting == 0) first_waiting_since = clock.now;
      rule.Added();
      ++waiting;
      clock.now += 1;
      if (rule.Due()) {
        const std::int64_t wait = clock.now - first_waiting_since;
        longest_wait = std::max(longest_wait, wait);
        EXPECT_LE(wait, std::max(kInterval, kShare * last_cost) + 1);
        const std::int64_t cost = shown > 0 ? 2 + per_thousand * (shown + waiting) / 1000 : 0;
        rule.Flush([&] { clock.now += cost; });
        last_cost = cost;
        flushing += cost;
        ++flushes;
        shown += waiting;
        waiting = 0;
      }
    }
    const std::int64_t total = clock.now - start;
    // Every insertion but the last is followed by kShare times its length.
    EXPECT_LE(flushing * (1 + kShare), total + kShare * last_cost);
    if (per_thousand == 0) {
      EXPECT_GE(flushes, 100000 / (kInterval + 1 + kShare * 2) - 1);
    } else {
      EXPECT_LT(flushes, 100000 / kInterval);  // fewer, larger insertions
      EXPECT_GT(longest_wait, kInterval);
    }
  }
}

}  // namespace
}  // namespace ts
