// Reading code-page bytes character by character (AnsiChars.h) gives what
// CodePage::AppendText gives, and their UTF-8 is the UTF-8 of their text, on bytes of every kind:
// pairs, lead bytes at the end, before a NUL and before another lead, bytes that map to nothing, in
// code page 936 and in a code page without lead bytes.
#include "core/AnsiChars.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "TestSupport.h"

namespace ts {
namespace {

// Random bytes, many of them lead bytes, with NULs among them.
std::string AnyBytes(std::mt19937& gen, std::size_t size) {
  std::string bytes;
  for (std::size_t i = 0; i < size; ++i) {
    const auto kind = gen() % 4;
    bytes.push_back(static_cast<char>(kind == 0   ? gen() % 0x80
                                      : kind == 1 ? 0
                                                  : 0x80 + gen() % 0x80));
  }
  return bytes;
}

TEST(AnsiCharsTest, ReadsAsTheCodePageReadsText) {
  std::mt19937 gen(936);
  for (const CodePage* cp : {&AnsiCodePage(), &test::Cp1252()}) {
    for (int round = 0; round < 400; ++round) {
      // Some longer than the pieces AppendAnsiThroughText converts at a time.
      const std::string bytes = AnyBytes(gen, round % 50 == 0 ? 10000 + gen() % 5000 : gen() % 12);
      SCOPED_TRACE(round < 50 ? testing::PrintToString(bytes) : std::to_string(bytes.size()));
      const std::u16string text = cp->ToText(bytes);
      std::u16string read;
      const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
      for (std::size_t i = 0; i < bytes.size();) {
        const AnsiChar c = ReadAnsiChar(s, i, bytes.size(), *cp);
        ASSERT_TRUE(c.length == 1 || c.length == 2);
        read.push_back(c.text);
        i += c.length;
      }
      EXPECT_EQ(read, text);
      EXPECT_EQ(CountAnsiChars(bytes, *cp), text.size());
      std::string through = "kept";
      AppendAnsiThroughText(bytes, &through, *cp);
      EXPECT_EQ(through, "kept" + cp->ToAnsi(text));
    }
  }
  // The edges by name: a lead byte at the end and before a NUL is "?".
  EXPECT_EQ(CountAnsiChars("\x81", AnsiCodePage()), 1u);
  EXPECT_EQ(CountAnsiChars(std::string("\x81\0a", 3), AnsiCodePage()), 3u);
  EXPECT_EQ(CountAnsiChars(test::A(u"新款"), AnsiCodePage()), 2u);
}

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
