#include "core/TitleScrambler.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

#include "core/AnsiChars.h"
#include "core/CodePageSteps.h"
#include "core/DbcsCut.h"
#include "core/FixedBits.h"
#include "core/RandomPicks.h"
#include "core/RandomSource.h"
#include "core/Unicode.h"
#include "core/ValueBits.h"
#include "core/WordChar.h"
#include "core/WordScramble.h"

namespace ts {

namespace {

std::int32_t ClampToInt32(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(v, std::numeric_limits<std::int32_t>::max()));
}

// Whether gap i of `text` (between units i and i + 1, 1-based) is never cut
// for what its neighbours are.
bool KeepsTogether(std::u16string_view text, std::size_t i) {
  return (IsWordChar(text[i - 1]) && IsWordChar(text[i])) || IsSurrogatePair(text[i - 1], text[i]);
}

// Buffers reused from one title to the next. They carry no meaning from one
// call to another; keeping them only saves allocations on the hot path.
struct Scratch {
  ValueBits no_cut;                     // gaps of the tail never cut; the cuts join them as drawn
  ValueBits prefix_gaps;                // protected gaps up to the prefix's end (word boundaries)
  std::vector<std::int32_t> cuts;       // RandomNoRepeatOutside's, then SortIntArray's
  TIntegerArray order;                  // RandomNoRepeat's
  std::vector<std::size_t> piece_ends;  // in characters of the tail
  std::vector<std::size_t> piece_offsets;  // the same ends in bytes of the tail
  std::u16string word_text;                // word mode: an ANSI title's text
  std::u16string word_result;              // word mode: its scramble, before its bytes
};

Scratch& GetScratch() {
  static thread_local Scratch scratch;
  return scratch;
}

// Step 4 as a list, for GetNoCutPositions.
void FillNoCutPositions(std::u16string_view text, TIntegerArray* no_cut) {
  no_cut->clear();
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (KeepsTogether(text, i)) AddIntItem(*no_cut, ClampToInt32(static_cast<std::int64_t>(i)));
  }
}

// Step 4 as bits, for a tail held as text.
void FillNoCutBits(std::u16string_view text, ValueBits* no_cut) {
  const std::size_t length = text.size();
  no_cut->Assign(length == 0 ? 0 : static_cast<std::int64_t>(length - 1));
  std::uint64_t* words = no_cut->words();
  for (std::size_t i = 1; i < length; ++i) {
    words[i >> 6] |= std::uint64_t{KeepsTogether(text, i)} << (i & 63);
  }
}

// Steps 3 and 4 for a tail held as an ANSI string: reads its characters in
// its bytes, sets the gaps between two word characters in *no_cut and
// returns the number of characters L. *single_bytes tells whether every
// character is one byte (then character positions are byte offsets).
std::int64_t ScanAnsiTail(std::string_view tail, const CodePage& cp, ValueBits* no_cut,
                          bool* single_bytes) {
  const auto* s = reinterpret_cast<const unsigned char*>(tail.data());
  const std::size_t n = tail.size();
  no_cut->Assign(static_cast<std::int64_t>(n));  // never more characters than bytes
  std::uint64_t* words = no_cut->words();
  std::size_t chars = 0;
  bool previous_is_word = false;
  bool pairs = false;
  for (std::size_t i = 0; i < n; ++chars) {
    bool is_word;
    if (s[i] < 0x80) {
      is_word = IsWordChar(s[i]);
      ++i;
    } else {
      const AnsiChar c = ReadAnsiChar(s, i, n, cp);
      is_word = IsWordChar(c.text);
      pairs = pairs || c.length == 2;
      i += c.length;
    }
    // Gap `chars` lies just before this character.
    words[chars >> 6] |= std::uint64_t{previous_is_word && is_word} << (chars & 63);
    previous_is_word = is_word;
  }
  no_cut->Shrink(chars == 0 ? 0 : static_cast<std::int64_t>(chars - 1));
  *single_bytes = !pairs;
  return static_cast<std::int64_t>(chars);
}

// The protected gaps of `rules` that fall inside the cut part of the title,
// which begins after `offset` characters of the title, added to *no_cut.
void AddProtectedGaps(const CutRules* rules, std::int64_t offset, ValueBits* no_cut) {
  if (rules == nullptr) return;
  const std::int64_t size = no_cut->size();
  for (const GapRange& r : rules->protected_gaps) {
    const std::int64_t first = std::max(r.first, offset + 1);
    const std::int64_t last = std::min(r.last, offset + size);
    if (first <= last) no_cut->SetRange(first - offset, last - offset);
  }
}

// Marks in *gaps (sized to the number of gaps wanted) the protected gaps of
// `rules` from 1 on.
void FillProtectedPrefixGaps(const CutRules& rules, std::int64_t gaps_wanted, ValueBits* gaps) {
  gaps->Assign(gaps_wanted);
  AddProtectedGaps(&rules, 0, gaps);
}

