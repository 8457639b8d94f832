#include "core/CodePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/Unicode.h"

namespace ts {
namespace {

using test::A;
using test::Bytes;
using test::Cp1252;
using test::T;

TEST(CodePageTest, LeadBytesAreExactly81ToFE) {
  const CodePage& cp = AnsiCodePage();
  EXPECT_TRUE(cp.HasLeadBytes());
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(cp.IsLead(static_cast<std::uint8_t>(b)), b >= 0x81 && b <= 0xFE) << b;
  }
}

// Every single byte and every lead and trail pair either is a character of
// the code page, which converts to text and back to the same bytes, or is
// unmapped and becomes one "?".
TEST(CodePageTest, EveryCharacterTheCodePageHoldsRoundTrips) {
  const CodePage& cp = AnsiCodePage();
  int singles = 0;
  for (int b = 0; b < 256; ++b) {
    if (cp.IsLead(static_cast<std::uint8_t>(b))) continue;
    const std::string s = Bytes(static_cast<std::uint16_t>(b));
    const std::u16string text = cp.ToText(s);
    ASSERT_EQ(text.size(), 1u) << b;
    if (b < 0x80) {
      EXPECT_EQ(text[0], b);
    }
    if (text == u"?" && b != '?') {
      EXPECT_FALSE(cp.RoundTrips(s)) << b;
      continue;
    }
    ++singles;
    EXPECT_EQ(cp.ToAnsi(text), s) << b;
    EXPECT_TRUE(cp.RoundTrips(s)) << b;
  }
  EXPECT_EQ(singles, 0x82);  // ASCII, 0x80 (the euro sign) and 0xFF (private use)

  int pairs = 0;
  std::u16string all_text;
  std::string all_bytes;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 1; trail < 256; ++trail) {
      const std::string s = Bytes(static_cast<std::uint16_t>(lead << 8 | trail));
      const std::u16string text = cp.ToText(s);
      ASSERT_EQ(text.size(), 1u) << std::hex << lead << " " << trail;
      if (text == u"?") {
        EXPECT_FALSE(cp.RoundTrips(s)) << std::hex << lead << " " << trail;
        continue;
      }
      ++pairs;
      ASSERT_EQ(cp.ToAnsi(text), s) << std::hex << lead << " " << trail;
      EXPECT_TRUE(cp.RoundTrips(s));
      all_text += text;
      all_bytes += s;
    }
  }
  EXPECT_EQ(pairs, 23940);  // 21791 characters and 2149 user-defined (private-use) codes
  // The same in one piece.
  EXPECT_EQ(cp.ToText(all_bytes), all_text);
  EXPECT_EQ(cp.ToAnsi(all_text), all_bytes);
  EXPECT_TRUE(cp.RoundTrips(all_bytes));
}

// The one-pass form agrees with RoundTrips and AppendText on every byte and
// pair, between other characters, and at the end of a string where a lead
// byte has nothing after it; a failure leaves the text it appends to as
// it was.
TEST(CodePageTest, AppendTextIfRoundTripsIsRoundTripsThenAppendText) {
  const CodePage& cp = AnsiCodePage();
  auto check = [&](const std::string& s) {
    std::u16string out = u"前";
    const bool exact = cp.AppendTextIfRoundTrips(s, &out);
    EXPECT_EQ(exact, cp.RoundTrips(s)) << testing::PrintToString(s);
    std::u16string want = u"前";
    if (exact) want += cp.ToText(s);
    EXPECT_EQ(out, want) << testing::PrintToString(s);
    // With the offsets of the characters' bytes: the same text, and each
    // character's bytes where the offsets say.
    std::u16string text = u"前";
    std::vector<std::uint32_t> byte_of;
    ASSERT_EQ(cp.AppendTextIfRoundTrips(s, &text, &byte_of), exact);
    EXPECT_EQ(text, want) << testing::PrintToString(s);
    if (!exact) return;
    const std::size_t chars = text.size() - 1;
    ASSERT_GE(byte_of.size(), chars + 1);
    EXPECT_EQ(byte_of[0], 0u);
    EXPECT_EQ(byte_of[chars], s.size()) << testing::PrintToString(s);
    for (std::size_t i = 0; i < chars; ++i) {
      EXPECT_EQ(s.substr(byte_of[i], byte_of[i + 1] - byte_of[i]), cp.ToAnsi(text.substr(i + 1, 1)))
          << testing::PrintToString(s) << " character " << i;
    }
  };
  for (int code = 0; code < 0x10000; ++code) {
    const std::string s = Bytes(static_cast<std::uint16_t>(code));
    check(s);
    check("a" + s + "\xD0\xC2");
  }
  for (const std::string& s : {std::string(), std::string("a\xD0"), std::string("\xD0\0b", 3),
                               std::string("\xD0\xC2\xBF")}) {
    check(s);
  }
}

