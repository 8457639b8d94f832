// The command's choice of the language of its messages where it reads its
// own catalogue (the Windows build): the locale variables as gettext reads
// them, else the user's interface language.
#include "cli/MessageLanguage.h"

#include <gtest/gtest.h>

#include <string>

namespace ts {
namespace {

TEST(MessageLanguageTest, ChoosesAsGettextThenByTheInterfaceLanguage) {
  struct Case {
    LanguageEnvironment environment;
    std::string catalogue;
  };
  const Case cases[] = {
      {{"", "", "", "", ""}, ""},
      {{"", "", "", "zh_CN.UTF-8", ""}, "zh_CN"},
      {{"", "", "", "zh_CN.GB18030@euro", ""}, "zh_CN"},
      {{"", "", "", "fr_FR.UTF-8", "zh-CN"}, ""},  // a variable set wins over the interface
      {{"", "", "", "C", "zh-CN"}, ""},
      {{"", "C.UTF-8", "", "zh_CN.UTF-8", ""}, ""},
      {{"", "", "zh_CN.UTF-8", "en_US.UTF-8", ""}, "zh_CN"},
      {{"", "en_US.UTF-8", "zh_CN.UTF-8", "", ""}, ""},  // LC_ALL before LC_MESSAGES
      {{"fr:zh_CN:en", "", "", "en_US.UTF-8", ""}, "zh_CN"},
      {{"en:zh_CN", "", "", "en_US.UTF-8", ""}, "zh_CN"},  // no "en" catalogue: the next one
      {{"zh_CN", "", "", "C", ""}, ""},                    // LANGUAGE is not read under "C"
      {{"zh_CN", "", "", "", "en-US"}, "zh_CN"},
      {{"", "", "", "zh_TW.UTF-8", ""}, ""},  // gettext has no zh_TW catalogue of ours
      {{"", "", "", "", "zh-CN"}, "zh_CN"},
      {{"", "", "", "", "zh-TW"}, "zh_CN"},
      {{"", "", "", "", "zh-Hans-SG"}, "zh_CN"},
      {{"", "", "", "", "en-US"}, ""},
      {{"", "", "", "", "zu-ZA"}, ""},
  };
  for (const Case& c : cases) {
    const LanguageEnvironment& e = c.environment;
    EXPECT_EQ(ChooseCatalogue(e, {"zh_CN"}), c.catalogue)
        << "LANGUAGE=" << e.language << " LC_ALL=" << e.lc_all << " LC_MESSAGES=" << e.lc_messages
        << " LANG=" << e.lang << " ui=" << e.ui_language;
  }
  EXPECT_EQ(ChooseCatalogue({"", "", "", "de_AT.UTF-8", ""}, {"zh_CN", "de"}), "de");
}

}  // namespace
}  // namespace ts
