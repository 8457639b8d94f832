#include "core/TitleScrambler.h"

#include <algorithm>
#include <limits>

#include "core/DbcsCut.h"
#include "core/RandomPicks.h"
#include "core/WordChar.h"

namespace ts {

namespace {

std::int32_t ClampToInt32(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(v, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

AnsiString TitleOutOrder(std::string_view title, std::int32_t level, std::int32_t start,
                         const CodePage& cp) {
  const auto n = static_cast<std::int64_t>(title.size());
  const std::int64_t s = start;

  // 1. Split off the prefix, which never ends inside a double-byte character.
  AnsiString prefix;
  AnsiString tail;
  if (s >= 1 && s <= n && GetByteType(title, s, cp) == ByteType::kLead) {
    prefix = DbcsLeftStr(title, s - 1, cp);
    tail = DbcsRightStr(title, n - s + 1, cp);
  } else {
    prefix = DbcsLeftStr(title, s, cp);
    tail = DbcsRightStr(title, n - s, cp);
  }

  // 2-3. Both portions as text.
  std::u16string result = cp.ToText(prefix);
  std::u16string text = cp.ToText(tail);
  const auto length = static_cast<std::int64_t>(text.size());

  // 4-5. Nothing to cut: the tail goes on unchanged.
  const std::int64_t k0 = std::min<std::int64_t>(level, length - 1);
  if (k0 > 0) {
    const TIntegerArray no_cut = GetNoCutPositions(text);

    // 6-7. Distinct allowed gaps, ascending.
    TIntegerArray cuts;
    RandomNoRepeat(cuts, ClampToInt32(k0), false, ClampToInt32(length - 1), no_cut);
    if (k0 > 1) SortIntArray(cuts);

    // 8-9. Cut, reorder, join.
    TStringArray pieces = SplitByPositions(text, cuts);
    if (pieces.size() >= 2) {
      OutOrderParts(pieces);
      text = JoinParts(pieces);
    }
  }

  // 10. Prefix first, then the tail.
  result += text;
  return cp.ToAnsi(result);
}

TIntegerArray GetNoCutPositions(std::u16string_view text) {
  TIntegerArray no_cut;
  const std::size_t length = text.size();
  for (std::size_t i = 1; i < length; ++i) {
    if (IsWordChar(text[i - 1]) && IsWordChar(text[i])) {
      AddIntItem(no_cut, ClampToInt32(static_cast<std::int64_t>(i)));
    }
  }
  return no_cut;
}

TStringArray SplitByPositions(std::u16string_view text, const TIntegerArray& cuts) {
  TStringArray pieces;
  const auto length = static_cast<std::int64_t>(text.size());
  std::size_t used = cuts.size();
  while (used > 0 && cuts[used - 1] >= length) --used;
  if (used == 0) return pieces;

  pieces.reserve(used + 1);
  std::int64_t from = 0;  // characters before the current piece
  for (std::size_t j = 0; j < used; ++j) {
    const std::int64_t to = cuts[j];
    if (to <= from) continue;  // not ascending: nothing to cut here
    pieces.emplace_back(text.substr(static_cast<std::size_t>(from),
                                    static_cast<std::size_t>(to - from)));
    from = to;
  }
  pieces.emplace_back(text.substr(static_cast<std::size_t>(from)));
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
