#include "core/RandomPicks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "ExcludingDraw.h"
#include "TestSupport.h"
#include "core/RandomSource.h"
#include "core/ValueBits.h"

namespace ts {
namespace {

using test::Describe;
using test::ExpectSourceAfterDraws;
using List = TIntegerArray;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// RandomNoRepeat, or with exclusions the reference draw that takes them.
void DrawNoRepeat(List& list, std::int32_t count, bool first_value_rule, std::int32_t range,
                  const List& exclusions) {
  if (exclusions.empty()) {
    RandomNoRepeat(list, count, first_value_rule, range);
  } else {
    test::RandomNoRepeatExcluding(list, count, first_value_rule, range, exclusions);
  }
}

List Range(std::int32_t first, std::int32_t last) {
  List values;
  for (std::int32_t v = first; v <= last; ++v) values.push_back(v);
  return values;
}

TEST(RandomPicksTest, AddIntItemAppendsAtTheEnd) {
  List list;
  AddIntItem(list, 5);
  EXPECT_EQ(list, List({5}));
  AddIntItem(list, -3);
  AddIntItem(list, 5);
  EXPECT_EQ(list, List({5, -3, 5}));
}

TEST(RandomPicksTest, IntInArray) {
  EXPECT_FALSE(IntInArray(0, {}));
  EXPECT_FALSE(IntInArray(1, {}));
  EXPECT_TRUE(IntInArray(3, {1, 2, 3}));
  EXPECT_TRUE(IntInArray(1, {1, 2, 3}));
  EXPECT_FALSE(IntInArray(4, {1, 2, 3}));
  EXPECT_TRUE(IntInArray(kMin, {0, kMin}));
  EXPECT_TRUE(IntInArray(-1, {-1}));
}

// Cases whose result is fixed and which must not draw from the source.
TEST(RandomNoRepeatTest, FixedResultsWithoutADraw) {
  struct Case {
    const char* what;
    List list;
    std::int32_t count;
    bool first_value_rule;
    std::int32_t range;
    List exclusions;
    List want;
  } cases[] = {
      {"count 0", {}, 0, false, 0, {}, {}},
      {"count below 0", {}, -3, false, 0, {}, {}},
      {"count below 0, rule on, range", {}, -3, true, 5, {}, {}},
      {"lowest count", {}, kMin, false, 10, {}, {}},
      {"target -1", {}, 3, false, 0, {1, 2, 3, 4}, {}},
      {"target 0 with a range", {}, 4, false, 4, {1, 2, 3, 4}, {}},
      {"range far below the exclusions", {}, 3, false, kMin, {1}, {}},
      {"shortcut: count 1, range 0", {}, 1, true, 0, {}, {1}},
      {"shortcut: count 1, range 10", {}, 1, true, 10, {}, {1}},
      {"shortcut: target 1 after exclusions", {}, 5, true, 0, {2, 3, 4, 5}, {1}},
      {"shortcut: target 1 from the range", {}, 5, true, 9, {2, 3, 4, 5, 6, 7, 8, 9}, {1}},
      {"list already at the target", {4, 2}, 2, false, 5, {}, {4, 2}},
      {"list beyond the target", {4, 2, 3}, 2, true, 0, {}, {4, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::uint64_t seed = 1000 + static_cast<std::uint64_t>(&c - cases);
    SeedRandomSource(seed);
    List list = c.list;
    DrawNoRepeat(list, c.count, c.first_value_rule, c.range, c.exclusions);
    EXPECT_EQ(list, c.want);
    ExpectSourceAfterDraws(seed, 0, 1);
  }
}

TEST(RandomNoRepeatTest, CountOneWithoutTheRuleTakesOneDraw) {
  SeedRandomSource(77);
  List list;
  RandomNoRepeat(list, 1, false, 0);
  EXPECT_EQ(list, List({1}));
  ExpectSourceAfterDraws(77, 1, 1);
}

TEST(RandomNoRepeatTest, TwoWithTheRuleAreAlwaysTwoThenOne) {
  SeedRandomSource(5);
  for (int i = 0; i < 1000; ++i) {
    List list;
    RandomNoRepeat(list, 2, true, 0);
    ASSERT_EQ(list, List({2, 1}));
  }
}

// Every ordered result of a call, each as likely as the others.
struct DrawCase {
  const char* what;
  List list;
  std::int32_t count;
  bool first_value_rule;
  std::int32_t range;
  List exclusions;
  std::set<List> outcomes;
};

// All orders of `k` distinct values taken from `values`, after `head`.
std::set<List> Arrangements(const List& head, const List& values, std::size_t k,
                            bool first_not_one = false) {
  std::set<List> out;
  List picked = head;
  std::vector<bool> used(values.size(), false);
  auto rec = [&](auto&& self) -> void {
    if (picked.size() == head.size() + k) {
      out.insert(picked);
      return;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (used[i]) continue;
      if (first_not_one && picked.size() == head.size() && values[i] == 1) continue;
      used[i] = true;
      picked.push_back(values[i]);
      self(self);
      picked.pop_back();
      used[i] = false;
    }
  };
  rec(rec);
  return out;
}

TEST(RandomNoRepeatTest, ResultsAreUniformOverEveryAllowedOrder) {
  const DrawCase cases[] = {
      {"permutation of 3 under the rule",
       {},
       3,
       true,
       0,
       {},
       {{2, 1, 3}, {2, 3, 1}, {3, 1, 2}, {3, 2, 1}}},
      {"permutation of 4 under the rule",
       {},
       4,
       true,
       0,
       {},
       Arrangements({}, Range(1, 4), 4, true)},
      {"permutation of 5 under the rule",
       {},
       5,
       true,
       0,
       {},
       Arrangements({}, Range(1, 5), 5, true)},
      {"three of 1..10 without 4 and 5",
       {},
       3,
       false,
       10,
       {4, 5},
       Arrangements({}, {1, 2, 3, 6, 7, 8, 9, 10}, 3)},
      {"target 2 of 1..10 without 1..8", {}, 4, false, 10, Range(1, 8), {{9, 10}, {10, 9}}},
      {"an excluded value outside the range still counts",
       {},
       5,
       false,
       5,
       {7},
       Arrangements({}, Range(1, 5), 4)},
      {"repeated exclusions count twice",
       {},
       5,
       false,
       5,
       {2, 2},
       Arrangements({}, {1, 3, 4, 5}, 3)},
      {"values on entry stay and count", {7}, 3, false, 0, {}, Arrangements({7}, Range(1, 3), 2)},
      {"rule on with a wider range", {}, 3, true, 5, {}, Arrangements({}, Range(1, 5), 3, true)},
      {"target 1 with 1 excluded draws", {}, 1, true, 10, {1}, Arrangements({}, Range(2, 10), 1)},
      {"count 1 without the rule", {}, 1, false, 6, {}, Arrangements({}, Range(1, 6), 1)},
      {"cut draw of a title", {}, 2, false, 6, {1, 2, 3}, Arrangements({}, {4, 5, 6}, 2)},
  };
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.what);
    SeedRandomSource(31337);
    const int draws = 300 * static_cast<int>(c.outcomes.size());
    std::map<List, int> tally;
    for (int i = 0; i < draws; ++i) {
      List list = c.list;
      DrawNoRepeat(list, c.count, c.first_value_rule, c.range, c.exclusions);
      ++tally[list];
    }
    test::ExpectUniform(tally, c.outcomes, draws);
  }
}

// Long lists and wide ranges: the result is still a uniform set of distinct
// allowed values.
TEST(RandomNoRepeatTest, WideRangesAndLongExclusionLists) {
  List exclusions = Range(1, 300);
  std::reverse(exclusions.begin(), exclusions.end());  // not ascending
  SeedRandomSource(8);
  const int draws = 30000;
  std::map<std::int64_t, int> firsts;
  std::map<std::int64_t, int> members;
  for (int i = 0; i < draws; ++i) {
    List list;
    test::RandomNoRepeatExcluding(list, 40, false, 600, exclusions);
    ASSERT_EQ(list.size(), 40u);
    std::set<std::int32_t> distinct(list.begin(), list.end());
    ASSERT_EQ(distinct.size(), 40u);
    ASSERT_GE(*distinct.begin(), 301);
    ASSERT_LE(*distinct.rbegin(), 600);
    ++firsts[list[0]];
    for (std::int32_t v : list) ++members[v];
  }
  std::set<std::int64_t> allowed;
  std::map<std::int64_t, double> membership_odds;
  for (std::int64_t v = 301; v <= 600; ++v) {
    allowed.insert(v);
    membership_odds[v] = 40.0 / 300.0;
  }
  test::ExpectUniform(firsts, allowed, draws);
  test::ExpectOdds(members, membership_odds, draws);

  // A range beyond any bitmap.
  List list;
  test::RandomNoRepeatExcluding(list, 50, true, kMax, {5, 6, 7});
  std::set<std::int32_t> distinct(list.begin(), list.end());
  EXPECT_EQ(distinct.size(), 50u);
  EXPECT_NE(list[0], 1);
  EXPECT_EQ(distinct.count(5) + distinct.count(6) + distinct.count(7), 0u);
  EXPECT_GE(*distinct.begin(), 1);
}

// Runs RandomNoRepeat on a thread of its own and waits for it; a call that
// does not return within half a minute ends the test program with a failure
// instead of hanging it. Under wine a timed wait on a detached thread can
// itself fail to return when the machine is busy, so the Windows build calls
// directly and leaves a hang to the test runner's timeout.
List CallThatMustReturn(List list, std::int32_t count, bool first_value_rule, std::int32_t range) {
#ifdef _WIN32
  RandomNoRepeat(list, count, first_value_rule, range);
  return list;
#else
  using Promise = std::promise<List>;
  auto done = std::make_shared<Promise>();
  std::future<List> result = done->get_future();
  std::thread([=] {
    List filled = list;
    RandomNoRepeat(filled, count, first_value_rule, range);
    done->set_value(filled);
  }).detach();
  if (result.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    std::fprintf(stderr, "RandomNoRepeat(count %d, range %d) did not return\n", count, range);
    std::_Exit(1);
  }
  return result.get();
#endif
}

// A caller that asks for more values than can be accepted gets those that
// can be, and the call returns.
TEST(RandomNoRepeatTest, CallerBreakingTheLimitStillReturns) {
  struct Case {
    const char* what;
    List list;
    std::int32_t count;
    bool first_value_rule;
    std::int32_t range;
    std::set<std::int32_t> want;  // the values appended, in any order
  } cases[] = {
      {"range below the count", {}, 5, false, 2, {1, 2}},
      {"the rule blocks the only value", {}, 2, true, 1, {}},
      {"every value already in the list", {1, 2, 3}, 5, false, 3, {}},
      {"negative range", {}, 3, false, -4, {}},
      {"huge count, tiny range", {}, kMax, false, 3, {1, 2, 3}},
      {"wide range, count beyond it", {}, 700, false, 600, {}},
      {"values on entry outside the range", {0, 9}, 6, false, 3, {1, 2, 3}},
  };
  cases[5].want.clear();
  for (std::int32_t v = 1; v <= 600; ++v) cases[5].want.insert(v);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SeedRandomSource(3);
    const List list = CallThatMustReturn(c.list, c.count, c.first_value_rule, c.range);
    ASSERT_GE(list.size(), c.list.size());
    EXPECT_TRUE(std::equal(c.list.begin(), c.list.end(), list.begin()));
    List appended(list.begin() + static_cast<std::ptrdiff_t>(c.list.size()), list.end());
    EXPECT_EQ(std::set<std::int32_t>(appended.begin(), appended.end()), c.want);
    EXPECT_EQ(appended.size(), c.want.size()) << "a value appended twice";
  }
}

ValueBits BitsOf(std::int64_t size, const List& members) {
  ValueBits bits;
  bits.Assign(size);
  for (std::int32_t v : members) bits.Set(v);
  return bits;
}

List MembersOf(const ValueBits& bits) {
  List members;
  for (std::int64_t v = 1; v <= bits.size(); ++v) {
    if (bits.Test(v)) members.push_back(static_cast<std::int32_t>(v));
  }
  return members;
}

// Bits of 1..range with every value blocked but `free`.
ValueBits AllBlockedBut(std::int32_t range, const List& free) {
  ValueBits bits;
  bits.Assign(range);
  bits.SetRange(1, range);
  for (std::int32_t v : free) bits.Clear(v);
  return bits;
}

TEST(ValueBitsTest, SetsRangesAndShrinks) {
  ValueBits bits;
  bits.Assign(200);
  EXPECT_EQ(bits.Count(), 0);
  bits.SetRange(-5, 3);     // clipped to 1..3
  bits.SetRange(60, 140);   // crosses whole words
  bits.SetRange(199, 999);  // clipped to 199..200
  bits.SetRange(9, 8);      // empty
  bits.Set(0);              // outside: ignored
  bits.Set(201);
  EXPECT_EQ(bits.Count(), 3 + 81 + 2);
  EXPECT_TRUE(bits.Test(1) && bits.Test(3) && bits.Test(60) && bits.Test(140) && bits.Test(200));
  EXPECT_FALSE(bits.Test(0) || bits.Test(4) || bits.Test(59) || bits.Test(141) || bits.Test(201));
  bits.Shrink(128);  // keeps 1..3 and 60..128
  EXPECT_EQ(bits.Count(), 3 + 69);
  EXPECT_FALSE(bits.Test(129));
  bits.Clear(60);
  EXPECT_EQ(MembersOf(bits)[3], 61);
  bits.Assign(5);
  EXPECT_EQ(bits.Count(), 0);
}

// The draw over a bit set takes exactly the values and draws of
// RandomNoRepeat with the same exclusions as a list wherever it keeps the
// one-draw-a-pass loop: short ranges, and long ranges whose free values are
// many for the number asked.
TEST(RandomNoRepeatOutsideTest, MatchesRandomNoRepeatWhereItDrawsThePlainWay) {
  std::mt19937 gen(21);
  int checked = 0;
  for (int i = 0; i < 3000; ++i) {
    const bool long_range = i % 5 == 0;
    const auto range =
        static_cast<std::int32_t>(long_range ? 65536 + gen() % 100000 : 1 + gen() % 700);
    const auto count = static_cast<std::int32_t>(static_cast<int>(gen() % 60) - 3);
    const std::uint32_t excluded =
        gen() % (long_range ? 2000u : static_cast<std::uint32_t>(range) + 1);
    ValueBits blocked = BitsOf(range, {});
    for (std::uint32_t e = 0; e < excluded; ++e) {
      blocked.Set(1 + gen() % static_cast<std::uint32_t>(range));
    }
    const List exclusions = MembersOf(blocked);
    const std::int64_t free_values = range - static_cast<std::int64_t>(exclusions.size());
    const std::int64_t target =
        exclusions.empty() ? count : std::min<std::int64_t>(count, free_values);
    if (DrawsByRank(target, free_values, range)) continue;
    if (exclusions.empty() && count > range) continue;  // outside RandomNoRepeat's limit
    ++checked;
    const std::uint64_t seed = gen();
    List fast, plain;
    SeedRandomSource(seed);
    RandomNoRepeatOutside(fast, count, blocked);
    const std::uint32_t fast_next = RandomBelow(1u << 30);
    SeedRandomSource(seed);
    test::RandomNoRepeatExcluding(plain, count, false, range, exclusions);
    ASSERT_EQ(fast, plain) << "call #" << i << " count " << count << " range " << range;
    ASSERT_EQ(fast_next, RandomBelow(1u << 30)) << "a different number of draws, call #" << i;
    // The values drawn joined the blocked set.
    List joined = exclusions;
    joined.insert(joined.end(), plain.begin(), plain.end());
    std::sort(joined.begin(), joined.end());
    ASSERT_EQ(MembersOf(blocked), joined);
  }
  EXPECT_GT(checked, 2000);
}

// Where the free values are few among many, each value is the free value of
// a uniformly drawn rank, in ascending order: one draw below the number
// still free for each value.
TEST(RandomNoRepeatOutsideTest, FewFreeValuesArePickedByRank) {
  const std::int32_t range = 70000;
  List free = {1, 2, 64, 4095, 4096, 4097, 33333, 69999, 70000};
  ASSERT_TRUE(DrawsByRank(3, 9, range));
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    ValueBits blocked = AllBlockedBut(range, free);
    List list;
    SeedRandomSource(seed);
    RandomNoRepeatOutside(list, 3, blocked);
    // The same picks made by hand from a generator with the same seed.
    Xoshiro256 fresh(seed);
    List left = free;
    List want;
    for (int i = 0; i < 3; ++i) {
      const auto rank = fresh.Below(static_cast<std::uint32_t>(left.size()));
      want.push_back(left[rank]);
      left.erase(left.begin() + rank);
    }
    ASSERT_EQ(list, want) << "seed " << seed;
    ASSERT_EQ(RandomBelow(0xFFFFFFFFu), fresh.Below(0xFFFFFFFFu)) << "seed " << seed;
    ASSERT_EQ(blocked.Count(), range - 6);
  }
  // Asking for more than there is takes every free value.
  ValueBits blocked = AllBlockedBut(range, free);
  List list;
  RandomNoRepeatOutside(list, 50, blocked);
  std::sort(list.begin(), list.end());
  EXPECT_EQ(list, free);
}