// The end of every piece that SplitByPositions would make of a text of
// `length` characters; empty when it would make none.
void FillPieceEnds(std::size_t length, const std::vector<std::int32_t>& cuts,
                   std::vector<std::size_t>* ends) {
  ends->clear();
  const auto n = static_cast<std::int64_t>(length);
  std::size_t used = cuts.size();
  while (used > 0 && cuts[used - 1] >= n) --used;
  if (used == 0) return;
  std::int64_t from = 0;
  for (std::size_t j = 0; j < used; ++j) {
    const std::int64_t to = cuts[j];
    if (to <= from) continue;  // not ascending: nothing to cut here
    ends->push_back(static_cast<std::size_t>(to));
    from = to;
  }
  ends->push_back(length);
}

// Steps 5 to 9 for a tail of `length` characters whose no-cut gaps are in
// scratch.no_cut (sized to length - 1): draws the cuts, then the new order
// of the pieces. Returns false when the tail stays as it is (nothing to cut,
// or no cut drawn); otherwise scratch.piece_ends holds where each piece ends
// and scratch.order the pieces' numbers in their new order.
bool DrawNewOrder(std::int64_t length, std::int32_t level, Scratch& scratch) {
  const std::int64_t k0 = std::min<std::int64_t>(level, length - 1);
  if (k0 <= 0) return false;
  scratch.cuts.clear();
  RandomNoRepeatOutside(scratch.cuts, ClampToInt32(k0), scratch.no_cut);
  if (k0 > 1) SortIntArray(scratch.cuts);
  FillPieceEnds(static_cast<std::size_t>(length), scratch.cuts, &scratch.piece_ends);
  if (scratch.piece_ends.size() < 2) return false;
  scratch.order.clear();
  RandomNoRepeat(scratch.order, static_cast<std::int32_t>(scratch.piece_ends.size()), true, 0);
  return true;
}

// Where each piece of an ANSI tail ends, in bytes: a second reading of the
// tail up to its last cut.
void FillPieceOffsets(std::string_view tail, const CodePage& cp, bool single_bytes,
                      const std::vector<std::size_t>& ends, std::vector<std::size_t>* offsets) {
  offsets->assign(ends.begin(), ends.end());
  offsets->back() = tail.size();
  if (single_bytes) return;
  const auto* s = reinterpret_cast<const unsigned char*>(tail.data());
  const std::size_t n = tail.size();
  std::size_t i = 0;
  std::size_t chars = 0;
  for (std::size_t e = 0; e + 1 < ends.size(); ++e) {
    for (; chars < ends[e]; ++chars) i += s[i] < 0x80 ? 1 : ReadAnsiChar(s, i, n, cp).length;
    (*offsets)[e] = i;
  }
}

// Word mode's rule for an ANSI title: the greatest byte offset at or before
// `end` (where step 1 would end the prefix) that is a word boundary.
std::size_t AnsiPrefixEndAtBoundary(std::string_view title, std::size_t end, const CodePage& cp,
                                    const CutRules& rules, ValueBits* gaps) {
  if (end == 0 || end >= title.size()) return end;  // the start or the end of the title
  const auto* s = reinterpret_cast<const unsigned char*>(title.data());
  const std::size_t n = title.size();
  std::size_t chars = 0;  // characters that end at or before `end`
  for (std::size_t i = 0; i < end;) {
    const unsigned length = ReadAnsiChar(s, i, n, cp).length;
    if (i + length > end) break;
    i += length;
    ++chars;
  }
  FillProtectedPrefixGaps(rules, static_cast<std::int64_t>(chars), gaps);
  std::size_t best = 0;
  std::size_t i = 0;
  bool previous_is_word = false;
  for (std::size_t gap = 0; gap <= chars && i < n; ++gap) {
    const AnsiChar c = ReadAnsiChar(s, i, n, cp);
    const bool is_word = IsWordChar(c.text);
    if (gap > 0 && !(previous_is_word && is_word) && !gaps->Test(static_cast<std::int64_t>(gap))) {
      best = i;
    }
    previous_is_word = is_word;
    i += c.length;
  }
  return best;
}

// The same rule for a title held as text, with offsets in code units.
std::size_t TextPrefixEndAtBoundary(std::u16string_view title, std::size_t end,
                                    const CutRules& rules, ValueBits* gaps) {
  if (end == 0 || end >= title.size()) return end;
  FillProtectedPrefixGaps(rules, static_cast<std::int64_t>(end), gaps);
  for (std::size_t gap = end; gap > 0; --gap) {
    if (!KeepsTogether(title, gap) && !gaps->Test(static_cast<std::int64_t>(gap))) return gap;
  }
  return 0;
}

// How many bytes of the code page `c` takes (one for "?").
std::int64_t AnsiWidth(char16_t c, const CodePage& cp) {
  if (c < 0x80) return 1;
  std::string bytes;
  cp.AppendAnsi(std::u16string_view(&c, 1), &bytes);
  return static_cast<std::int64_t>(bytes.size());
}

