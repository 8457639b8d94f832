#include "core/TitleScrambler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/RandomSource.h"
#include "core/WordChar.h"

namespace ts {
namespace {

using test::A;
using test::Cp1252;
using test::Describe;
using test::Odds;
using test::ResultOdds;
using test::T;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Scrambles `title` `draws` times and tallies the results as text.
std::map<std::u16string, int> Tally(const std::string& title, std::int32_t level,
                                    std::int32_t start, int draws,
                                    const CodePage& cp = AnsiCodePage()) {
  std::map<std::u16string, int> tally;
  for (int i = 0; i < draws; ++i) ++tally[cp.ToText(TitleOutOrder(title, level, start, cp))];
  return tally;
}

TEST(TitleOutOrderTest, WorkedExample) {
  const std::u16string title = u"2020新款 Nike运动鞋";
  ASSERT_EQ(A(title).size(), 19u);
  ASSERT_EQ(title.size(), 14u);
  EXPECT_EQ(GetNoCutPositions(title), TIntegerArray({1, 2, 3, 8, 9, 10}));

  // Two of the seven allowed gaps, then an order not led by '2020'.
  const Odds odds = ResultOdds(u"", title, 2);
  EXPECT_TRUE(odds.count(u"Nike运动鞋2020新款 "));  // cuts 4 and 7, order 3 1 2
  SeedRandomSource(2020);
  const int draws = 200 * static_cast<int>(odds.size());
  const auto tally = Tally(A(title), 2, 0, draws);
  test::ExpectOdds(tally, odds, draws);
  for (const auto& [result, count] : tally) {
    EXPECT_FALSE(result.starts_with(u"2020")) << Describe(result);
    EXPECT_NE(result.find(u"2020"), std::u16string::npos) << Describe(result);
    EXPECT_NE(result.find(u"Nike"), std::u16string::npos) << Describe(result);
  }
}

// The start splits the title into the prefix, which stays in front, and the
// tail, which is scrambled; both are trimmed.
TEST(TitleOutOrderTest, StartSplitsPrefixAndTail) {
  struct Case {
    std::u16string title;
    std::int32_t start;
    std::int32_t level;
    std::u16string prefix;
    std::u16string tail;
  } cases[] = {
      // 'ab新c': byte 3 is the lead byte of 新, byte 4 its trail byte.
      {u"ab新c", kMin, 999, u"", u"ab新c"},
      {u"ab新c", -1, 999, u"", u"ab新c"},
      {u"ab新c", 0, 999, u"", u"ab新c"},
      {u"ab新c", 1, 999, u"a", u"b新c"},
      {u"ab新c", 2, 999, u"ab", u"新c"},
      {u"ab新c", 3, 999, u"ab", u"新c"},
      {u"ab新c", 4, 999, u"ab新", u"c"},
      {u"ab新c", 5, 999, u"ab新c", u""},
      {u"ab新c", 6, 999, u"ab新c", u""},
      {u"ab新c", kMax, 999, u"ab新c", u""},
      // The start counts bytes: 10 bytes, 5 characters.
      {u"新款运动鞋", 0, 999, u"", u"新款运动鞋"},
      {u"新款运动鞋", 1, 999, u"", u"新款运动鞋"},
      {u"新款运动鞋", 2, 999, u"新", u"款运动鞋"},
      {u"新款运动鞋", 3, 999, u"新", u"款运动鞋"},
      {u"新款运动鞋", 4, 999, u"新款", u"运动鞋"},
      {u"新款运动鞋", 9, 999, u"新款运动", u"鞋"},
      {u"新款运动鞋", 10, 999, u"新款运动鞋", u""},
      {u"新款运动鞋", 11, 999, u"新款运动鞋", u""},
      // A word can be broken where the prefix ends.
      {u"Nike运动鞋", 1, 1, u"N", u"ike运动鞋"},
      {u"Nike运动鞋", 4, 1, u"Nike", u"运动鞋"},
      // Spaces and control characters where the two meet are dropped.
      {u" ABC DEF ", 4, 999, u"ABC", u"DEF"},
      {u"新款\t \r运动鞋", 5, 999, u"新款", u"运动鞋"},
      {u"\x01新款 运动鞋\x1F", 0, 999, u"", u"新款 运动鞋"},
  };
  SeedRandomSource(12);
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c.title) + " start " + std::to_string(c.start));
    const Odds odds = ResultOdds(c.prefix, c.tail, c.level);
    const int draws = 100 * static_cast<int>(odds.size());
    test::ExpectOdds(Tally(A(c.title), c.level, c.start, draws), odds, draws);
  }
}

