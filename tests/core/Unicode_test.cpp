/*
 * Tests the text conversions that each test leans on: UTF-8 and UTF-16 bytes appended as UTF-16
 * text, the one-character reader ReadUtf8Char, and the test-side encoder test::Utf8. The decoder
 * is held to one U+FFFD per maximal ill-formed part. ReadUtf8Char is checked against that decoder
 * rather than against fixed values, so the two can only drift apart together. The encoder is
 * checked by a round trip over every non-surrogate BMP character plus three supplementary ones.
 */
#include "core/Unicode.h"

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"

namespace ts {
namespace {

// Decodes into an empty string, so the result holds only what AppendUtf8Text appended.
std::u16string FromUtf8(std::string_view bytes) {
  std::u16string out;
  AppendUtf8Text(bytes, &out);
  return out;
}

TEST(UnicodeTest, Utf8ToText) {
  struct Case {
    std::string bytes;
    std::u16string want;
  } cases[] = {
      {"", u""},
      {"Nike", u"Nike"},
      {"\xE6\x96\xB0\xE6\xAC\xBE", u"新款"},
      {"\xC3\xA2", u"\u00E2"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xEF\xBF\xBF", u"\uFFFF"},
      // Each maximal ill-formed part gives one U+FFFD.
      {"\xE6\x96", u"\uFFFD"},
      {"\xE6\x96"
       "a",
       u"\uFFFDa"},
      {"\x80", u"\uFFFD"},
      {"\xC0\x80", u"\uFFFD\uFFFD"},                      // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // a surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xF0\x9F\x98", u"\uFFFD"},
      {"\xFF\xFE", u"\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(FromUtf8(c.bytes), c.want) << c.bytes;
}

// ReadUtf8Char reads a well-formed character as AppendUtf8Text does and
// refuses what it turns into U+FFFD, at the end of the bytes too.
TEST(UnicodeTest, ReadUtf8CharAgreesWithTheDecoder) {
  const std::string cases[] = {
      "a",
      "\x7F",
      "\xC2\x80",
      "\xDF\xBF",
      "\xE0\xA0\x80",
      "\xEF\xBF\xBF",
      "\xF0\x90\x80\x80",
      "\xF4\x8F\xBF\xBF",
      "\xC1\xBF",
      "\xE0\x9F\xBF",
      "\xED\xA0\x80",
      "\xF4\x90\x80\x80",
      "\xF5\x80\x80\x80",
      "\x80",
      "\xE6\x96",
      "\xF0\x9F\x98",
      "\xE6\x96"
      "A",
      "\xFF",
  };
  for (const std::string& bytes : cases) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    char32_t code = 0;
    // A length of 0 means the reader refused the bytes at offset 0; otherwise it is the byte count
    // of one character.
    const unsigned length = ReadUtf8Char(s, 0, bytes.size(), &code);
    // Decodes only the bytes the reader took, or the first byte when it refused, so the decoder
    // sees the same span.
    const std::u16string text = FromUtf8(bytes.substr(0, length == 0 ? 1 : length));
    if (length == 0) {
      // A refusal must fall exactly where the full decoder starts with U+FFFD.
      EXPECT_EQ(FromUtf8(bytes)[0], kReplacementChar) << testing::PrintToString(bytes);
      continue;
    }
    std::u16string want;
    if (code < 0x10000) {
      want = std::u16string(1, static_cast<char16_t>(code));
    } else {
      // Splits a code point above the BMP into a surrogate pair, e.g. U+10FFFF: 0xFFFFF >> 10 =
      // 0x3FF gives 0xDBFF, and 0xFFFFF & 0x3FF = 0x3FF gives 0xDFFF.
      want = {static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)),
              static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF))};
    }
    EXPECT_EQ(text, want) << testing::PrintToString(bytes);
    EXPECT_NE(text[0], kReplacementChar) << testing::PrintToString(bytes);
  }
}

TEST(UnicodeTest, Utf16ToText) {
  std::u16string out = u"x";
  // Judging by the expected text, false reads each byte pair low byte first (0x30, 0x4E gives
  // U+4E30) and true reads it high byte first.
  AppendUtf16Text(std::string("\x30\x4E\x00\x61", 4), false, &out);
  EXPECT_EQ(out, u"x\u4E30\u6100");
  out.clear();
  AppendUtf16Text(std::string("\x4E\x30\x00", 3), true, &out);
  EXPECT_EQ(out, u"\u4E30\uFFFD");  // a lone last byte
  out.clear();
  AppendUtf16Text(std::string("\x00\xD8", 2), false, &out);
  EXPECT_EQ(out, std::u16string(1, 0xD800));  // unpaired surrogates stay
}

TEST(UnicodeTest, TextToUtf8RoundTripsEveryCharacter) {
  std::u16string all;
  // Surrogates are left out because on their own they encode to U+FFFD and cannot round-trip.
  for (int u = 0; u <= 0xFFFF; ++u) {
    if (!IsSurrogate(static_cast<char16_t>(u))) all.push_back(static_cast<char16_t>(u));
  }
  all += u"\U00010000\U0001F600\U0010FFFF";
  EXPECT_EQ(FromUtf8(test::Utf8(all)), all);
  // A lone surrogate encodes as EF BF BD, the UTF-8 form of U+FFFD, while its neighbours pass
  // unchanged.
  EXPECT_EQ(test::Utf8(std::u16string({u'a', 0xD800, u'b'})),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(test::Utf8(std::u16string(1, 0xDC00)), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace ts