// Step 1 for a title held as text: the number of code units of the
// characters whose bytes end at or before byte `start`.
std::size_t TextPrefixEnd(std::u16string_view title, std::int64_t start, const CodePage& cp) {
  std::int64_t bytes = 0;
  std::size_t i = 0;
  while (i < title.size()) {
    const bool pair =
        IsHighSurrogate(title[i]) && i + 1 < title.size() && IsLowSurrogate(title[i + 1]);
    const std::int64_t width = pair ? 1 : AnsiWidth(title[i], cp);  // a pair gives one "?"
    if (bytes + width > start) break;
    bytes += width;
    i += pair ? 2 : 1;
  }
  return i;
}

// `text` without its leading and trailing characters up to U+0020.
std::u16string_view TrimText(std::u16string_view text) {
  std::size_t begin = 0;
  while (begin < text.size() && text[begin] <= 0x20) ++begin;
  if (begin == text.size()) return {};
  std::size_t end = text.size();
  while (text[end - 1] <= 0x20) --end;
  return text.substr(begin, end - begin);
}

// Copies `bytes` to dst and returns the end of the copy: pieces of a title
// are mostly short, and copies of fixed size need no library call.
[[gnu::always_inline]] inline char* CopyBytes(char* dst, std::string_view bytes) {
  const char* src = bytes.data();
  const std::size_t n = bytes.size();
  if (n >= 8 && n <= 16) {  // two copies of 8 that may overlap
    std::memcpy(dst, src, 8);
    std::memcpy(dst + n - 8, src + n - 8, 8);
  } else if (n >= 4 && n < 8) {
    std::memcpy(dst, src, 4);
    std::memcpy(dst + n - 4, src + n - 4, 4);
  } else if (n < 4) {
    for (std::size_t i = 0; i < n; ++i) dst[i] = src[i];
  } else {
    std::memcpy(dst, src, n);
  }
  return dst + n;
}

// Tails of at most this many bytes are cut in one reading, with their
// character offsets and gap sets on the stack; longer ones take the
// memory-bounded route (a bit a gap, and a second reading for the piece
// offsets).
constexpr std::size_t kShortTailBytes = kOneReadingTailBytes;

// The gaps or pieces of such a tail: values 0..kShortTailBytes.
using ShortBits = FixedBits<kShortTailBytes + 1>;

// Steps 3 and 4 for a tail of at most kShortTailBytes bytes: where each
// character begins (starts[length] is the tail's size) and the gaps between
// two word characters.
struct ShortTail {
  explicit ShortTail(std::size_t bytes) : no_cut(bytes + 1) {}
  std::size_t length = 0;  // characters
  std::uint16_t starts[kShortTailBytes + 1];
  ShortBits no_cut;              // gaps 1..length - 1
  std::int64_t no_cut_gaps = 0;  // how many, as the reader sets them

  // Takes character `index` (0-based), a word character or not, after one
  // that was one or not (*previous_is_word): the gap before it is never cut
  // between two.
  void TakeChar(std::size_t index, bool is_word, bool* previous_is_word) {
    if (is_word && *previous_is_word) KeepGap(index);
    *previous_is_word = is_word;
  }
  // Never cuts the gap before character `index`.
  void KeepGap(std::size_t index) {
    no_cut.Set(index);
    ++no_cut_gaps;
  }
};

// Steps 3 and 4 for a tail of at most kShortTailBytes bytes: reads its
// characters into *scan, an ASCII byte here and any other character by
// read_other(s, i, n, length, previous_is_word), which takes the character
// at byte i of the n bytes at s as character `length` (and on, for more than
// one unit) and returns its bytes, or 0 to give up: then false.
template <typename ReadOther>
bool ScanTail(std::string_view tail, ShortTail* scan, ReadOther&& read_other) {
  const auto* s = reinterpret_cast<const unsigned char*>(tail.data());
  const std::size_t n = tail.size();
  std::uint16_t* starts = scan->starts;
  std::size_t length = 0;
  bool previous_is_word = false;
  for (std::size_t i = 0; i < n; ++length) {
    starts[length] = static_cast<std::uint16_t>(i);
    const unsigned char b = s[i];
    if (b < 0x80) {
      scan->TakeChar(length, kWordChars[b], &previous_is_word);
      ++i;
      continue;
    }
    const unsigned bytes = read_other(s, i, n, length, previous_is_word);
    if (bytes == 0) return false;
    i += bytes;
  }
  starts[length] = static_cast<std::uint16_t>(n);
  scan->length = length;
  return true;
}

// Reads an ANSI `tail` into *scan. With kExact, the tail must survive the
// trip to text and back (CodePage::RoundTrips): false as soon as a
// character does not. Such a character from a byte at or above 0x80 is at
// or above U+0080 (text below U+0080 is one ASCII byte), so no word
// character: the loop does no more for it than the round-trip test.
template <bool kExact>
bool ScanShortTail(std::string_view tail, const CodePage& cp, ShortTail* scan) {
  return ScanTail(tail, scan,
                  [&](const unsigned char* s, std::size_t i, std::size_t n, std::size_t& length,
                      bool& previous_is_word) -> unsigned {
                    if constexpr (kExact) {
                      previous_is_word = false;
                      const unsigned char b = s[i];
                      if (!cp.IsLead(b)) return cp.IsExact(b) ? 1 : 0;
                      const bool exact =
                          i + 1 < n && cp.IsExact(static_cast<std::uint16_t>((b << 8) | s[i + 1]));
                      return exact ? 2 : 0;
                    } else {
                      const AnsiChar c = ReadAnsiChar(s, i, n, cp);
                      scan->TakeChar(length, IsWordChar(c.text), &previous_is_word);
                      return c.length;
                    }
                  });
}