TEST(TitleOutOrderTest, FixedResults) {
  struct Case {
    std::u16string title;
    std::int32_t start;
    std::vector<std::int32_t> levels;
    std::u16string want;
  } cases[] = {
      {u"", 0, {kMin, 0, 1, 999, kMax}, u""},
      {u"", 5, {1, 999}, u""},
      {u"   ", 0, {0, 1, 2, 999}, u""},
      {u"   ", 2, {1, 999}, u""},
      {u"\t \r\n", 1, {1, 999}, u""},
      // Nothing to reorder: the prefix and the tail meet without the space.
      {u"ABC DEF", 3, {0, 1, 2, 999}, u"ABCDEF"},
      {u"ABC\t\tDEF", 3, {1, 999}, u"ABCDEF"},
      // Only word characters: no allowed gap.
      {u"iPhone12", 0, {0, 1, 2, 7, 8, 999, kMax}, u"iPhone12"},
      {u" iPhone12 ", 0, {1, 999}, u"iPhone12"},
      {u"Air-Max.2+*", 0, {1, 999}, u"Air-Max.2+*"},
      // Level 0 or below leaves the title as it is, apart from the trimming.
      {u"2020新款 Nike运动鞋", 0, {kMin, -1, 0}, u"2020新款 Nike运动鞋"},
      {u" ab新c ", 0, {kMin, -1, 0}, u"ab新c"},
      // A tail of one character.
      {u"新款", 2, {1, 999}, u"新款"},
      {u"新", 0, {1, 999}, u"新"},
      {u" x ", 0, {1, 999}, u"x"},
      // Two pieces are always swapped.
      {u"ab新c", 2, {1, 999}, u"abc新"},
      {u"ab新c", 3, {1, 999}, u"abc新"},
      {u"新款", 0, {1, 999, kMax}, u"款新"},
      {u"Nike 运动", 5, {1, 999}, u"Nike动运"},
  };
  for (const auto& c : cases) {
    for (std::int32_t level : c.levels) {
      SCOPED_TRACE(Describe(c.title) + " start " + std::to_string(c.start) + " level " +
                   std::to_string(level));
      for (int i = 0; i < 20; ++i) EXPECT_EQ(T(TitleOutOrder(A(c.title), level, c.start)), c.want);
    }
  }
}

TEST(TitleOutOrderTest, NothingToCutDrawsNothing) {
  struct Case {
    std::u16string title;
    std::int32_t level;
    std::int32_t start;
  } cases[] = {
      {u"", 5, 0},         {u"   ", 5, 0},         {u"新款运动鞋", 0, 0}, {u"新款运动鞋", -3, 0},
      {u"iPhone12", 5, 0}, {u"新款运动鞋", 5, 10}, {u"新款", 5, 2},       {u"ABC DEF", 5, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c.title));
    SeedRandomSource(600);
    TitleOutOrder(A(c.title), c.level, c.start);
    test::ExpectSourceAfterDraws(600, 0, 1);
  }
}

TEST(TitleOutOrderTest, InnerSpaceCanMoveToEitherEnd) {
  SeedRandomSource(7);
  const int draws = 4000;
  const std::set<std::u16string> four = {u" ABCDEF", u" DEFABC", u"DEFABC ", u"DEF ABC"};
  for (std::int32_t level : {2, 3, 999}) {
    SCOPED_TRACE(level);
    test::ExpectUniform(Tally(A(u"ABC DEF"), level, 0, draws), four, draws);
  }
  test::ExpectUniform(Tally(A(u"ABC DEF"), 1, 0, draws),
                      std::set<std::u16string>{u" DEFABC", u"DEFABC "}, draws);
}

