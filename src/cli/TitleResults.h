// The results of one title as the command writes them: read in the input's
// encoding, scrambled (several times with --variants), and written in the
// output's encoding, with what the results lost and how long they are noted
// for the run's report (ResultChecks.h).
//
// Which way a title goes is decided once, in AppendTitleResult.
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

// Appends one result of `title`, whose bytes are in `in`, in the encoding
// `out` (no line break): the one place that picks a title's route.
//  - From the code page to the code page: AppendScrambledAnsiLine, the
//    ANSI form in and out.
//  - To UTF-8 or UTF-16: every character kept (ScrambleKeepingEveryChar).
//    A UTF-8 title, and a code-page title that survives the trip through
//    text and back, go to UTF-8 directly, without their text
//    (AppendUtf8TitleOutOrder, AppendTitleOutOrderIfItSurvivesTextTrip):
//    the same draws and bytes.
//  - From UTF-8 or UTF-16 to the code page: through the code page form as
//    the window does (ScrambleKeepingCodePageChars).
// `rules` as ScrambleTitle takes them; `text`, when given, is the title's
// text (DecodeTitleLine), which the text routes then need not make.
// Returns true when the result kept every character of the title: always
// in UTF-8 and UTF-16, and from the code page to it when the title survives
// the trip through text and back.
bool AppendTitleResult(std::string_view title, TitleEncoding in, TitleEncoding out,
                       const ScrambleSettings& settings, std::string* result,
                       const CodePage& cp = AnsiCodePage(), const CutRules* rules = nullptr,
                       const std::u16string* text = nullptr);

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
