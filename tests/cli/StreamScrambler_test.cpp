// The command's scrambling of one stream in word mode and with locked
// keywords: with the cut rules made on a second thread the results, the
// notes and the line count are the bytes of a run on one thread, for every
// form of input and output, with variants and with the length check,
// whatever the pieces the input arrives in (lines
// split across pieces, lines longer than a piece, empty lines, lines ending
// in half a character).
#include "cli/StreamScrambler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/CodePage.h"
#include "core/LockedKeywords.h"
#include "core/RandomSource.h"
#include "core/Unicode.h"
#include "core/WordDictionary.h"

namespace ts {
namespace {

const WordDictionary& Dict() {
  static const WordDictionary dict = WordDictionary::FromWordList(
      "短裙 200\n女 1000\n女包 300\n包臀 50\n裙子 500\n新款 800\n运动 600\n运动鞋 300\n"
      "连衣裙 400\n夏季 700\n包邮 900\nair 20\n");
  return dict;
}

const LockedKeywords& Keywords() {
  static const LockedKeywords keywords = LockedKeywords::FromLines({u"Nike Air", u"运动鞋"});
  return keywords;
}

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

std::string Utf8Of(const std::string& ansi) {
  std::string out;
  AppendUtf8(AnsiCodePage().ToText(ansi), &out);
  return out;
}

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

TEST(StreamScramblerTest, CutRulesOnASecondThreadGiveTheSameBytes) {
  const std::string ansi = AnsiTitles(3000);
  struct Input {
    const char* what;
    std::string bytes;
    LineForm form;
    std::int64_t max_bytes = 0;  // the length check (--max-bytes) when set
  };
  const std::vector<Input> inputs = {
      {"code page in and out", ansi, LineFormFor(false, false, 1)},
      {"code page in, UTF-8 out (--bom)", ansi, LineFormFor(false, true, 1)},
      {"UTF-8 in and out (--utf8)", Utf8Of(ansi), LineFormFor(true, false, 1)},
      {"marked UTF-16 in, code page out", Utf16LEWithMarkOf(ansi), LineFormFor(false, false, 1)},
      {"code page, 3 variants", ansi, LineFormFor(false, false, 3)},
      {"UTF-8, 2 variants", Utf8Of(ansi), LineFormFor(true, false, 2)},
      {"code page, --max-bytes 40", ansi, LineFormFor(false, false, 1), 40},
      {"UTF-8, --max-bytes 40", Utf8Of(ansi), LineFormFor(true, false, 1), 40},
  };
  struct Protection {
    const char* what;
    const WordDictionary* dictionary;
    const LockedKeywords* keywords;
  };
  const std::vector<Protection> protections = {{"words", &Dict(), nullptr},
                                               {"keywords", nullptr, &Keywords()},
                                               {"words and keywords", &Dict(), &Keywords()}};
  unsigned pieces_seed = 1;
  for (const Input& input : inputs) {
    for (const Protection& protection : protections) {
      for (const std::int32_t start : {0, 1, 7}) {
        SCOPED_TRACE(std::string(input.what) + ", " + protection.what + ", start " +
                     std::to_string(start));
        ScrambleSettings settings;
        settings.level = 3;
        settings.start = start;
        settings.dictionary = protection.dictionary;
        settings.keywords = protection.keywords;
        ++pieces_seed;
        const Scrambled one =
            Scramble(input.bytes, settings, input.form, 1, pieces_seed, input.max_bytes);
        const Scrambled two =
            Scramble(input.bytes, settings, input.form, 2, pieces_seed, input.max_bytes);
        EXPECT_GT(one.lines, 2800);  // a lone CR and a following LF make one break
        EXPECT_EQ(two.lines, one.lines);
        EXPECT_TRUE(two.out == one.out) << "the results differ";
        EXPECT_EQ(two.notes, one.notes);
        // Other pieces change nothing either.
        EXPECT_TRUE(
            Scramble(input.bytes, settings, input.form, 2, pieces_seed + 1000, input.max_bytes)
                .out == one.out);
        if (input.max_bytes > 0) {
          EXPECT_NE(one.notes, "");
        }
      }
    }
  }
}

}  // namespace
}  // namespace ts