TEST(TitleOutOrderTest, LevelOneMakesOneUniformCutAndSwaps) {
  SeedRandomSource(11);
  const int draws = 6000;
  test::ExpectUniform(Tally(A(u"Nike运动鞋"), 1, 4, draws),
                      std::set<std::u16string>{u"Nike动鞋运", u"Nike鞋运动"}, draws);
  test::ExpectUniform(Tally(A(u"Nike运动鞋"), 1, 1, draws),
                      std::set<std::u16string>{u"N运动鞋ike", u"N动鞋ike运", u"N鞋ike运动"}, draws);
  test::ExpectUniform(
      Tally(A(u"新款运动鞋"), 1, 0, draws),
      std::set<std::u16string>{u"款运动鞋新", u"运动鞋新款", u"动鞋新款运", u"鞋新款运动"}, draws);
}

TEST(TitleOutOrderTest, EveryCutSetIsEquallyLikely) {
  SeedRandomSource(13);
  for (std::int32_t level : {2, 3}) {
    SCOPED_TRACE(level);
    const Odds odds = ResultOdds(u"", u"新款运动鞋", level);
    const int draws = 200 * static_cast<int>(odds.size());
    test::ExpectOdds(Tally(A(u"新款运动鞋"), level, 0, draws), odds, draws);
  }
}

TEST(TitleOutOrderTest, FullScrambleOfFourCharactersGivesTheEighteenOrders) {
  std::set<std::u16string> orders;
  std::u16string chars = u"春夏新款";
  std::sort(chars.begin(), chars.end());
  do {
    if (chars[0] != u'春') orders.insert(chars);
  } while (std::next_permutation(chars.begin(), chars.end()));
  ASSERT_EQ(orders.size(), 18u);

  // Level 3 is L - 1; every level above it behaves the same.
  SeedRandomSource(4);
  const int draws = 18 * 300;
  for (std::int32_t level : {3, 4, 999, kMax}) {
    SCOPED_TRACE(level);
    test::ExpectUniform(Tally(A(u"春夏新款"), level, 0, draws), orders, draws);
  }
}

TEST(TitleOutOrderTest, LevelAboveLengthMinusOneActsAsLengthMinusOne) {
  SeedRandomSource(21);
  // 'ab新c': L - 1 = 3, two allowed gaps.
  const Odds odds = ResultOdds(u"", u"ab新c", 3);
  ASSERT_EQ(odds.size(), 4u);
  const int draws = 2000;
  for (std::int32_t level : {2, 3, 4, 1000, kMax}) {
    SCOPED_TRACE(level);
    test::ExpectOdds(Tally(A(u"ab新c"), level, 0, draws), odds, draws);
  }
}

// Titles that do not survive the trip to text and back (here an unmapped
// byte, which becomes "?") are scrambled as their text.
TEST(TitleOutOrderTest, TitleWithAnUnmappedByteIsScrambledAsText) {
  const std::string title = A(u"新款") + "\x81\x7F" + A(u"运动");  // an unmapped pair
  ASSERT_EQ(T(title), u"新款?运动");
  SeedRandomSource(17);
  for (std::int32_t level : {1, 2}) {
    const Odds odds = ResultOdds(u"", u"新款?运动", level);
    const int draws = 200 * static_cast<int>(odds.size());
    test::ExpectOdds(Tally(title, level, 0, draws), odds, draws);
  }
  // A lone lead byte at the end of the prefix is left to the tail.
  EXPECT_EQ(T(TitleOutOrder("ab\xD0", 1, 3)), u"ab?");
}

