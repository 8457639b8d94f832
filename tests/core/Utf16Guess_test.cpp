/*
 * Checks that LooksLikeUtf16 picks out title exports written as UTF-16 in either byte order. It
 * must turn down the same text in code page 936 or UTF-8, and input that is empty or all zero
 * bytes. Each sample is built by writing the text through AppendTitleLine in the chosen encoding.
 */
#include "core/Utf16Guess.h"

#include <gtest/gtest.h>

#include <string>

#include "core/CodePage.h"
#include "core/TitleFile.h"
#include "core/Unicode.h"

namespace ts {
namespace {

// Returns the bytes of the text written as title lines in the given encoding, using the ANSI code
// page for the kAnsi case.
std::string Encoded(std::u16string_view text, TitleEncoding encoding) {
  std::string out;
  AppendTitleLine(text, encoding, &out, AnsiCodePage());
  return out;
}

// A shop's CSV export, and one whose titles are all Chinese: separators,
// digits and line ends alone give UTF-16 its zero bytes.
constexpr char16_t kExport[] = u"id,宝贝名称,价格\r\n1001,2020新款 Nike运动鞋,199.00\r\n";
constexpr char16_t kChinese[] =
    u"宝贝名称,价格\r\n春夏新款连衣裙女士修身显瘦中长款碎花雪纺裙子,99\r\n";

TEST(Utf16GuessTest, TellsUnmarkedUtf16FromTheOtherEncodings) {
  const struct {
    const char* what;
    std::string bytes;
    bool utf16;
  } cases[] = {
      {"UTF-16LE", Encoded(kExport, TitleEncoding::kUtf16LE), true},
      {"UTF-16BE", Encoded(kExport, TitleEncoding::kUtf16BE), true},
      {"UTF-16LE, Chinese titles", Encoded(kChinese, TitleEncoding::kUtf16LE), true},
      {"code page 936", Encoded(kExport, TitleEncoding::kAnsi), false},
      {"UTF-8", Encoded(kExport, TitleEncoding::kUtf8), false},
      {"UTF-8, Chinese titles", Encoded(kChinese, TitleEncoding::kUtf8), false},
      {"empty", "", false},
      {"one stray zero byte", Encoded(kExport, TitleEncoding::kAnsi) + '\0', false},
      {"zero bytes on both sides", std::string(64, '\0'), false},
  };
  // One zero byte after ANSI text is not enough, and neither is a run made only of zeros, so the
  // guess needs more than the presence of zero bytes.
  for (const auto& c : cases) EXPECT_EQ(LooksLikeUtf16(c.bytes), c.utf16) << c.what;
}

}  // namespace
}  // namespace ts
