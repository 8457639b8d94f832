// Cut rules through every scramble entry point: protected gaps are never
// cut and the cuts stay uniform among the other gaps; the word-boundary rule
// for the prefix; positions counted in the title's characters as the caller
// has them.
#include "core/CutRules.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/RandomSource.h"
#include "core/ScrambleLine.h"
#include "core/TitleScrambler.h"

namespace ts {
namespace {

using test::A;
using test::Describe;
using test::T;

// One way into the scrambler, taking a title as text and giving text.
struct EntryPoint {
  const char* name;
  std::function<std::u16string(const std::u16string&, std::int32_t, std::int32_t, const CutRules*)>
      scramble;
};

const std::vector<EntryPoint>& EntryPoints() {
  static const std::vector<EntryPoint> entries = {
      {"TitleOutOrder",
       [](const std::u16string& title, std::int32_t level, std::int32_t start,
          const CutRules* rules) {
         return T(TitleOutOrder(A(title), level, start, AnsiCodePage(), rules));
       }},
      {"AppendScrambledAnsiLine",
       [](const std::u16string& title, std::int32_t level, std::int32_t start,
          const CutRules* rules) {
         std::string out;
         AppendScrambledAnsiLine(A(title), ScrambleSettings{level, start}, &out, AnsiCodePage(),
                                 rules);
         return T(out);
       }},
      {"ScrambleKeepingCodePageChars",
       [](const std::u16string& title, std::int32_t level, std::int32_t start,
          const CutRules* rules) {
         return ScrambleKeepingCodePageChars(title, ScrambleSettings{level, start}, AnsiCodePage(),
                                             rules);
       }},
      {"ScrambleKeepingEveryChar",
       [](const std::u16string& title, std::int32_t level, std::int32_t start,
          const CutRules* rules) {
         return ScrambleKeepingEveryChar(title, ScrambleSettings{level, start}, AnsiCodePage(),
                                         rules);
       }},
  };
  return entries;
}

CutRules Protect(std::vector<GapRange> ranges, bool prefix_rule = false) {
  CutRules rules;
  rules.protected_gaps = std::move(ranges);
  rules.prefix_ends_at_boundary = prefix_rule;
  return rules;
}

// Each case: the title, the start and the rules (positions in the title's
// characters); the prefix and tail the split must give and the gaps of the
// tail that stay whole besides those between word characters. Every result
// is then checked against the odds of scrambling that tail at level 999.
struct SplitCase {
  const char* what;
  std::u16string title;
  std::int32_t start;
  CutRules rules;
  std::u16string prefix;
  std::u16string tail;
  std::set<std::int64_t> kept;
};

TEST(CutRulesTest, ProtectedGapsAndTheWordBoundaryPrefix) {
  // 'Apple手机壳': A p p l e 手 机 壳 are characters 1 to 8 (11 bytes);
  // 手机壳 is gaps 6 and 7.
  const SplitCase cases[] = {
      {"protected word, no prefix",
       u"新款连衣裙女",
       0,
       Protect({{3, 4}}),
       u"",
       u"新款连衣裙女",
       {3, 4}},
      {"overlapping ranges, any order",
       u"新款连衣裙女",
       0,
       Protect({{4, 5}, {1, 1}, {3, 4}}),
       u"",
       u"新款连衣裙女",
       {1, 3, 4, 5}},
      {"ranges beyond the title are ignored",
       u"新款连衣裙",
       0,
       Protect({{-9, 1}, {4, 99}, {3, 2}}),
       u"",
       u"新款连衣裙",
       {1, 4}},
      {"positions count from the title's start, before trimming",
       u" 2020新款连衣裙 ",
       5,
       Protect({{8, 9}}),
       u"2020",
       u"新款连衣裙",
       {3, 4}},
      {"protected gaps inside the prefix change nothing there",
       u"新款连衣裙",
       6,
       Protect({{1, 3}}),
       u"新款连",
       u"衣裙",
       {}},
      {"without the prefix rule the prefix may end in a word",
       u"Apple手机壳",
       7,
       Protect({{6, 7}}),
       u"Apple手",
       u"机壳",
       {1}},
      {"prefix rule: back out of a protected word",
       u"Apple手机壳",
       7,
       Protect({{6, 7}}, true),
       u"Apple",
       u"手机壳",
       {1, 2}},
      {"prefix rule: a boundary is kept as it is",
       u"Apple手机壳",
       5,
       Protect({{6, 7}}, true),
       u"Apple",
       u"手机壳",
       {1, 2}},
      {"prefix rule: back out of an ASCII word to the start",
       u"Apple手机壳",
       1,
       Protect({{6, 7}}, true),
       u"",
       u"Apple手机壳",
       {6, 7}},
      {"prefix rule alone", u"Nike运动鞋", 1, Protect({}, true), u"", u"Nike运动鞋", {}},
      {"prefix rule: a double-byte start still ends before the character",
       u"新款连衣裙",
       5,
       Protect({{1, 1}, {3, 4}}, true),
       u"新款",
       u"连衣裙",
       {1, 2}},
      {"prefix rule: back over a word to the last boundary",
       u"新款连衣裙",
       9,
       Protect({{1, 1}, {3, 4}}, true),
       u"新款",
       u"连衣裙",
       {1, 2}},
      {"prefix rule: the title's end is a boundary",
       u"新款连衣裙",
       99,
       Protect({{1, 4}}, true),
       u"新款连衣裙",
       u"",
       {}},
      {"prefix rule, then trimming",
       u"Nike Air 跑鞋",
       6,
       Protect({}, true),
       u"Nike",
       u"Air 跑鞋",
       {}},
      {"prefix rule with a phrase that holds a blank",
       u"Nike Air 跑鞋",
       6,
       Protect({{1, 7}}, true),
       u"",
       u"Nike Air 跑鞋",
       {1, 2, 3, 4, 5, 6, 7}},
  };
  for (const SplitCase& c : cases) {
    const test::Odds odds = test::ResultOdds(c.prefix, c.tail, 999, c.kept);
    const int draws = 60 * static_cast<int>(odds.size()) + 20;
    for (const EntryPoint& entry : EntryPoints()) {
      SCOPED_TRACE(std::string(c.what) + " via " + entry.name);
      SeedRandomSource(77);
      std::map<std::u16string, int> tally;
      for (int i = 0; i < draws; ++i) ++tally[entry.scramble(c.title, 999, c.start, &c.rules)];
      test::ExpectOdds(tally, odds, draws);
    }
  }
}

// A few cuts among the allowed gaps stay uniform: every cut set and order
// is equally likely with protected gaps as without.
TEST(CutRulesTest, CutsStayUniformAmongTheOtherGaps) {
  const std::u16string title = u"2020新款连衣裙女夏";  // 连衣裙 is characters 7 to 9
  const CutRules rules = Protect({{7, 8}});
  for (std::int32_t level : {1, 2, 3}) {
    const test::Odds odds = test::ResultOdds(u"", title, level, {7, 8});
    const int draws = 100 * static_cast<int>(odds.size());
    for (const EntryPoint& entry : EntryPoints()) {
      SCOPED_TRACE(std::string(entry.name) + " level " + std::to_string(level));
      SeedRandomSource(5);
      std::map<std::u16string, int> tally;
      for (int i = 0; i < draws; ++i) ++tally[entry.scramble(title, level, 0, &rules)];
      test::ExpectOdds(tally, odds, draws);
      for (const auto& [result, count] : tally) {
        ASSERT_NE(result.find(u"连衣裙"), std::u16string::npos) << Describe(result);
      }
    }
  }
}

// Rules whose positions count code units of a text line move with the
// surrogate pairs that become one "?" in the ANSI form; a line that does not
// survive the trip to text counts the characters of its text.
TEST(CutRulesTest, PositionsCountTheCharactersOfTheLineAsGiven) {
  const CutRules rules = Protect({{3, 4}});  // 连衣裙 behind a pair: units 3 to 5
  SeedRandomSource(8);
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(
        ScrambleKeepingCodePageChars(u"🔥连衣裙", ScrambleSettings{999, 0}, AnsiCodePage(), &rules),
        u"连衣裙?");
    ASSERT_EQ(
        ScrambleKeepingEveryChar(u"🔥连衣裙", ScrambleSettings{999, 0}, AnsiCodePage(), &rules),
        u"连衣裙🔥");
  }
  const CutRules pair_rules = Protect({{2, 2}, {4, 6}});  // gap 2 is inside the pair
  const std::u16string line = u"a🔥b连衣裙";
  const test::Odds odds = test::ResultOdds(u"", u"a?b连衣裙", 999, {3, 4, 5});
  const int draws = 100 * static_cast<int>(odds.size());
  std::map<std::u16string, int> tally;
  for (int i = 0; i < draws; ++i)
    ++tally[ScrambleKeepingCodePageChars(line, ScrambleSettings{999, 0}, AnsiCodePage(),
                                         &pair_rules)];
  test::ExpectOdds(tally, odds, draws);

  // A lead byte with nothing after it is one character ("?") of the text.
  const std::string bytes = A(u"连衣裙") + "\x81";
  ASSERT_EQ(T(bytes), u"连衣裙?");
  const CutRules byte_rules = Protect({{1, 2}});
  for (int i = 0; i < 100; ++i) {
    std::string out;
    AppendScrambledAnsiLine(bytes, ScrambleSettings{999, 0}, &out, AnsiCodePage(), &byte_rules);
    ASSERT_EQ(out, "?" + A(u"连衣裙"));
  }
}

}  // namespace
}  // namespace ts
