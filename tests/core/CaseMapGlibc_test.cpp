// The generated case mappings compared with the C library's "C.UTF-8"
// locale (Linux builds only), for every UTF-16 code unit.
#include <clocale>
#include <cwctype>

#include <gtest/gtest.h>

#include "core/CaseMap.h"

namespace ts {
namespace {

TEST(CaseMapGlibcTest, AgreesWithTheCLibraryBelowTheEuroSign) {
  locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  ASSERT_NE(utf8, nullptr) << "no C.UTF-8 locale";
  int changed = 0;
  for (unsigned u = 0; u <= 0xFFFF; ++u) {
    const auto c = static_cast<char16_t>(u);
    char16_t upper = c;
    char16_t lower = c;
    if (u < 0x20AC) {
      const auto up = static_cast<unsigned>(towupper_l(static_cast<wint_t>(u), utf8));
      const auto low = static_cast<unsigned>(towlower_l(static_cast<wint_t>(u), utf8));
      if (u < 0x80 || up >= 0x80) upper = static_cast<char16_t>(up);
      if (u < 0x80 || low >= 0x80) lower = static_cast<char16_t>(low);
    }
    EXPECT_EQ(UpperCase(c), upper) << "U+" << std::hex << u;
    EXPECT_EQ(LowerCase(c), lower) << "U+" << std::hex << u;
    changed += UpperCase(c) != c || LowerCase(c) != c;
  }
  freelocale(utf8);
  EXPECT_GT(changed, 1000);
}

}  // namespace
}  // namespace ts
