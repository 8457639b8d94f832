// The command's messages in the user's language, through gettext.
//
// English is the source language and the default. Texts to translate are
// marked Tr("...") where they are used and N_("...") where they are only
// stored; the translations live in po/ and are installed as the message
// catalogue "title-scramble" (.mo files) under the locale folder.
//
// Builds without libintl (the Windows build) carry the zh_CN catalogue
// compiled into the program and read it themselves (MessageCatalogue.h),
// choosing the language as MessageLanguage.h says: the locale variables as
// on Linux, else the user's interface language. Without msgfmt at build
// time they keep every text in English: Tr and TrN give back their
// argument.
#ifndef TS_CLI_TRANSLATE_H_
#define TS_CLI_TRANSLATE_H_

#include <string>

#include "cli/MessageText.h"

namespace ts {

// The catalogue's name: the program's.
inline constexpr const char* kTextDomain = kProgramName;

// Sets the program's messages and character type from the environment
// (LANG, LC_ALL, LC_MESSAGES, LANGUAGE) and opens the catalogue (without
// libintl: picks the catalogue compiled in, and `program_path` is unused). The folder
// of the catalogues is, in this order: $TITLE_SCRAMBLE_LOCALEDIR; the folder
// share/locale beside the program's own folder (an unpacked or build-tree
// copy), when it holds the catalogue; the folder fixed at build time.
// Only LC_CTYPE and LC_MESSAGES follow the environment; numbers and sorting
// stay as in the "C" locale. `program_path` is argv[0] (may be null).
void InitTranslation(const char* program_path);

// The translation of `text`, or `text` itself.
const char* Tr(const char* text);

// The translation of `singular` or `plural`, whichever `n` asks for.
const char* TrN(const char* singular, const char* plural, unsigned long n);

// printf into a string.
std::string Format(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

}  // namespace ts

// Marks a text for translation without translating it here.
#define N_(text) text

#endif  // TS_CLI_TRANSLATE_H_
