#include "core/AnsiChars.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "TestSupport.h"

namespace ts {
namespace {

// The UTF-8 of an ANSI string made without its text is the UTF-8 of its
// text, appended behind what is there: for double-byte characters, unmapped
// bytes and pairs ("?"), lone lead bytes at the end and before a NUL, and
// characters of two and three UTF-8 bytes, in both code pages.
TEST(AppendAnsiAsUtf8Test, GivesTheUtf8OfTheText) {
  const struct {
    std::string ansi;
    std::string want;
  } cases[] = {
      {"", ""},
      {"Nike", "Nike"},
      {"\xD0\xC2\xBF\xEE", "\xE6\x96\xB0\xE6\xAC\xBE"},  // 新款
      {"\x80", "\xE2\x82\xAC"},                          // €
      {"\xA8\xA2", "\xC3\xA1"},                          // á
      {"ab\x81", "ab?"},
      {std::string("\x81\0z", 3), std::string("?\0z", 3)},
      {"\x81\x7F", "?"},
  };
  for (const auto& c : cases) {
    std::string out = "|";
    AppendAnsiAsUtf8(c.ansi, &out, AnsiCodePage());
    EXPECT_EQ(out, "|" + c.want) << testing::PrintToString(c.ansi);
  }
  std::mt19937 pick(5);
  for (int i = 0; i < 3000; ++i) {
    std::string ansi;
    const std::size_t length = pick() % 12;
    while (ansi.size() < length) ansi += static_cast<char>(i % 3 == 0 ? pick() % 4 : pick() % 256);
    for (const CodePage* cp : {&AnsiCodePage(), &test::Cp1252()}) {
      std::string out;
      AppendAnsiAsUtf8(ansi, &out, *cp);
      ASSERT_EQ(out, test::Utf8(cp->ToText(ansi))) << testing::PrintToString(ansi);
    }
  }
}

}  // namespace
}  // namespace ts
