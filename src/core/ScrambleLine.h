// One line of a batch run, from the line as the front end holds it to its
// scrambled form: one door for each kind of line, each taking the
// ScrambleSettings, so a new setting reaches both front ends here.
//
//  - ScrambleKeepingCodePageChars: a line of text goes to its ANSI form,
//    through TitleOutOrder with the level and the start, and back to text;
//    a character the code page lacks becomes its substitute or "?" first.
//    The window's batch run, and title-scramble for marked UTF-8/UTF-16
//    input written in the code page.
//  - AppendScrambledAnsiLine: the same for a line read in the code page's
//    bytes (title-scramble's default mode), ANSI form in and out.
//  - ScrambleKeepingEveryChar: a line of text scrambled as text, every
//    character kept as it is (for title-scramble's UTF-8 and UTF-16 output).
//
// Each takes optional CutRules (CutRules.h) with positions in the line's
// characters as that header says; without them they are made from the
// settings' word mode and locked keywords (WordCuts.h), when these ask for
// any, and none gives the plain scramble.
#ifndef TS_CORE_SCRAMBLELINE_H_
#define TS_CORE_SCRAMBLELINE_H_

#include <string>
#include <string_view>

#include "core/CodePage.h"
#include "core/CutRules.h"
#include "core/ScrambleSettings.h"

namespace ts {

// The scrambled form of a line of text, through its ANSI form. Positions of
// `rules` count the line's UTF-16 code units.
std::u16string ScrambleKeepingCodePageChars(std::u16string_view line,
                                            const ScrambleSettings& settings,
                                            const CodePage& cp = AnsiCodePage(),
                                            const CutRules* rules = nullptr);

// The same for a line that is already in the ANSI code page: appends the
// ANSI form of the scrambled text to *out. Gives the same bytes as decoding
// the line, ScrambleKeepingCodePageChars and encoding the result, but skips
// conversions that would change nothing. Positions of `rules` count the
// characters of cp.ToText(line). Returns true when the line survives the
// trip through text and back (CodePage::RoundTrips), so that the result
// kept every byte; false when the line went through text.
bool AppendScrambledAnsiLine(std::string_view line, const ScrambleSettings& settings,
                             std::string* out, const CodePage& cp = AnsiCodePage(),
                             const CutRules* rules = nullptr);

// The scrambled form of a line of text in which every character stays as it
// is, also those the code page lacks (AppendTitleOutOrderAsText in
// TitleScrambler.h has the rules: the start counts code-page bytes, a
// surrogate pair is one character and is never cut). For a line whose every
// character the code page holds, the result and the draws are those of
// ScrambleKeepingCodePageChars. Positions of `rules` count the line's UTF-16
// code units.
std::u16string ScrambleKeepingEveryChar(std::u16string_view line, const ScrambleSettings& settings,
                                        const CodePage& cp = AnsiCodePage(),
                                        const CutRules* rules = nullptr);

}  // namespace ts

#endif  // TS_CORE_SCRAMBLELINE_H_
