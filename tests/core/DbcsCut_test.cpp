#include "core/DbcsCut.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "TestSupport.h"

namespace ts {
namespace {

using test::Cp1252;

// Code page 936 bytes: 'ab新c' and '新款'.
const std::string kAbXinC =
    "ab\xD0\xC2"
    "c";
const std::string kXinKuan = "\xD0\xC2\xBF\xEE";
constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::max();

TEST(DbcsCutTest, SampleStringsHaveTheirCodePage936Bytes) {
  EXPECT_EQ(test::A(u"ab新c"), kAbXinC);
  EXPECT_EQ(test::A(u"新款"), kXinKuan);
}

struct ByteTypeCase {
  std::string s;
  std::int64_t pos;
  ByteType want;
};

TEST(DbcsCutTest, ByteTypeFollowsTheRunOfLeadBytesBefore) {
  const ByteTypeCase cases[] = {
      {kAbXinC, 1, ByteType::kSingle},
      {kAbXinC, 3, ByteType::kLead},
      {kAbXinC, 4, ByteType::kTrail},
      {kAbXinC, 5, ByteType::kSingle},
      // Every byte of '新款' is in the lead-byte set; only the parity decides.
      {kXinKuan, 1, ByteType::kLead},
      {kXinKuan, 2, ByteType::kTrail},
      {kXinKuan, 3, ByteType::kLead},
      {kXinKuan, 4, ByteType::kTrail},
      // A lead byte at the very end is still a lead byte.
      {"ab\xD0", 3, ByteType::kLead},
      // A trail byte may lie below 0x80.
      {"\x81\x40", 2, ByteType::kTrail},
      {"\x81"
       "A",
       2, ByteType::kTrail},
      // NUL is a single byte and ends the run before it.
      {std::string("\xD0\0\xC2", 3), 2, ByteType::kSingle},
      {std::string("\xD0\0\xC2", 3), 3, ByteType::kLead},
      {std::string("\0", 1), 1, ByteType::kSingle},
      // Outside 1..n.
      {kAbXinC, 0, ByteType::kSingle},
      {kAbXinC, -1, ByteType::kSingle},
      {kAbXinC, 6, ByteType::kSingle},
      {"", 1, ByteType::kSingle},
  };
  for (const ByteTypeCase& c : cases) {
    EXPECT_EQ(GetByteType(c.s, c.pos), c.want)
        << "position " << c.pos << " of " << c.s.size() << " bytes";
  }
}

TEST(DbcsCutTest, SingleByteCodePageHasOnlySingleBytes) {
  ASSERT_FALSE(Cp1252().HasLeadBytes());
  for (int b = 0; b < 256; ++b) {
    EXPECT_FALSE(Cp1252().IsLead(static_cast<std::uint8_t>(b))) << b;
    const std::string s = {static_cast<char>(b), static_cast<char>(b), static_cast<char>(b)};
    for (std::int64_t pos = 1; pos <= 3; ++pos) {
      EXPECT_EQ(GetByteType(s, pos, Cp1252()), ByteType::kSingle) << b;
    }
  }
}

TEST(DbcsCutTest, TrimDropsBytesUpToSpaceAtBothEndsOnly) {
  struct Case {
    std::string in;
    std::string want;
  } cases[] = {
      {"", ""},
      {"ab", "ab"},
      {" ab  ", "ab"},
      {" a b ", "a b"},
      {"\t\r\n ", ""},
      {std::string("\0a\x1F", 3), "a"},
      {"\x01"
       "a\x7F",
       "a\x7F"},                 // DEL is above 0x20
      {"\xA1\xA1", "\xA1\xA1"},  // the ideographic space is not trimmed
      {" \xD0\xC2 ", "\xD0\xC2"},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(TrimAnsi(c.in)), c.want) << c.in;
}

struct CutCase {
  std::string source;
  std::int64_t count;
  std::string want;
};

TEST(DbcsCutTest, LeftStrNeverKeepsHalfACharacter) {
  const CutCase cases[] = {
      {kAbXinC, -1, ""},
      {kAbXinC, 0, ""},
      {kAbXinC, 1, "a"},
      {kAbXinC, 2, "ab"},
      {kAbXinC, 3, "ab"},  // byte 3 is a lead byte
      {kAbXinC, 4, "ab\xD0\xC2"},
      {kAbXinC, 5, kAbXinC},
      {kAbXinC, 6, kAbXinC},
      {kAbXinC, kHuge, kAbXinC},
      {kAbXinC, std::numeric_limits<std::int64_t>::min(), ""},
      {kXinKuan, 1, ""},
      {kXinKuan, 2, "\xD0\xC2"},
      {kXinKuan, 3, "\xD0\xC2"},
      {kXinKuan, 4, kXinKuan},
      // A lone lead byte at the end is dropped at count n, kept beyond it.
      {"ab\xD0", 3, "ab"},
      {"ab\xD0", 4, "ab\xD0"},
      // Trimmed.
      {" ab  ", 4, "ab"},
      {" ab  ", 1, ""},
      {"\t\r\n x", 4, ""},
      {"", -1, ""},
      {"", 0, ""},
      {"", 1, ""},
      {"", kHuge, ""},
  };
  for (const CutCase& c : cases) {
    EXPECT_EQ(DbcsLeftStr(c.source, c.count), c.want)
        << "count " << c.count << " of " << c.source.size() << " bytes";
    EXPECT_EQ(std::string(DbcsLeftView(c.source, c.count)), c.want) << "count " << c.count;
  }
}

TEST(DbcsCutTest, RightStrNeverBeginsWithATrailByte) {
  const CutCase cases[] = {
      {kAbXinC, -1, ""},
      {kAbXinC, 0, ""},
      {kAbXinC, 1, "c"},
      {kAbXinC, 2, "c"},  // byte 3, just before the last two, is a lead byte
      {kAbXinC, 3,
       "\xD0\xC2"
       "c"},
      {kAbXinC, 4,
       "b\xD0\xC2"
       "c"},
      {kAbXinC, 5, kAbXinC},
      {kAbXinC, 6, kAbXinC},
      {kAbXinC, kHuge, kAbXinC},
      {kAbXinC, std::numeric_limits<std::int64_t>::min(), ""},
      {kXinKuan, 1, ""},
      {kXinKuan, 2, "\xBF\xEE"},
      {kXinKuan, 3, "\xBF\xEE"},
      {kXinKuan, 4, kXinKuan},
      {"ab\xD0", 1, "\xD0"},
      {"ab\xD0", 3, "ab\xD0"},
      {" ab  ", 3, "b"},
      {" ab  ", 2, ""},
      {"x\t\r\n ", 4, ""},
      {"", -1, ""},
      {"", 0, ""},
      {"", 1, ""},
      {"", kHuge, ""},
  };
  for (const CutCase& c : cases) {
    EXPECT_EQ(DbcsRightStr(c.source, c.count), c.want)
        << "count " << c.count << " of " << c.source.size() << " bytes";
    EXPECT_EQ(std::string(DbcsRightView(c.source, c.count)), c.want) << "count " << c.count;
  }
}

TEST(DbcsCutTest, SingleByteCodePageCutsExactlyTheCount) {
  // On code page 936 these four bytes are two characters; on 1252, four.
  const std::string s = "\xC0\xC1\xC2\xC3";
  for (std::int64_t count = 0; count <= 5; ++count) {
    const auto k = static_cast<std::size_t>(std::min<std::int64_t>(count, 4));
    EXPECT_EQ(DbcsLeftStr(s, count, Cp1252()), s.substr(0, k)) << count;
    EXPECT_EQ(DbcsRightStr(s, count, Cp1252()), s.substr(4 - k)) << count;
  }
  EXPECT_EQ(DbcsLeftStr(s, 1), "");
  EXPECT_EQ(DbcsLeftStr(s, 3), "\xC0\xC1");
  EXPECT_EQ(DbcsRightStr(s, 1), "");
  EXPECT_EQ(DbcsRightStr(s, 3), "\xC2\xC3");
  EXPECT_EQ(DbcsLeftStr(" \xE9 ", 3, Cp1252()), "\xE9");
  EXPECT_EQ(DbcsRightStr(" \xE9 ", 2, Cp1252()), "\xE9");
}

}  // namespace
}  // namespace ts