// Step 6 for a short tail: draws up to `target` cuts among the gaps
// 1..range outside *blocked (which has range - free_values members), then
// writes them ascending to ends[]; returns how many. A few are kept in
// order as they are drawn, more are sorted by a set of them.
[[gnu::always_inline]] inline std::size_t DrawShortCuts(std::int64_t range, std::int64_t target,
                                                        std::int64_t free_values,
                                                        ShortBits& blocked, std::uint16_t* ends,
                                                        RandomRun& draws) {
  // Drawn until `target` are or none is left free.
  const auto wanted =
      static_cast<std::size_t>(std::max<std::int64_t>(0, std::min(target, free_values)));
  constexpr std::size_t kFewCuts = 16;
  std::size_t drawn = 0;
  if (wanted <= kFewCuts) {
    while (drawn < wanted) {
      const auto v = static_cast<std::uint16_t>(draws.Below(static_cast<std::uint32_t>(range)) + 1);
      if (blocked.Test(v)) continue;
      blocked.Set(v);
      std::size_t j = drawn++;
      for (; j > 0 && ends[j - 1] > v; --j) ends[j] = ends[j - 1];
      ends[j] = v;
    }
    return drawn;
  }
  ShortBits cuts(static_cast<std::size_t>(range) + 1);
  while (drawn < wanted) {
    const auto v = static_cast<std::size_t>(draws.Below(static_cast<std::uint32_t>(range))) + 1;
    if (blocked.Test(v)) continue;
    blocked.Set(v);
    cuts.Set(v);
    ++drawn;
  }
  std::size_t pieces = 0;
  cuts.ForEach([&](std::size_t v) { ends[pieces++] = static_cast<std::uint16_t>(v); });
  return pieces;
}

// Step 9 for a short tail: draws the pieces' new order (the first piece
// never first) and emits each as it is drawn: refused(v) tells whether
// value v may not come now, take(v) that it came.
template <typename Refused, typename Take, typename Emit>
void DrawPieceOrder(std::string_view tail, const std::uint16_t* starts, const std::uint16_t* ends,
                    std::size_t pieces, RandomRun& draws, Refused&& refused, Take&& take,
                    Emit&& emit) {
  for (std::size_t placed = 0; placed < pieces;) {
    const std::size_t v = draws.Below(static_cast<std::uint32_t>(pieces)) + 1;
    if ((placed == 0 && v == 1) || refused(v)) continue;
    take(v);
    ++placed;
    const std::size_t from = v == 1 ? 0 : starts[ends[v - 2]];
    emit(std::string_view(tail.data() + from, starts[ends[v - 1]] - from));
  }
}

// DrawPieceOrder with the values taken in a word for fewer than 64 pieces,
// else in a set.
template <typename Emit>
void EmitShortPieces(std::string_view tail, const std::uint16_t* starts, const std::uint16_t* ends,
                     std::size_t pieces, RandomRun& draws, Emit&& emit) {
  if (pieces < 64) {
    std::uint64_t taken = 0;
    DrawPieceOrder(
        tail, starts, ends, pieces, draws, [&taken](std::size_t v) { return (taken >> v) & 1; },
        [&taken](std::size_t v) { taken |= std::uint64_t{1} << v; }, emit);
    return;
  }
  ShortBits taken(pieces + 1);
  DrawPieceOrder(
      tail, starts, ends, pieces, draws, [&taken](std::size_t v) { return taken.Test(v); },
      [&taken](std::size_t v) { taken.Set(v); }, emit);
}

// Steps 5 to 10 for a tail read by ScanShortTail, which starts after
// `before` characters of the title: AppendScrambled's route below without
// its buffers. The draws are those of RandomNoRepeatOutside and
// RandomNoRepeat for such small ranges (one uniform value a pass, refused
// values drawn again).
template <typename Emit>
void AppendShortTail(std::string_view tail, ShortTail& scan, std::int32_t level,
                     const CutRules* rules, std::int64_t before, Emit&& emit) {
  ShortBits& blocked = scan.no_cut;  // the cuts join the no-cut gaps as drawn
  const std::size_t length = scan.length;
  const auto range = static_cast<std::int64_t>(length) - 1;  // the gaps
  if (rules != nullptr) {
    for (const GapRange& r : rules->protected_gaps) {
      const std::int64_t first = std::max<std::int64_t>(r.first - before, 1);
      const std::int64_t last = std::min<std::int64_t>(r.last - before, range);
      if (first <= last) {
        blocked.SetRange(static_cast<std::size_t>(first), static_cast<std::size_t>(last));
      }
    }
  }

  // 5-6. The cuts.
  const std::int64_t k0 = std::min<std::int64_t>(level, range);
  if (k0 <= 0) {
    emit(tail);
    return;
  }
  const bool ranges_added = rules != nullptr && !rules->protected_gaps.empty();
  std::int64_t free_values = range - (ranges_added ? blocked.CountBelow(length) : scan.no_cut_gaps);
  const std::int64_t target = free_values == range ? k0 : std::min(k0, free_values);
  std::uint16_t ends[kShortTailBytes + 1];
  RandomRun draws;
  std::size_t pieces = DrawShortCuts(range, target, free_values, blocked, ends, draws);
  if (pieces == 0) {
    emit(tail);
    return;
  }
  ends[pieces++] = static_cast<std::uint16_t>(length);

  // 9-10. A new order in which the first piece is not first, each piece
  // emitted as it is drawn.
  EmitShortPieces(tail, scan.starts, ends, pieces, draws, emit);
}

