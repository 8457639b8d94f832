/*
 * Chooses how each title is scrambled and encoded. AppendTitleResult routes each title by
 * encoding. Code page to code page goes through AppendScrambledAnsiLine. UTF-8 output first tries
 * the direct writers of AppendDirectUtf8. Any other title is decoded to UTF-16 and scrambled,
 * keeping every character or only the code page's. ScrambleTitle repeats that for several
 * variants: it makes the cut rules and the decoded text once, draws the results with DrawVariants,
 * then notes lost characters and, when asked, the first result's length.
 */
#include "cli/TitleResults.h"

#include "core/CodePageMeasure.h"
#include "core/ScrambleLine.h"
#include "core/TitleScrambler.h"
#include "core/Variants.h"
#include "core/WordCuts.h"

namespace ts {

namespace {

// Only code-page output can lose characters.
bool KeepsEveryCharacter(TitleEncoding out) { return out != TitleEncoding::kAnsi; }

// The direct routes of AppendTitleResult to UTF-8, which take a title with
// no cut rules; false, having drawn and appended nothing, where they do
// not apply.
bool AppendDirectUtf8(std::string_view title, TitleEncoding in, const ScrambleSettings& settings,
                      std::string* result, const CodePage& cp, const CutRules* rules) {
  const WordProtection protection{settings.dictionary, settings.keywords};
  // A non-empty rule set or active protection needs the text route; empty rules count as none.
  if (protection.active() || (rules != nullptr && !rules->empty())) return false;
  if (in == TitleEncoding::kUtf8) {
    return AppendUtf8TitleOutOrder(title, settings.level, settings.start, result, cp);
  }
  // UTF-16 input has no direct route.
  if (in != TitleEncoding::kAnsi) return false;
  // Such a title's text holds only characters of the code page, whose
  // scramble as text is the text of its ANSI scramble (TitleScrambler.h).
  const std::size_t old = result->size();
  result->resize(old + ExactResultRoom(title.size(), true));
  char* end = WriteTitleOutOrderIfItSurvivesTextTrip(title, settings.level, settings.start, true,
                                                     result->data() + old, cp);
  // On failure the size returns to old, so nothing is appended; on success, for example, old 10
  // and end at data+25 leave size 25.
  result->resize(end == nullptr ? old : static_cast<std::size_t>(end - result->data()));
  return end != nullptr;
}

}  // namespace

bool AppendTitleResult(std::string_view title, TitleEncoding in, TitleEncoding out,
                       const ScrambleSettings& settings, std::string* result, const CodePage& cp,
                       const CutRules* rules, const std::u16string* text) {
  if (in == TitleEncoding::kAnsi && out == TitleEncoding::kAnsi) {
    return AppendScrambledAnsiLine(title, settings, result, cp, rules);
  }
  if (out == TitleEncoding::kUtf8 && AppendDirectUtf8(title, in, settings, result, cp, rules)) {
    return true;
  }
  // Each thread keeps its own buffer, whose capacity carries over between calls.
  static thread_local std::u16string decoded;
  if (text == nullptr) {
    decoded = DecodeTitleLine(title, in, cp);
    text = &decoded;
  }
  if (KeepsEveryCharacter(out)) {
    AppendTitleLine(ScrambleKeepingEveryChar(*text, settings, cp, rules), out, result, cp);
    return true;
  }
  // The text route to the code page always reports false, so callers count what the title lost.
  AppendTitleLine(ScrambleKeepingCodePageChars(*text, settings, cp, rules), out, result, cp);
  return false;
}

void ScrambleTitle(std::string_view title, const TitleJob& job, const TitlePlace& place,
                   ResultChecks* notes, std::vector<std::string>* results, const CodePage& cp,
                   const CutRules* given_rules) {
  // Index of this title's first result, which the length check reads.
  const std::size_t first = results->size();
  auto settings = [&](std::int32_t level) {
    ScrambleSettings s = job.scramble;
    s.level = level;
    return s;
  };
  // The cut rules depend on the title, its start and what protects words,
  // never on the level or a draw: made once for all the variants' draws.
  const WordProtection protection{job.scramble.dictionary, job.scramble.keywords};
  CutRules rules;
  // Given rules are used as they are; rules are made here only without them and with protection
  // active.
  const bool make_rules = given_rules == nullptr && protection.active();
  const CutRules* title_rules = make_rules ? &rules : given_rules;
  const bool ansi = job.in == TitleEncoding::kAnsi && job.out == TitleEncoding::kAnsi;
  std::u16string text;
  // Decoded once for every variant.
  if (!ansi) text = DecodeTitleLine(title, job.in, cp);
  if (make_rules && ansi) FillAnsiTitleCutRules(title, job.scramble.start, protection, cp, &rules);
  if (make_rules && !ansi) FillTextCutRules(text, job.scramble.start, protection, cp, &rules);
  auto scramble = [&](std::int32_t level, std::string* out) {
    AppendTitleResult(title, job.in, job.out, settings(level), out, cp, title_rules,
                      ansi ? nullptr : &text);
  };
  std::string unchanged;
  // A level-0 result is made only for several variants; with one, unchanged stays empty.
  if (job.variants > 1) scramble(0, &unchanged);
  DrawVariants(
      unchanged, job.variants, [&](std::string* out) { scramble(job.scramble.level, out); },
      results);
  // Output in UTF-8 or UTF-16 keeps every character, so only code-page output is noted.
  if (ansi) {
    notes->NoteUnkept(place.input, place.line, CountUnkeptAnsi(title, cp));
  } else if (!KeepsEveryCharacter(job.out)) {
    notes->NoteUnkept(place.input, place.line, CountUnkeptChars(text, cp));
  }
  if (notes->ChecksLengths()) {
    const std::string& bytes = (*results)[first];
    const std::size_t length =
        ansi ? bytes.size() : AnsiLength(DecodeTitleLine(bytes, job.out, cp), cp);
    notes->NoteLength(place.input, place.line, length, bytes, job.out);
  }
}

}  // namespace ts