TEST(TitleOutOrderTest, SingleByteCodePageKeepsExactlyStartBytes) {
  const std::string title = "\xC0\xC1\xC2\xC3";  // ÀÁÂÃ on 1252, 懒旅 on 936
  ASSERT_EQ(Cp1252().ToText(title), u"ÀÁÂÃ");
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(TitleOutOrder(title, 1, 2, Cp1252()), "\xC0\xC1\xC3\xC2");
    EXPECT_EQ(TitleOutOrder(title, 1, 2), title);  // on 936 the tail is one character
    // 0x81 is unmapped on 1252 and becomes "?".
    EXPECT_EQ(TitleOutOrder("\x81\xC0", 1, 0, Cp1252()), "\xC0?");
  }
  SeedRandomSource(19);
  const Odds odds = ResultOdds(u"À", u"ÁÂÃ", 999);
  const int draws = 2000;
  test::ExpectOdds(Tally(title, 999, 1, draws, Cp1252()), odds, draws);
}

// Apart from the trimming at the split, the result holds exactly the
// characters of the title.
TEST(TitleOutOrderTest, ResultHoldsTheTitlesCharacters) {
  const std::u16string alphabet = u"aZ09.+-* \t新款运动鞋Ａ，！·€é";
  std::mt19937 pick(5);
  SeedRandomSource(5);
  auto visible = [](std::u16string s) {
    std::erase_if(s, [](char16_t c) { return c <= 0x20; });
    std::sort(s.begin(), s.end());
    return s;
  };
  for (int i = 0; i < 3000; ++i) {
    std::u16string title(pick() % 16, u' ');
    for (char16_t& c : title) c = alphabet[pick() % alphabet.size()];
    const std::string ansi = A(title);
    const auto level = static_cast<std::int32_t>(pick() % 14) - 2;
    const auto start = static_cast<std::int32_t>(pick() % (ansi.size() + 4)) - 2;
    const std::string result = TitleOutOrder(ansi, level, start);
    ASSERT_EQ(visible(T(result)), visible(title))
        << Describe(title) << " level " << level << " start " << start;
    ASSERT_LE(result.size(), ansi.size());
  }
  // Any bytes at all, mapped or not, keep their characters too.
  for (int i = 0; i < 3000; ++i) {
    std::string bytes(pick() % 12, '\0');
    for (char& b : bytes) b = static_cast<char>(pick() % 4 == 0 ? pick() % 0x30 : pick() % 256);
    const auto level = static_cast<std::int32_t>(pick() % 6);
    const auto start = static_cast<std::int32_t>(pick() % (bytes.size() + 2));
    const std::string result = TitleOutOrder(bytes, level, start);
    ASSERT_EQ(visible(T(result)), visible(T(bytes))) << "level " << level << " start " << start;
    ASSERT_LE(result.size(), bytes.size());
  }
}

// A long title whose allowed gaps are few has its cuts picked by rank; the
// results keep exactly the odds of the short title of the same shape.
TEST(TitleOutOrderTest, LongTitleWithFewAllowedGapsStaysUniform) {
  // 'a…a b…b，c…c' with runs of 22000 letters: allowed are only the four
  // gaps beside the blank and the comma, as in 'a b，c'.
  const std::u16string run_a(22000, u'a'), run_b(22000, u'b'), run_c(22000, u'c');
  const std::string title = A(run_a + u" " + run_b + u"，" + run_c);
  // Each result in short form: every run of one byte written once.
  auto shorten = [](const std::string& bytes) {
    std::string out;
    for (char b : bytes) {
      if (out.empty() || out.back() != b) out += b;
    }
    return out;
  };
  SeedRandomSource(606);
  for (std::int32_t level : {1, 2}) {
    SCOPED_TRACE(level);
    std::map<std::string, double> odds;
    for (const auto& [result, p] : ResultOdds(u"", u"a b，c", level)) odds[A(result)] = p;
    const int draws = 100 * static_cast<int>(odds.size());
    std::map<std::string, int> tally;
    for (int i = 0; i < draws; ++i) {
      const std::string result = TitleOutOrder(title, level, 0);
      ASSERT_EQ(result.size(), title.size());
      ++tally[shorten(result)];
    }
    test::ExpectOdds(tally, odds, draws);
  }
}

