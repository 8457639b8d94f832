// Scrambles one input stream of titles into output lines, piece by piece,
// in memory that does not grow with the input (beyond its longest line).
//
// Input is a title file (TitleFile.h): a mark picks UTF-8 or UTF-16, else
// the code page, or UTF-8 when the form says so. Every line becomes one
// output line (or `variants` lines, TitleResults.h) in the form's encoding
// and line end: code page 936 ended by CR LF by default, UTF-8 ended by LF
// with --utf8, UTF-8 ended by CR LF with --bom (the mark itself is the
// caller's, written once before everything).
//
// In word mode or with locked keywords, the titles that one piece
// completes get their cut rules on two threads (WordCutsAhead.h) where the
// process may use two processors; they are scrambled in order on the
// caller's thread, so the output is the same bytes as on one thread. Word
// mode keeps its readings of seams from one title to the next (SeamMemo.h),
// which changes no byte either.
#ifndef TS_CLI_STREAMSCRAMBLER_H_
#define TS_CLI_STREAMSCRAMBLER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/ResultChecks.h"
#include "cli/WordCutsAhead.h"
#include "core/CodePage.h"
#include "core/CutRules.h"
#include "core/ScrambleSettings.h"
#include "core/SeamMemo.h"
#include "core/TitleFile.h"
#include "core/Utf8Sniffer.h"

namespace ts {

// How lines are read and written.
struct LineForm {
  bool utf8_in = false;                      // a file without a mark is UTF-8
  TitleEncoding out = TitleEncoding::kAnsi;  // kAnsi or kUtf8
  bool crlf = true;                          // lines end with CR LF, else LF
  std::int32_t variants = 1;                 // results per title
};

// The form of the command's options: --utf8 reads and writes UTF-8 with LF,
// --bom writes UTF-8 with CR LF.
LineForm LineFormFor(bool utf8, bool bom, std::int32_t variants);

// The threads a StreamScrambler may use: two where the process may run on
// more than one processor (Processors.h), else one.
inline constexpr std::int32_t kAutomaticThreads = 0;

class StreamScrambler {
 public:
  // The --utf8 form (or the default one), one result a title, no notes.
  StreamScrambler(const ScrambleSettings& settings, bool utf8, const CodePage& cp = AnsiCodePage());
  // Notes every title in *notes (may be null) under the name `input`.
  // `threads` is kAutomaticThreads, 1 (the caller's only) or 2 (a second one
  // for the cut rules, where word mode or keywords ask for any).
  StreamScrambler(const ScrambleSettings& settings, const LineForm& form, ResultChecks* notes,
                  std::string_view input, const CodePage& cp = AnsiCodePage(),
                  std::int32_t threads = kAutomaticThreads);

  // Takes the next bytes of the input; appends the lines they complete.
  void Feed(std::string_view bytes, std::string* out);
  // Ends the input; appends its last line, if any.
  void Finish(std::string* out);

  // After Finish: true when the input had no mark, was read in the code
  // page, and is well-formed UTF-8 with text beyond ASCII (Utf8Sniffer.h).
  bool ReadUtf8AsCodePage() const;

  // The number of lines whose results are given so far.
  std::int64_t lines() const { return lines_done_; }

 private:
  void Drain(std::string* out);
  // Drain for the plain mode: each title that survives the trip through
  // text (from the code page), or UTF-8 title written as UTF-8, written
  // straight into *out, any other by PutLine.
  void DrainPlain(std::string* out);
  // Drain with the cut rules made by ahead_.
  void DrainAhead(std::string* out);
  // Drain for any other run, one line at a time on this thread. Out of
  // line, so that DrainPlain's loop keeps the registers to itself.
  [[gnu::noinline]] void DrainLines(std::string* out);
  // The results of one line, each with its line end: its one result
  // (AppendTitleResult), or ScrambleTitle's; `rules` (may be null) as
  // ScrambleTitle takes them, `text` (may be null) the line's text when it
  // is read as text.
  void PutLine(std::string_view line, TitleEncoding encoding, const CutRules* rules,
               const std::u16string* text, std::string* out);
  // Every result of `line` (ScrambleTitle), each with its line end.
  void PutResults(std::string_view line, TitleEncoding encoding, const CutRules* rules,
                  std::string* out);
  ScrambleSettings settings_;
  LineForm form_;
  ResultChecks* notes_ = nullptr;
  std::string input_;
  const CodePage& cp_;
  TitleLineSplitter splitter_;
  Utf8Sniffer sniffer_;
  std::string_view line_;  // into splitter_'s buffer, while Drain runs
  std::u16string text_;
  std::string_view line_end_;     // CR LF or LF
  bool one_result_ = true;        // no variants and no length check
  bool plain_ = false;            // DrainPlain: one result, no cut rules, one thread
  std::int64_t line_number_ = 0;  // of the line being scrambled
  std::int64_t lines_done_ = 0;
  std::vector<std::string> results_;
  std::unique_ptr<WordCutsAhead> ahead_;  // null: one thread
  CutRules rules_;                        // one thread: the line's
  SeamMemo seams_;                        // one thread: word mode's seam readings
  std::vector<std::string_view> batch_;   // the lines DrainAhead takes at once
};

}  // namespace ts

#endif  // TS_CLI_STREAMSCRAMBLER_H_
