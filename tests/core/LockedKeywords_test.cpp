#include "core/LockedKeywords.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace ts {
namespace {

using test::Utf8;

// The gaps of `title` that `keywords` protect, as a string of '-' (free)
// and '=' (protected), one sign per gap.
std::string Protected(const LockedKeywords& keywords, std::u16string_view title) {
  std::vector<std::uint8_t> inside(title.size() + 1, 0);
  keywords.MarkGapsInsideKeywords(title, &inside);
  std::string out;
  for (std::size_t p = 1; p < title.size(); ++p) out += inside[p] ? '=' : '-';
  return out;
}

TEST(LockedKeywordsTest, ProtectsEveryOccurrence) {
  const LockedKeywords keywords = LockedKeywords::FromLines(
      {u"Nike Air Max", u"  iPhone15 Pro\t", u"", u"   ", u"连衣裙", u"衣裙子", u"裙", u"新款"});
  EXPECT_EQ(keywords.size(), 6u);  // blank lines and spaces around dropped
  const struct {
    std::u16string title;
    const char* gaps;
  } cases[] = {
      {u"", ""},
      {u"NIKE AIR MAX跑鞋", "===========--"},  // blanks and any case
      {u"nike air  max", "------------"},      // but the blanks as written
      {u"iphone15 pro手机", "===========--"},
      {u"连衣裙子", "==="},           // overlaps: the union
      {u"新款连衣裙新款", "=-==-="},  // every occurrence
      {u"裙裙", "-"},                 // one character protects nothing
      {u"新", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Protected(keywords, c.title), c.gaps) << Utf8(c.title);
}

TEST(LockedKeywordsTest, ListSeparatedByEitherComma) {
  const LockedKeywords keywords = LockedKeywords::FromList(u" Nike Air，连衣裙,,  iPhone15 Pro ,");
  EXPECT_EQ(keywords.size(), 3u);
  EXPECT_EQ(Protected(keywords, u"nike air连衣裙iPhone15 Pro"), "=======-==-===========");
  // A keyword file pasted into the list: one keyword a line.
  const LockedKeywords pasted = LockedKeywords::FromList(u"连衣裙\r\n新款\n加绒加厚\r");
  EXPECT_EQ(pasted.size(), 3u);
  EXPECT_EQ(Protected(pasted, u"新款连衣裙加绒加厚"), "=-==-===");
  EXPECT_TRUE(LockedKeywords::FromList(u"").empty());
  EXPECT_TRUE(LockedKeywords::FromList(u" ，, \u3000").empty());
  EXPECT_TRUE(LockedKeywords().empty());
}

// Thousands of keywords that share their first characters, as a list of
// item numbers or brand names gives them: each title's gaps are those that
// some occurrence of some keyword covers, found keyword by keyword here.
TEST(LockedKeywordsTest, ManyKeywordsWithOneBeginningMatchLikeFew) {
  std::vector<std::u16string> lines;
  for (int i = 0; i < 20000; i += 3) {
    const std::string digits = std::to_string(10000 + i).substr(1);  // four digits
    lines.push_back(std::u16string(i % 2 ? u"A" : u"a") +
                    std::u16string(digits.begin(), digits.end()));
  }
  lines.push_back(u"a0");  // also inside the longer ones
  lines.push_back(u"A0");  // the same keyword again
  lines.push_back(u"0a");
  const LockedKeywords keywords = LockedKeywords::FromLines(lines);
  EXPECT_EQ(keywords.size(), lines.size() - 1);

  const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? c + 32 : c; };
  std::mt19937 random(7);
  const std::u16string letters = u"aA0123x裙";
  for (int t = 0; t < 300; ++t) {
    std::u16string title;
    const int length = static_cast<int>(random() % 40);
    for (int k = 0; k < length; ++k) title += letters[random() % letters.size()];
    std::string expected(title.empty() ? 0 : title.size() - 1, '-');
    for (const std::u16string& line : lines) {
      for (std::size_t at = 0; at + line.size() <= title.size(); ++at) {
        bool match = true;
        for (std::size_t k = 0; k < line.size() && match; ++k) {
          match = fold(title[at + k]) == fold(line[k]);
        }
        if (!match) continue;
        for (std::size_t p = at + 1; p < at + line.size(); ++p) expected[p - 1] = '=';
      }
    }
    ASSERT_EQ(Protected(keywords, title), expected) << Utf8(title);
  }
}

// Keywords that are parts of each other and end alike ("aab", "ab", "b",
// "abab"), where a walk that fails in a keyword must go on from the
// longest keyword start inside what it has read: random sets over a small
// alphabet, on random titles, against a check of every keyword at every
// place.
TEST(LockedKeywordsTest, KeywordsInsideKeywordsMatchAsAtEveryPlace) {
  const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? c + 32 : c; };
  const std::u16string letters = u"aAbc";
  std::mt19937 random(11);
  for (int set = 0; set < 200; ++set) {
    std::vector<std::u16string> lines;
    const int count = 1 + static_cast<int>(random() % 6);
    for (int k = 0; k < count; ++k) {
      std::u16string line;
      const int length = 1 + static_cast<int>(random() % 6);
      for (int c = 0; c < length; ++c) line += letters[random() % letters.size()];
      lines.push_back(line);
    }
    const LockedKeywords keywords = LockedKeywords::FromLines(lines);
    for (int t = 0; t < 20; ++t) {
      std::u16string title;
      const int length = static_cast<int>(random() % 50);
      for (int k = 0; k < length; ++k) title += letters[random() % letters.size()];
      std::string expected(title.empty() ? 0 : title.size() - 1, '-');
      for (const std::u16string& line : lines) {
        for (std::size_t at = 0; at + line.size() <= title.size(); ++at) {
          bool match = true;
          for (std::size_t k = 0; k < line.size() && match; ++k) {
            match = fold(title[at + k]) == fold(line[k]);
          }
          if (!match) continue;
          for (std::size_t p = at + 1; p < at + line.size(); ++p) expected[p - 1] = '=';
        }
      }
      ASSERT_EQ(Protected(keywords, title), expected) << Utf8(title) << " set " << set;
    }
  }
}

}  // namespace
}  // namespace ts
