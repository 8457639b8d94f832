// Word mode's cut rules made on a second thread ahead of the caller
// (WordCutsAhead.h): each title's rules, and its text, are what making them
// in line gives, asked for in order and handed back for every title of a
// batch, whatever its size (none, one, a few that stay on the caller's
// thread, thousands in many chunks, titles longer than a chunk); batches
// follow one another, of other sizes and kinds; a batch left early ends
// cleanly; and no random draw is made. scripts/tsan.sh runs these under
// ThreadSanitizer.
#include "cli/WordCutsAhead.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "WordModeLists.h"
#include "core/CodePage.h"
#include "core/CutRules.h"
#include "core/LockedKeywords.h"
#include "core/RandomSource.h"
#include "core/ScrambleSettings.h"
#include "core/TitleFile.h"
#include "core/WordCuts.h"
#include "core/WordDictionary.h"
#include "support/EncodedText.h"

namespace ts {
namespace {

using test::Gbk;
using test::Utf8;

const WordDictionary& Dict() { return test::WordModeDictionary(); }
const LockedKeywords& Keywords() { return test::WordModeKeywords(); }

// `count` titles in code page 936 of words, keywords and other characters:
// some empty, some longer than a chunk, some ending in a lone lead byte.
std::vector<std::string> AnsiTitles(std::size_t count, unsigned seed) {
  const std::vector<std::string> pieces = {Gbk(u"短裙"),
                                           Gbk(u"女包臀裙子"),
                                           Gbk(u"新款"),
                                           Gbk(u"运动鞋"),
                                           Gbk(u"Nike Air"),
                                           Gbk(u"连衣裙"),
                                           Gbk(u"夏季"),
                                           Gbk(u"包邮"),
                                           " ",
                                           "iPhone15",
                                           "\x80",
                                           Gbk(u"，"),
                                           Gbk(u"女")};
  std::mt19937 gen(seed);
  std::vector<std::string> titles(count);
  for (std::string& title : titles) {
    const auto kind = gen() % 25;
    std::size_t length = 1 + gen() % 12;
    if (kind == 0) length = 0;
    if (kind == 1) length = 700 + gen() % 300;  // longer than a chunk
    for (std::size_t p = 0; p < length; ++p) title += pieces[gen() % pieces.size()];
    if (kind == 2) title += "\x81";  // a lead byte without its trail
  }
  return titles;
}

std::vector<std::string> Utf8Titles(const std::vector<std::string>& ansi) {
  std::vector<std::string> titles;
  titles.reserve(ansi.size());
  for (const std::string& title : ansi) titles.push_back(Utf8(AnsiCodePage().ToText(title)));
  return titles;
}

std::vector<std::string_view> Views(const std::vector<std::string>& titles) {
  return {titles.begin(), titles.end()};
}

// Every field of the rules, so that two can be compared and a difference
// shown.
std::string Described(const CutRules& rules) {
  std::ostringstream out;
  out << "protected";
  for (const GapRange& r : rules.protected_gaps) out << ' ' << r.first << '-' << r.last;
  out << "; prefix at a boundary " << rules.prefix_ends_at_boundary << "; tokens";
  for (const std::uint32_t end : rules.token_ends) out << ' ' << end;
  out << "; seam words " << (rules.seam_words != nullptr);
  return out.str();
}

// The protections of word mode: the dictionary, the keywords, or both.
struct Protection {
  const char* name;
  bool words;
  bool keywords;
};
const Protection kProtections[] = {
    {"words", true, false}, {"keywords", false, true}, {"words and keywords", true, true}};

ScrambleSettings SettingsFor(const Protection& protection, std::int32_t start) {
  ScrambleSettings settings;
  settings.level = 3;
  settings.start = start;
  settings.dictionary = protection.words ? &Dict() : nullptr;
  settings.keywords = protection.keywords ? &Keywords() : nullptr;
  return settings;
}

// Opens a batch of `titles`, code-page or UTF-8, asks for every title's
// rules in order and compares each with the rules made in line, and a UTF-8
// title's text with its decoding.
void ExpectTheRulesMadeInLine(WordCutsAhead& ahead, const ScrambleSettings& settings,
                              const std::vector<std::string>& titles, bool utf8) {
  const CodePage& cp = AnsiCodePage();
  const WordProtection protection{settings.dictionary, settings.keywords};
  const std::vector<std::string_view> views = Views(titles);
  if (utf8) {
    ahead.StartText(views, TitleEncoding::kUtf8);
  } else {
    ahead.StartAnsi(views);
  }
  CutRules in_line;
  for (std::size_t i = 0; i < titles.size(); ++i) {
    const CutRules& made = ahead.Rules(i);
    if (utf8) {
      const std::u16string text = DecodeTitleLine(titles[i], TitleEncoding::kUtf8, cp);
      ASSERT_TRUE(ahead.Text(i) == text) << "the text of title " << i;
      FillTextCutRules(text, settings.start, protection, cp, &in_line);
    } else {
      FillAnsiTitleCutRules(titles[i], settings.start, protection, cp, &in_line);
    }
    ASSERT_EQ(Described(made), Described(in_line)) << "title " << i << " of " << titles.size();
  }
  ahead.End();
}

TEST(WordCutsAheadTest, EveryTitleGetsTheRulesMadeInLineInOrder) {
  const std::vector<std::string> ansi = AnsiTitles(4000, 7);
  const std::vector<std::string> utf8 = Utf8Titles(ansi);
  for (const Protection& protection : kProtections) {
    for (const std::int32_t start : {0, 1, 7}) {
      SCOPED_TRACE(std::string(protection.name) + ", start " + std::to_string(start));
      const ScrambleSettings settings = SettingsFor(protection, start);
      WordCutsAhead ahead(settings, AnsiCodePage());
      ExpectTheRulesMadeInLine(ahead, settings, ansi, false);
      ExpectTheRulesMadeInLine(ahead, settings, utf8, true);
    }
  }
}

// Batches of every size one after the other on one object: none, one
// title, an empty title, a few that fit one chunk (the caller's thread
// alone), one title longer than a chunk, thousands; code-page and UTF-8 in
// turn, so that what a larger batch left behind meets a smaller one.
TEST(WordCutsAheadTest, BatchesOfEverySizeFollowOneAnother) {
  const ScrambleSettings settings = SettingsFor(kProtections[2], 1);
  WordCutsAhead ahead(settings, AnsiCodePage());
  const std::vector<std::string> many = AnsiTitles(3000, 11);
  const std::vector<std::vector<std::string>> batches = {{},
                                                         many,
                                                         {Gbk(u"新款连衣裙")},
                                                         {""},
                                                         {"", "", ""},
                                                         AnsiTitles(5, 12),
                                                         {std::string(3000, 'a') + Gbk(u"运动鞋")},
                                                         AnsiTitles(200, 13),
                                                         {},
                                                         many};
  for (std::size_t b = 0; b < batches.size(); ++b) {
    for (const bool utf8 : {false, true}) {
      SCOPED_TRACE("batch " + std::to_string(b) + (utf8 ? " in UTF-8" : " in the code page"));
      ExpectTheRulesMadeInLine(ahead, settings, utf8 ? Utf8Titles(batches[b]) : batches[b], utf8);
    }
  }
}

// A caller that stops asking (its own work threw) ends the batch at once,
// the next batch is whole, and an object dropped with a batch open ends it.
TEST(WordCutsAheadTest, ABatchLeftEarlyEndsAndTheNextIsWhole) {
  const ScrambleSettings settings = SettingsFor(kProtections[0], 0);
  const std::vector<std::string> titles = AnsiTitles(3000, 17);
  const std::vector<std::string_view> views = Views(titles);
  {
    WordCutsAhead ahead(settings, AnsiCodePage());
    for (const std::size_t asked : {0, 1, 150, 2999}) {
      SCOPED_TRACE(asked);
      ahead.StartAnsi(views);
      for (std::size_t i = 0; i < asked; ++i) ahead.Rules(i);
      ahead.End();
      ExpectTheRulesMadeInLine(ahead, settings, titles, false);
    }
    ahead.StartAnsi(views);
    ahead.Rules(0);
  }  // dropped with the batch open
  SUCCEED();
}

// Making rules draws nothing: the draws after a batch are those of the
// same seed without it, so a run's scrambles do not depend on the thread
// that made its rules.
TEST(WordCutsAheadTest, MakingTheRulesDrawsNothing) {
  const ScrambleSettings settings = SettingsFor(kProtections[2], 1);
  const std::vector<std::string> titles = AnsiTitles(3000, 19);
  const std::vector<std::string> utf8 = Utf8Titles(titles);
  const auto draws = [] {
    std::vector<std::uint32_t> out(64);
    for (std::uint32_t& d : out) d = RandomBelow(1u << 30);
    return out;
  };
  SeedRandomSource(5);
  const std::vector<std::uint32_t> without = draws();
  SeedRandomSource(5);
  {
    WordCutsAhead ahead(settings, AnsiCodePage());
    ExpectTheRulesMadeInLine(ahead, settings, titles, false);
    ExpectTheRulesMadeInLine(ahead, settings, utf8, true);
  }
  EXPECT_EQ(draws(), without);
}

}  // namespace
}  // namespace ts
