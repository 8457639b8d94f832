#include "core/TitleScrambler.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "core/DbcsCut.h"
#include "core/RandomPicks.h"
#include "core/WordChar.h"

namespace ts {

namespace {

std::int32_t ClampToInt32(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(v, std::numeric_limits<std::int32_t>::max()));
}

// Buffers reused from one title to the next. They carry no meaning from one
// call to another; keeping them only saves allocations on the hot path.
struct Scratch {
  std::u16string text;    // prefix text, then tail text
  std::u16string joined;  // prefix text, then the pieces in their new order
  TIntegerArray no_cut;
  TIntegerArray cuts;
  TIntegerArray order;
  std::vector<std::size_t> piece_ends;
  std::vector<std::uint32_t> char_starts;
};

Scratch& GetScratch() {
  static thread_local Scratch scratch;
  return scratch;
}

void FillNoCutPositions(std::u16string_view text, TIntegerArray* no_cut) {
  no_cut->clear();
  const std::size_t length = text.size();
  for (std::size_t i = 1; i < length; ++i) {
    if (IsWordChar(text[i - 1]) && IsWordChar(text[i])) {
      AddIntItem(*no_cut, ClampToInt32(static_cast<std::int64_t>(i)));
    }
  }
}

// The end of every piece that SplitByPositions would make of a text of
// `length` characters; empty when it would make none.
void FillPieceEnds(std::size_t length, const TIntegerArray& cuts, std::vector<std::size_t>* ends) {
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

// Steps 5 to 9 for a tail of `length` characters whose no-cut list is in
// scratch.no_cut: draws the cuts, then the new order of the pieces. Returns
// false when the tail stays as it is (nothing to cut, or no cut drawn);
// otherwise scratch.piece_ends holds where each piece ends and
// scratch.order the pieces' numbers in their new order.
bool DrawNewOrder(std::int64_t length, std::int32_t level, Scratch& scratch) {
  const std::int64_t k0 = std::min<std::int64_t>(level, length - 1);
  if (k0 <= 0) return false;
  scratch.cuts.clear();
  RandomNoRepeat(scratch.cuts, ClampToInt32(k0), false, ClampToInt32(length - 1), scratch.no_cut);
  if (k0 > 1) SortIntArray(scratch.cuts);
  FillPieceEnds(static_cast<std::size_t>(length), scratch.cuts, &scratch.piece_ends);
  if (scratch.piece_ends.size() < 2) return false;
  scratch.order.clear();
  RandomNoRepeat(scratch.order, static_cast<std::int32_t>(scratch.piece_ends.size()), true, 0, {});
  return true;
}

// Steps 3 to 10 for a title whose every character converts to text and back
// exactly: the same draws and the same bytes as going through text, but the
// pieces are cut from the tail's bytes directly.
void AppendExactTail(std::string_view prefix, std::string_view tail, std::int32_t level,
                     std::string* out, const CodePage& cp) {
  Scratch& scratch = GetScratch();
  std::vector<std::uint32_t>& starts = scratch.char_starts;
  TIntegerArray& no_cut = scratch.no_cut;
  no_cut.clear();
  const auto* bytes = reinterpret_cast<const unsigned char*>(tail.data());
  const std::size_t n = tail.size();
  starts.resize(n + 1);  // never more characters than bytes
  std::int64_t length = 0;  // characters of the tail
  bool previous_is_word = false;
  for (std::size_t i = 0; i < n; ++length) {
    starts[static_cast<std::size_t>(length)] = static_cast<std::uint32_t>(i);
    char16_t c;
    if (cp.IsLead(bytes[i])) {
      c = cp.PairChar(static_cast<std::uint16_t>((bytes[i] << 8) | bytes[i + 1]));
      i += 2;
    } else {
      c = cp.SingleChar(bytes[i]);
      i += 1;
    }
    const bool is_word = IsWordChar(c);
    if (previous_is_word && is_word) AddIntItem(no_cut, ClampToInt32(length));
    previous_is_word = is_word;
  }
  starts[static_cast<std::size_t>(length)] = static_cast<std::uint32_t>(n);

  out->append(prefix);
  if (!DrawNewOrder(length, level, scratch)) {
    out->append(tail);
    return;
  }
  const std::vector<std::size_t>& ends = scratch.piece_ends;
  for (std::int32_t number : scratch.order) {
    const auto piece = static_cast<std::size_t>(number - 1);
    const std::size_t from = starts[piece == 0 ? 0 : ends[piece - 1]];
    const std::size_t to = starts[ends[piece]];
    out->append(tail.substr(from, to - from));
  }
}

// Step 1: the prefix, which never ends inside a double-byte character, and
// the tail, both trimmed.
void SplitTitle(std::string_view title, std::int32_t start, const CodePage& cp,
                std::string_view* prefix, std::string_view* tail) {
  const auto n = static_cast<std::int64_t>(title.size());
  const std::int64_t s = start;
  if (s >= 1 && s <= n && GetByteType(title, s, cp) == ByteType::kLead) {
    *prefix = DbcsLeftView(title, s - 1, cp);
    *tail = DbcsRightView(title, n - s + 1, cp);
  } else {
    *prefix = DbcsLeftView(title, s, cp);
    *tail = DbcsRightView(title, n - s, cp);
  }
}

}  // namespace

bool AppendExactTitleOutOrder(std::string_view title, std::int32_t level, std::int32_t start,
                              std::string* out, const CodePage& cp) {
  // In such a title every byte of value 0x20 or below is a character of its
  // own and the split falls between characters, so prefix and tail convert
  // exactly as well.
  // (Byte offsets are kept in 32 bits; a longer title takes the general way.)
  if (title.size() > UINT32_MAX || !cp.RoundTrips(title)) return false;
  std::string_view prefix;
  std::string_view tail;
  SplitTitle(title, start, cp, &prefix, &tail);
  AppendExactTail(prefix, tail, level, out, cp);
  return true;
}

void AppendTitleOutOrder(std::string_view title, std::int32_t level, std::int32_t start,
                         std::string* out, const CodePage& cp) {
  if (AppendExactTitleOutOrder(title, level, start, out, cp)) return;

  std::string_view prefix;
  std::string_view tail;
  SplitTitle(title, start, cp, &prefix, &tail);

  // 2-3. Both portions as text: the prefix first, the tail T after it.
  Scratch& scratch = GetScratch();
  std::u16string& text = scratch.text;
  text.clear();
  cp.AppendText(prefix, &text);
  const std::size_t prefix_length = text.size();
  cp.AppendText(tail, &text);
  const std::u16string_view tail_text = std::u16string_view(text).substr(prefix_length);
  const auto length = static_cast<std::int64_t>(tail_text.size());

  // 4-9. The no-cut list, the cuts and the new order; with nothing to cut
  // the tail goes on unchanged.
  FillNoCutPositions(tail_text, &scratch.no_cut);
  if (!DrawNewOrder(length, level, scratch)) {
    cp.AppendAnsi(text, out);
    return;
  }

  // The pieces in their new order, joined behind the prefix.
  const std::vector<std::size_t>& ends = scratch.piece_ends;
  std::u16string& joined = scratch.joined;
  joined.assign(text, 0, prefix_length);
  for (std::int32_t number : scratch.order) {
    const auto piece = static_cast<std::size_t>(number - 1);
    const std::size_t from = piece == 0 ? 0 : ends[piece - 1];
    joined.append(tail_text.substr(from, ends[piece] - from));
  }

  // 10. Back to an ANSI string.
  cp.AppendAnsi(joined, out);
}

AnsiString TitleOutOrder(std::string_view title, std::int32_t level, std::int32_t start,
                         const CodePage& cp) {
  AnsiString result;
  AppendTitleOutOrder(title, level, start, &result, cp);
  return result;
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
  RandomNoRepeat(order, static_cast<std::int32_t>(old.size()), true, 0, {});
  pieces.clear();
  pieces.reserve(old.size());
  for (std::int32_t number : order) pieces.push_back(std::move(old[static_cast<std::size_t>(number - 1)]));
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
