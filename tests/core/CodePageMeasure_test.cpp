#include "core/CodePageMeasure.h"

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"

namespace ts {
namespace {

using test::A;
using test::Utf8;

TEST(CodePageMeasureTest, CountsTheCharactersNotKept) {
  struct Case {
    std::u16string text;
    std::size_t unkept;
    std::size_t length;  // bytes in code page 936
  } cases[] = {
      {u"", 0, 0},
      {u"iPhone 12", 0, 9},
      {u"春夏新款", 0, 8},
      {u"新款€", 0, 5},       // the euro sign is 0x80
      {u"™®½", 3, 3},         // substitutes or "?", one byte each
      {u"\U0001F525", 1, 1},  // a pair: one character, one "?"
      {u"\U00020000款", 1, 3},
      {u"a\xD800"
       u"b",
       1, 3},                   // a lone surrogate
      {u"\xDC00\xD800", 2, 2},  // two lone surrogates, not a pair
      {u"春?夏", 0, 5},         // a real "?" is kept
      {u"\u00E2\u2603", 2, 2},  // a substitute ("a") and "?"
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CountUnkeptChars(c.text), c.unkept) << test::Describe(c.text);
    EXPECT_EQ(AnsiLength(c.text), c.length) << test::Describe(c.text);
    EXPECT_EQ(AnsiLength(c.text), A(c.text).size()) << test::Describe(c.text);
  }
}

TEST(CodePageMeasureTest, CountsTheBytesNotKept) {
  struct Case {
    std::string ansi;
    std::size_t unkept;
  } cases[] = {
      {"", 0},
      {A(u"春夏 Nike"), 0},
      {"\x81\x7F", 1},                           // no trail byte is 0x7F
      {A(u"春") + "\x81", 1},                    // a lead byte at the end
      {"\x81" + std::string(1, '\0') + "a", 1},  // a lead byte before a NUL
      {"\x81\x7F" + A(u"夏") + "\xA1\x20", 2},   // unmapped pairs
      {"a?b", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CountUnkeptAnsi(c.ansi), c.unkept) << testing::PrintToString(c.ansi);
  }
}

}  // namespace
}  // namespace ts
