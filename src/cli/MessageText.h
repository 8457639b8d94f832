// How the command's messages are written: the name each line begins with,
// and how text from outside (an argument, a file name, a title) goes into a
// line so that it can neither break the line nor drive the terminal.
//
// Texts are bytes, UTF-8 where they are text; the escaped form is one
// "\xNN" for each byte of a control character.
#ifndef TS_CLI_MESSAGETEXT_H_
#define TS_CLI_MESSAGETEXT_H_

#include <string>
#include <string_view>

namespace ts {

// The program's name: messages begin with it, and the message catalogue
// (Translate.h) is named after it.
inline constexpr const char* kProgramName = "title-scramble";

// `text` as it goes into a one-line message: control characters written as
// \xNN, one for each of their bytes. They are the C0 controls and DEL, the
// C1 controls U+0080 to U+009F as UTF-8 (C2 80 to C2 9F, "\xC2\x9B"), and a
// byte 0x80 to 0x9F that is part of no UTF-8 sequence (a terminal reading
// bytes as Latin-1 takes it as C1). Everything else is kept as it is.
std::string EscapeControls(std::string_view text);

}  // namespace ts

#endif  // TS_CLI_MESSAGETEXT_H_
