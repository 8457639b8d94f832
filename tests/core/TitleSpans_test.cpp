#include "core/TitleSpans.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"

namespace ts {
namespace {

using test::Utf8;

// The text with "|" at every gap that `mark` leaves outside.
template <typename Mark>
std::string Parts(std::u16string_view text, Mark mark) {
  std::vector<std::uint8_t> inside(text.size() + 1, 0);
  mark(text, &inside);
  std::u16string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i > 0 && !inside[i]) out += u'|';
    out += text[i];
  }
  return Utf8(out);
}

TEST(TitleSpansTest, UnitsHoldJoinersBetweenLettersAndDigits) {
  const struct {
    std::u16string text;
    const char* parts;
  } cases[] = {
      {u"160/84A码", "160/84A|码"},
      {u"100%棉", "100%|棉"},
      {u"Ｍ-４ＸＬ女", "Ｍ-４ＸＬ|女"},  // full-width forms
      {u"SPF50+防晒", "SPF50+|防|晒"},
      {u"C++", "C++"},  // trailing + (and the ASCII run rule)
      {u"12+256G", "12+256G"},
      {u"No.1", "No.1"},
      {u"500g*2袋", "500g*2|袋"},
      {u"H&M", "H&M"},
      {u"a_b", "a_b"},
      {u"码/XL", "码|/|XL"},  // a joiner needs letters or digits on both sides
      {u"XL/码", "XL|/|码"},
      {u"#1966", "#|1966"},
      {u"XL %", "XL| |%"},
      {u"-", "-"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Parts(c.text, MarkGapsInsideUnits), c.parts) << Utf8(c.text);
    // The same gaps from the characters' classes, the mark ORed into
    // entries that hold other bits already.
    const std::size_t n = c.text.size();
    std::vector<std::uint8_t> classes(n);
    for (std::size_t i = 0; i < n; ++i) classes[i] = UnitClassOf(c.text[i]);
    std::vector<std::uint8_t> inside(n + 1, 0);
    MarkGapsInsideUnits(c.text, &inside);
    std::vector<std::uint8_t> marks(n + 1, 0x81);
    MarkGapsInsideUnitsOfClasses(classes.data(), n, marks.data(), 4);
    for (std::size_t p = 0; p <= n; ++p) {
      EXPECT_EQ(marks[p], inside[p] ? 0x85 : 0x81) << Utf8(c.text) << " gap " << p;
    }
  }
}

TEST(TitleSpansTest, GroupsRunToTheNextClosingBracketOfTheirKind) {
  const struct {
    std::u16string text;
    const char* parts;
  } cases[] = {
      {u"新【官方 正品】款", "新|【官方 正品】|款"},
      {u"（卡其色）裤", "（卡其色）|裤"},
      {u"“限量”款", "“限量”|款"},
      {u"【a（b】c）", "【a（b】|c|）"},  // the inner （ has no partner left
      {u"（a（b）c）", "（a（b）|c|）"},  // to the next closing one
      {u"【新款", "【|新|款"},            // no partner: ordinary characters
      {u"新款】", "新|款|】"},
      {u"(a][b)", "(a][b)"},
      {u"〖a〗〔b〕「c」『d』《e》[f]", "〖a〗|〔b〕|「c」|『d』|《e》|[f]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Parts(c.text, MarkGapsInsideGroups), c.parts) << Utf8(c.text);
  }
  // Many openers without a partner stay linear (and mark nothing).
  const std::u16string many(200000, u'（');
  EXPECT_EQ(Parts(many.substr(0, 3), MarkGapsInsideGroups), "（|（|（");
  std::vector<std::uint8_t> inside(many.size() + 1, 0);
  MarkGapsInsideGroups(many, &inside);
  EXPECT_EQ(std::count(inside.begin(), inside.end(), 1), 0);
}

TEST(TitleSpansTest, BlanksAreSpacesControlsAndTheIdeographicSpace) {
  for (char16_t c : {u' ', u'\t', u'\r', u'\0', u'\u3000'}) EXPECT_TRUE(IsBlankChar(c)) << int(c);
  for (char16_t c : {u'a', u'新', u'\u00A0', u'_'}) EXPECT_FALSE(IsBlankChar(c)) << int(c);
}

}  // namespace
}  // namespace ts