bool AppendScrambled(std::string_view title, std::int32_t level, std::int32_t start, bool exact,
                     std::string* out, const CodePage& cp, const CutRules* rules);

// Steps 3 and 4 for a tail of at most kShortTailBytes bytes of a title that
// must survive the trip through text, by the step table (CodePageSteps.h).
// With kUtf8 it also writes the tail's UTF-8 form to utf8[] (room for
// Utf8RoomFor(tail.size()) bytes), and the starts count those bytes. False
// when a character does not survive the trip; *scan is of no use then.
template <bool kUtf8>
bool ScanExactTail(std::string_view tail, const CodePageTables& tables, ShortTail* scan,
                   char* utf8) {
  const auto* s = reinterpret_cast<const unsigned char*>(tail.data());
  const std::size_t n = tail.size();
  const std::uint8_t* const steps = tables.steps;
  const std::uint32_t* const forms = tables.utf8;
  std::uint16_t* const starts = scan->starts;
  std::size_t length = 0;
  std::size_t i = 0;
  std::size_t written = 0;  // bytes of utf8[]
  unsigned seen = 0;        // every step or'ed: whether one was inexact
  bool previous_is_word = false;
  auto take = [&](std::uint16_t key) {
    const std::uint8_t step = steps[key];
    starts[length] = static_cast<std::uint16_t>(kUtf8 ? written : i);
    seen |= step;
    if (step & kStepWord) {
      if (previous_is_word) scan->KeepGap(length);
      previous_is_word = true;
    } else {
      previous_is_word = false;
    }
    if constexpr (kUtf8) written += StoreUtf8Form(utf8 + written, forms[key]);
    ++length;
    return static_cast<std::size_t>(step & kStepLength);
  };
  // Every character but one that begins at the last byte has a byte after
  // it (n >= 1).
  const std::size_t last = n - 1;
  while (i < last) i += take(PairKey(s + i));
  if (i == last) take(s[i]);  // the last byte, with no byte after it
  starts[length] = static_cast<std::uint16_t>(kUtf8 ? written : n);
  scan->length = length;
  return (seen & kStepInexact) == 0;
}

// The title of AppendTitleOutOrderIfItSurvivesTextTrip without cut rules,
// written at dst (room for ExactResultRoom(title.size(), kUtf8) bytes) in
// the code page's bytes or, with kUtf8, as UTF-8. Returns the end of what it
// wrote, or null, having drawn and written nothing, for a title that does
// not survive the trip through text.
template <bool kUtf8>
char* WriteExact(std::string_view title, std::int32_t level, std::int32_t start, char* dst,
                 const CodePage& cp) {
  auto write = [&dst, &cp ](std::string_view bytes) __attribute__((always_inline)) {
    dst = kUtf8 ? WriteAnsiAsUtf8(bytes, dst, cp) : CopyBytes(dst, bytes);
  };
  // 1. Split off the prefix; both portions trimmed.
  const auto n = static_cast<std::int64_t>(title.size());
  std::int64_t split = start;
  // Only a byte that may lead a pair may be one (GetByteType).
  if (start >= 1 && start <= n &&
      cp.IsLead(static_cast<unsigned char>(title[static_cast<std::size_t>(start - 1)])) &&
      GetByteType(title, start, cp) == ByteType::kLead)
    split = start - 1;
  const auto end = static_cast<std::size_t>(std::clamp<std::int64_t>(split, 0, n));
  const std::string_view prefix = TrimAnsi(title.substr(0, end));
  const std::string_view tail = TrimAnsi(title.substr(end));
  const bool cut = level > 0 && tail.size() >= 2;  // 5: else nothing to cut
  if (!cut || tail.size() > kShortTailBytes) {
    if (!cp.RoundTrips(title)) return nullptr;
    if (!cut) {
      write(prefix);
      write(tail);
      return dst;
    }
    // A long tail, by the memory-bounded route.
    static thread_local std::string result;
    result.clear();
    AppendScrambled(title, level, start, true, &result, cp, nullptr);
    write(result);
    std::string().swap(result);
    return dst;
  }
  // The title survives the trip when the part before the tail and the tail
  // do (the tail begins between characters, and what follows it is bytes up
  // to 0x20, which always do).
  const auto tail_begin = static_cast<std::size_t>(tail.data() - title.data());
  if (!cp.RoundTrips(title.substr(0, tail_begin))) return nullptr;
  ShortTail scan(tail.size());
  char utf8[kUtf8 ? Utf8RoomFor(kShortTailBytes) : 1];
  if (!ScanExactTail<kUtf8>(tail, cp.tables(), &scan, utf8)) return nullptr;
  write(prefix);  // 2 and 10 for the prefix
  const std::string_view pieces = kUtf8 ? std::string_view(utf8, scan.starts[scan.length]) : tail;
  AppendShortTail(pieces, scan, level, nullptr, 0,
                  [&dst](std::string_view bytes) { dst = CopyBytes(dst, bytes); });
  return dst;
}

