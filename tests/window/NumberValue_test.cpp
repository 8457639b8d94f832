// The number edit's value rules apart from the edit: the value a text gives,
// the text shown for it, the accepted form, steps and rounding.
#include "window/NumberValue.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "window/FormFakes.h"

namespace ts::test {
namespace {

// The value an edit of the range holds for `text`: parsed, then clamped.
std::optional<std::int64_t> ValueOf(std::u16string_view text, int minimum, int maximum) {
  // Empty text parses to no value, so the clamp is skipped and the edit shows nothing. Any other
  // accepted text, even a lone sign or point, parses to a count of hundredths.
  std::optional<std::int64_t> value = ParseHundredths(text);
  // The clamp takes whole-unit bounds but works on hundredths: with 1..999, a parsed 0 becomes 100
  // and 1500 (150000) becomes 99900.
  if (value) value = ClampHundredths(*value, minimum, maximum);
  return value;
}

TEST(NumberValueTest, TextGivesTheValueAndTheTextShownForIt) {
  struct Case {
    const char* what;
    int minimum;
    int maximum;
    std::u16string text;
    std::optional<std::int64_t> hundredths;
    std::u16string shown;  // after losing the focus
  };
  // Rounding to two places happens at parse time, and an exact half goes to the even hundredth:
  // 2.125 gives 212 and 2.135 gives 214. A digit past the half decides it, so 2.1251 gives 213.
  const Case cases[] = {
      {"nothing", 1, 999, u"", std::nullopt, u""},
      {"a number", 1, 999, u"5", 500, u"5"},
      {"leading zeros", 0, 999, u"007", 700, u"7"},
      {"lone plus", 0, 999, u"+", 0, u"0"},
      {"lone minus", 0, 999, u"-", 0, u"0"},
      {"lone plus, clamped", 1, 999, u"+", 100, u"1"},
      {"lone point", 0, 999, u".", 0, u"0"},
      {"decimals", 0, 999, u"2.5", 250, u"2.5"},
      {"no whole part", 0, 999, u".5", 50, u"0.5"},
      {"trailing point", 0, 999, u"3.", 300, u"3"},
      {"half, down to even", 0, 999, u"2.125", 212, u"2.12"},
      // 2.135 has no exact binary form; it is still exactly half way here.
      {"half, up to even", 0, 999, u"2.135", 214, u"2.14"},
      {"more than half", 0, 999, u"2.1251", 213, u"2.13"},
      {"less than half", 0, 999, u"2.1249", 212, u"2.12"},
      {"half after zeros", 0, 999, u"2.12500", 212, u"2.12"},
      {"rounds to a whole", 0, 999, u"2.999", 300, u"3"},
      {"above the range", 0, 999, u"1500", 99900, u"999"},
      {"far above the range", 0, 999, u"99999999999999999999", 99900, u"999"},
      {"zero into the level", 1, 999, u"0", 100, u"1"},
      {"below the range", 0, 999, u"-5", 0, u"0"},
      {"negative range", -10, 10, u"-2.5", -250, u"-2.5"},
      {"negative, rounded", -10, 10, u"-0.125", -12, u"-0.12"},
      {"plus sign", 0, 999, u"+12", 1200, u"12"},
      // What is left of "1a2", "1.2.3" and "4-" when the edit refuses keys.
      {"letters refused", 0, 999, u"12", 1200, u"12"},
      {"second point refused", 0, 999, u"1.23", 123, u"1.23"},
      {"sign only in front", 0, 999, u"4", 400, u"4"},
  };
  for (const Case& c : cases) {
    // Each text is first checked with IsAcceptedNumberText, so every case is a text the edit could
    // actually hold.
    EXPECT_TRUE(IsAcceptedNumberText(c.text)) << c.what;
    // The value is parsed and clamped before it is formatted, so the shown text reflects the
    // clamp. The formatter drops trailing zeros and a bare point, so 300 shows as "3" and 250 as
    // "2.5".
    const std::optional<std::int64_t> value = ValueOf(c.text, c.minimum, c.maximum);
    EXPECT_EQ(value, c.hundredths) << c.what;
    // An absent value shows as empty text, not as zero.
    EXPECT_EQ(value ? FormatHundredths(*value) : u"", c.shown) << c.what;
  }
}

TEST(NumberValueTest, AcceptedForm) {
  // Texts a user passes through while typing count as accepted: a lone sign, a lone point and a
  // trailing point.
  for (const std::u16string text : {u"", u"+", u"-", u".", u"1", u"-1.", u"+.5", u"007.250"}) {
    EXPECT_TRUE(IsAcceptedNumberText(text)) << Utf8(text);
  }
  // Spaces, a comma as the decimal mark, a fullwidth digit, an exponent, a sign after the first
  // character and a second point are each refused.
  for (const std::u16string text :
       {u"1a2", u"1.2.3", u"4-", u"+-1", u" 1", u"1 ", u"1,5", u"１", u"e5", u"--"}) {
    EXPECT_FALSE(IsAcceptedNumberText(text)) << Utf8(text);
  }
}

TEST(NumberValueTest, FormatHundredths) {
  struct Case {
    std::int64_t hundredths;
    std::u16string text;
  };
  // A negative value below one unit keeps its minus and a leading zero, so -5 gives "-0.05". No
  // thousands separators appear: 123456789 gives "1234567.89".
  const Case cases[] = {
      {0, u"0"},      {200, u"2"},  {250, u"2.5"},   {225, u"2.25"},  {-100, u"-1"},
      {-5, u"-0.05"}, {5, u"0.05"}, {99900, u"999"}, {1010, u"10.1"}, {123456789, u"1234567.89"}};
  for (const Case& c : cases) EXPECT_EQ(FormatHundredths(c.hundredths), c.text) << c.hundredths;
}

TEST(NumberValueTest, ToIntegerRoundsHalvesToEven) {
  struct Case {
    std::int64_t hundredths;
    std::int32_t integer;
  };
  // Halves go to the even integer on both sides of zero: 150 and 250 both give 2, -150 gives -2
  // and -50 gives 0. Anything past a half rounds away from zero, so 251 gives 3.
  const Case cases[] = {{50, 0},    {150, 2},   {250, 2},     {350, 4},     {249, 2},
                        {251, 3},   {49, 0},    {99850, 998}, {99900, 999}, {-50, 0},
                        {-150, -2}, {-149, -1}, {-350, -4},   {-251, -3},   {0, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(HundredthsToInteger(c.hundredths), c.integer) << c.hundredths;
  // Saturated to the int32 range.
  EXPECT_EQ(HundredthsToInteger(std::int64_t{1} << 60), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(HundredthsToInteger(-(std::int64_t{1} << 60)),
            std::numeric_limits<std::int32_t>::min());
}

TEST(NumberValueTest, StepsStayWithinTheRange) {
  struct Case {
    const char* what;
    int minimum;
    int maximum;
    std::u16string text;
    int up;    // Up presses
    int down;  // then Down presses
    std::u16string shown;
  };
  // With no value, one step in either direction still lands inside the range: in 5..999, Up from
  // empty gives 5, not 6.
  const Case cases[] = {
      {"up", 1, 999, u"2", 1, 0, u"3"},
      {"down to the minimum", 1, 999, u"2", 0, 3, u"1"},
      {"up to the maximum", 0, 999, u"998", 3, 0, u"999"},
      {"decimals kept", 0, 999, u"2.5", 1, 0, u"3.5"},
      {"from a clamped text", 0, 999, u"1500", 0, 1, u"998"},
      {"up from nothing", 1, 999, u"", 1, 0, u"1"},
      {"down from nothing", 0, 999, u"", 0, 1, u"0"},
      {"up from nothing, clamped", 5, 999, u"", 1, 0, u"5"},
  };
  for (const Case& c : cases) {
    std::optional<std::int64_t> value = ValueOf(c.text, c.minimum, c.maximum);
    // Steps move by whole units and keep the fraction, so 2.5 goes to 3.5. Down from a clamped
    // 99900 gives 99800, shown as "998".
    for (int i = 0; i < c.up; ++i) value = StepHundredths(value, 1, c.minimum, c.maximum);
    for (int i = 0; i < c.down; ++i) value = StepHundredths(value, -1, c.minimum, c.maximum);
    ASSERT_TRUE(value) << c.what;
    EXPECT_EQ(FormatHundredths(*value), c.shown) << c.what;
  }
  // A step of several units is clamped too: 1 plus 5 units in 0..3 stops at 300, and 1 minus 5
  // stops at 0.
  EXPECT_EQ(StepHundredths(100, 5, 0, 3), 300);
  EXPECT_EQ(StepHundredths(100, -5, 0, 3), 0);
}

TEST(NumberValueTest, ClampIntoWholeUnits) {
  // The bounds are whole units, so a maximum of 100 caps the value at 10000 hundredths, while 4250
  // lies inside and passes unchanged.
  EXPECT_EQ(ClampHundredths(50000, 0, 100), 10000);
  EXPECT_EQ(ClampHundredths(-1, 0, 100), 0);
  EXPECT_EQ(ClampHundredths(4250, 0, 100), 4250);
  EXPECT_EQ(ClampHundredths(700, 5, 3), 500);  // a maximum below the minimum is the minimum
}

TEST(NumberValueTest, ConversionErrorMessage) {
  // The message puts both type names in parentheses, in the order they are passed, source first.
  EXPECT_STREQ(TConversionError("Null", "Integer").what(),
               "Could not convert variant of type (Null) into type (Integer)");
}

}  // namespace
}  // namespace ts::test