// The text route of a title the code page does not hold: its characters in
// a new order, with the same rules as the ANSI route.
TEST(AppendTitleOutOrderAsTextTest, AppendsBehindWhatIsThere) {
  std::u16string out = u"前|";
  SeedRandomSource(1);
  AppendTitleOutOrderAsText(u"™新", 1, 0, &out);
  EXPECT_EQ(out, u"前|新™");
  AppendTitleOutOrderAsText(u" ", 1, 0, &out);
  EXPECT_EQ(out, u"前|新™");
}

// The UTF-8 route gives, draw for draw, the bytes of decoding the title,
// scrambling its text as text and encoding the result, for well-formed
// titles of characters in and out of the code page and the BMP, word runs,
// blanks and control bytes; it declines ill-formed ones (and long tails)
// before it draws, and takes every other one.
TEST(AppendUtf8TitleOutOrderTest, GivesTheTextRoutesBytesAndDraws) {
  std::mt19937 pick(23);
  const std::u16string alphabet = u"aZ09.+- \t\x01新款运动鞋Ａ，€™\u00E2\uFFFF";
  const std::string odd[] = {
      "\xF0\x9F\x98\x80", "\xF0\xA0\x80\x80", "\xE6\x96", "\xED\xA0\x80", "\xE0\x80\xAF",
      "\xEE\x80",         "\xC0\xAF",         "\xFF",     "\x80",         "\xF4\x90\x80\x80"};
  int taken = 0;
  for (int i = 0; i < 6000; ++i) {
    std::string title;
    const std::size_t length = i % 200 == 0 ? 1100 + pick() % 40 : pick() % 16;
    while (title.size() < length) {
      if (pick() % 6 == 0) {
        title += odd[pick() % std::size(odd)];
      } else {
        title += test::Utf8(std::u16string(1, alphabet[pick() % alphabet.size()]));
      }
    }
    const auto level = static_cast<std::int32_t>(pick() % 8) - 1;
    const auto start = static_cast<std::int32_t>(pick() % (title.size() + 3)) - 1;
    const std::uint64_t seed = pick();
    std::u16string text;
    AppendUtf8Text(title, &text);
    const bool well_formed = test::Utf8(text) == title;

    SeedRandomSource(seed);
    std::string out = "before|";
    const bool done = AppendUtf8TitleOutOrder(title, level, start, &out);
    const std::uint32_t next = RandomBelow(1000000);
    SeedRandomSource(seed);
    std::u16string as_text;
    if (done) AppendTitleOutOrderAsText(text, level, start, &as_text);
    ASSERT_EQ(RandomBelow(1000000), next) << testing::PrintToString(title);
    if (!done) {
      ASSERT_EQ(out, "before|");
      ASSERT_TRUE(!well_formed || title.size() > kOneReadingTailBytes)
          << testing::PrintToString(title);
      continue;
    }
    ++taken;
    ASSERT_TRUE(well_formed) << testing::PrintToString(title);
    ASSERT_EQ(out, "before|" + test::Utf8(as_text))
        << testing::PrintToString(title) << " level " << level << " start " << start;
  }
  EXPECT_GT(taken, 1000);
}

TEST(GetNoCutPositionsTest, GapsBetweenTwoWordCharacters) {
  struct Case {
    std::u16string text;
    TIntegerArray want;
  } cases[] = {
      {u"", {}},
      {u"a", {}},
      {u"ab", {1}},
      {u"a b", {}},
      {u"a.b+c-d*e", {1, 2, 3, 4, 5, 6, 7, 8}},
      {u"新a1", {2}},
      {u"Ａb", {}},
      {u"_a_b", {}},
      {u"2020新款 Nike运动鞋", {1, 2, 3, 8, 9, 10}},
      {u"iPhone12", {1, 2, 3, 4, 5, 6, 7}},
      // The halves of a surrogate pair; lone or reversed halves are not a pair.
      {u"a🔥b", {2}},
      {u"🔥🔥", {1, 3}},
      {u"\xDC00\xD800"
       u"a",
       {}},
      {u"\xD800\xD800\xDC00", {2}},
  };
  for (const auto& c : cases) EXPECT_EQ(GetNoCutPositions(c.text), c.want) << Describe(c.text);
}