// All ten steps for an ANSI title. With `exact` the title's pieces are
// copied as they are, which needs a title that survives the trip to text
// and back unchanged (CodePage::RoundTrips): for any other title it returns
// false, having drawn nothing and appended nothing. Without `exact` each
// piece goes through text to its ANSI form.
bool AppendScrambled(std::string_view title, std::int32_t level, std::int32_t start, bool exact,
                     std::string* out, const CodePage& cp, const CutRules* rules) {
  if (rules != nullptr && rules->empty()) rules = nullptr;
  if (rules != nullptr && rules->seam_words != nullptr) {
    // Word mode, by the title's text: its characters all come from the
    // code page, so the result converts back exactly.
    if (exact) {
      // The result's characters are the title's: their bytes are copied.
      return AppendWordScrambleOfAnsi(title, rules->token_ends, level, start, cp,
                                      *rules->seam_words, out, rules->seam_memo);
    }
    Scratch& scratch = GetScratch();
    scratch.word_text.clear();
    cp.AppendText(title, &scratch.word_text);
    scratch.word_result.clear();
    AppendWordScramble(scratch.word_text, rules->token_ends, level, start, cp, *rules->seam_words,
                       &scratch.word_result, rules->seam_memo);
    cp.AppendAnsi(scratch.word_result, out);
    return true;
  }
  Scratch& scratch = GetScratch();

  // 1. Split off the prefix; both portions trimmed.
  const auto n = static_cast<std::int64_t>(title.size());
  std::int64_t split = start;
  if (start >= 1 && start <= n && GetByteType(title, start, cp) == ByteType::kLead)
    split = start - 1;
  auto end = static_cast<std::size_t>(std::clamp<std::int64_t>(split, 0, n));
  if (rules != nullptr && rules->prefix_ends_at_boundary) {
    end = AnsiPrefixEndAtBoundary(title, end, cp, *rules, &scratch.prefix_gaps);
  }
  const std::string_view prefix = TrimAnsi(std::string_view(title.data(), end));
  const std::string_view tail = TrimAnsi(std::string_view(title.data() + end, title.size() - end));
  const auto tail_begin = static_cast<std::size_t>(tail.data() - title.data());
  auto chars_before_tail = [&] {
    if (rules == nullptr || rules->protected_gaps.empty()) return std::int64_t{0};
    return static_cast<std::int64_t>(CountAnsiChars(title.substr(0, tail_begin), cp));
  };
  auto emit = [&](std::string_view bytes) {
    if (exact) {
      out->append(bytes);
    } else {
      AppendAnsiThroughText(bytes, out, cp);
    }
  };

  const bool cut = level > 0 && tail.size() >= 2;  // 5: else nothing to cut
  if (cut && tail.size() <= kShortTailBytes) {
    // A short tail is read once, checked on the way when it must round-trip.
    // The title does when the parts before and after the tail do and the
    // tail does: the tail begins and ends between characters then.
    ShortTail scan(tail.size());
    if (exact) {
      const std::size_t tail_end = tail_begin + tail.size();
      if (!cp.RoundTrips(std::string_view(title.data(), tail_begin)) ||
          !cp.RoundTrips(std::string_view(title.data() + tail_end, title.size() - tail_end)) ||
          !ScanShortTail<true>(tail, cp, &scan)) {
        return false;
      }
    } else {
      ScanShortTail<false>(tail, cp, &scan);
    }
    if (!exact) {
      emit(prefix);  // 2 and 10 for the prefix
      AppendShortTail(tail, scan, level, rules, chars_before_tail(), emit);
      return true;
    }
    // The result has the bytes of prefix and tail: written in place.
    const std::size_t old = out->size();
    out->resize(old + prefix.size() + tail.size());
    char* dst = out->data() + old;
    auto copy = [&dst](std::string_view bytes) { dst = CopyBytes(dst, bytes); };
    copy(prefix);
    AppendShortTail(tail, scan, level, rules, chars_before_tail(), copy);
    return true;
  }

  if (exact && !cp.RoundTrips(title)) return false;
  if (exact && tail.size() >= (std::size_t{1} << 20)) {
    // A long title's result in one allocation, with room for the line break
    // that callers append (so that it does not double the buffer).
    out->reserve(out->size() + prefix.size() + tail.size() + 16);
  }
  emit(prefix);  // 2 and 10 for the prefix
  if (!cut) {
    emit(tail);
    return true;
  }

  // 3-4. The tail's characters and its no-cut gaps.
  bool single_bytes = false;
  const std::int64_t length = ScanAnsiTail(tail, cp, &scratch.no_cut, &single_bytes);
  if (rules != nullptr && !rules->protected_gaps.empty()) {
    AddProtectedGaps(rules, chars_before_tail(), &scratch.no_cut);
  }

  // 5-9. With nothing cut the tail goes on unchanged.
  if (!DrawNewOrder(length, level, scratch)) {
    emit(tail);
    return true;
  }

  // 10. The pieces in their new order, behind the prefix.
  FillPieceOffsets(tail, cp, single_bytes, scratch.piece_ends, &scratch.piece_offsets);
  const std::vector<std::size_t>& offsets = scratch.piece_offsets;
  for (std::int32_t number : scratch.order) {
    const auto piece = static_cast<std::size_t>(number - 1);
    const std::size_t from = piece == 0 ? 0 : offsets[piece - 1];
    emit(tail.substr(from, offsets[piece] - from));
  }
  return true;
}

