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

}  // namespace
}  // namespace ts
