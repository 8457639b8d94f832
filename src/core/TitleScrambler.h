// Scrambling one item title.
//
// TitleOutOrder keeps a leading portion of at most `start` bytes of the
// title in front (never ending inside a double-byte character), cuts the rest
// at up to `level` randomly chosen gaps between characters, never inside a
// run of word characters (WordChar.h), and joins the pieces in a random new
// order in which the first piece never stays first. Both portions lose their
// leading and trailing bytes of value 0x20 or below when the title is split.
//
// Title and result are ANSI strings; the start counts bytes of the title.
// From the split on, the rest is handled as text, whose gaps and cuts count
// characters (UTF-16 code units): gap p lies between characters p and p+1.
// The other routines here serve TitleOutOrder. None of them fails.
#ifndef TS_CORE_TITLESCRAMBLER_H_
#define TS_CORE_TITLESCRAMBLER_H_

#include <cstdint>
#include <string_view>

#include "core/AllType.h"
#include "core/CodePage.h"

namespace ts {

// The scrambled title. Draws the cuts, then the piece order, from the
// process's random source.
AnsiString TitleOutOrder(std::string_view title, std::int32_t level, std::int32_t start,
                         const CodePage& cp = AnsiCodePage());

// TitleOutOrder appending its result to *out; the same draws and the same
// bytes, without the intermediate strings (for callers that scramble many
// titles in a row).
void AppendTitleOutOrder(std::string_view title, std::int32_t level, std::int32_t start,
                         std::string* out, const CodePage& cp = AnsiCodePage());

// AppendTitleOutOrder for a title that survives the trip to text and back
// unchanged (CodePage::RoundTrips); its result then does too. Returns false,
// drawing nothing and appending nothing, for any other title.
bool AppendExactTitleOutOrder(std::string_view title, std::int32_t level, std::int32_t start,
                              std::string* out, const CodePage& cp = AnsiCodePage());

// Every gap of `text` whose two neighbours are both word characters, in
// ascending order.
TIntegerArray GetNoCutPositions(std::u16string_view text);

// `text` cut after each position of `cuts` (ascending, distinct, at least 1)
// that lies below the text's length; positions from the length on are
// ignored. No position below the length gives no pieces at all.
TStringArray SplitByPositions(std::u16string_view text, const TIntegerArray& cuts);

// Puts `pieces` in a random order in which the first piece is never first;
// every such order is equally likely.
void OutOrderParts(TStringArray& pieces);

// The pieces joined in order, without separators.
std::u16string JoinParts(const TStringArray& pieces);

// Sorts `values` ascending, in place.
void SortIntArray(TIntegerArray& values);

}  // namespace ts

#endif  // TS_CORE_TITLESCRAMBLER_H_
