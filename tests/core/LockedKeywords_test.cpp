#include "core/LockedKeywords.h"

#include <gtest/gtest.h>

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
  EXPECT_TRUE(LockedKeywords::FromList(u"").empty());
  EXPECT_TRUE(LockedKeywords::FromList(u" ，, \u3000").empty());
  EXPECT_TRUE(LockedKeywords().empty());
}

}  // namespace
}  // namespace ts
