#include "core/RegMatch.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "TestSupport.h"
#include "core/WordChar.h"

namespace ts {
namespace {

using test::Describe;

TEST(RegMatchTest, WordCharPatternOnSingleCharacters) {
  struct Case {
    std::u16string input;
    bool want;
  } cases[] = {
      {u"a", true},   {u"z", true},   {u"A", true},  {u"Z", true},   {u"0", true},   {u"5", true},
      {u"9", true},   {u".", true},   {u"+", true},  {u"-", true},   {u"*", true},   {u" ", false},
      {u"_", false},  {u",", false},  {u"/", false}, {u"\\", false}, {u"新", false}, {u"Ａ", false},
      {u"ａ", false}, {u"５", false}, {u"é", false}, {u"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsRegMatch(c.input, WordCharPattern), c.want) << Describe(c.input);
  }
}

TEST(RegMatchTest, MatchesAnywhereInTheInput) {
  EXPECT_TRUE(IsRegMatch(u"新a", WordCharPattern));
  EXPECT_TRUE(IsRegMatch(u"新款 运动鞋2", WordCharPattern));
  EXPECT_FALSE(IsRegMatch(u"新款 运动鞋", WordCharPattern));
  EXPECT_TRUE(IsRegMatch(u"2020新款", u"新款$"));
  EXPECT_FALSE(IsRegMatch(u"2020新款", u"^新款"));
  EXPECT_TRUE(IsRegMatch(u"", u"^$"));  // the position after the last character counts
  EXPECT_TRUE(IsRegMatch(u"abc", u"x*"));
}

TEST(RegMatchTest, CaseInsensitiveByDefault) {
  EXPECT_TRUE(IsRegMatch(u"NIKE", u"nike"));
  EXPECT_TRUE(IsRegMatch(u"q", u"[A-Z]"));
  EXPECT_TRUE(IsRegMatch(u"Q", u"[a-z]"));

  TRegExpr matcher;
  matcher.SetModifierI(false);
  matcher.SetExpression(u"[a-z]");
  EXPECT_FALSE(matcher.Exec(u"Q"));
  EXPECT_TRUE(matcher.Exec(u"Qq"));
}

TEST(RegMatchTest, BadPatternThrows) {
  EXPECT_THROW(IsRegMatch(u"a", u"[a-"), std::regex_error);
  EXPECT_THROW(IsRegMatch(u"a", u"(a"), std::regex_error);
  EXPECT_THROW(IsRegMatch(u"a", u"[z-a]"), std::regex_error);
  EXPECT_THROW(IsRegMatch(u"a", u"*"), std::regex_error);
}

// The table behind the no-cut positions is the same test as the pattern, for
// every UTF-16 code unit (surrogates and non-characters included).
TEST(RegMatchTest, WordCharTableAgreesWithThePatternForEveryCodeUnit) {
  int word_chars = 0;
  for (int u = 0; u <= 0xFFFF; ++u) {
    const auto c = static_cast<char16_t>(u);
    const bool by_table = IsWordChar(c);
    ASSERT_EQ(by_table, IsRegMatch(std::u16string(1, c), WordCharPattern)) << "U+" << std::hex << u;
    word_chars += by_table;
  }
  EXPECT_EQ(word_chars, 66);
}

}  // namespace
}  // namespace ts

namespace ts {
namespace {

// Case-insensitive matching pairs the letters of other scripts that code
// page 936 holds, but never a character from U+20AC on, and never a
// non-ASCII character with an ASCII letter.
TEST(RegMatchTest, CasePartnersBeyondAscii) {
  struct Case {
    const char16_t* input;
    const char16_t* pattern;
    bool match;
  };
  const Case cases[] = {
      {u"α", u"Α", true},           {u"Α", u"α", true},       {u"я", u"Я", true},
      {u"Ё", u"[а-я]", false},      {u"ё", u"[Ё]", true},     {u"é", u"É", true},
      {u"Ａ", u"ａ", false},     // full-width forms lie above U+20AC
      {u"\u212A", u"k", false},  // the Kelvin sign is not the letter k
      {u"\u0131", u"[a-z]", false}, {u"\u017F", u"s", false}, {u"\u0130", u"i", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsRegMatch(c.input, c.pattern), c.match) << "case #" << (&c - cases);
  }
}

}  // namespace
}  // namespace ts
