// The scrambler's fast paths against plain compositions of its routines.
//
// TitleOutOrder cuts titles that convert exactly in their bytes, and
// RandomNoRepeat keeps bits for small ranges. Both must give the same
// draws and the same results as the step-by-step forms below, for the same
// seed, on any input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "ExcludingDraw.h"
#include "core/AnsiChars.h"
#include "core/CodePage.h"
#include "core/DbcsCut.h"
#include "core/RandomPicks.h"
#include "core/RandomSource.h"
#include "core/ScrambleLine.h"
#include "core/TitleScrambler.h"
#include "core/Unicode.h"
#include "core/WordChar.h"
#include "support/TitleSplit.h"

namespace ts {
namespace {

using test::RandomNoRepeatExcluding;

bool Protected(const CutRules* rules, std::int64_t gap) {
  if (rules == nullptr) return false;
  for (const GapRange& r : rules->protected_gaps) {
    if (r.first <= gap && gap <= r.last) return true;
  }
  return false;
}

// The greatest gap at or before `gap` of `text` that is a word boundary.
std::size_t BoundaryAtOrBefore(std::u16string_view text, std::size_t gap, const CutRules* rules) {
  if (gap == 0 || gap >= text.size()) return gap;
  for (; gap > 0; --gap) {
    const bool joined = IsWordChar(text[gap - 1]) && IsWordChar(text[gap]);
    if (!joined && !IsSurrogatePair(text[gap - 1], text[gap]) &&
        !Protected(rules, static_cast<std::int64_t>(gap)))
      break;
  }
  return gap;
}

// Where each character of an ANSI string begins, and its end: one byte, or
// a lead byte with the non-NUL byte after it.
std::vector<std::size_t> CharOffsets(const std::string& s) {
  std::vector<std::size_t> offsets;
  std::size_t i = 0;
  while (i < s.size()) {
    offsets.push_back(i);
    const auto b = static_cast<unsigned char>(s[i]);
    i += (b >= 0x80 && AnsiCodePage().IsLead(b) && i + 1 < s.size() && s[i + 1] != 0) ? 2 : 1;
  }
  offsets.push_back(s.size());
  return offsets;
}

// Steps 4 to 9 for the tail text, step by step; `offset` is the number of
// characters of the title before the tail.
std::u16string ReferenceScrambleTail(std::u16string text, std::int32_t level, const CutRules* rules,
                                     std::int64_t offset) {
  const auto length = static_cast<std::int32_t>(text.size());
  const std::int32_t k0 = std::min(level, length - 1);
  if (k0 <= 0) return text;
  TIntegerArray no_cut = GetNoCutPositions(text);
  for (std::int32_t gap = 1; gap < length; ++gap) {
    if (Protected(rules, gap + offset) && !IntInArray(gap, no_cut)) no_cut.push_back(gap);
  }
  std::sort(no_cut.begin(), no_cut.end());
  TIntegerArray cuts;
  RandomNoRepeatExcluding(cuts, k0, false, length - 1, no_cut);
  if (k0 > 1) SortIntArray(cuts);
  TStringArray pieces = SplitByPositions(text, cuts);
  if (pieces.size() < 2) return text;
  TStringArray old = pieces;
  TIntegerArray order;
  RandomNoRepeatExcluding(order, static_cast<std::int32_t>(old.size()), true, 0, {});
  for (std::size_t i = 0; i < order.size(); ++i) pieces[i] = old[order[i] - 1];
  return JoinParts(pieces);
}

// TitleOutOrder step by step through text and the public routines.
AnsiString ReferenceTitleOutOrder(const AnsiString& title, std::int32_t level, std::int32_t start,
                                  const CutRules* rules = nullptr) {
  const CodePage& cp = AnsiCodePage();
  const auto n = static_cast<std::int64_t>(title.size());
  test::TitleSplit split = test::SplitTitleAtStart(title, start);
  // Where the split falls, in bytes.
  std::int64_t end = std::clamp<std::int64_t>(start, 0, n);
  if (start >= 1 && start <= n && GetByteType(title, start) == ByteType::kLead) end = start - 1;
  const std::vector<std::size_t> offsets = CharOffsets(title);
  if (rules != nullptr && rules->prefix_ends_at_boundary && end > 0 && end < n) {
    // The characters that end by `end`, then back to a word boundary.
    std::size_t chars = 0;
    while (chars + 1 < offsets.size() && offsets[chars + 1] <= static_cast<std::size_t>(end))
      ++chars;
    end = static_cast<std::int64_t>(offsets[BoundaryAtOrBefore(cp.ToText(title), chars, rules)]);
    const std::string_view whole(title);
    split.prefix = std::string(TrimAnsi(whole.substr(0, static_cast<std::size_t>(end))));
    split.tail = std::string(TrimAnsi(whole.substr(static_cast<std::size_t>(end))));
  }
  // Characters of the title before the (trimmed) tail.
  std::size_t tail_begin = static_cast<std::size_t>(end);
  while (tail_begin < title.size() && static_cast<unsigned char>(title[tail_begin]) <= 0x20)
    ++tail_begin;
  const auto before = static_cast<std::int64_t>(cp.ToText(title.substr(0, tail_begin)).size());
  return cp.ToAnsi(cp.ToText(split.prefix) +
                   ReferenceScrambleTail(cp.ToText(split.tail), level, rules, before));
}

// The text route step by step: character widths from the code page's ANSI
// form of each character, then as above.
std::u16string ReferenceAsText(const std::u16string& title, std::int32_t level, std::int32_t start,
                               const CutRules* rules) {
  std::size_t end = 0;
  std::int64_t bytes = 0;
  while (end < title.size()) {
    const std::size_t units =
        end + 1 < title.size() && IsSurrogatePair(title[end], title[end + 1]) ? 2 : 1;
    bytes += static_cast<std::int64_t>(AnsiCodePage().ToAnsi(title.substr(end, units)).size());
    if (bytes > start) break;
    end += units;
  }
  if (rules != nullptr && rules->prefix_ends_at_boundary)
    end = BoundaryAtOrBefore(title, end, rules);
  auto trim = [](std::u16string t) {
    while (!t.empty() && t.front() <= 0x20) t.erase(0, 1);
    while (!t.empty() && t.back() <= 0x20) t.pop_back();
    return t;
  };
  std::size_t tail_begin = end;
  while (tail_begin < title.size() && title[tail_begin] <= 0x20) ++tail_begin;
  return trim(title.substr(0, end)) + ReferenceScrambleTail(trim(title.substr(end)), level, rules,
                                                            static_cast<std::int64_t>(tail_begin));
}

// Random rules for a title of `length` characters: ranges around and inside
// it, sometimes none, now and then one across several words of 64 gaps; the
// prefix rule half of the time.
CutRules RandomRules(std::mt19937& gen, std::size_t length) {
  CutRules rules;
  const int ranges = static_cast<int>(gen() % 4);
  for (int r = 0; r < ranges; ++r) {
    const auto first = static_cast<std::int64_t>(gen() % (length + 4)) - 2;
    const std::uint32_t span = gen() % 8 == 0 ? 200 : 6;
    rules.protected_gaps.push_back({first, first + static_cast<std::int64_t>(gen() % span) - 1});
  }
  rules.prefix_ends_at_boundary = gen() % 2 == 0;
  return rules;
}

std::string RandomTitle(std::mt19937& gen, bool valid) {
  static const char16_t* const kWords[] = {u"新款",     u"Nike", u"运动鞋", u" ",  u"2020",
                                           u"iPhone12", u"春夏", u"USB3.0", u"，", u"€",
                                           u"\t",       u"Ａ",   u"男士"};
  std::string s;
  const int words = static_cast<int>(gen() % 12);
  for (int i = 0; i < words; ++i) {
    if (valid || gen() % 4 != 0) {
      s += AnsiCodePage().ToAnsi(kWords[gen() % (sizeof kWords / sizeof kWords[0])]);
    } else {
      s.push_back(static_cast<char>(gen() % 256));  // any byte: lone lead bytes, NULs, 0xFF
    }
  }
  return s;
}

// Runs `fast` and `reference` from the same seed of the random source:
// they match when they give the same result and then leave the source at
// the same place, that is after the same number of draws. Results of up to
// 200 units are shown on a mismatch.
template <typename Fast, typename Reference>
::testing::AssertionResult SameAsReference(std::uint64_t seed, const Fast& fast,
                                           const Reference& reference) {
  SeedRandomSource(seed);
  const auto fast_result = fast();
  const std::uint32_t fast_next = RandomBelow(1u << 31);
  SeedRandomSource(seed);
  const auto reference_result = reference();
  const std::uint32_t reference_next = RandomBelow(1u << 31);
  if (fast_result != reference_result) {
    ::testing::AssertionResult failure = ::testing::AssertionFailure() << "different results";
    if (fast_result.size() <= 200 && reference_result.size() <= 200) {
      failure << ": " << ::testing::PrintToString(fast_result) << " against "
              << ::testing::PrintToString(reference_result);
    }
    return failure;
  }
  if (fast_next != reference_next) {
    return ::testing::AssertionFailure() << "a different number of draws";
  }
  return ::testing::AssertionSuccess();
}

TEST(ScramblerPathsTest, TitleOutOrderMatchesStepByStepComposition) {
  std::mt19937 gen(7);
  for (int i = 0; i < 20000; ++i) {
    const std::string title = RandomTitle(gen, i % 2 == 0);
    const auto level = static_cast<std::int32_t>(gen() % 12) - 1;
    const auto start = static_cast<std::int32_t>(gen() % 30) - 2;
    ASSERT_TRUE(SameAsReference(
        gen(), [&] { return TitleOutOrder(title, level, start); },
        [&] { return ReferenceTitleOutOrder(title, level, start); }))
        << "title #" << i << " level " << level << " start " << start;
  }
}

// With values already in the list on entry, as RandomNoRepeat allows.
TEST(ScramblerPathsTest, RandomNoRepeatMatchesPlainLoopOnSmallAndLargeRanges) {
  std::mt19937 gen(11);
  for (int i = 0; i < 5000; ++i) {
    const bool large = i % 3 == 0;
    const auto range = static_cast<std::int32_t>(large ? 400 + gen() % 2000 : gen() % 40);
    const auto count = static_cast<std::int32_t>(gen() % 50);
    const bool rule = gen() % 2 == 0;
    TIntegerArray on_entry;
    const int entered = static_cast<int>(gen() % 4);
    for (int e = 0; e < entered; ++e) {
      auto v =
          static_cast<std::int32_t>(1 + gen() % static_cast<std::uint32_t>(std::max(range, 1)));
      if (!IntInArray(v, on_entry)) on_entry.push_back(v);
    }
    const std::int64_t r = range != 0 ? range : count;
    if (range != 0 && range < count) continue;  // outside the limit
    if (r < 1) continue;
    const std::uint64_t seed = gen();
    TIntegerArray fast = on_entry, reference = on_entry;
    SeedRandomSource(seed);
    RandomNoRepeat(fast, count, rule, range);
    SeedRandomSource(seed);
    RandomNoRepeatExcluding(reference, count, rule, range, {});
    ASSERT_EQ(fast, reference) << "call #" << i << " count " << count << " range " << range;
  }
}

// The same with cut rules, against the reference that adds the protected
// gaps to the exclusions and walks back to a word boundary by hand; empty
// rules are no rules.
TEST(ScramblerPathsTest, CutRulesMatchStepByStepComposition) {
  std::mt19937 gen(70);
  for (int i = 0; i < 20000; ++i) {
    const std::string title = RandomTitle(gen, i % 2 == 0);
    const CutRules rules =
        i % 5 == 0 ? CutRules{} : RandomRules(gen, AnsiCodePage().ToText(title).size());
    const auto level = static_cast<std::int32_t>(gen() % 12) - 1;
    const auto start = static_cast<std::int32_t>(gen() % 30) - 2;
    ASSERT_TRUE(SameAsReference(
        gen(), [&] { return TitleOutOrder(title, level, start, AnsiCodePage(), &rules); },
        [&] { return ReferenceTitleOutOrder(title, level, start, &rules); }))
        << "title #" << i << " level " << level << " start " << start;
  }
}

// The text route against its step-by-step form, on lines with characters
// the code page lacks, surrogate pairs and lone halves, with and without
// rules.
TEST(ScramblerPathsTest, TextRouteMatchesStepByStepComposition) {
  static const char16_t* const kWords[] = {u"新款", u"Nike",     u" ",      u"™",      u"🔥", u"𠀀",
                                           u"²",    u"¥",        u"\xD800", u"\xDC00", u"ä", u"\t",
                                           u"，",   u"iPhone12", u"€",      u"\u00A0"};
  std::mt19937 gen(71);
  for (int i = 0; i < 20000; ++i) {
    std::u16string line;
    const int words = static_cast<int>(gen() % 12);
    for (int w = 0; w < words; ++w) line += kWords[gen() % (sizeof kWords / sizeof kWords[0])];
    const CutRules rules = i % 3 == 0 ? CutRules{} : RandomRules(gen, line.size());
    const auto level = static_cast<std::int32_t>(gen() % 12) - 1;
    const auto start = static_cast<std::int32_t>(gen() % 30) - 2;
    ASSERT_TRUE(SameAsReference(
        gen(),
        [&] {
          return ScrambleKeepingEveryChar(line, ScrambleSettings{level, start}, AnsiCodePage(),
                                          &rules);
        },
        [&] { return ReferenceAsText(line, level, start, &rules); }))
        << "line #" << i << " level " << level << " start " << start;
  }
}

// Titles whose tails lie on both sides of the size up to which a tail is
// read once: the same results and draws as the step-by-step form, with and
// without rules, for titles that convert exactly and titles that do not
// (one odd byte anywhere, a lone lead byte at the end).
TEST(ScramblerPathsTest, TailsAroundTheOneReadingSizeMatchStepByStepComposition) {
  std::mt19937 gen(73);
  std::string base;
  while (base.size() < kOneReadingTailBytes + 64) base += RandomTitle(gen, true);
  for (int i = 0; i < 3000; ++i) {
    const std::size_t size = kOneReadingTailBytes - 24 + gen() % 64;
    std::string title = base.substr(gen() % 32, size);
    if (i % 3 == 1) title[gen() % title.size()] = static_cast<char>(0x80 + gen() % 128);
    if (i % 7 == 2) title.back() = '\x81';
    const CutRules rules =
        i % 2 == 0 ? CutRules{} : RandomRules(gen, AnsiCodePage().ToText(title).size());
    const std::int32_t level = i % 5 == 0 ? 999 : static_cast<std::int32_t>(gen() % 12) - 1;
    const auto start = static_cast<std::int32_t>(gen() % 40) - 2;
    ASSERT_TRUE(SameAsReference(
        gen(), [&] { return TitleOutOrder(title, level, start, AnsiCodePage(), &rules); },
        [&] { return ReferenceTitleOutOrder(title, level, start, &rules); }))
        << "title #" << i << " of " << size << " bytes, level " << level << " start " << start;
  }
}

// The route that writes into the caller's buffer, in the code page and as
// UTF-8: for a title that survives the trip through text, TitleOutOrder's
// bytes (or their UTF-8) and draws; for any other, nothing written and
// nothing drawn. Titles short and around the size read once, and far
// beyond; the bytes after the room it asks for are never touched.
TEST(ScramblerPathsTest, WrittenRouteMatchesTitleOutOrderWithinItsRoom) {
  std::mt19937 gen(74);
  std::string base;
  while (base.size() < 3 * kOneReadingTailBytes) base += RandomTitle(gen, true);
  for (int i = 0; i < 12000; ++i) {
    std::string title = RandomTitle(gen, i % 2 == 0);
    if (i % 10 == 3) title = base.substr(gen() % 32, kOneReadingTailBytes - 24 + gen() % 64);
    if (i % 50 == 7) title = base.substr(0, 2 * kOneReadingTailBytes + gen() % 500);
    if (i % 4 == 1 && !title.empty()) title[gen() % title.size()] = static_cast<char>(gen() % 256);
    const bool utf8 = i % 3 == 0;
    const std::int32_t level = i % 11 == 0 ? 999 : static_cast<std::int32_t>(gen() % 12) - 1;
    const auto start = static_cast<std::int32_t>(gen() % 30) - 2;
    const bool exact = AnsiCodePage().RoundTrips(title);
    constexpr std::size_t kGuard = 16;
    const std::size_t room = ExactResultRoom(title.size(), utf8);
    ASSERT_TRUE(SameAsReference(
        gen(),
        [&] {
          std::string buffer(room + kGuard, '\xA5');
          char* end = WriteTitleOutOrderIfItSurvivesTextTrip(title, level, start, utf8,
                                                             buffer.data(), AnsiCodePage());
          EXPECT_EQ(buffer.substr(room), std::string(kGuard, '\xA5')) << "written beyond the room";
          if (end == nullptr) return std::string("refused");
          return buffer.substr(0, static_cast<std::size_t>(end - buffer.data()));
        },
        [&] {
          if (!exact) return std::string("refused");
          const std::string ansi = ReferenceTitleOutOrder(title, level, start);
          if (!utf8) return ansi;
          std::string out;
          AppendAnsiAsUtf8(ansi, &out, AnsiCodePage());
          return out;
        }))
        << "title #" << i << " of " << title.size() << " bytes, level " << level << " start "
        << start << (utf8 ? " as UTF-8" : "");
  }
}

// A long title with many allowed gaps keeps the plain draw: the same
// values as the step-by-step form, draw for draw.
TEST(ScramblerPathsTest, LongTitlesKeepThePlainDrawWhereItIsFast) {
  std::mt19937 gen(72);
  std::string title;
  while (title.size() < 150000) title += RandomTitle(gen, true);
  for (std::int32_t level : {1, 2, 999}) {
    ASSERT_TRUE(SameAsReference(
        level, [&] { return TitleOutOrder(title, level, 1); },
        [&] { return ReferenceTitleOutOrder(title, level, 1); }))
        << "level " << level;
  }
}

}  // namespace
}  // namespace ts