// Step 1 for a title held as well-formed UTF-8, as TextPrefixEnd counts it:
// the bytes of the characters whose code-page bytes end at or before byte
// `start`. False when a character before that is ill-formed.
bool Utf8PrefixEnd(std::string_view utf8, std::int64_t start, const CodePage& cp,
                   std::size_t* end) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t n = utf8.size();
  std::int64_t bytes = 0;
  std::size_t i = 0;
  while (i < n) {
    char32_t code = 0;
    const unsigned length = ReadUtf8Char(s, i, n, &code);
    if (length == 0) return false;
    // A character outside the BMP gives one "?".
    const std::int64_t width =
        length == 1 || length == 4 ? 1 : (cp.AnsiCode(static_cast<char16_t>(code)) < 0x100 ? 1 : 2);
    if (bytes + width > start) break;
    bytes += width;
    i += length;
  }
  *end = i;
  return true;
}

// Steps 3 and 4 for a UTF-8 tail of at most kShortTailBytes bytes, in the
// text's code units as FillNoCutBits counts them: a character outside the
// BMP is two units with a no-cut gap between them (starts[] of its second
// unit is never a piece's end). False for an ill-formed sequence.
bool ScanUtf8Tail(std::string_view tail, ShortTail* scan) {
  return ScanTail(tail, scan,
                  [&](const unsigned char* s, std::size_t i, std::size_t n, std::size_t& length,
                      bool& previous_is_word) -> unsigned {
                    previous_is_word = false;
                    // Most characters: three bytes after a lead byte whose
                    // second byte may be any continuation byte (not E0 or
                    // ED), which ReadUtf8Char takes as well.
                    const unsigned b = s[i];
                    if (b - 0xE1u <= 0xEFu - 0xE1u && b != 0xED && i + 2 < n &&
                        (s[i + 1] & 0xC0u) == 0x80u && (s[i + 2] & 0xC0u) == 0x80u) {
                      return 3;
                    }
                    char32_t code = 0;
                    const unsigned bytes = ReadUtf8Char(s, i, n, &code);
                    if (bytes == 4) {
                      ++length;
                      scan->starts[length] = static_cast<std::uint16_t>(i);
                      scan->KeepGap(length);  // inside the pair
                    }
                    return bytes;
                  });
}

}  // namespace

bool AppendTitleOutOrderIfItSurvivesTextTrip(std::string_view title, std::int32_t level,
                                             std::int32_t start, std::string* out,
                                             const CodePage& cp, const CutRules* rules) {
  // In such a title every byte of value 0x20 or below is a character of its
  // own and the split falls between characters, so prefix, tail and pieces
  // convert exactly as well.
  if (rules != nullptr && !rules->empty()) {
    return AppendScrambled(title, level, start, true, out, cp, rules);
  }
  const std::size_t old = out->size();
  out->resize(old + ExactResultRoom(title.size(), false));
  char* end =
      WriteTitleOutOrderIfItSurvivesTextTrip(title, level, start, false, out->data() + old, cp);
  out->resize(end == nullptr ? old : static_cast<std::size_t>(end - out->data()));
  return end != nullptr;
}

char* WriteTitleOutOrderIfItSurvivesTextTrip(std::string_view title, std::int32_t level,
                                             std::int32_t start, bool utf8, char* dst,
                                             const CodePage& cp) {
  return utf8 ? WriteExact<true>(title, level, start, dst, cp)
              : WriteExact<false>(title, level, start, dst, cp);
}

void AppendTitleOutOrder(std::string_view title, std::int32_t level, std::int32_t start,
                         std::string* out, const CodePage& cp, const CutRules* rules) {
  if (!AppendScrambled(title, level, start, true, out, cp, rules)) {
    AppendScrambled(title, level, start, false, out, cp, rules);
  }
}

