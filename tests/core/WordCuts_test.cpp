#include "core/WordCuts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"

namespace ts {
namespace {

using test::A;
using test::Utf8;

const WordDictionary& Dict() {
  static const WordDictionary dict =
      WordDictionary::FromWordList("短裙 200\n女 1000\n女包 300\n包臀 50\n裙子 500\n新款 800\n");
  return dict;
}

// The protected ranges as "first-last" pairs, then "|B" when the prefix
// ends at a boundary.
std::string Shown(const CutRules& rules) {
  std::string out;
  for (const GapRange& r : rules.protected_gaps) {
    out += (out.empty() ? "" : " ") + std::to_string(r.first) + "-" + std::to_string(r.last);
  }
  if (rules.prefix_ends_at_boundary) out += "|B";
  return out;
}

std::string AnsiRules(std::u16string_view title, std::int32_t start, const WordProtection& p) {
  CutRules rules;
  rules.protected_gaps.push_back({1, 1});  // replaced, not added to
  FillAnsiTitleCutRules(A(title), start, p, AnsiCodePage(), &rules);
  return Shown(rules);
}

TEST(WordCutsTest, WordModeProtectsWordsAndAlwaysEndsThePrefixAtABoundary) {
  const WordProtection words{&Dict(), nullptr};
  const struct {
    std::u16string title;
    std::int32_t start;
    const char* rules;
  } cases[] = {
      {u"短裙女包臀裙子", 0, "1-1 4-4 6-6|B"},
      {u"短裙女包臀裙子", 999, "1-1 4-4 6-6|B"},
      {u"新款 Nike", 1, "1-1 4-6|B"},  // the ASCII run is a word too
      {u"鑫淼", 1, "|B"},
      {u"", 1, "|B"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AnsiRules(c.title, c.start, words), c.rules) << Utf8(c.title);
}

TEST(WordCutsTest, KeywordsAloneMoveThePrefixOnlyWhereItWouldEndInsideOne) {
  const LockedKeywords keywords = LockedKeywords::FromLines({u"Nike Air", u"新款"});
  const WordProtection keep{nullptr, &keywords};
  const struct {
    std::u16string title;
    std::int32_t start;
    const char* rules;
  } cases[] = {
      {u"Nike Air跑鞋", 0, "1-7"},
      {u"Nike Air跑鞋", 1, "1-7|B"},  // "N" would be kept alone
      {u"Nike Air跑鞋", 7, "1-7|B"},
      {u"Nike Air跑鞋", 8, "1-7"},  // all of it: not inside
      {u"Nike Air跑鞋", 999, "1-7"},
      {u"跑鞋新款", 7, "3-3|B"},  // byte 7 begins 款: the plain prefix is 跑鞋新
      {u"跑鞋新款", 6, "3-3|B"},
      {u"跑鞋新款", 5, "3-3"},   // byte 5 begins 新: 跑鞋 ends before the keyword
      {u"iPhone15跑鞋", 1, ""},  // no keyword: the plain rule, "i" in front
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AnsiRules(c.title, c.start, keep), c.rules) << Utf8(c.title) << " start " << c.start;
  }
  // No protection at all: the plain scramble.
  EXPECT_EQ(AnsiRules(u"Nike Air跑鞋", 1, WordProtection{}), "");
  const LockedKeywords none;
  EXPECT_EQ(AnsiRules(u"Nike Air跑鞋", 1, WordProtection{nullptr, &none}), "");
}

TEST(WordCutsTest, TextTitlesCountTheCodePageBytesOfEachCharacter) {
  const LockedKeywords keywords = LockedKeywords::FromLines({u"Nike Air"});
  const WordProtection keep{nullptr, &keywords};
  const struct {
    std::u16string title;
    std::int32_t start;
    const char* rules;
  } cases[] = {
      {u"新Nike Air", 3, "2-8|B"},  // 新 is 2 bytes, then N
      {u"新Nike Air", 2, "2-8"},
      {u"\U0001F525Nike Air", 2, "3-9|B"},  // a pair counts one byte
      {u"\U0001F525Nike Air", 1, "3-9"},
  };
  for (const auto& c : cases) {
    CutRules rules;
    FillTextCutRules(c.title, c.start, keep, AnsiCodePage(), &rules);
    EXPECT_EQ(Shown(rules), c.rules) << Utf8(c.title) << " start " << c.start;
  }
}

}  // namespace
}  // namespace ts
