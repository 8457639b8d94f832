/*
 * Tests DrawVariants with AppendScrambledAnsiLine as its draw, on a title's ANSI bytes at a given
 * level. It always returns the count asked for. Results are distinct where the title has enough
 * outcomes and repeat in order where it has fewer. A single variant equals one plain draw. Each
 * position is uniform among the outcomes, and the same seed gives the same list. Every test seeds
 * the shared random source before it draws.
 */
#include "core/Variants.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/RandomSource.h"
#include "core/ScrambleLine.h"

namespace ts {
namespace {

using test::A;

// The level-0 scramble is passed as the unchanged text, and each draw appends a fresh scramble at
// the given level and start to the string DrawVariants hands it.
std::vector<std::string> Variants(const std::u16string& title, std::int32_t level,
                                  std::int32_t start, std::int32_t count) {
  const std::string ansi = A(title);
  std::string unchanged;
  AppendScrambledAnsiLine(ansi, ScrambleSettings{0, start}, &unchanged);
  std::vector<std::string> results;
  DrawVariants(
      unchanged, count,
      [&](std::string* out) {
        AppendScrambledAnsiLine(ansi, ScrambleSettings{level, start}, out);
      },
      &results);
  return results;
}

std::set<std::string> Set(const std::vector<std::string>& v) { return {v.begin(), v.end()}; }

TEST(VariantsTest, DistinctWhereTheTitleHasThatManyOutcomes) {
  // 春夏新款 at level 999 has 18 outcomes, none of them the title itself;
  // 春夏春 at level 2 has three, one of them the title; 春夏 has one;
  // iPhone12 has none but itself.
  struct Case {
    std::u16string title;
    std::int32_t level;
    std::int32_t count;
    std::set<std::u16string> outcomes;  // the variants found, as a set
  } cases[] = {
      {u"春夏新款", 999, 18, {}},
      {u"春夏春", 2, 2, {u"夏春春", u"春春夏"}},
      {u"春夏春", 2, 5, {u"夏春春", u"春春夏"}},
      {u"春夏", 1, 3, {u"夏春"}},
      {u"iPhone12", 5, 4, {u"iPhone12"}},
      {u" 新款 ", 3, 2, {u"款新"}},
  };
  SeedRandomSource(5);
  for (const Case& c : cases) {
    // Twenty rounds from one seed, so that a single lucky draw cannot pass the case.
    for (int round = 0; round < 20; ++round) {
      const std::vector<std::string> got = Variants(c.title, c.level, 0, c.count);
      ASSERT_EQ(got.size(), static_cast<std::size_t>(c.count)) << test::Describe(c.title);
      if (c.outcomes.empty()) {
        EXPECT_EQ(Set(got).size(), got.size()) << test::Describe(c.title);
        EXPECT_FALSE(Set(got).count(A(c.title)));
        continue;
      }
      std::set<std::string> want;
      for (const std::u16string& o : c.outcomes) want.insert(A(o));
      EXPECT_EQ(Set(got), want) << test::Describe(c.title);
      // Short of outcomes, the ones found repeat in their order.
      for (std::size_t i = want.size(); i < got.size(); ++i) {
        EXPECT_EQ(got[i], got[i - want.size()]);
      }
    }
  }
}

TEST(VariantsTest, OneVariantIsOnePlainDraw) {
  // Also when that draw gives the title back (春夏春 -> 春夏春).
  int unchanged = 0;
  for (std::uint64_t seed = 0; seed < 300; ++seed) {
    SeedRandomSource(seed);
    std::string plain;
    AppendScrambledAnsiLine(A(u"春夏春"), ScrambleSettings{2, 0}, &plain);
    SeedRandomSource(seed);
    const std::vector<std::string> got = Variants(u"春夏春", 2, 0, 1);
    ASSERT_EQ(got, std::vector<std::string>{plain});
    if (plain == A(u"春夏春")) ++unchanged;
  }
  // At least one of the 300 seeds must give the title back, which shows that a single variant does
  // not filter out the unchanged outcome.
  EXPECT_GT(unchanged, 0);
}

TEST(VariantsTest, EachVariantIsUniformAmongTheOutcomes) {
  std::set<std::u16string> outcomes;
  std::map<std::u16string, int> first, second;
  SeedRandomSource(17);
  // 400 expected hits for each of the 18 outcomes.
  const int draws = 18 * 400;
  for (int i = 0; i < draws; ++i) {
    const std::vector<std::string> got = Variants(u"春夏新款", 999, 0, 2);
    ++first[test::T(got[0])];
    ++second[test::T(got[1])];
    outcomes.insert(test::T(got[0]));
  }
  EXPECT_EQ(outcomes.size(), 18u);
  test::ExpectUniform(first, outcomes, draws);
  test::ExpectUniform(second, outcomes, draws);
}

TEST(VariantsTest, SameSeedSameVariants) {
  auto run = [](std::uint64_t seed) {
    SeedRandomSource(seed);
    std::vector<std::string> all;
    for (const char16_t* title : {u"2020新款 Nike运动鞋", u"春夏新款连衣裙女", u"ab"}) {
      for (const std::string& v : Variants(title, 3, 1, 7)) all.push_back(v);
    }
    return all;
  };
  EXPECT_EQ(run(42), run(42));
  // Different seeds must differ somewhere among the three titles' 21 variants.
  EXPECT_NE(run(42), run(43));
}

}  // namespace
}  // namespace ts