// The ranked picks give every ordered result the same chance, for free
// values spread over many blocks of the range.
TEST(RandomNoRepeatOutsideTest, RankedPicksAreUniform) {
  struct Case {
    const char* what;
    std::int32_t range;
    List free;
    std::int32_t count;
  } cases[] = {
      {"three of five, across blocks", 70000, {3, 4100, 4101, 50000, 70000}, 3},
      {"all of four", 1 << 18, {1, 65, 1 << 17, 1 << 18}, 4},
      {"one of seven", 100000, {10, 20, 30, 40, 50, 60, 99999}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::set<List> outcomes = Arrangements({}, c.free, static_cast<std::size_t>(c.count));
    ASSERT_TRUE(DrawsByRank(c.count, static_cast<std::int64_t>(c.free.size()), c.range));
    const ValueBits blocked = AllBlockedBut(c.range, c.free);
    SeedRandomSource(99);
    const int draws = 400 * static_cast<int>(outcomes.size());
    std::map<List, int> tally;
    for (int i = 0; i < draws; ++i) {
      ValueBits b = blocked;
      List list;
      RandomNoRepeatOutside(list, c.count, b);
      ++tally[list];
    }
    test::ExpectUniform(tally, outcomes, draws);
  }

  // Many free values in a long range, a sixth of them asked for: each free
  // value is the first pick equally often and is picked at all with odds
  // count / free.
  const std::int32_t range = 100000;
  List free;
  for (std::int32_t v = 7; v <= range; v += 499) free.push_back(v);  // 201 values
  const ValueBits blocked = AllBlockedBut(range, free);
  const std::int32_t count = 30;
  ASSERT_TRUE(DrawsByRank(count, static_cast<std::int64_t>(free.size()), range));
  SeedRandomSource(5);
  const int draws = 20000;
  std::map<std::int64_t, int> firsts, members;
  for (int i = 0; i < draws; ++i) {
    ValueBits b = blocked;
    List list;
    RandomNoRepeatOutside(list, count, b);
    ASSERT_EQ(std::set<std::int32_t>(list.begin(), list.end()).size(),
              static_cast<std::size_t>(count));
    ++firsts[list[0]];
    for (std::int32_t v : list) ++members[v];
  }
  std::set<std::int64_t> allowed(free.begin(), free.end());
  std::map<std::int64_t, double> odds;
  for (std::int32_t v : free) odds[v] = count / static_cast<double>(free.size());
  test::ExpectUniform(firsts, allowed, draws);
  test::ExpectOdds(members, odds, draws);
}

}  // namespace
}  // namespace ts
