// TitleOutOrder over any title, level and start.
//
// Input: one flag byte (bit 0: the single-byte code page instead of 936;
// bit 1: the level is a 32-bit value, else one signed byte; bit 2: the same
// for the start), the level, the start, then the title's bytes. The random
// source is seeded from a hash of the whole input.
//
// Checks, with prefix and tail split off and trimmed as TitleOutOrder does
// and compared as text (bytes the code page lacks read as "?"):
//  - the result holds exactly the characters of prefix and tail;
//  - it starts with the prefix;
//  - every maximal run of word characters of the tail stays whole, and so
//    does every pair of neighbouring word characters;
//  - with nothing to cut (level 0 or below, no allowed gap) the result is
//    prefix and tail unchanged;
//  - the same seed gives the same result, also after other titles;
//  - AppendScrambledAnsiLine gives the bytes of the text route
//    (ScrambleKeepingCodePageChars), and a result of a title that converts to text and
//    back unchanged does so too;
//  - for such a title, scrambling its text as text (ScrambleKeepingEveryChar)
//    gives the text of the result, draw for draw.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Properties.h"
#include "core/DbcsCut.h"
#include "core/RandomSource.h"
#include "core/ScrambleLine.h"
#include "core/TitleScrambler.h"
#include "core/WordChar.h"
#include "support/TitleSplit.h"

namespace {

using ts::fuzz::Hex;

// The maximal runs of word characters of `text`.
std::vector<std::u16string_view> WordRuns(std::u16string_view text) {
  std::vector<std::u16string_view> runs;
  std::size_t i = 0;
  while (i < text.size()) {
    if (!ts::IsWordChar(text[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && ts::IsWordChar(text[j])) ++j;
    runs.push_back(text.substr(i, j - i));
    i = j;
  }
  return runs;
}

// How often each pair of neighbouring word characters occurs in `text`.
std::map<std::pair<char16_t, char16_t>, int> WordPairs(std::u16string_view text) {
  std::map<std::pair<char16_t, char16_t>, int> pairs;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (ts::IsWordChar(text[i - 1]) && ts::IsWordChar(text[i])) ++pairs[{text[i - 1], text[i]}];
  }
  return pairs;
}

bool HasAllowedGap(std::u16string_view text) {
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (!(ts::IsWordChar(text[i - 1]) && ts::IsWordChar(text[i]))) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ts::fuzz::FuzzInput input(data, size);
  const std::uint8_t flags = input.Byte();
  const ts::CodePage& cp = ts::fuzz::FuzzCodePage((flags & 1) != 0);
  const std::int32_t level =
      (flags & 2) != 0 ? input.Int32() : static_cast<std::int8_t>(input.Byte());
  const std::int32_t start =
      (flags & 4) != 0 ? input.Int32() : static_cast<std::int8_t>(input.Byte());
  const std::string_view title = input.Rest();
  const std::uint64_t seed =
      ts::fuzz::HashBytes(std::string_view(reinterpret_cast<const char*>(data), size));

  // The split, done here the plain way.
  const ts::test::TitleSplit split = ts::test::SplitTitleAtStart(title, start, cp);
  const std::u16string prefix_text = cp.ToText(split.prefix);
  const std::u16string tail_text = cp.ToText(split.tail);

  ts::SeedRandomSource(seed);
  const std::string result = ts::TitleOutOrder(title, level, start, cp);
  const std::u16string result_text = cp.ToText(result);
  // What a failure message says; built only on a failure.
  const auto detail = [&] {
    return "title " + Hex(title) + " level " + std::to_string(level) + " start " +
           std::to_string(start) + "\nprefix " + Hex(prefix_text) + "\ntail " + Hex(tail_text) +
           "\nresult " + Hex(result_text);
  };

  // The same characters, the prefix in front.
  std::u16string expected_chars = prefix_text + tail_text;
  std::u16string result_chars = result_text;
  std::sort(expected_chars.begin(), expected_chars.end());
  std::sort(result_chars.begin(), result_chars.end());
  TS_FUZZ_CHECK(result_chars == expected_chars, detail());
  TS_FUZZ_CHECK(std::u16string_view(result_text).substr(0, prefix_text.size()) == prefix_text,
                detail());

  // Word runs stay whole.
  const std::u16string_view rest = std::u16string_view(result_text).substr(prefix_text.size());
  for (std::u16string_view run : WordRuns(tail_text)) {
    TS_FUZZ_CHECK(rest.find(run) != std::u16string_view::npos,
                  detail() + "\nbroken run " + Hex(run));
  }
  const auto tail_pairs = WordPairs(tail_text);
  const auto rest_pairs = WordPairs(rest);
  for (const auto& [pair, count] : tail_pairs) {
    auto it = rest_pairs.find(pair);
    TS_FUZZ_CHECK(it != rest_pairs.end() && it->second >= count, detail());
  }

  // Nothing to cut: nothing moves.
  if (level <= 0 || !HasAllowedGap(tail_text)) {
    TS_FUZZ_CHECK(result == cp.ToAnsi(prefix_text + tail_text), detail());
  }

  // The same seed, the same result, whatever ran before.
  (void)ts::TitleOutOrder("2020\xD0\xC2\xBF\xEE Nike", 3, 0, cp);
  ts::SeedRandomSource(seed);
  TS_FUZZ_CHECK(ts::TitleOutOrder(title, level, start, cp) == result, detail());

  // The short route for ANSI lines gives the bytes of the text route.
  ts::SeedRandomSource(seed);
  std::string fast = "x";
  ts::AppendScrambledAnsiLine(title, ts::ScrambleSettings{level, start}, &fast, cp);
  ts::SeedRandomSource(seed);
  const std::string slow = "x" + cp.ToAnsi(ts::ScrambleKeepingCodePageChars(
                                     cp.ToText(title), ts::ScrambleSettings{level, start}, cp));
  TS_FUZZ_CHECK(fast == slow, detail() + "\nfast " + Hex(fast) + "\nslow " + Hex(slow));
  if (cp.RoundTrips(title)) {
    TS_FUZZ_CHECK(cp.RoundTrips(result), detail());
    TS_FUZZ_CHECK(fast == "x" + result, detail());
    ts::SeedRandomSource(seed);
    TS_FUZZ_CHECK(ts::ScrambleKeepingEveryChar(cp.ToText(title), ts::ScrambleSettings{level, start},
                                               cp) == result_text,
                  detail());
  }
  return 0;
}
