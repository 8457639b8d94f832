// Extra rules for where a title may be cut, computed by a caller from the
// title's text (a dictionary segmentation, locked keywords) and honoured by
// every scramble entry point (TitleScrambler.h, ScrambleLine.h).
//
// Positions count the characters of the title's text, 1-based: gap p lies
// between characters p and p + 1 of the whole title as the caller has it,
// before the prefix is split off and before any trimming. "The title's
// text" is, for each entry point:
//  - an ANSI title or line (TitleOutOrder, AppendTitleOutOrder,
//    AppendTitleOutOrderIfItSurvivesTextTrip, AppendScrambledAnsiLine): the characters of
//    cp.ToText(title), one for each single byte and each double-byte pair;
//  - a line of text (ScrambleKeepingCodePageChars, ScrambleKeepingEveryChar): the UTF-16 code
//    units of the line itself. (A surrogate pair is two code units and one
//    character; the gap between its halves is never cut anyway.)
//
// No rules (a null pointer, or empty rules) give exactly the cuts, the
// prefix and the draws of a scramble without them.
#ifndef TS_CORE_CUTRULES_H_
#define TS_CORE_CUTRULES_H_

#include <cstdint>
#include <vector>

namespace ts {

class SeamMemo;
class WordDictionary;

// The gaps first..last, both included. A range with last < first holds no
// gap.
struct GapRange {
  std::int64_t first;
  std::int64_t last;
};

struct CutRules {
  // Gaps that are never cut, in addition to those between two word
  // characters: e.g. every gap inside a word of the title. Ranges may come
  // in any order and may overlap (their union counts); gaps outside the
  // title, or outside the part that is cut, are ignored. The cuts are drawn
  // uniformly among the remaining gaps, as without rules.
  std::vector<GapRange> protected_gaps;

  // When set, the kept prefix is the longest prefix of at most `start`
  // bytes (never ending inside a character, as without rules) that ends at
  // a word boundary: the start or the end of the title, or a gap that is
  // neither protected nor between two word characters. It is then trimmed
  // as usual.
  bool prefix_ends_at_boundary = false;

  // Word mode (WordScramble.h) when set: the title is scrambled by its
  // tokens, whose ends (0-based offsets in the title's text, ascending, the
  // last the text's length) are `token_ends`, and `seam_words` judges the
  // words at the seams of the result. The two fields above are then unused.
  std::vector<std::uint32_t> token_ends;
  const WordDictionary* seam_words = nullptr;
  // Where word mode keeps its readings of seams for later titles
  // (SeamMemo.h), or null; it changes no result. Only the thread that
  // scrambles with these rules may use it.
  SeamMemo* seam_memo = nullptr;

  bool empty() const {
    return protected_gaps.empty() && !prefix_ends_at_boundary && seam_words == nullptr;
  }
};

}  // namespace ts

#endif  // TS_CORE_CUTRULES_H_
