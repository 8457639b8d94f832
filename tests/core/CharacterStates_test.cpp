#include "core/CharacterStates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"

namespace ts {
namespace {

std::string Split(std::u16string_view run) {
  std::vector<std::uint32_t> ends;
  SplitUnknownRun(run, &ends);
  std::u16string out;
  std::uint32_t from = 0;
  for (std::uint32_t end : ends) {
    if (from > 0) out += u'|';
    out += run.substr(from, end - from);
    from = end;
  }
  return test::Utf8(out);
}

TEST(CharacterStatesTest, RunsSplitIntoWholeWordsEndingTheRun) {
  // Whatever the split, the words cover the run in order and end with it.
  for (std::u16string run : {u"鑫淼", u"韩版加绒", u"的了是", u"\u9FA5\u9FA5\u9FA5", u"新"}) {
    std::vector<std::uint32_t> ends;
    SplitUnknownRun(run, &ends);
    ASSERT_FALSE(ends.empty());
    EXPECT_EQ(ends.back(), run.size());
    for (std::size_t i = 1; i < ends.size(); ++i) EXPECT_LT(ends[i - 1], ends[i]);
  }
  EXPECT_EQ(Split(u""), "");
  EXPECT_EQ(Split(u"新"), "新");
  // Characters that mostly begin and end words pair up; function words
  // stand alone.
  EXPECT_EQ(Split(u"鑫淼"), "鑫淼");
  EXPECT_EQ(Split(u"的了"), "的|了");
}

TEST(CharacterStatesTest, TablesAreSortedAndKnowCommonCharacters) {
  for (std::size_t i = 1; i < CharacterStates::kSeenCount; ++i) {
    ASSERT_LT(CharacterStates::kSeenChars[i - 1], CharacterStates::kSeenChars[i]);
  }
  const float* known = CharacterStates::Emission(u'新');
  EXPECT_GT(known[CharacterStates::kBegin], CharacterStates::kNever);
  const float* unknown = CharacterStates::Emission(u'a');
  for (int s = 0; s < 4; ++s) EXPECT_EQ(unknown[s], CharacterStates::kNever);
  EXPECT_EQ(CharacterStates::kStart[CharacterStates::kMiddle], CharacterStates::kNever);
}

TEST(CharacterStatesTest, EveryCharacterFindsItsOwnRow) {
  // Chinese characters go through an index, the others through a search:
  // each must give the row the table lists for it, and a character the
  // table lacks none.
  std::size_t row = 0;
  for (std::uint32_t c = 0; c <= 0xFFFF; ++c) {
    const float* got = CharacterStates::Emission(static_cast<char16_t>(c));
    if (row < CharacterStates::kSeenCount && CharacterStates::kSeenChars[row] == c) {
      ASSERT_EQ(got, CharacterStates::kSeen[row]) << std::hex << c;
      ++row;
    } else {
      for (int s = 0; s < 4; ++s) ASSERT_EQ(got[s], CharacterStates::kNever) << std::hex << c;
    }
  }
  EXPECT_EQ(row, CharacterStates::kSeenCount);
}

TEST(CharacterStatesTest, LongRunsSplitAsShortOnesDo) {
  // Runs of up to 64 characters and longer ones keep their tables in
  // different places: a part written again and again splits the same way
  // each time after the first, in a run of 63 characters as in one of 66
  // or 120.
  for (std::size_t times : {2, 21, 22, 40}) {
    std::u16string run;
    for (std::size_t i = 0; i < times; ++i) run += u"鑫淼的";
    std::string expected = Split(u"鑫淼的鑫淼的");
    for (std::size_t i = 2; i < times; ++i) expected += "|鑫|淼|的";
    EXPECT_EQ(Split(run), expected) << run.size() << " characters";
  }
}

}  // namespace
}  // namespace ts
