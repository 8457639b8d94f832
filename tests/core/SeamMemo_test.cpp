// The memo of seam readings: what it keeps it finds again for the same
// text, seam and dictionary only; it forgets on another dictionary and
// starts again when full; and a scramble with it gives the same results
// and takes the same draws as one without it.
#include "core/SeamMemo.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/CutRules.h"
#include "core/RandomSource.h"
#include "core/ScrambleLine.h"
#include "core/WordCuts.h"
#include "core/WordDictionary.h"

namespace ts {
namespace {

using test::A;

// A joined text of 8 characters that differs for every n below 2^24.
std::u16string Joined(std::uint32_t n) {
  std::u16string text;
  for (int i = 0; i < 8; ++i) text.push_back(static_cast<char16_t>(0x4E00 + ((n >> (3 * i)) & 7)));
  return text;
}

SeamReading ReadingOf(std::uint32_t n) {
  SeamReading r;
  r.first = {static_cast<std::uint8_t>(n % 4), static_cast<std::uint8_t>(4 + n % 5)};
  r.second = {static_cast<std::uint8_t>(n % 3), static_cast<std::uint8_t>(n % 2 == 0 ? 0 : 7)};
  return r;
}

void ExpectReading(const SeamReading* got, const SeamReading& want) {
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->first.from, want.first.from);
  EXPECT_EQ(got->first.to, want.first.to);
  EXPECT_EQ(got->second.from, want.second.from);
  EXPECT_EQ(got->second.to, want.second.to);
}

TEST(SeamMemoTest, FindsWhatItKeptForTheSameTextSeamAndDictionaryOnly) {
  const WordDictionary one = WordDictionary::FromWordList("短裙 1\n");
  const WordDictionary other = WordDictionary::FromWordList("女 1\n");
  SeamMemo memo;
  EXPECT_EQ(memo.Find(&one, u"短裙女包", 2), nullptr);
  memo.Add(u"短裙女包", 2, ReadingOf(5));
  ExpectReading(memo.Find(&one, u"短裙女包", 2), ReadingOf(5));
  EXPECT_EQ(memo.Find(&one, u"短裙女包", 1), nullptr);  // another seam
  EXPECT_EQ(memo.Find(&one, u"短裙女", 2), nullptr);    // a shorter text
  EXPECT_EQ(memo.Find(&one, u"短裙女包臀", 2), nullptr);
  // Another dictionary: everything is forgotten, also for the first again.
  EXPECT_EQ(memo.Find(&other, u"短裙女包", 2), nullptr);
  EXPECT_EQ(memo.size(), 0u);
  EXPECT_EQ(memo.Find(&one, u"短裙女包", 2), nullptr);
  // The longest joined text is kept whole.
  const std::u16string longest(2 * kSeamReach, u'裙');
  memo.Add(longest, kSeamReach, ReadingOf(9));
  ExpectReading(memo.Find(&one, longest, kSeamReach), ReadingOf(9));
}

TEST(SeamMemoTest, KeepsEveryReadingAsItGrowsAndStartsAgainWhenFull) {
  const WordDictionary dict = WordDictionary::FromWordList("短裙 1\n");
  SeamMemo memo;
  const auto most = static_cast<std::uint32_t>(SeamMemo::kMostReadings);
  for (std::uint32_t n = 0; n < most; ++n) {
    ASSERT_EQ(memo.Find(&dict, Joined(n), n % 7), nullptr) << n;
    memo.Add(Joined(n), n % 7, ReadingOf(n));
  }
  EXPECT_EQ(memo.size(), SeamMemo::kMostReadings);
  // Every one is still there after the table has grown many times.
  for (std::uint32_t n = 0; n < most; n += 97)
    ExpectReading(memo.Find(&dict, Joined(n), n % 7), ReadingOf(n));
  // One more: it starts again with only that one.
  memo.Add(Joined(most), 1, ReadingOf(most));
  EXPECT_EQ(memo.size(), 1u);
  EXPECT_EQ(memo.Find(&dict, Joined(0), 0), nullptr);
  ExpectReading(memo.Find(&dict, Joined(most), 1), ReadingOf(most));
}

// Titles made of a few words, so that the same seams come again and again,
// some of them reading as a word the title does not hold.
std::vector<std::string> RepeatingTitles() {
  const char16_t* words[] = {u"短裙", u"女", u"包臀", u"裙子", u"新款", u"运动鞋",
                             u"子",   u"XL", u"100%", u"棉",   u"加绒", u" "};
  std::mt19937 gen(11);
  std::vector<std::string> titles;
  for (int t = 0; t < 400; ++t) {
    std::u16string title;
    const auto length = 2 + gen() % 7;
    for (unsigned w = 0; w < length; ++w) title += words[gen() % std::size(words)];
    titles.push_back(A(title));
  }
  return titles;
}

// Every result of `titles` at every level and start, and one draw after
// each, with or without a memo.
std::vector<std::string> ScrambleAll(const std::vector<std::string>& titles,
                                     const WordDictionary& dict, SeamMemo* memo) {
  SeedRandomSource(3);
  std::vector<std::string> results;
  CutRules rules;
  for (std::int32_t start : {0, 3}) {
    for (std::int32_t level : {1, 2, 5, 999}) {
      ScrambleSettings settings;
      settings.level = level;
      settings.start = start;
      settings.dictionary = &dict;
      for (const std::string& title : titles) {
        FillAnsiTitleCutRules(title, start, WordProtection{&dict, nullptr}, AnsiCodePage(), &rules);
        rules.seam_memo = memo;
        std::string out;
        AppendScrambledAnsiLine(title, settings, &out, AnsiCodePage(), &rules);
        out += "|" + std::to_string(RandomBelow(1000000));
        results.push_back(out);
      }
    }
  }
  return results;
}

TEST(SeamMemoTest, AScrambleWithItGivesTheSameResultsAndDraws) {
  // 子短裙 reads as a word across 裙子|短裙; the shop words 短裙女 and
  // 包臀裙 give a second reading.
  const WordDictionary dict = WordDictionary::WithSecondReading(
      "短裙 20\n女 1000\n包臀 50\n裙子 20\n裙 1000\n子短裙 100000\n新款 800\n运动鞋 300\n"
      "加绒 40\n棉 90\n",
      "短裙女 9000\n包臀裙 9000\n");
  const WordDictionary other = WordDictionary::FromWordList("女包 10\n臀裙 10\n");
  const std::vector<std::string> titles = RepeatingTitles();
  const std::vector<std::string> without = ScrambleAll(titles, dict, nullptr);
  SeamMemo memo;
  EXPECT_EQ(ScrambleAll(titles, dict, &memo), without);
  EXPECT_GT(memo.size(), 0u);
  // Kept readings of another dictionary change nothing either.
  ScrambleAll(titles, other, &memo);
  EXPECT_EQ(ScrambleAll(titles, dict, &memo), without);
}

}  // namespace
}  // namespace ts
