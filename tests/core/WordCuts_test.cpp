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
std::string RulesText(const CutRules& rules) {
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
  return RulesText(rules);
}

// The tokens that word-mode rules give a title, "|" between them.
std::string Tokens(std::u16string_view title, const CutRules& rules) {
  EXPECT_EQ(rules.seam_words, &Dict());
  EXPECT_TRUE(rules.protected_gaps.empty());
  std::u16string out;
  std::uint32_t from = 0;
  for (std::uint32_t end : rules.token_ends) {
    if (from > 0) out += u"|";
    out += title.substr(from, end - from);
    from = end;
  }
  return Utf8(out);
}

TEST(WordCutsTest, WordModeTokensAreWordsUnitsGroupsAndKeywords) {
  const LockedKeywords keywords = LockedKeywords::FromLines({u"女包臀"});
  const WordProtection words{&Dict(), nullptr};
  const WordProtection both{&Dict(), &keywords};
  const struct {
    std::u16string title;
    const WordProtection* protection;
    const char* tokens;
  } cases[] = {
      {u"短裙女包臀裙子", &words, "短裙|女|包臀|裙子"},
      {u"短裙女包臀裙子", &both, "短裙|女包臀|裙子"},  // a keyword joins its words
      {u"新款 Nike", &words, "新款| |Nike"},
      {u"新款  \u3000Nike", &words, "新款|  \u3000|Nike"},  // one run of blanks
      {u"短裙【新款 女】裙子", &words, "短裙|【新款 女】|裙子"},
      {u"短裙(新款裙子", &words, "短裙|(|新款|裙子"},  // no partner: a character
      {u"短裙S-3XL/3XL裙子", &words, "短裙|S-3XL/3XL|裙子"},
      {u"短裙/XXL 裙子", &words, "短裙/XXL| |裙子"},  // a slash holds both sides
      {u"短裙\U0001F525裙子", &words, "短裙|\U0001F525|裙子"},
      {u"", &words, ""},
  };
  for (const auto& c : cases) {
    CutRules rules;
    rules.protected_gaps.push_back({1, 1});  // replaced, not added to
    FillTextCutRules(c.title, 1, *c.protection, AnsiCodePage(), &rules);
    EXPECT_EQ(Tokens(c.title, rules), c.tokens) << Utf8(c.title);
  }
  // The ANSI form gives the same tokens, in its characters.
  CutRules rules;
  FillAnsiTitleCutRules(A(u"短裙【新款 女】S-3XL裙子"), 0, words, AnsiCodePage(), &rules);
  EXPECT_EQ(Tokens(u"短裙【新款 女】S-3XL裙子", rules), "短裙|【新款 女】|S-3XL|裙子");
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
    EXPECT_EQ(RulesText(rules), c.rules) << Utf8(c.title) << " start " << c.start;
  }
}

}  // namespace
}  // namespace ts