TEST(CodePageTest, BytesToText) {
  struct Case {
    std::string bytes;
    std::u16string want;
  } cases[] = {
      {"", u""},
      {"Nike 2020", u"Nike 2020"},
      {"\xD0\xC2\xBF\xEE", u"新款"},
      {"\x80", u"€"},
      {"\xA1\xA1", u"\u3000"},
      {"\xFF", u"\uF8F5"},                                      // private use
      {"a\xD0", u"a?"},                                         // lead byte with nothing after it
      {std::string("\xD0\0b", 3), std::u16string(u"?\0b", 3)},  // lead byte before NUL
      {"\x81\x7F", u"?"},                                       // unmapped pair: one "?"
      {"\x81\x30", u"?"},
      {"\xA2\xA0", u"\uE585"},  // private use
      {"\xAA\xA1", u"\uE000"},  // the user-defined areas
      {"\xFE\xFE", u"\uE4C5"},
      {"\xA1\x40", u"\uE4C6"},
      {"\xD0\xC2\xD0", u"新?"},
  };
  for (const auto& c : cases) EXPECT_EQ(T(c.bytes), c.want) << c.bytes;

  std::u16string out = u"x";
  AnsiCodePage().AppendText("\xD0\xC2", &out);
  EXPECT_EQ(out, u"x新");
}

