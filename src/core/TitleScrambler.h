// Scrambling one item title.
//
// A title keeps a leading portion of at most `start` bytes in front (never
// ending inside a double-byte character); the rest is cut at up to `level`
// randomly chosen gaps between characters, never inside a run of word
// characters (WordChar.h), and the pieces are joined in a random new order in
// which the first piece never stays first. Both portions lose their leading
// and trailing bytes of value 0x20 or below when the title is split.
//
// Title and result are ANSI strings; the start counts bytes of the title.
// From the split on, the rest (the tail) is handled as text, whose gaps and
// cuts count characters (UTF-16 code units): gap p lies between characters p
// and p + 1. None of the routines here fails: every title, level and start
// gives a result.
//
// The steps of a scramble, to which the sources refer by number:
//   1. Split off the prefix: s = start; if byte s is a lead byte the prefix
//      is bytes 1..s-1, else bytes 1..s (none for s <= 0, all for s beyond
//      the title); the tail is the rest. Both are trimmed.
//   2. Take the prefix as text.
//   3. Take the tail as text T of L characters.
//   4. Find the no-cut gaps of T: those between two word characters
//      (GetNoCutPositions).
//   5. k0 = min(level, L - 1). For k0 <= 0 the tail stays as it is (step 10).
//   6. Draw the cuts: k0 distinct gaps of 1..L-1 outside the no-cut gaps, as
//      many as there are (RandomNoRepeatOutside over the no-cut gaps as
//      bits: one uniform gap a pass, no-cut and drawn gaps drawn again,
//      except where RandomPicks.h has it pick by rank).
//   7. Sort the cuts ascending when k0 > 1 (SortIntArray).
//   8. Split T at the cuts into pieces (SplitByPositions).
//   9. With two or more pieces, draw their new order (OutOrderParts: a
//      permutation whose first value is not 1) and join them (JoinParts).
//  10. The result is the prefix followed by the tail, as an ANSI string.
// The cut draws come first, then the order draws, all from the process's one
// random source (RandomSource.h); the same seed gives the same result.
//
// The entry points below carry out all ten steps without making the
// intermediate strings and lists; the step-by-step routines after them carry
// out steps 4, 7, 8 and 9 one at a time. Tests compare the two for the same
// seed. Every entry point takes optional CutRules (CutRules.h) from callers
// that protect more gaps (word mode, locked keywords); without them the
// result is the one described above.
#ifndef TS_CORE_TITLESCRAMBLER_H_
#define TS_CORE_TITLESCRAMBLER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/AllType.h"
#include "core/CodePage.h"
#include "core/CutRules.h"

