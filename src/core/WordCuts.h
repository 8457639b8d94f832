// Word mode and locked keywords: the cut rules (CutRules.h) of one title.
//
// In word mode the rules give the title's tokens, and the title is
// scrambled by them (WordScramble.h): a token ends at every gap that no
// word of the title's segmentation (WordSegmenter.h, its units included),
// no bracketed group (TitleSpans.h) and no occurrence of a locked keyword
// holds together, nor a slash between two parts (大码/XXL, 黑色/白色); a
// run of blanks is a token of its own, and a surrogate pair is never
// parted.
//
// Without word mode, locked keywords (LockedKeywords.h) protect every gap
// inside each of their occurrences, and the prefix follows the plain rule,
// except where that would end it inside a keyword: then it ends at a
// boundary, so the keyword moves whole.
//
// Positions are those of CutRules.h: characters of the title's text,
// gap p between characters p and p + 1, counted from 1.
#ifndef TS_CORE_WORDCUTS_H_
#define TS_CORE_WORDCUTS_H_

#include <cstdint>
#include <string_view>

#include "core/CodePage.h"
#include "core/CutRules.h"
#include "core/LockedKeywords.h"
#include "core/WordDictionary.h"

namespace ts {

// What protects words in a scramble; both null (or no keywords) is the
// plain scramble. The caller owns both and keeps them alive while in use.
struct WordProtection {
  const WordDictionary* dictionary = nullptr;  // word mode when set
  const LockedKeywords* keywords = nullptr;

  bool active() const {
    return dictionary != nullptr || (keywords != nullptr && !keywords->empty());
  }
};

// Replaces *rules with the rules for the ANSI `title` scrambled with
// `start` (positions in the characters of cp.ToText(title)).
void FillAnsiTitleCutRules(std::string_view title, std::int32_t start,
                           const WordProtection& protection, const CodePage& cp, CutRules* rules);

// The same for a title held as text, every UTF-16 code unit a character,
// whose start counts the bytes of each character's code-page form (one for
// a surrogate pair or a character without one).
void FillTextCutRules(std::u16string_view title, std::int32_t start,
                      const WordProtection& protection, const CodePage& cp, CutRules* rules);

}  // namespace ts

#endif  // TS_CORE_WORDCUTS_H_
