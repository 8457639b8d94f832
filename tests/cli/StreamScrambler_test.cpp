// The command's scrambling of one stream in word mode and with locked
// keywords: with the cut rules made on a second thread the results, the
// notes and the line count are the bytes of a run on one thread, for every
// form of input and output, with variants and with the length check,
// whatever the pieces the input arrives in (lines
// split across pieces, lines longer than a piece, empty lines, lines ending
// in half a character). And the plain mode, whose titles are written
// straight into the output, against the route that takes each title's
// results one by one.
#include "cli/StreamScrambler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "WordModeLists.h"
#include "core/CodePage.h"
#include "core/LockedKeywords.h"
#include "core/RandomSource.h"
#include "core/Unicode.h"
#include "core/WordDictionary.h"
#include "support/EncodedText.h"

namespace ts {
namespace {

const WordDictionary& Dict() { return test::WordModeDictionary(); }
const LockedKeywords& Keywords() { return test::WordModeKeywords(); }

std::string A(std::u16string_view text) { return AnsiCodePage().ToAnsi(text); }

// Titles in code page 936 with every kind of line break: words of the
// dictionary and keywords among other characters, empty lines, lines of
// more than 4 KiB, lines ending in a lone lead byte and bytes that the code
// page does not map.
std::string AnsiTitles(int count) {
  const std::vector<std::string> pieces = {A(u"短裙"),
                                           A(u"女包臀裙子"),
                                           A(u"新款"),
                                           A(u"运动鞋"),
                                           A(u"Nike Air"),
                                           A(u"nike air"),
                                           A(u"连衣裙"),
                                           A(u"夏季"),
                                           A(u"包邮"),
                                           A(u"大码"),
                                           " ",
                                           "iPhone15",
                                           "+-*.",
                                           "7",
                                           "\x80",
                                           "\xFF",
                                           A(u"，"),
                                           A(u"女")};
  const std::vector<std::string> breaks = {"\r\n", "\n", "\r"};
  std::mt19937 gen(20240607);
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    const auto kind = gen() % 20;
    std::size_t length = 1 + gen() % 12;
    if (kind == 0) length = 0;
    if (kind == 1) length = 1200 + gen() % 400;  // 4 KiB and more
    for (std::size_t p = 0; p < length; ++p) bytes += pieces[gen() % pieces.size()];
    if (kind == 2) bytes += "\x81";  // a lead byte without its trail
    bytes += breaks[gen() % breaks.size()];
  }
  return bytes;
}

std::string Utf8Of(const std::string& ansi) { return test::Utf8(AnsiCodePage().ToText(ansi)); }

std::string Utf16LEWithMarkOf(const std::string& ansi) {
  std::string out = "\xFF\xFE";
  for (const char16_t c : AnsiCodePage().ToText(ansi)) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
  return out;
}

struct Scrambled {
  std::string out;
  std::string notes;
  std::int64_t lines = 0;
};

// Scrambles `input` from seed 1, fed in pieces of sizes drawn from
// `pieces_seed`: mostly short, some of a whole read, now and then one byte.
Scrambled Scramble(const std::string& input, const ScrambleSettings& settings, const LineForm& form,
                   std::int32_t threads, unsigned pieces_seed, std::int64_t max_bytes = 0) {
  SeedRandomSource(1);
  ResultChecks notes(max_bytes);
  StreamScrambler scrambler(settings, form, &notes, "in.txt", AnsiCodePage(), threads);
  std::mt19937 gen(pieces_seed);
  Scrambled run;
  std::size_t at = 0;
  while (at < input.size()) {
    const auto kind = gen() % 8;
    const std::size_t size = kind == 0 ? 1 : kind == 1 ? 65536 : 1 + gen() % 9000;
    scrambler.Feed(std::string_view(input).substr(at, size), &run.out);
    at += size;
  }
  scrambler.Finish(&run.out);
  run.notes = notes.Report();
  run.lines = scrambler.lines();
  return run;
}

// The test titles in the code page, as UTF-8 or as marked UTF-16LE: made
// on first use, so that listing the cases makes none.
enum class Bytes { kCodePage, kUtf8, kMarkedUtf16 };
const std::string& Titles(Bytes bytes) {
  static const std::string ansi = AnsiTitles(3000);
  if (bytes == Bytes::kCodePage) return ansi;
  static const std::string utf8 = Utf8Of(ansi);
  if (bytes == Bytes::kUtf8) return utf8;
  static const std::string utf16 = Utf16LEWithMarkOf(ansi);
  return utf16;
}

// One form of input and output.
struct Input {
  const char* name;
  Bytes bytes;
  bool utf8;  // LineFormFor's
  bool bom;
  std::int32_t variants;
  std::int64_t max_bytes = 0;  // the length check (--max-bytes) when set
};
const Input kInputs[] = {
    {"CodePageInAndOut", Bytes::kCodePage, false, false, 1},
    {"CodePageInUtf8OutBom", Bytes::kCodePage, false, true, 1},
    {"Utf8InAndOut", Bytes::kUtf8, true, false, 1},
    {"MarkedUtf16InCodePageOut", Bytes::kMarkedUtf16, false, false, 1},
    {"CodePage3Variants", Bytes::kCodePage, false, false, 3},
    {"Utf8TwoVariants", Bytes::kUtf8, true, false, 2},
    {"CodePageMaxBytes40", Bytes::kCodePage, false, false, 1, 40},
    {"Utf8MaxBytes40", Bytes::kUtf8, true, false, 1, 40},
};

// What protects the words of a title: the dictionary, the keywords, or both.
struct Protection {
  const char* name;
  bool words;
  bool keywords;
};
const Protection kProtections[] = {
    {"Words", true, false}, {"Keywords", false, true}, {"WordsAndKeywords", true, true}};
constexpr std::int32_t kStarts[] = {0, 1, 7};

// Every form of input and output, with each protection and start. Each form
// is a case of its own, so that the forms run side by side (each case's
// process makes the dictionary and the titles again, so the nine runs of a
// form share one).
class SecondThreadTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(SecondThreadTest, CutRulesOnASecondThreadGiveTheSameBytes) {
  const std::size_t input_at = GetParam();
  const Input& input = kInputs[input_at];
  const std::string& bytes = Titles(input.bytes);
  const LineForm form = LineFormFor(input.utf8, input.bom, input.variants);
  for (std::size_t protection_at = 0; protection_at < std::size(kProtections); ++protection_at) {
    const Protection& protection = kProtections[protection_at];
    for (std::size_t start_at = 0; start_at < std::size(kStarts); ++start_at) {
      SCOPED_TRACE(std::string(protection.name) + ", start " + std::to_string(kStarts[start_at]));
      ScrambleSettings settings;
      settings.level = 3;
      settings.start = kStarts[start_at];
      settings.dictionary = protection.words ? &Dict() : nullptr;
      settings.keywords = protection.keywords ? &Keywords() : nullptr;
      // Each run its own pieces.
      const auto pieces_seed =
          static_cast<unsigned>(2 + input_at * 9 + protection_at * 3 + start_at);
      const Scrambled one = Scramble(bytes, settings, form, 1, pieces_seed, input.max_bytes);
      const Scrambled two = Scramble(bytes, settings, form, 2, pieces_seed, input.max_bytes);
      EXPECT_GT(one.lines, 2800);  // a lone CR and a following LF make one break
      EXPECT_EQ(two.lines, one.lines);
      EXPECT_TRUE(two.out == one.out) << "the results differ";
      EXPECT_EQ(two.notes, one.notes);
      // Other pieces change nothing either.
      EXPECT_TRUE(Scramble(bytes, settings, form, 2, pieces_seed + 1000, input.max_bytes).out ==
                  one.out);
      if (input.max_bytes > 0) {
        EXPECT_NE(one.notes, "");
      }
    }
  }
}

// The plain mode from the code page and from UTF-8 (and from a marked
// file, whose lines take the general route), written in the code page and
// as UTF-8: the bytes, notes and line count of the route that makes each
// title's results apart (the one the length check takes), whatever the
// pieces. The titles hold lines that do not survive the trip through text,
// ill-formed UTF-8 and lines longer than a piece, and the levels reach
// beyond every title's gaps.
TEST(StreamScramblerTest, PlainModeWritesWhatTheResultsOfEachTitleAre) {
  constexpr std::int64_t kNoTitleTooLong = std::int64_t{1} << 40;
  const struct {
    const char* name;
    Bytes bytes;
    bool utf8;  // LineFormFor's
    bool bom;
  } forms[] = {
      {"code page", Bytes::kCodePage, false, false},
      {"code page to UTF-8", Bytes::kCodePage, false, true},
      {"UTF-8", Bytes::kUtf8, true, false},
      {"code page read as UTF-8", Bytes::kCodePage, true, false},
      {"marked UTF-16", Bytes::kMarkedUtf16, false, false},
      {"marked UTF-16 to UTF-8", Bytes::kMarkedUtf16, false, true},
  };
  for (const auto& f : forms) {
    for (const std::int32_t level : {1, 2, 999}) {
      for (const std::int32_t start : kStarts) {
        SCOPED_TRACE(std::string(f.name) + ", level " + std::to_string(level) + ", start " +
                     std::to_string(start));
        ScrambleSettings settings;
        settings.level = level;
        settings.start = start;
        const LineForm form = LineFormFor(f.utf8, f.bom, 1);
        const auto seed = static_cast<unsigned>(level * 31 + start);
        const Scrambled plain = Scramble(Titles(f.bytes), settings, form, 1, seed);
        const Scrambled apart =
            Scramble(Titles(f.bytes), settings, form, 1, seed + 1, kNoTitleTooLong);
        EXPECT_GT(plain.lines, 2800);
        EXPECT_EQ(plain.lines, apart.lines);
        EXPECT_TRUE(plain.out == apart.out) << "the results differ";
        EXPECT_EQ(plain.notes, apart.notes);
        if (f.bytes == Bytes::kCodePage && !f.utf8 && !f.bom) {
          EXPECT_NE(plain.notes, "");  // the lines the code page cannot keep
        }
      }
    }
  }
}

// The form's name: "Utf8InAndOut".
std::string FormName(const ::testing::TestParamInfo<std::size_t>& info) {
  return kInputs[info.param].name;
}

INSTANTIATE_TEST_SUITE_P(StreamScramblerTest, SecondThreadTest,
                         ::testing::Range<std::size_t>(0, std::size(kInputs)), &FormName);

}  // namespace
}  // namespace ts
