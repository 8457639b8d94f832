// The processors a process may use follow its affinity mask: one processor
// given, one counted; the whole mask back, its count back.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

#include <thread>

#include "platform/Processors.h"

namespace ts {
namespace {

// UsableProcessors is checked against the affinity mask twice: once as the process finds it, and
// once narrowed to a single processor.
TEST(ProcessorsTest, CountsTheProcessorsOfTheAffinityMask) {
  const int all = UsableProcessors();
  ASSERT_GE(all, 1);
  // hardware_concurrency returns 0 when the machine's count is unknown, so the upper bound is
  // checked only when it is known.
  const unsigned machine = std::thread::hardware_concurrency();
  if (machine > 0) {
    EXPECT_LE(all, static_cast<int>(machine));
  }

#ifdef _WIN32
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  ASSERT_NE(GetProcessAffinityMask(GetCurrentProcess(), &process, &system), 0);
  // Adding 1 to the complement gives the mask's two's complement, and the AND keeps only its
  // lowest set bit. For example, 0b1100 & 0b0100 gives 0b0100.
  const DWORD_PTR lowest = process & (~process + 1);
  if (SetProcessAffinityMask(GetCurrentProcess(), lowest) == 0) {
    GTEST_SKIP() << "the affinity mask cannot be set here";
  }
  EXPECT_EQ(UsableProcessors(), 1);
  // Restoring the whole mask lets the last check compare the count with the first one.
  ASSERT_NE(SetProcessAffinityMask(GetCurrentProcess(), process), 0);
#else
  cpu_set_t old_set;
  CPU_ZERO(&old_set);
  ASSERT_EQ(sched_getaffinity(0, sizeof old_set, &old_set), 0);
  EXPECT_EQ(all, CPU_COUNT(&old_set));
  // A successful sched_getaffinity leaves at least one processor set, so the search that follows
  // ends.
  int first = 0;
  while (!CPU_ISSET(first, &old_set)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(UsableProcessors(), 1);
  ASSERT_EQ(sched_setaffinity(0, sizeof old_set, &old_set), 0);
#endif
  EXPECT_EQ(UsableProcessors(), all);
}

}  // namespace
}  // namespace ts