namespace ts {

// ---------------------------------------------------------------------------
// Entry points

// The scrambled title: the plain form, which the tests use. The front ends
// go through ScrambleLine.h, whose ScrambleKeepingCodePageChars calls
// AppendTitleOutOrder and whose AppendScrambledAnsiLine calls
// AppendTitleOutOrderIfItSurvivesTextTrip: the same bytes.
AnsiString TitleOutOrder(std::string_view title, std::int32_t level, std::int32_t start,
                         const CodePage& cp = AnsiCodePage(), const CutRules* rules = nullptr);

// TitleOutOrder appending its result to *out: the same draws and the same
// bytes. For callers that scramble many titles into one buffer
// (ScrambleLine.h, and through it the title-scramble command).
//
// Memory beyond *out stays at about an eighth of a byte for each byte of
// the title (one bit a gap); the title is read in its bytes and never
// copied to text. A tail (the part that is cut) of at most
// kOneReadingTailBytes bytes is read once, with its character offsets on
// the stack; a longer one is read a second time to find its pieces' bytes.
// Both ways give the same draws and the same bytes.
inline constexpr std::size_t kOneReadingTailBytes = 1024;
void AppendTitleOutOrder(std::string_view title, std::int32_t level, std::int32_t start,
                         std::string* out, const CodePage& cp = AnsiCodePage(),
                         const CutRules* rules = nullptr);

// AppendTitleOutOrder for a title that survives the trip through text and
// back unchanged (CodePage::RoundTrips); its result then does too. Returns
// false, drawing nothing and appending nothing, for any other title. Lets
// AppendScrambledAnsiLine skip two conversions for such lines, and the
// command write such a title's result as UTF-8 without its text.
bool AppendTitleOutOrderIfItSurvivesTextTrip(std::string_view title, std::int32_t level,
                                             std::int32_t start, std::string* out,
                                             const CodePage& cp = AnsiCodePage(),
                                             const CutRules* rules = nullptr);

// The scramble of a title held as text whose characters need not be in the
// code page: appends the result, as text, to *out. Every character stays as
// it is. The start counts bytes of the code page: a character counts as many
// bytes as cp.ToAnsi gives it (a substitute's bytes, or one for "?"; a
// surrogate pair is one character of one byte), and the prefix ends after
// the last character whose bytes end at or before byte `start`. Trimming
// drops characters up to U+0020. A surrogate pair is never cut between its
// halves. For a title whose every character the code page holds exactly,
// the result is the text of TitleOutOrder(cp.ToAnsi(title)), with the same
// draws. Used by ScrambleKeepingEveryChar (ScrambleLine.h).
void AppendTitleOutOrderAsText(std::u16string_view title, std::int32_t level, std::int32_t start,
                               std::u16string* out, const CodePage& cp = AnsiCodePage(),
                               const CutRules* rules = nullptr);

// AppendTitleOutOrderIfItSurvivesTextTrip without cut rules, for callers
// that keep their own buffer (the title-scramble command): the bytes it
// would append, or with `utf8` their UTF-8 form (that of the result's
// text), written at dst, which has room for ExactResultRoom(title.size(),
// utf8) bytes. Returns the end of what it wrote, or null, having drawn and
// written nothing, for a title that does not survive the trip.
char* WriteTitleOutOrderIfItSurvivesTextTrip(std::string_view title, std::int32_t level,
                                             std::int32_t start, bool utf8, char* dst,
                                             const CodePage& cp = AnsiCodePage());
// The result is never longer than the title; as UTF-8 at most three bytes
// a byte, and three more for the writes of four bytes at a time.
constexpr std::size_t ExactResultRoom(std::size_t title_bytes, bool utf8) {
  return utf8 ? 3 * title_bytes + 3 : title_bytes;
}

// AppendTitleOutOrderAsText for a title held as UTF-8, appending the UTF-8
// form of the result: the same draws and the same bytes as decoding the
// title (AppendUtf8Text), scrambling its text and encoding the result
// (AppendUtf8), without the text. Returns false, drawing nothing and
// appending nothing, for a title that is not well-formed UTF-8, whose tail
// is longer than kOneReadingTailBytes bytes, or with rules that protect
// anything; the caller takes the text route for those.
bool AppendUtf8TitleOutOrder(std::string_view utf8, std::int32_t level, std::int32_t start,
                             std::string* out, const CodePage& cp = AnsiCodePage(),
                             const CutRules* rules = nullptr);

// AppendUtf8TitleOutOrder without cut rules, writing at dst, which has room
// for utf8.size() bytes (the result is never longer than the title): the
// end of what it wrote, or null, having drawn and written nothing, where
// AppendUtf8TitleOutOrder returns false.
char* WriteUtf8TitleOutOrder(std::string_view utf8, std::int32_t level, std::int32_t start,
                             char* dst, const CodePage& cp = AnsiCodePage());

// ---------------------------------------------------------------------------
// Step-by-step routines

// Step 4: every gap of `text` whose two neighbours are both word characters,
// and every gap between the two halves of a surrogate pair (text from an
// ANSI string holds none), in ascending order.
TIntegerArray GetNoCutPositions(std::u16string_view text);

// Step 8: `text` cut after each position of `cuts` (ascending, distinct, at
// least 1) that lies below the text's length; positions from the length on
// are ignored. No position below the length gives no pieces at all.
TStringArray SplitByPositions(std::u16string_view text, const TIntegerArray& cuts);

// Step 9: puts `pieces` in a random order in which the first piece is never
// first; every such order is equally likely.
void OutOrderParts(TStringArray& pieces);

// Step 9: the pieces joined in order, without separators.
std::u16string JoinParts(const TStringArray& pieces);

// Step 7: sorts `values` ascending, in place.
void SortIntArray(TIntegerArray& values);

}  // namespace ts

#endif  // TS_CORE_TITLESCRAMBLER_H_
