// The running program as the system gives it: its arguments, its standard
// streams, its own folder, the dictionary word mode reads unless told
// another and the user's interface language. The sides are SystemFilesPosix.cpp and
// SystemFilesWindows.cpp.
#ifndef TS_PLATFORM_PROGRAM_H_
#define TS_PLATFORM_PROGRAM_H_

#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace ts {

// The process's arguments, argv[0] included, as UTF-8: `argv` itself on
// POSIX; on Windows the UTF-16 command line, so that any name gets through.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// The process's standard streams, files of SystemFiles.
OsFile StandardInputFile();
OsFile StandardOutputFile();
OsFile StandardErrorFile();

// The folder of the running program's file, ending with a separator;
// empty when the system cannot tell.
std::string ProgramFolder();

// The dictionary word mode reads when none is named, for the command and
// both windows. On POSIX the word list fixed at build time
// (TS_DEFAULT_DICTIONARY, src/platform/CMakeLists.txt). On Windows
// data\dict.txt in the folder of the running program, where the Windows
// zip and installer put it for both programs, in a folder of its own so
// that a save dialog opened beside the programs does not offer it
// ("data\dict.txt" of the current folder when the system cannot tell the
// program's file).
std::string DefaultDictionaryPath();

// The word image (core/WordImage.h) made at build time from the default
// dictionary and the shop words, which word mode uses in place of reading
// the word lists whenever it is current for the list it reads. Found from
// the running program's folder, so that a build tree and an installed
// program each find their own: on POSIX ../share/title-scrambler/words.img
// (/usr/share/title-scrambler/words.img for /usr/bin), on Windows
// data\words.img beside data\dict.txt. Empty when the system cannot tell
// the program's file.
std::string DefaultWordImagePath();

// The user's interface language as a locale name ("zh-CN", "en-US"): on
// Windows the display language the user chose (GetUserDefaultUILanguage);
// "" where the system has none to give (POSIX, where the locale variables
// are the interface language).
std::string UserInterfaceLanguage();

}  // namespace ts

#endif  // TS_PLATFORM_PROGRAM_H_
