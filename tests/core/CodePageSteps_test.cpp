// The step and UTF-8 tables (CodePageSteps.h) say, for every pair of bytes,
// what reading the string there character by character says (ReadAnsiChar,
// CodePage::IsExact, IsWordChar, the UTF-8 of the text), in code page 936,
// whose tables the compiler makes, and in a code page built at run time.
#include "core/CodePageSteps.h"

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "core/AnsiChars.h"
#include "core/WordChar.h"

namespace ts {
namespace {

// Every key, as the first byte followed by the second, and for a second
// byte of 0 also as the first byte alone at the end of a string.
TEST(CodePageStepsTest, EveryKeyTellsWhatReadingTheBytesTells) {
  for (const CodePage* cp : {&AnsiCodePage(), &test::Cp1252()}) {
    const CodePageTables& tables = cp->tables();
    for (unsigned key = 0; key < 65536; ++key) {
      const unsigned char pair[2] = {static_cast<unsigned char>(key & 0xFF),
                                     static_cast<unsigned char>(key >> 8)};
      for (const std::size_t n : {std::size_t{2}, std::size_t{1}}) {
        if (n == 1 && pair[1] != 0) continue;
        ASSERT_EQ(StepKey(pair, 0, n), key);
        const AnsiChar c = ReadAnsiChar(pair, 0, n, *cp);
        const std::uint8_t step = tables.steps[key];
        const auto code =
            static_cast<std::uint16_t>(c.length == 2 ? pair[0] << 8 | pair[1] : pair[0]);
        // A lone lead byte ("?") never converts back to itself.
        const bool lone_lead = c.length == 1 && cp->IsLead(pair[0]);
        ASSERT_EQ(step & kStepLength, c.length) << key;
        ASSERT_EQ((step & kStepInexact) == 0, !lone_lead && cp->IsExact(code)) << key;
        ASSERT_EQ((step & kStepWord) != 0, IsWordChar(c.text)) << key;
        const std::uint32_t form = tables.utf8[key];
        char written[4];
        const unsigned length = StoreUtf8Form(written, form);
        ASSERT_EQ(std::string(written, length), test::Utf8(std::u16string(1, c.text))) << key;
      }
    }
  }
}

}  // namespace
}  // namespace ts
