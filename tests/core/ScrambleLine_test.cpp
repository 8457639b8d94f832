#include "core/ScrambleLine.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "TestSupport.h"
#include "core/RandomSource.h"
#include "core/TitleScrambler.h"

namespace ts {
namespace {

using test::A;
using test::T;

// The ANSI fast path gives, draw for draw, the bytes of decoding the line,
// scrambling its text and encoding the result: for lines that round trip
// and for lines that do not (unmapped bytes, lone lead bytes, NULs).
TEST(ScrambleLineTest, AnsiLineGivesTheBytesOfTheTextLine) {
  std::mt19937 pick(9);
  const std::u16string alphabet = u"aZ09.+- \t新款运动鞋Ａ，€";
  for (int i = 0; i < 4000; ++i) {
    std::string line;
    const std::size_t length = pick() % 14;
    while (line.size() < length) {
      switch (pick() % 4) {
        case 0: line += static_cast<char>(pick() % 256); break;
        case 1: line += static_cast<char>(pick() % 0x21); break;
        default: line += A(std::u16string(1, alphabet[pick() % alphabet.size()])); break;
      }
    }
    const auto level = static_cast<std::int32_t>(pick() % 8) - 1;
    const auto start = static_cast<std::int32_t>(pick() % (line.size() + 3)) - 1;
    const std::uint64_t seed = pick();

    SeedRandomSource(seed);
    const std::string via_text = A(ScrambleTextLine(T(line), level, start));
    SeedRandomSource(seed);
    std::string out = "before|";
    AppendScrambledAnsiLine(line, level, start, &out);
    ASSERT_EQ(out, "before|" + via_text)
        << testing::PrintToString(line) << " level " << level << " start " << start;
    // And the next draw is the same: both paths drew alike.
    const std::uint32_t next = RandomBelow(1000000);
    SeedRandomSource(seed);
    A(ScrambleTextLine(T(line), level, start));
    ASSERT_EQ(RandomBelow(1000000), next);
  }
}

TEST(ScrambleLineTest, TextLineGoesThroughTheAnsiForm) {
  // Characters outside the code page become their substitutes first.
  EXPECT_EQ(ScrambleTextLine(u"\u00E2\u2603", 0, 0), u"a?");
  EXPECT_EQ(ScrambleTextLine(u" 新款\U0001F600 ", 0, 0), u"新款?");
  SeedRandomSource(1);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(ScrambleTextLine(u"新款", 1, 0), u"款新");
  EXPECT_EQ(ScrambleTextLine(u"ÀÁÂÃ", 1, 2, test::Cp1252()), u"ÀÁÃÂ");
}

}  // namespace
}  // namespace ts
