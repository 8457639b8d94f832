// Scrambles in word mode and with locked keywords, through the line
// routines that both front ends use: no cut inside a word or keyword, the
// cuts drawn uniformly among the gaps that remain, the prefix ending at a
// word boundary, and nothing changed when neither is asked for.
#include <gtest/gtest.h>

#include <algorithm>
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
    AppendScrambledAnsiLine(A(title), ScrambleSettings{plain.level, plain.start}, &expected);
    const std::uint32_t next = RandomBelow(1000);
    for (const ScrambleSettings& s : {plain, empty_keywords}) {
      SeedRandomSource(seed);
      std::string out;
      AppendScrambledAnsiLine(A(title), s, &out);
      ASSERT_EQ(out, expected) << test::Utf8(title);
      ASSERT_EQ(RandomBelow(1000), next);
      SeedRandomSource(seed);
      ASSERT_EQ(A(ScrambleKeepingCodePageChars(title, s)), expected) << test::Utf8(title);
    }
  }
}

// Word mode over the ANSI route with a dictionary of the test's own.
std::map<std::u16string, int> TallyWith(const WordDictionary& dict, std::u16string_view title,
                                        std::int32_t level, std::int32_t start, int draws) {
  ScrambleSettings s;
  s.level = level;
  s.start = start;
  s.dictionary = &dict;
  SeedRandomSource(7);
  std::map<std::u16string, int> tally;
  for (int i = 0; i < draws; ++i) {
    std::string out;
    AppendScrambledAnsiLine(A(title), s, &out);
    ++tally[T(out)];
  }
  return tally;
}

std::size_t Count(std::u16string_view text, char16_t c) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
}

TEST(WordScrambleTest, TheCodePageRouteGivesTheTextRoutesBytesAndDraws) {
  // A title in the code page that survives the trip through text has its
  // result written from its own bytes; the text route converts the text's
  // result. Titles mixing one- and two-byte characters, blanks of every
  // kind (a space, U+3000, control characters, blanks inside a group) and
  // units that a blank must part.
  const std::u16string titles[] = {
      u"短裙 女包臀裙子新款运动鞋",
      u"AB短裙CD女\u3000包臀 XL裙子",
      u"新款\t\t短裙【短裙  女】包臀\u3000\u3000裙子 S-3XL ５０％",
      u" 女A1短裙B2包臀C3裙子D4新款E5运动鞋F6 ",
  };
  for (const std::u16string& title : titles) {
    const std::string ansi = A(title);
    ASSERT_TRUE(AnsiCodePage().RoundTrips(ansi)) << test::Utf8(title);
    for (std::int32_t level : {1, 2, 5, 999}) {
      for (std::int32_t start : {0, 3, 7}) {
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
          SeedRandomSource(seed);
          const std::u16string text = ScrambleKeepingEveryChar(title, Words(level, start));
          const std::uint32_t next = RandomBelow(1000);
          SeedRandomSource(seed);
          std::string out = "x";  // appended to
          ASSERT_TRUE(AppendScrambledAnsiLine(ansi, Words(level, start), &out));
          std::string expected = "x";
          expected += A(text);
          ASSERT_EQ(out, expected) << test::Utf8(title) << " -l " << level << " -s " << start;
          ASSERT_EQ(RandomBelow(1000), next);
        }
      }
    }
  }
}

TEST(WordScrambleTest, BlanksStaySeparatorsAndNeverStandAtAnEndOrTwice) {
  const struct {
    std::u16string title;
    std::int32_t level;
    std::size_t blanks;  // in every result
  } cases[] = {
      {u"  短裙 女  包臀\u3000裙子 ", 999, 3},  // every boundary cut
      {u"短裙 女包臀裙子", 1, 1},
      {u"短裙 女包臀裙子", 3, 1},
      {u"短裙\t\t女", 1, 1},        // a run of control characters is one blank
      {u"【短裙  女】包臀", 2, 1},  // inside a group too
  };
  for (const auto& c : cases) {
    for (const auto& [result, n] : TallyWith(Dict(), c.title, c.level, 0, 300)) {
      const std::u16string r = result;
      ASSERT_FALSE(r.empty());
      EXPECT_NE(r.front(), u' ') << test::Utf8(r);
      EXPECT_NE(r.back(), u' ') << test::Utf8(r);
      EXPECT_EQ(r.find(u"  "), std::u16string::npos) << test::Utf8(r);
      EXPECT_EQ(Count(r, u' ') + Count(r, u'\u3000'), c.blanks)
          << test::Utf8(c.title) << " -> " << test::Utf8(r);
    }
  }
  // The blank between the kept prefix and the rest stays, and one moved
  // from a cut follows its piece: 短裙 + " 女" + 包臀 at level 2 after 新款.
  for (const auto& [result, n] : TallyWith(Dict(), u"新款 短裙 女包臀", 2, 4, 300)) {
    EXPECT_EQ(result.substr(0, 3), u"新款 ") << test::Utf8(result);
  }
}