TEST(SplitByPositionsTest, CutsAfterEachPositionBelowTheLength) {
  struct Case {
    std::u16string text;
    TIntegerArray cuts;
    TStringArray want;
  } cases[] = {
      {u"abcdef", {}, {}},
      {u"abcdef", {6}, {}},
      {u"abcdef", {7, 9}, {}},
      {u"abcdef", {1}, {u"a", u"bcdef"}},
      {u"abcdef", {5}, {u"abcde", u"f"}},
      {u"abcdef", {2, 4}, {u"ab", u"cd", u"ef"}},
      {u"abcdef", {2, 6, 9}, {u"ab", u"cdef"}},
      {u"abcdef", {1, 2, 3, 4, 5}, {u"a", u"b", u"c", u"d", u"e", u"f"}},
      {u"新款 运", {2, 3}, {u"新款", u" ", u"运"}},
      {u"", {1}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitByPositions(c.text, c.cuts), c.want)
        << Describe(c.text) << " at " << Describe(c.cuts);
  }
}

// For every set of cuts of a short text: one more piece than cuts, none
// empty, and joined they give the text back.
TEST(SplitByPositionsTest, PiecesJoinToTheText) {
  const std::u16string text = u"ab新 c.";
  const int gaps = static_cast<int>(text.size()) - 1;
  for (int mask = 0; mask < (1 << gaps); ++mask) {
    TIntegerArray cuts;
    for (int gap = 1; gap <= gaps; ++gap) {
      if (mask & (1 << (gap - 1))) cuts.push_back(gap);
    }
    const TStringArray pieces = SplitByPositions(text, cuts);
    if (cuts.empty()) {
      EXPECT_TRUE(pieces.empty());
      continue;
    }
    EXPECT_EQ(pieces.size(), cuts.size() + 1) << Describe(cuts);
    for (const auto& piece : pieces) EXPECT_FALSE(piece.empty()) << Describe(cuts);
    EXPECT_EQ(JoinParts(pieces), text) << Describe(cuts);
  }
}

TEST(JoinPartsTest, JoinsWithoutSeparators) {
  EXPECT_EQ(JoinParts({}), u"");
  EXPECT_EQ(JoinParts({u""}), u"");
  EXPECT_EQ(JoinParts({u"a"}), u"a");
  EXPECT_EQ(JoinParts({u"Nike", u"运动鞋", u" ", u"2020"}), u"Nike运动鞋 2020");
}

TEST(SortIntArrayTest, SortsAscendingInPlace) {
  struct Case {
    TIntegerArray in;
    TIntegerArray want;
  } cases[] = {
      {{}, {}},
      {{5}, {5}},
      {{13, 4}, {4, 13}},
      {{3, 1, 2}, {1, 2, 3}},
      {{2, 2, 1}, {1, 2, 2}},
      {{7, kMin, 0, kMax, -5}, {kMin, -5, 0, 7, kMax}},
  };
  for (const auto& c : cases) {
    TIntegerArray values = c.in;
    SortIntArray(values);
    EXPECT_EQ(values, c.want);
  }
}

TEST(OutOrderPartsTest, FirstPieceNeverStaysFirst) {
  SeedRandomSource(23);
  for (int i = 0; i < 200; ++i) {
    TStringArray two = {u"A", u"B"};
    OutOrderParts(two);
    ASSERT_EQ(two, TStringArray({u"B", u"A"}));
  }
  const int draws = 4000;
  std::map<std::u16string, int> tally;
  for (int i = 0; i < draws; ++i) {
    TStringArray three = {u"A", u"B", u"C"};
    OutOrderParts(three);
    ++tally[JoinParts(three)];
  }
  test::ExpectUniform(tally, std::set<std::u16string>{u"BAC", u"BCA", u"CAB", u"CBA"}, draws);
}

}  // namespace
}  // namespace ts