AnsiString TitleOutOrder(std::string_view title, std::int32_t level, std::int32_t start,
                         const CodePage& cp, const CutRules* rules) {
  AnsiString result;
  AppendTitleOutOrder(title, level, start, &result, cp, rules);
  return result;
}

void AppendTitleOutOrderAsText(std::u16string_view title, std::int32_t level, std::int32_t start,
                               std::u16string* out, const CodePage& cp, const CutRules* rules) {
  if (rules != nullptr && rules->empty()) rules = nullptr;
  if (rules != nullptr && rules->seam_words != nullptr) {
    AppendWordScramble(title, rules->token_ends, level, start, cp, *rules->seam_words, out,
                       rules->seam_memo);
    return;
  }
  Scratch& scratch = GetScratch();

  // 1. The prefix: whole characters whose bytes end by byte `start`.
  std::size_t end = TextPrefixEnd(title, start, cp);
  if (rules != nullptr && rules->prefix_ends_at_boundary) {
    end = TextPrefixEndAtBoundary(title, end, *rules, &scratch.prefix_gaps);
  }
  const std::u16string_view prefix = TrimText(title.substr(0, end));
  const std::u16string_view tail = TrimText(title.substr(end));
  out->append(prefix);
  if (level <= 0 || tail.size() < 2) {  // 5: nothing to cut
    out->append(tail);
    return;
  }

  // 4-9.
  FillNoCutBits(tail, &scratch.no_cut);
  AddProtectedGaps(rules, static_cast<std::int64_t>(tail.data() - title.data()), &scratch.no_cut);
  const auto length = static_cast<std::int64_t>(tail.size());
  if (!DrawNewOrder(length, level, scratch)) {
    out->append(tail);
    return;
  }
  const std::vector<std::size_t>& ends = scratch.piece_ends;
  for (std::int32_t number : scratch.order) {
    const auto piece = static_cast<std::size_t>(number - 1);
    const std::size_t from = piece == 0 ? 0 : ends[piece - 1];
    out->append(tail.substr(from, ends[piece] - from));
  }
}

bool AppendUtf8TitleOutOrder(std::string_view utf8, std::int32_t level, std::int32_t start,
                             std::string* out, const CodePage& cp, const CutRules* rules) {
  if (rules != nullptr && !rules->empty()) return false;
  const std::size_t old = out->size();
  out->resize(old + utf8.size());
  char* end = WriteUtf8TitleOutOrder(utf8, level, start, out->data() + old, cp);
  out->resize(end == nullptr ? old : static_cast<std::size_t>(end - out->data()));
  return end != nullptr;
}

char* WriteUtf8TitleOutOrder(std::string_view utf8, std::int32_t level, std::int32_t start,
                             char* dst, const CodePage& cp) {
  std::size_t end = 0;
  if (!Utf8PrefixEnd(utf8, start, cp, &end)) return nullptr;
  // Trimming drops the characters up to U+0020: in UTF-8 the bytes up to 0x20.
  const std::string_view prefix = TrimAnsi(utf8.substr(0, end));
  const std::string_view tail = TrimAnsi(utf8.substr(end));
  if (tail.size() > kShortTailBytes) return nullptr;
  ShortTail scan(tail.size());
  if (!ScanUtf8Tail(tail, &scan)) return nullptr;
  // Valid UTF-8 is its own text's UTF-8 form: the pieces are copied.
  auto copy = [&dst](std::string_view bytes) __attribute__((always_inline)) {
    dst = CopyBytes(dst, bytes);
  };
  copy(prefix);
  if (level <= 0 || scan.length < 2) {  // 5: nothing to cut
    copy(tail);
    return dst;
  }
  AppendShortTail(tail, scan, level, nullptr, 0, copy);
  return dst;
}

TIntegerArray GetNoCutPositions(std::u16string_view text) {
  TIntegerArray no_cut;
  FillNoCutPositions(text, &no_cut);
  return no_cut;
}

TStringArray SplitByPositions(std::u16string_view text, const TIntegerArray& cuts) {
  std::vector<std::size_t> ends;
  FillPieceEnds(text.size(), cuts, &ends);
  TStringArray pieces;
  pieces.reserve(ends.size());
  std::size_t from = 0;
  for (std::size_t end : ends) {
    pieces.emplace_back(text.substr(from, end - from));
    from = end;
  }
  return pieces;
}

void OutOrderParts(TStringArray& pieces) {
  TStringArray old = std::move(pieces);
  TIntegerArray order;
  RandomNoRepeat(order, static_cast<std::int32_t>(old.size()), true, 0);
  pieces.clear();
  pieces.reserve(old.size());
  for (std::int32_t number : order)
    pieces.push_back(std::move(old[static_cast<std::size_t>(number - 1)]));
}

std::u16string JoinParts(const TStringArray& pieces) {
  std::size_t total = 0;
  for (const std::u16string& piece : pieces) total += piece.size();
  std::u16string joined;
  joined.reserve(total);
  for (const std::u16string& piece : pieces) joined += piece;
  return joined;
}

void SortIntArray(TIntegerArray& values) { std::sort(values.begin(), values.end()); }

}  // namespace ts