TEST(WordScrambleTest, TwoUnitsNeverMeetWhereAnOrderKeepsThemApart) {
  // ABC|短裙|XYZ|女: of the orders with ABC not first, those where ABC and
  // XYZ do not touch, each equally likely.
  const std::u16string words[] = {u"ABC", u"短裙", u"XYZ", u"女"};
  std::set<std::u16string> apart;
  int order[] = {0, 1, 2, 3};
  do {
    if (order[0] == 0) continue;
    bool touch = false;
    for (int i = 0; i + 1 < 4; ++i) {
      touch = touch || (order[i] == 0 && order[i + 1] == 2) || (order[i] == 2 && order[i + 1] == 0);
    }
    if (!touch) {
      apart.insert(words[order[0]] + words[order[1]] + words[order[2]] + words[order[3]]);
    }
  } while (std::next_permutation(std::begin(order), std::end(order)));
  ASSERT_EQ(apart.size(), 8u);
  test::ExpectUniform(TallyWith(Dict(), u"ABC短裙XYZ女", 3, 0, 4000), apart, 4000);

  // Where no order keeps them apart (the kept prefix AB meets CD), a blank
  // goes between them.
  EXPECT_EQ(TallyWith(Dict(), u"AB短裙CD", 1, 2, 50),
            (std::map<std::u16string, int>{{u"AB CD短裙", 50}}));
  // The blank of a piece that ends up last goes to the seam that needs it:
  // AB |短裙|CD with AB last parts CD from AB, so that order is as good as
  // the two without glue, and only CD AB 短裙 (glued, its blank after AB)
  // is left out.
  test::ExpectUniform(TallyWith(Dict(), u"AB 短裙CD", 999, 0, 3000),
                      {u"短裙AB CD", u"短裙CD AB", u"CD 短裙AB"}, 3000);
  // Units with a blank between them need none more: 女 XL|短裙 -> 短裙 女 XL.
  for (const auto& [result, n] : TallyWith(Dict(), u"S-3XL 100%棉", 2, 0, 200)) {
    EXPECT_NE(result.find(u"S-3XL"), std::u16string::npos) << test::Utf8(result);
    EXPECT_NE(result.find(u"100%"), std::u16string::npos) << test::Utf8(result);
    EXPECT_EQ(result.find(u"XL100"), std::u16string::npos) << test::Utf8(result);
  }
}

TEST(WordScrambleTest, WhereNoSeamNeedsMendingEveryOrderIsEquallyLikely) {
  // 短裙|女|包臀|裙子|新款, every boundary cut: no seam glues or reads a
  // word the title lacks (女包 is in it), so each of the 4 x 4! orders
  // with 短裙 not first is equally likely.
  const std::u16string words[] = {u"短裙", u"女", u"包臀", u"裙子", u"新款"};
  std::set<std::u16string> orders;
  int order[] = {0, 1, 2, 3, 4};
  do {
    if (order[0] == 0) continue;
    std::u16string result;
    for (int piece : order) result += words[piece];
    orders.insert(result);
  } while (std::next_permutation(std::begin(order), std::end(order)));
  ASSERT_EQ(orders.size(), 96u);
  test::ExpectUniform(TallyWith(Dict(), u"短裙女包臀裙子新款", 999, 0, 20000), orders, 20000);
}

TEST(WordScrambleTest, SeamsAvoidWordsTheTitleDoesNotHold) {
  // 子短裙 is a likely word: 裙子 right before 短裙 would read 裙|子短裙.
  const WordDictionary dict =
      WordDictionary::FromWordList("短裙 20\n女 1000\n包臀 50\n裙子 20\n裙 1000\n子短裙 100000\n");
  const auto tally = TallyWith(dict, u"短裙女包臀裙子", 3, 0, 3000);
  std::set<std::u16string> seen;
  for (const auto& [result, n] : tally) {
    EXPECT_EQ(result.find(u"裙子短裙"), std::u16string::npos) << test::Utf8(result);
    seen.insert(result);
  }
  // 4 pieces, 18 orders with 短裙 not first, 6 of them with 裙子 right
  // before 短裙: 12 remain, each equally likely.
  test::ExpectUniform(tally, seen, 3000);
  EXPECT_EQ(seen.size(), 12u);
}

TEST(WordScrambleTest, TheSecondReadingKeepsItsWordsWholeToo) {
  // The shop words read 短裙女|包臀, the general list 短裙|女包|臀: a cut
  // only where both end a word (after 短裙女包臀's 短裙? no: only between
  // words of both), so 短裙女包臀 stays one piece.
  const WordDictionary dict = WordDictionary::WithSecondReading(
      "短裙 200\n女包 300\n臀 10\n裙子 500\n", "短裙女 9000\n包臀 9000\n");
  ASSERT_NE(dict.second_reading(), nullptr);
  for (const auto& [result, n] : TallyWith(dict, u"短裙女包臀裙子", 999, 0, 100)) {
    EXPECT_EQ(result, u"裙子短裙女包臀");
  }
}

TEST(WordScrambleTest, EveryOrderOfManyPiecesKeepsTheRules) {
  // Beyond kEveryOrderPieces pieces, orders are drawn: still no glue where
  // one is easy to avoid, every character kept, the first piece not first.
  const std::u16string title = u"A1短裙女B2包臀裙子C3短裙女D4包臀裙子E5女";
  for (const auto& [result, n] : TallyWith(Dict(), title, 999, 0, 200)) {
    std::u16string sorted_in = title;
    std::u16string sorted_out = result;
    std::sort(sorted_in.begin(), sorted_in.end());
    std::sort(sorted_out.begin(), sorted_out.end());
    EXPECT_EQ(sorted_out, sorted_in) << test::Utf8(result);
    EXPECT_NE(result.substr(0, 2), u"A1") << test::Utf8(result);
    for (std::size_t i = 1; i < result.size(); ++i) {
      const bool unit_before = result[i - 1] < 0x80 && result[i - 1] != u' ';
      const bool digit_before = result[i - 1] >= u'0' && result[i - 1] <= u'9';
      EXPECT_FALSE(digit_before && unit_before && result[i] >= u'A' && result[i] <= u'H')
          << test::Utf8(result);
    }
  }
}

}  // namespace
}  // namespace ts
