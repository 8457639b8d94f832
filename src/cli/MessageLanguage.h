// Which language the command's messages are in where there is no libintl
// (the Windows build): the rules of gettext on Linux over the same
// environment variables, and the user's interface language when none of
// them is set (on Windows, where they seldom are).
//
//   1. LANGUAGE, a list like "zh_CN:en", when set and not empty, unless the
//      locale below is "C" or "POSIX";
//   2. else the locale: LC_ALL, else LC_MESSAGES, else LANG, the first that
//      is set and not empty ("zh_CN.UTF-8", "C", ...);
//   3. else the user's interface language (UserInterfaceLanguage() of
//      platform/Program.h): any Chinese one ("zh-CN", "zh-TW",
//      "zh-Hans-SG", ...) takes the Chinese catalogue.
// A name is taken as gettext takes it: its codeset (".UTF-8") and
// modifier ("@...") dropped, then "ll_CC" and then "ll" looked for among
// the catalogues. The first of the list that has one is the answer.
#ifndef TS_CLI_MESSAGELANGUAGE_H_
#define TS_CLI_MESSAGELANGUAGE_H_

#include <string>
#include <vector>

namespace ts {

struct LanguageEnvironment {
  std::string language;     // LANGUAGE
  std::string lc_all;       // LC_ALL
  std::string lc_messages;  // LC_MESSAGES
  std::string lang;         // LANG
  std::string ui_language;  // UserInterfaceLanguage(), e.g. "zh-CN"; "" when unknown
};

// The environment variables of this process and its interface language.
LanguageEnvironment ProcessLanguageEnvironment();

// The one of `catalogues` (names like "zh_CN") the messages are taken from,
// or "" for the source language, English.
std::string ChooseCatalogue(const LanguageEnvironment& environment,
                            const std::vector<std::string>& catalogues);

}  // namespace ts

#endif  // TS_CLI_MESSAGELANGUAGE_H_
