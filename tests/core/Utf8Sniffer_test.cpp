/*
 * Checks that LooksLikeUtf8 is true only for well-formed UTF-8 that holds at least one character
 * beyond ASCII. Empty input, pure ASCII, a cut-off sequence, overlong forms, surrogates, code
 * points past U+10FFFF and stray bytes all give false. Every case is fed twice, once whole and
 * once a byte per Feed call, and both ways must agree.
 */
#include "core/Utf8Sniffer.h"

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"

namespace ts {
namespace {

TEST(Utf8SnifferTest, WellFormedWithTextBeyondAscii) {
  struct Case {
    const char* what;
    std::string bytes;
    bool looks;
  } cases[] = {
      {"empty", "", false},
      {"ASCII only", "iPhone 12\r\n", false},
      {"Chinese in UTF-8", test::Utf8(u"春夏新款\n连衣裙\n"), true},
      {"four-byte characters", test::Utf8(u"\U0001F525 \U00020000"), true},
      {"Chinese in code page 936", test::A(u"春夏新款连衣裙"), false},
      {"cut off at the end", test::Utf8(u"春夏").substr(0, 5), false},
      {"an overlong form", "a\xC0\xAF", false},
      {"an overlong three-byte form", "\xE0\x80\xAF", false},
      {"a surrogate", "\xED\xA0\x80", false},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
      {"a lone continuation byte", test::Utf8(u"春") + "\x80", false},
      {"a byte never in UTF-8", test::Utf8(u"春") + "\xFF", false},
  };
  for (const Case& c : cases) {
    Utf8Sniffer whole;
    whole.Feed(c.bytes);
    EXPECT_EQ(whole.LooksLikeUtf8(), c.looks) << c.what;
    // Byte by byte: a character may be split between two pieces.
    Utf8Sniffer pieces;
    // Each view points at the loop's copy b, which changes on the next pass, so a multi-byte
    // character reaches Feed across several separate calls.
    for (char b : c.bytes) pieces.Feed(std::string_view(&b, 1));
    EXPECT_EQ(pieces.LooksLikeUtf8(), c.looks) << c.what;
  }
}

}  // namespace
}  // namespace ts
