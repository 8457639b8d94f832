// When a pane puts the lines added to it into its control. Both windows'
// panes collect the lines a run or an import adds (FormPane::AddLine) and
// put them in with one insertion; this rule says when that insertion is
// due while nobody asks for the lines:
//  - once the first of the waiting lines has waited kInterval, and
//  - where putting lines in takes long (a control whose cost grows with its
//    text), not before kShare times as long as the last insertion took has
//    passed since it ended, so that showing the lines takes at most
//    1 / (1 + kShare) of the time.
// Every other operation on the pane, and input reaching the window, puts
// the waiting lines in at once, whatever the rule says: that is the pane's
// part, and such an insertion counts as the last one here too.
//
// Times are whole milliseconds of a PaneClock, which never goes back. The
// rule keeps a reference to its clock, which must outlive it. The pane
// tells it every line it collects (Added), every insertion (Flush) and
// every drop of the waiting lines (Dropped).
#ifndef TS_WINDOW_PANEFLUSHRULE_H_
#define TS_WINDOW_PANEFLUSHRULE_H_

#include <cstdint>
#include <limits>

namespace ts {

// A clock for the panes: milliseconds from any fixed start, never going
// back.
class PaneClock {
 public:
  virtual ~PaneClock() = default;
  virtual std::int64_t Milliseconds() = 0;
};

// The process's steady clock (std::chrono::steady_clock).
class SteadyClock final : public PaneClock {
 public:
  std::int64_t Milliseconds() override;
};

class PaneFlushRule {
 public:
  static constexpr std::int64_t kInterval = 20;  // milliseconds
  static constexpr std::int64_t kShare = 4;

  explicit PaneFlushRule(PaneClock& clock) : clock_(clock) {}

  // A line has been collected; the first of those waiting starts the wait.
  void Added();
  // True while collected lines wait to be put in.
  bool Waiting() const { return waiting_; }
  // True when lines wait and the rule's time for them has come.
  bool Due();
  // The milliseconds until Due, 0 when it is due now or nothing waits.
  std::int64_t Delay();
  // Puts the waiting lines in by calling `put`, whose time is noted; none
  // wait afterwards.
  template <typename Put>
  void Flush(Put&& put) {
    const std::int64_t start = clock_.Milliseconds();
    put();
    Flushed(start);
  }
  // The waiting lines have been dropped without being put in (the pane
  // was cleared).
  void Dropped() { waiting_ = false; }

 private:
  void Flushed(std::int64_t start);
  // The time at which the waiting lines are due.
  std::int64_t DueAt() const;

  PaneClock& clock_;
  bool waiting_ = false;
  std::int64_t since_ = 0;  // when the first waiting line was added
  // The last insertion's end plus kShare times its length.
  std::int64_t not_before_ = std::numeric_limits<std::int64_t>::min();
};

}  // namespace ts

#endif  // TS_WINDOW_PANEFLUSHRULE_H_