TEST(CodePageTest, TextToBytes) {
  struct Case {
    std::u16string text;
    std::string want;
  } cases[] = {
      {u"", ""},
      {u"Nike 2020\r\n", "Nike 2020\r\n"},
      {u"新款", "\xD0\xC2\xBF\xEE"},
      {u"€", "\x80"},
      {u"\u00E2", "a"},  // close substitute
      {u"\u00AA", "a"},
      {u"\u2603", "?"},  // no substitute
      {u"\u0080", "?"},
      {u"\uFFFF", "?"},
      {u"\uE000", "\xAA\xA1"},  // private use, the user-defined areas
      {u"\uE765", "\xA7\xA0"},
      {u"\uF8F5", "\xFF"},
      {u"\uE866", "?"},      // private use the code page lacks
      {u"\U0001F600", "?"},  // a surrogate pair is one character
      {u"a\U0001F600b", "a?b"},
      {std::u16string(1, 0xD800), "?"},  // lone surrogates
      {std::u16string(1, 0xDC00), "?"},
      {std::u16string({u'a', 0xDBFF, u'b'}), "a?b"},
      {std::u16string({0xD83D, 0xD83D, 0xDE00}), "??"},
      {std::u16string({0xDE00, 0xD83D}), "??"},
      {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(A(c.text), c.want) << test::Describe(c.text);

  std::string out = "x";
  AnsiCodePage().AppendAnsi(u"新", &out);
  EXPECT_EQ(out, "x\xD0\xC2");
}

// The close substitutes: characters the code page lacks whose bytes decode
// to another character. Each stands for a character of the code page.
TEST(CodePageTest, BestFitTableIsUsedForCharactersTheCodePageLacks) {
  const CodePage& cp = AnsiCodePage();
  int used = 0;
  for (int u = 0x80; u < 0x10000; ++u) {
    if (IsSurrogate(static_cast<char16_t>(u))) continue;
    const std::u16string c(1, static_cast<char16_t>(u));
    const std::string bytes = cp.ToAnsi(c);
    if (bytes == "?" || cp.ToText(bytes) == c) continue;  // no substitute, or held
    const std::u16string stand_in = cp.ToText(bytes);
    ASSERT_EQ(stand_in.size(), 1u);
    EXPECT_NE(stand_in, u"?") << "U+" << std::hex << u;
    EXPECT_TRUE(cp.RoundTrips(bytes)) << "U+" << std::hex << u;
    ++used;
  }
  EXPECT_EQ(used, 412);
  EXPECT_EQ(cp.ToAnsi(u"\u00E2"), "a");
  EXPECT_EQ(cp.ToAnsi(u"\u3192"), "\xD2\xBB");  // ideographic annotation one: 一
}

TEST(CodePageTest, RoundTripsTellsWhetherTheTripChangesNothing) {
  const CodePage& cp = AnsiCodePage();
  EXPECT_TRUE(cp.RoundTrips(""));
  EXPECT_TRUE(cp.RoundTrips("abc?"));
  EXPECT_TRUE(cp.RoundTrips("\xD0\xC2\xBF\xEE"));
  EXPECT_FALSE(cp.RoundTrips("\xD0"));
  EXPECT_FALSE(cp.RoundTrips("ab\xD0"));
  EXPECT_FALSE(cp.RoundTrips(std::string("\xD0\0", 2)));
  EXPECT_TRUE(cp.RoundTrips("\xFF"));  // private use
  EXPECT_TRUE(cp.RoundTrips("\xA2\xA0"));
  EXPECT_FALSE(cp.RoundTrips("\x81\x7F"));  // unmapped pair
  EXPECT_FALSE(cp.RoundTrips("\xD0 "));

  std::mt19937 pick(3);
  int exact = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string s(pick() % 8, '\0');
    for (char& b : s) b = static_cast<char>(pick() % 3 == 0 ? pick() % 0x80 : pick() % 256);
    const bool trips = cp.ToAnsi(cp.ToText(s)) == s;
    ASSERT_EQ(cp.RoundTrips(s), trips) << testing::PrintToString(s);
    exact += trips;
  }
  EXPECT_GT(exact, 1000);  // both answers were tried
  EXPECT_LT(exact, 19000);
}

TEST(CodePageTest, SingleByteCodePage) {
  const CodePage& cp = Cp1252();
  EXPECT_FALSE(cp.HasLeadBytes());
  int mapped = 0;
  for (int b = 0; b < 256; ++b) {
    const std::string s = Bytes(static_cast<std::uint16_t>(b));
    const std::u16string text = cp.ToText(s);
    ASSERT_EQ(text.size(), 1u);
    if (text == u"?" && b != '?') {
      EXPECT_FALSE(cp.RoundTrips(s));
      continue;
    }
    ++mapped;
    EXPECT_EQ(cp.ToAnsi(text), s) << b;
    EXPECT_TRUE(cp.RoundTrips(s));
  }
  EXPECT_GE(mapped, 251);
  EXPECT_EQ(cp.ToText("\x80\xE2\xC0"), u"€âÀ");
  EXPECT_EQ(cp.ToText("\xD0\xC2"), u"ÐÂ");  // never a pair
  EXPECT_EQ(cp.ToAnsi(u"âÀ"), "\xE2\xC0");
  EXPECT_EQ(cp.ToAnsi(u"新"), "?");  // no best-fit entries given
  EXPECT_EQ(cp.ToAnsi(u"\U0001F600"), "?");
}

TEST(CodePageTest, FromSingleByteTableRefusesTablesThatAreNotAscii) {
  std::string error;
  std::array<char16_t, 256> chars = test::Windows1252Chars();
  chars['A'] = u'B';
  EXPECT_EQ(CodePage::FromSingleByteTable(chars, &error), nullptr);
  EXPECT_NE(error.find("ASCII"), std::string::npos) << error;

  chars = test::Windows1252Chars();
  chars[0xE9] = 0xD800;
  error.clear();
  EXPECT_EQ(CodePage::FromSingleByteTable(chars, &error), nullptr);
  EXPECT_FALSE(error.empty());

  // A character held by two bytes converts to the lower one.
  chars = test::Windows1252Chars();
  chars[0xE9] = u'\u00C0';
  std::unique_ptr<CodePage> cp = CodePage::FromSingleByteTable(chars, &error);
  ASSERT_NE(cp, nullptr) << error;
  EXPECT_EQ(cp->ToText("\xC0\xE9"), u"\u00C0\u00C0");
  EXPECT_EQ(cp->ToAnsi(u"\u00C0\u00E9"), "\xC0?");
  EXPECT_TRUE(cp->RoundTrips("\xC0"));
  EXPECT_FALSE(cp->RoundTrips("\xE9"));
}

}  // namespace
}  // namespace ts
