// Scrambles in word mode and with locked keywords, through the line
// routines that both front ends use: no cut inside a word or keyword, the
// cuts drawn uniformly among the gaps that remain, the prefix ending at a
// word boundary, and nothing changed when neither is asked for.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>

#include "TestSupport.h"
#include "core/LockedKeywords.h"
#include "core/RandomSource.h"
#include "core/ScrambleLine.h"
#include "core/WordDictionary.h"

namespace ts {
namespace {

using test::A;
using test::T;

// Segments 短裙女包臀裙子 as 短裙|女|包臀|裙子 and 新款运动鞋 as 新款|运动鞋.
const WordDictionary& Dict() {
  static const WordDictionary dict = WordDictionary::FromWordList(
      "短裙 200\n女 1000\n女包 300\n包臀 50\n裙子 500\n新款 800\n运动 600\n运动鞋 300\n");
  return dict;
}

ScrambleSettings Words(std::int32_t level, std::int32_t start) {
  ScrambleSettings s;
  s.level = level;
  s.start = start;
  s.dictionary = &Dict();
  return s;
}

// The tally of `draws` word-mode results of `title`, as text.
std::map<std::u16string, int> Tally(std::u16string_view title, const ScrambleSettings& settings,
                                    int draws) {
  SeedRandomSource(42);
  std::map<std::u16string, int> tally;
  const std::string ansi = A(title);
  for (int i = 0; i < draws; ++i) {
    std::string out;
    AppendScrambledAnsiLine(ansi, settings, &out);
    ++tally[T(out)];
  }
  return tally;
}

TEST(WordScrambleTest, CutsFallUniformlyBetweenWordsOnly) {
  const int draws = 6000;
  // 短裙|女|包臀|裙子: the gaps after 短裙, 女 and 包臀 remain.
  test::ExpectUniform(Tally(u"短裙女包臀裙子", Words(1, 0), draws),
                      {u"女包臀裙子短裙", u"包臀裙子短裙女", u"裙子短裙女包臀"}, draws);
  // Two of the three gaps, and every order of the three pieces with the
  // first not first: 3 x 4 outcomes.
  const std::set<std::u16string> two_cuts = {
      u"女短裙包臀裙子", u"女包臀裙子短裙",
      u"包臀裙子短裙女", u"包臀裙子女短裙",  // 短裙|女|包臀裙子
      u"女包臀短裙裙子", u"女包臀裙子短裙",
      u"裙子短裙女包臀", u"裙子女包臀短裙",  // 短裙|女包臀|裙子
      u"包臀裙子短裙女", u"包臀短裙女裙子",
      u"裙子短裙女包臀", u"裙子包臀短裙女",  // 短裙女|包臀|裙子
  };
  std::map<std::u16string, double> odds;
  for (const char16_t* order : {u"女短裙包臀裙子", u"包臀裙子女短裙", u"女包臀短裙裙子",
                                u"裙子女包臀短裙", u"包臀短裙女裙子", u"裙子包臀短裙女"}) {
    odds[order] = 1.0 / 12;
  }
  // Three orders come from two splits each (e.g. 女包臀裙子短裙).
  for (const char16_t* order : {u"女包臀裙子短裙", u"包臀裙子短裙女", u"裙子短裙女包臀"}) {
    odds[order] = 2.0 / 12;
  }
  EXPECT_EQ(two_cuts.size(), odds.size());
  test::ExpectOdds(Tally(u"短裙女包臀裙子", Words(2, 0), draws), odds, draws);
}

TEST(WordScrambleTest, EveryResultIsMadeOfWholeWords) {
  // At any level, every piece is whole words: the results are the orders of
  // the title's words (and of the run 2020) with the first never first.
  const auto tally = Tally(u"2020新款运动鞋短裙", Words(999, 0), 3000);
  std::set<std::u16string> expected;
  std::u16string words[] = {u"2020", u"新款", u"运动鞋", u"短裙"};
  std::sort(std::begin(words), std::end(words));
  do {
    if (words[0] != u"2020") expected.insert(words[0] + words[1] + words[2] + words[3]);
  } while (std::next_permutation(std::begin(words), std::end(words)));
  test::ExpectUniform(tally, expected, 3000);
}

TEST(WordScrambleTest, PrefixIsTheLongestWholeWordsWithinTheStart) {
  const struct {
    std::u16string title;
    std::int32_t start;
    std::set<std::u16string> results;  // level 1
  } cases[] = {
      // Word ends in bytes: 4 (短裙), 6 (女), 10 (包臀), 14.
      {u"短裙女包臀裙子", 3, {u"女包臀裙子短裙", u"包臀裙子短裙女", u"裙子短裙女包臀"}},
      {u"短裙女包臀裙子", 4, {u"短裙包臀裙子女", u"短裙裙子女包臀"}},
      {u"短裙女包臀裙子", 9, {u"短裙女裙子包臀"}},
      {u"短裙女包臀裙子", 14, {u"短裙女包臀裙子"}},
      // An ASCII run is a word: "N" alone is no longer kept in front.
      {u"Nike运动鞋", 1, {u"运动鞋Nike"}},
      {u"Nike运动鞋", 4, {u"Nike运动鞋"}},
      // The blank between prefix and tail stays.
      {u"新款 运动鞋", 5, {u"新款 运动鞋"}},
  };
  for (const auto& c : cases) {
    const auto tally = Tally(c.title, Words(1, c.start), 400);
    std::set<std::u16string> seen;
    for (const auto& [result, count] : tally) seen.insert(result);
    EXPECT_EQ(seen, c.results) << test::Utf8(c.title) << " start " << c.start;
  }
}

TEST(WordScrambleTest, LockedKeywordsStayWholeAndNothingChangesWithoutProtection) {
  const LockedKeywords keywords = LockedKeywords::FromLines({u"nike air max", u"运动鞋"});
  ScrambleSettings keep;
  keep.level = 999;
  keep.start = 1;
  keep.keywords = &keywords;
  for (const auto& [result, count] : Tally(u"Nike Air Max运动鞋男", keep, 500)) {
    EXPECT_NE(result.find(u"Nike Air Max"), std::u16string::npos) << test::Utf8(result);
    EXPECT_NE(result.find(u"运动鞋"), std::u16string::npos) << test::Utf8(result);
  }

  // No dictionary and no keywords (or an empty list): the plain scramble,
  // draw for draw.
  const LockedKeywords none;
  std::mt19937 pick(5);
  const std::u16string alphabet = u"aZ09.+- 新款运动鞋短裙";
  for (int i = 0; i < 2000; ++i) {
    std::u16string title;
    for (std::size_t n = pick() % 12; n > 0; --n) title += alphabet[pick() % alphabet.size()];
    ScrambleSettings plain;
    plain.level = static_cast<std::int32_t>(pick() % 6);
    plain.start = static_cast<std::int32_t>(pick() % 8);
    ScrambleSettings empty_keywords = plain;
    empty_keywords.keywords = &none;
    const std::uint64_t seed = pick();
    SeedRandomSource(seed);
    std::string expected;
    AppendScrambledAnsiLine(A(title), plain.level, plain.start, &expected);
    const std::uint32_t next = RandomBelow(1000);
    for (const ScrambleSettings& s : {plain, empty_keywords}) {
      SeedRandomSource(seed);
      std::string out;
      AppendScrambledAnsiLine(A(title), s, &out);
      ASSERT_EQ(out, expected) << test::Utf8(title);
      ASSERT_EQ(RandomBelow(1000), next);
      SeedRandomSource(seed);
      ASSERT_EQ(A(ScrambleTextLine(title, s)), expected) << test::Utf8(title);
    }
  }
}

}  // namespace
}  // namespace ts
