#include "core/ScrambleLine.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "TestSupport.h"
#include "core/RandomSource.h"
#include "core/TitleScrambler.h"
#include "core/Unicode.h"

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
        case 0:
          line += static_cast<char>(pick() % 256);
          break;
        case 1:
          line += static_cast<char>(pick() % 0x21);
          break;
        default:
          line += A(std::u16string(1, alphabet[pick() % alphabet.size()]));
          break;
      }
    }
    const auto level = static_cast<std::int32_t>(pick() % 8) - 1;
    const auto start = static_cast<std::int32_t>(pick() % (line.size() + 3)) - 1;
    const std::uint64_t seed = pick();

    SeedRandomSource(seed);
    const std::string via_text =
        A(ScrambleKeepingCodePageChars(T(line), ScrambleSettings{level, start}));
    SeedRandomSource(seed);
    std::string out = "before|";
    const bool exact = AppendScrambledAnsiLine(line, ScrambleSettings{level, start}, &out);
    ASSERT_EQ(out, "before|" + via_text)
        << testing::PrintToString(line) << " level " << level << " start " << start;
    // It says whether the line kept every byte.
    ASSERT_EQ(exact, AnsiCodePage().RoundTrips(line)) << testing::PrintToString(line);
    // And the next draw is the same: both paths drew alike.
    const std::uint32_t next = RandomBelow(1000000);
    SeedRandomSource(seed);
    A(ScrambleKeepingCodePageChars(T(line), ScrambleSettings{level, start}));
    ASSERT_EQ(RandomBelow(1000000), next);
  }
}

TEST(ScrambleLineTest, TextLineGoesThroughTheAnsiForm) {
  // Characters outside the code page become their substitutes first.
  EXPECT_EQ(ScrambleKeepingCodePageChars(u"\u00E2\u2603", ScrambleSettings{0, 0}), u"a?");
  EXPECT_EQ(ScrambleKeepingCodePageChars(u" 新款\U0001F600 ", ScrambleSettings{0, 0}), u"新款?");
  SeedRandomSource(1);
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(ScrambleKeepingCodePageChars(u"新款", ScrambleSettings{1, 0}), u"款新");
  EXPECT_EQ(ScrambleKeepingCodePageChars(u"ÀÁÂÃ", ScrambleSettings{1, 2}, test::Cp1252()), u"ÀÁÃÂ");
}

// Characters that code page 936 holds exactly: each converts to its bytes
// and back to itself.
std::u16string HeldCharacters() {
  std::u16string held;
  for (char32_t u = 0; u < 0x10000; u += 7) {
    const auto c = static_cast<char16_t>(u);
    if (IsSurrogate(c)) continue;
    const std::u16string one(1, c);
    if (T(A(one)) == one) held += c;
  }
  return held;
}

// For a line that the code page holds completely, scrambling it as text
// gives the text of today's route through the ANSI form, draw for draw.
TEST(ScrambleKeepingEveryCharTest, LinesTheCodePageHoldsGiveTheAnsiRoutesResult) {
  const std::u16string held = HeldCharacters();
  ASSERT_GT(held.size(), 2000u);  // a seventh of the code page's characters
  const std::u16string common = u"aZ09.+-* \t\r\0新款运动鞋，Ａ€é·";
  std::mt19937 pick(12);
  for (int i = 0; i < 6000; ++i) {
    std::u16string line;
    const std::size_t length = pick() % 24;
    while (line.size() < length) {
      line += pick() % 3 == 0 ? held[pick() % held.size()] : common[pick() % common.size()];
    }
    ASSERT_EQ(T(A(line)), line);
    const auto level = static_cast<std::int32_t>(pick() % 10) - 1;
    const auto start = static_cast<std::int32_t>(pick() % (2 * line.size() + 3)) - 1;
    const std::uint64_t seed = pick();
    SeedRandomSource(seed);
    const std::u16string as_text = ScrambleKeepingEveryChar(line, ScrambleSettings{level, start});
    const std::uint32_t next = RandomBelow(1u << 30);
    SeedRandomSource(seed);
    ASSERT_EQ(as_text, ScrambleKeepingCodePageChars(line, ScrambleSettings{level, start}))
        << test::Describe(line) << " level " << level << " start " << start;
    ASSERT_EQ(next, RandomBelow(1u << 30)) << "a different number of draws";
  }
}

// Fidelity of the text route: characters the code page lacks stay as they
// are, the start counts each character as the bytes of its code-page form
// (a substitute's, or one for "?"; one for a surrogate pair), and the
// prefix never ends inside a character. Each case has nothing to cut after
// the prefix, so its result is fixed.
TEST(ScrambleKeepingEveryCharTest, KeepsEveryCharacterAndCountsTheStartInCodePageBytes) {
  struct Case {
    const char* what;
    std::u16string line;
    std::int32_t level;
    std::int32_t start;
    std::u16string want;
  } cases[] = {
      {"characters outside the code page kept", u"™®½🔥𠀀", 0, 0, u"™®½🔥𠀀"},
      {"each counts one byte (\"?\")", u"™®½Nike", 1, 3, u"™®½Nike"},
      {"a pair counts one byte", u"🔥新款", 1, 1, u"🔥款新"},
      {"start inside the next double-byte character", u"🔥新款", 1, 2, u"🔥款新"},
      {"start after it", u"🔥新款", 1, 3, u"🔥新款"},
      {"a two-byte substitute (¥ is A3A4)", u"¥新", 1, 1, u"新¥"},
      {"a two-byte substitute, start on its second byte", u"¥新", 1, 2, u"¥新"},
      {"a one-byte substitute (² is '2') counts one", u"²新款", 1, 1, u"²款新"},
      {"lone surrogates are one byte each", u"\xD800\xDC00\xDC00", 0, 2, u"\xD800\xDC00\xDC00"},
      {"no trimming of characters above U+0020", u"\u00A0x\u3000", 0, 0, u"\u00A0x\u3000"},
      {"trimming of both portions", u" ™ \tNike\r\n", 9, 2, u"™Nike"},
      {"a word run stays whole; ä is not a word character", u"Nikeä", 1, 0, u"äNike"},
      {"the whole line kept with a start beyond it", u"🔥a🔥b", 999, 99, u"🔥a🔥b"},
      {"an empty line", u"", 999, 0, u""},
  };
  SeedRandomSource(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < 20; ++i)
      EXPECT_EQ(ScrambleKeepingEveryChar(c.line, ScrambleSettings{c.level, c.start}), c.want);
  }
}

// A surrogate pair is one character: no cut falls between its halves, and
// the cuts are uniform among the other gaps.
TEST(ScrambleKeepingEveryCharTest, SurrogatePairsAreNeverSplit) {
  const std::u16string lines[] = {u"a🔥b", u"🔥🔥新", u"𠀀Nike™"};
  SeedRandomSource(17);
  for (const std::u16string& line : lines) {
    SCOPED_TRACE(test::Describe(line));
    for (std::int32_t level : {1, 2, 999}) {
      const test::Odds odds = test::ResultOdds(u"", line, level);
      const int draws = 200 * static_cast<int>(odds.size());
      std::map<std::u16string, int> tally;
      for (int i = 0; i < draws; ++i)
        ++tally[ScrambleKeepingEveryChar(line, ScrambleSettings{level, 0})];
      test::ExpectOdds(tally, odds, draws);
      for (const auto& [result, count] : tally) {
        std::string utf8 = test::Utf8(result);
        ASSERT_EQ(utf8.find("\xEF\xBF\xBD"), std::string::npos) << "a pair was split: " << utf8;
      }
    }
  }
}

}  // namespace
}  // namespace ts
