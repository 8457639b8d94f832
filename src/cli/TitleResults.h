// The results of one title as the command writes them: read in the input's
// encoding, scrambled (several times with --variants), and written in the
// output's encoding, with what the results lost and how long they are noted
// for the run's report (ResultChecks.h).
//
// A title in code page 936 written in code page 936 goes the ANSI way
// (AppendScrambledAnsiLine); every other title is scrambled as text, and
// keeps every character where the output is UTF-8 or UTF-16.
#ifndef TS_CLI_TITLERESULTS_H_
#define TS_CLI_TITLERESULTS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/ResultChecks.h"
#include "core/CodePage.h"
#include "core/CutRules.h"
#include "core/ScrambleSettings.h"
#include "core/TitleFile.h"

namespace ts {

struct TitleJob {
  ScrambleSettings scramble;
  std::int32_t variants = 1;
  TitleEncoding in = TitleEncoding::kAnsi;   // the title's encoding
  TitleEncoding out = TitleEncoding::kAnsi;  // the results' encoding
};

// Where a title comes from, for the notes.
struct TitlePlace {
  std::string_view input;  // as named by the user; "-" for standard input
  std::int64_t line = 0;
};

// True when scrambling a title as text and writing it in `out` keeps every
// character it holds: in UTF-8 and UTF-16 (ScrambleLineAsText). Written in
// the code page, characters it lacks become substitutes or "?".
bool ScramblingKeepsEveryCharacter(TitleEncoding out);

// The scrambled form of a title's text that is to be written in `out`:
// every character kept where `out` can hold it, else through the code page
// form as the window does (ScrambleTextLine). `rules`, when given, are the
// cut rules that the settings ask for (FillTextCutRules of `text`).
std::u16string ScrambleTextFor(std::u16string_view text, const ScrambleSettings& settings,
                               TitleEncoding out, const CodePage& cp = AnsiCodePage(),
                               const CutRules* rules = nullptr);

// Appends the `job.variants` results of `title` (no line break) to
// *results, and notes them in *notes. `rules`, when given, are the title's
// cut rules that the settings ask for: FillAnsiTitleCutRules of its bytes
// for a title read and written in the code page, else FillTextCutRules of
// its text; without them they are made here.
void ScrambleTitle(std::string_view title, const TitleJob& job, const TitlePlace& place,
                   ResultChecks* notes, std::vector<std::string>* results,
                   const CodePage& cp = AnsiCodePage(), const CutRules* rules = nullptr);

}  // namespace ts

#endif  // TS_CLI_TITLERESULTS_H_
