#include "core/RandomSource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <set>

#include "TestSupport.h"

namespace ts {
namespace {

TEST(RandomSourceTest, SameSeedSameDrawsDifferentSeedOthers) {
  Xoshiro256 a(42), b(42), c(43);
  int same_as_other_seed = 0;
  for (int i = 0; i < 1000; ++i) {
    const std::uint64_t x = a.Next();
    EXPECT_EQ(x, b.Next());
    same_as_other_seed += x == c.Next();
  }
  EXPECT_EQ(same_as_other_seed, 0);

  Xoshiro256 reseeded(7);
  reseeded.Next();
  reseeded.Seed(42);
  Xoshiro256 fresh(42);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(reseeded.Next(), fresh.Next());
}

TEST(RandomSourceTest, ProcessSourceIsAGeneratorWithTheSeed) {
  SeedRandomSource(2024);
  Xoshiro256 fresh(2024);
  for (std::uint32_t n : {1u, 2u, 3u, 1000u, 0x80000001u, 0xFFFFFFFFu}) {
    EXPECT_EQ(RandomBelow(n), fresh.Below(n)) << n;
  }
  const std::uint64_t seed = SeedRandomSourceFromClock();
  Xoshiro256 same(seed);
  EXPECT_EQ(RandomBelow(0xFFFFFFFFu), same.Below(0xFFFFFFFFu));
}

TEST(RandomSourceTest, BelowStaysInRange) {
  Xoshiro256 g(1);
  for (std::uint32_t n : {1u, 2u, 3u, 7u, 100u, 0x7FFFFFFFu, 0x80000001u, 0xFFFFFFFFu}) {
    for (int i = 0; i < 2000; ++i) ASSERT_LT(g.Below(n), n);
  }
  for (int i = 0; i < 100; ++i) EXPECT_EQ(g.Below(1), 0u);
}

TEST(RandomSourceTest, BelowIsUniformForSmallRanges) {
  for (std::uint32_t n : {2u, 3u, 10u, 37u}) {
    Xoshiro256 g(n);
    const int draws = 20000 * static_cast<int>(n);
    std::map<std::int64_t, int> tally;
    for (int i = 0; i < draws; ++i) ++tally[g.Below(n)];
    std::set<std::int64_t> all;
    for (std::uint32_t v = 0; v < n; ++v) all.insert(v);
    test::ExpectUniform(tally, all, draws);
  }
}

// With n = 3 * 2^30 a draw that reduced 32 random bits modulo n would give
// the lowest third twice as often as the others.
TEST(RandomSourceTest, BelowHasNoModuloBiasForLargeRanges) {
  constexpr std::uint32_t n = 3u << 30;
  Xoshiro256 g(99);
  const int draws = 60000;
  std::map<std::int64_t, int> thirds;
  for (int i = 0; i < draws; ++i) ++thirds[g.Below(n) / (1u << 30)];
  test::ExpectUniform(thirds, std::set<std::int64_t>{0, 1, 2}, draws);
}

// A RandomRun draws what the process's source would, and leaves the source
// where those draws would: for small ranges and for ranges where most
// first products are refused and drawn again (n just above 2^31), with
// runs one after another and plain draws between them.
TEST(RandomSourceTest, RunDrawsWhatTheSourceDraws) {
  constexpr std::uint32_t kRanges[] = {1, 2, 3, 7, 64, 1000, (1u << 31) + 1, 0xFFFFFFFFu};
  SeedRandomSource(2024);
  Xoshiro256 same(2024);
  int redrawn = 0;
  for (int run = 0; run < 200; ++run) {
    {
      RandomRun draws;
      for (int i = 0; i < 50; ++i) {
        const std::uint32_t n = kRanges[(run + i) % std::size(kRanges)];
        Xoshiro256 one_step = same;  // where a draw that is not drawn again leaves it
        one_step.Next();
        const std::uint32_t value = same.Below(n);
        Xoshiro256 after = same;
        redrawn += one_step.Next() != after.Next() ? 1 : 0;
        ASSERT_EQ(draws.Below(n), value) << "run " << run << ", draw " << i << " below " << n;
      }
    }
    ASSERT_EQ(RandomBelow(1000), same.Below(1000)) << "after run " << run;
  }
  EXPECT_GT(redrawn, 0);
}

}  // namespace
}  // namespace ts
