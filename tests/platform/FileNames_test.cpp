// File names between UTF-16 and UTF-8: every UTF-16 name, lone surrogates
// included, gets to UTF-8 and back unchanged; ill-formed UTF-8 gives
// U+FFFD.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FileNames.h"

namespace ts {
namespace {

TEST(FileNamesTest, ConvertsBothWays) {
  struct Case {
    std::u16string utf16;
    std::string utf8;
  };
  const std::vector<Case> cases = {
      {u"", ""},
      {u"C:\\d\\titles.txt", "C:\\d\\titles.txt"},
      {u"\u00E4\u07FF", "\xC3\xA4\xDF\xBF"},
      {u"新款.txt", "\xE6\x96\xB0\xE6\xAC\xBE.txt"},
      {u"\U0001F525\U0010FFFF", "\xF0\x9F\x94\xA5\xF4\x8F\xBF\xBF"},
      {u"a\xD800.txt", "a\xED\xA0\x80.txt"},          // a lone high surrogate
      {u"\xDFFF", "\xED\xBF\xBF"},                    // a lone low surrogate
      {u"\xDC00\xD800", "\xED\xB0\x80\xED\xA0\x80"},  // a low before a high: no pair
      {u"\xD83D", "\xED\xA0\xBD"},                    // a high at the end
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NameToUtf8(c.utf16), c.utf8) << c.utf8;
    EXPECT_TRUE(NameToUtf16(c.utf8) == c.utf16) << c.utf8;
  }
}

TEST(FileNamesTest, EveryCodeUnitGetsBackUnchanged) {
  for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
    const std::u16string name{u'x', static_cast<char16_t>(unit), u'y'};
    ASSERT_TRUE(NameToUtf16(NameToUtf8(name)) == name) << static_cast<unsigned>(unit);
  }
}

TEST(FileNamesTest, IllFormedUtf8GivesReplacementCharacters) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const std::vector<Case> cases = {
      {"\x80", u"\uFFFD"},              // a lone trailing byte
      {"a\xE6\x96", u"a\uFFFD\uFFFD"},  // cut short: each byte
      {"\xC0\xAF", u"\uFFFD\uFFFD"},    // no two-byte form starts with C0
      {"\xE0\x80\xAF", u"\uFFFD"},      // an overlong three-byte form
      {"\xF0\x80\x80\xAF", u"\uFFFD"},  // an overlong four-byte form
      {"\xF4\x90\x80\x80", u"\uFFFD"},  // above U+10FFFF
      {"\xF5\x80", u"\uFFFD\uFFFD"},    // no lead byte above F4
      {"\xFF"
       "b",
       u"\uFFFDb"},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(NameToUtf16(c.utf8) == c.utf16) << testing::PrintToString(c.utf8);
}

}  // namespace
}  // namespace ts
