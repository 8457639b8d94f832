#include "cli/TitleResults.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/RandomSource.h"
#include "core/ScrambleLine.h"
#include "core/Unicode.h"

namespace ts {
namespace {

// Titles read in the code page or as UTF-8 and written as UTF-8 take a
// route without their text where they can; every one gives, draw for draw,
// the bytes of decoding it, scrambling its text with every character kept
// and writing that as UTF-8. The lines mix characters of the code page and
// others, word runs, blanks, unmapped bytes, lone lead bytes, NULs and
// ill-formed UTF-8.
TEST(AppendTitleResultTest, Utf8ResultsAreThoseOfTheTextRoute) {
  std::mt19937 pick(31);
  const std::string pieces[] = {
      "a",
      "Z9",
      "3.0",
      " ",
      "\t",
      std::string(1, '\0'),
      "\x81",
      "\xD0\xC2",
      "\x80",
      "\xFF",
      "\xA3\xA1",
      "\xE6\x96\xB0",
      "\xE2\x84\xA2",
      "\xF0\x9F\x98\x80",
      "\xED\xA0\x80",
      "\xC3\xA2",
      "\xE6\x96",
  };
  for (int i = 0; i < 6000; ++i) {
    std::string title;
    const std::size_t length = pick() % 12;
    for (std::size_t k = 0; k < length; ++k) title += pieces[pick() % std::size(pieces)];
    const TitleEncoding in = i % 2 == 0 ? TitleEncoding::kAnsi : TitleEncoding::kUtf8;
    ScrambleSettings settings;
    settings.level = static_cast<std::int32_t>(pick() % 6);
    settings.start = static_cast<std::int32_t>(pick() % (title.size() + 2));
    const std::uint64_t seed = pick();

    SeedRandomSource(seed);
    std::string out = "|";
    EXPECT_TRUE(AppendTitleResult(title, in, TitleEncoding::kUtf8, settings, &out));
    const std::uint32_t next = RandomBelow(1000000);
    SeedRandomSource(seed);
    std::string want = "|";
    AppendUtf8(ScrambleKeepingEveryChar(DecodeTitleLine(title, in), settings), &want);
    ASSERT_EQ(out, want) << testing::PrintToString(title) << " level " << settings.level
                         << " start " << settings.start;
    ASSERT_EQ(RandomBelow(1000000), next) << testing::PrintToString(title);
  }
}

}  // namespace
}  // namespace ts
