#include "cli/TitleResults.h"

#include "core/CodePageMeasure.h"
#include "core/ScrambleLine.h"
#include "core/Variants.h"
#include "core/WordCuts.h"

namespace ts {

bool ScramblingKeepsEveryCharacter(TitleEncoding out) { return out != TitleEncoding::kAnsi; }

std::u16string ScrambleTextFor(std::u16string_view text, const ScrambleSettings& settings,
                               TitleEncoding out, const CodePage& cp, const CutRules* rules) {
  if (ScramblingKeepsEveryCharacter(out)) return ScrambleLineAsText(text, settings, cp, rules);
  return ScrambleTextLine(text, settings, cp, rules);
}

void ScrambleTitle(std::string_view title, const TitleJob& job, const TitlePlace& place,
                   ResultChecks* notes, std::vector<std::string>* results, const CodePage& cp,
                   const CutRules* given_rules) {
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
  const bool make_rules = given_rules == nullptr && protection.active();
  const CutRules* title_rules = make_rules ? &rules : given_rules;
  if (job.in == TitleEncoding::kAnsi && job.out == TitleEncoding::kAnsi) {
    if (make_rules) FillAnsiTitleCutRules(title, job.scramble.start, protection, cp, &rules);
    std::string unchanged;
    if (job.variants > 1) AppendScrambledAnsiLine(title, settings(0), &unchanged, cp, title_rules);
    DrawVariants(
        unchanged, job.variants,
        [&](std::string* out) {
          AppendScrambledAnsiLine(title, job.scramble, out, cp, title_rules);
        },
        results);
    notes->NoteUnkept(place.input, place.line, CountUnkeptAnsi(title, cp));
    if (notes->ChecksLengths()) {
      const std::string& result = (*results)[first];
      notes->NoteLength(place.input, place.line, result.size(), result, job.out);
    }
    return;
  }

  const std::u16string text = DecodeTitleLine(title, job.in, cp);
  if (make_rules) FillTextCutRules(text, job.scramble.start, protection, cp, &rules);
  std::u16string result;
  auto scramble = [&](std::int32_t level, std::string* out) {
    result = ScrambleTextFor(text, settings(level), job.out, cp, title_rules);
    AppendTitleLine(result, job.out, out, cp);
  };
  std::string unchanged;
  if (job.variants > 1) scramble(0, &unchanged);
  DrawVariants(
      unchanged, job.variants, [&](std::string* out) { scramble(job.scramble.level, out); },
      results);
  if (!ScramblingKeepsEveryCharacter(job.out)) {
    notes->NoteUnkept(place.input, place.line, CountUnkeptChars(text, cp));
  }
  if (notes->ChecksLengths()) {
    const std::string& bytes = (*results)[first];
    notes->NoteLength(place.input, place.line, AnsiLength(DecodeTitleLine(bytes, job.out, cp), cp),
                      bytes, job.out);
  }
}

}  // namespace ts
