// The scrambler's fast paths against plain compositions of its routines.
//
// TitleOutOrder cuts titles that convert exactly in their bytes, and
// RandomNoRepeat keeps bitmaps for small ranges. Both must give the same
// draws and the same results as the step-by-step forms below, for the same
// seed, on any input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "core/CodePage.h"
#include "core/DbcsCut.h"
#include "core/RandomPicks.h"
#include "core/RandomSource.h"
#include "core/TitleScrambler.h"
#include "support/TitleSplit.h"

namespace ts {
namespace {

// RandomNoRepeat as a plain loop over linear scans.
void ReferenceRandomNoRepeat(TIntegerArray& list, std::int32_t count, bool rule, std::int32_t range,
                             const TIntegerArray& exclusions) {
  const auto x = static_cast<std::int64_t>(exclusions.size());
  const std::int64_t r = range != 0 ? range : count;
  std::int64_t target = exclusions.empty() ? count
                        : range == 0       ? count - x
                                           : std::min<std::int64_t>(count, std::int64_t{range} - x);
  if (target == 1 && rule && !IntInArray(1, exclusions)) {
    list.push_back(1);
    return;
  }
  while (static_cast<std::int64_t>(list.size()) < target) {
    auto v = static_cast<std::int32_t>(RandomBelow(static_cast<std::uint32_t>(r)) + 1);
    if (rule && v == 1 && list.empty() && count > 1) continue;
    if (IntInArray(v, list)) continue;
    if (!exclusions.empty() && IntInArray(v, exclusions)) continue;
    list.push_back(v);
  }
}

// TitleOutOrder step by step through text and the public routines.
AnsiString ReferenceTitleOutOrder(const AnsiString& title, std::int32_t level, std::int32_t start) {
  const CodePage& cp = AnsiCodePage();
  const test::TitleSplit split = test::SplitTitleAtStart(title, start);
  std::u16string prefix_text = cp.ToText(split.prefix);
  std::u16string text = cp.ToText(split.tail);
  const auto length = static_cast<std::int32_t>(text.size());
  const std::int32_t k0 = std::min(level, length - 1);
  if (k0 > 0) {
    TIntegerArray no_cut = GetNoCutPositions(text);
    TIntegerArray cuts;
    ReferenceRandomNoRepeat(cuts, k0, false, length - 1, no_cut);
    if (k0 > 1) SortIntArray(cuts);
    TStringArray pieces = SplitByPositions(text, cuts);
    if (pieces.size() >= 2) {
      TStringArray old = pieces;
      TIntegerArray order;
      ReferenceRandomNoRepeat(order, static_cast<std::int32_t>(old.size()), true, 0, {});
      for (std::size_t i = 0; i < order.size(); ++i) pieces[i] = old[order[i] - 1];
      text = JoinParts(pieces);
    }
  }
  return cp.ToAnsi(prefix_text + text);
}

std::string RandomTitle(std::mt19937& gen, bool valid) {
  static const char16_t* const kWords[] = {u"新款", u"Nike", u"运动鞋", u" ", u"2020", u"iPhone12",
                                           u"春夏", u"USB3.0", u"，", u"€", u"\t", u"Ａ", u"男士"};
  std::string s;
  const int words = static_cast<int>(gen() % 12);
  for (int i = 0; i < words; ++i) {
    if (valid || gen() % 4 != 0) {
      s += AnsiCodePage().ToAnsi(kWords[gen() % (sizeof kWords / sizeof kWords[0])]);
    } else {
      s.push_back(static_cast<char>(gen() % 256));  // any byte: lone lead bytes, NULs, 0xFF
    }
  }
  return s;
}

TEST(ScramblerPathsTest, TitleOutOrderMatchesStepByStepComposition) {
  std::mt19937 gen(7);
  for (int i = 0; i < 20000; ++i) {
    const std::string title = RandomTitle(gen, i % 2 == 0);
    const auto level = static_cast<std::int32_t>(gen() % 12) - 1;
    const auto start = static_cast<std::int32_t>(gen() % 30) - 2;
    const std::uint64_t seed = gen();
    SeedRandomSource(seed);
    const AnsiString fast = TitleOutOrder(title, level, start);
    const std::uint32_t fast_next = RandomBelow(1u << 31);
    SeedRandomSource(seed);
    const AnsiString reference = ReferenceTitleOutOrder(title, level, start);
    const std::uint32_t reference_next = RandomBelow(1u << 31);
    ASSERT_EQ(fast, reference) << "title #" << i << " level " << level << " start " << start;
    ASSERT_EQ(fast_next, reference_next) << "a different number of draws for title #" << i;
  }
}

TEST(ScramblerPathsTest, RandomNoRepeatMatchesPlainLoopOnSmallAndLargeRanges) {
  std::mt19937 gen(11);
  for (int i = 0; i < 5000; ++i) {
    const bool large = i % 3 == 0;
    const auto range = static_cast<std::int32_t>(large ? 400 + gen() % 2000 : gen() % 40);
    const auto count = static_cast<std::int32_t>(gen() % 50);
    const bool rule = gen() % 2 == 0;
    TIntegerArray exclusions;
    const int excluded = static_cast<int>(gen() % 30);
    for (int e = 0; e < excluded; ++e) {
      // Distinct values inside the range, so that every call stays within
      // what the routine can fill.
      auto v = static_cast<std::int32_t>(1 + gen() % static_cast<std::uint32_t>(std::max(range, 1)));
      if (!IntInArray(v, exclusions)) exclusions.push_back(v);
    }
    if (gen() % 2 == 0) std::sort(exclusions.begin(), exclusions.end());
    const std::int64_t r = range != 0 ? range : count;
    if (range == 0 && !exclusions.empty()) continue;  // exclusions above count: outside the limit
    if (exclusions.empty() && range != 0 && range < count) continue;  // outside the limit
    if (r < 1) continue;
    const std::uint64_t seed = gen();
    TIntegerArray fast, reference;
    SeedRandomSource(seed);
    RandomNoRepeat(fast, count, rule, range, exclusions);
    SeedRandomSource(seed);
    ReferenceRandomNoRepeat(reference, count, rule, range, exclusions);
    ASSERT_EQ(fast, reference) << "call #" << i << " count " << count << " range " << range;
  }
}

}  // namespace
}  // namespace ts
