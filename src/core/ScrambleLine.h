// One line of a batch run: a line of text goes to its ANSI form, through
// TitleOutOrder with the level and the start, and back to text. The
// window's batch run (ScrambleTextLine) and the title-scramble command
// (AppendScrambledAnsiLine for lines read in the code page, ScrambleTextLine
// for the others) both scramble each line through the ScrambleSettings forms
// below, so a new setting reaches both front ends here.
#ifndef TS_CORE_SCRAMBLELINE_H_
#define TS_CORE_SCRAMBLELINE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "core/CodePage.h"
#include "core/ScrambleSettings.h"

namespace ts {

// The scrambled form of a line of text.
std::u16string ScrambleTextLine(std::u16string_view line, const ScrambleSettings& settings,
                                const CodePage& cp = AnsiCodePage());
std::u16string ScrambleTextLine(std::u16string_view line, std::int32_t level, std::int32_t start,
                                const CodePage& cp = AnsiCodePage());

// The same for a line that is already in the ANSI code page: appends the
// ANSI form of the scrambled text to *out. Gives the same bytes as decoding
// the line, ScrambleTextLine and encoding the result, but skips conversions
// that would change nothing.
void AppendScrambledAnsiLine(std::string_view line, const ScrambleSettings& settings,
                             std::string* out, const CodePage& cp = AnsiCodePage());
void AppendScrambledAnsiLine(std::string_view line, std::int32_t level, std::int32_t start,
                             std::string* out, const CodePage& cp = AnsiCodePage());

}  // namespace ts

#endif  // TS_CORE_SCRAMBLELINE_H_
