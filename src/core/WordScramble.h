// Word mode's scramble of one title: the title is cut only between its
// tokens (words, units, bracketed groups, locked keywords: WordCuts.h
// finds them), and the pieces are put in an order whose seams read as
// cleanly as the title's own.
//
// Given the title's text and the end of each of its tokens:
//  1. Blanks (TitleSpans.h) separate the title's parts: a run of them is
//     one blank (the run's first if it is a space or U+3000, else a space),
//     and none stays at either end.
//  2. The kept prefix is the longest run of whole tokens from the start of
//     the title whose code-page bytes end by byte `start` (a surrogate pair
//     counts one byte, as the code page's "?" for it). A blank between the
//     prefix and the rest stays there.
//  3. The rest is cut at min(level, G) of its G token boundaries (a
//     boundary with a blank counts once), every set of that many equally
//     likely, and the pieces are put in a new order in which the first
//     piece is never first.
//  4. A blank at a cut moves with the piece before it: it follows that
//     piece in the result, or, where that piece ends up last, it goes to
//     the first seam that needs it (below), else to the first seam without
//     a blank. So the result keeps every separating blank of the title.
//  5. Of all orders allowed by 3, the result takes one with the fewest
//     seams (without a blank) where two units meet, and among those the
//     fewest seams where the two words around the seam read as a word that
//     the title does not hold (for example 百搭 reversed into 搭百's
//     neighbours, or 新款 + 手机壳 read as 新款手机); every order that is
//     best so is equally likely when the rest has at most kEveryOrderPieces
//     pieces. With more pieces, up to kOrderTries orders are drawn at random
//     and the first without such a seam is taken, else the best drawn.
//  6. Where two units still meet at a seam, a blank goes between them. The
//     result is never longer than the title but for such blanks.
//
// Draws: the cuts first (RandomNoRepeat), then the order (one RandomBelow
// among the best orders, or RandomNoRepeat for each order tried).
// Positions are 0-based offsets of UTF-16 code units of `title`.
#ifndef TS_CORE_WORDSCRAMBLE_H_
#define TS_CORE_WORDSCRAMBLE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/CodePage.h"
#include "core/SeamMemo.h"
#include "core/WordDictionary.h"

namespace ts {

inline constexpr std::size_t kEveryOrderPieces = 6;
inline constexpr int kOrderTries = 64;

// Appends the scramble of `title` to *out. `ends` holds the end of every
// token of the title in ascending order, the last title.size() (an empty
// title has none); a token that holds only blanks is a separator. `dict`
// judges the words at seams; `memo` (may be null) keeps its readings of
// seams for later titles (SeamMemo.h), which changes no result and no draw.
void AppendWordScramble(std::u16string_view title, const std::vector<std::uint32_t>& ends,
                        std::int32_t level, std::int32_t start, const CodePage& cp,
                        const WordDictionary& dict, std::u16string* out, SeamMemo* memo = nullptr);

// AppendWordScramble for the text of the ANSI title `ansi`
// (cp.ToText(ansi)), when `ansi` survives the trip through text and back
// (CodePage::RoundTrips): appends the result's ANSI form to *out, the
// bytes of the title's characters copied as they are, and returns true.
// Gives the bytes of cp.ToAnsi() of AppendWordScramble's result, with the
// same draws. For any other title returns false, having drawn nothing and
// appended nothing.
bool AppendWordScrambleOfAnsi(std::string_view ansi, const std::vector<std::uint32_t>& ends,
                              std::int32_t level, std::int32_t start, const CodePage& cp,
                              const WordDictionary& dict, std::string* out,
                              SeamMemo* memo = nullptr);

}  // namespace ts

#endif  // TS_CORE_WORDSCRAMBLE_H_
