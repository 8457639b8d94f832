#include "core/CharacterStates.h"

#include <algorithm>

namespace ts {

namespace {

// The states a state may follow (those with a possible move into it).
constexpr int kBefore[4][2] = {
    {CharacterStates::kEnd, CharacterStates::kSingle},    // B after E or S
    {CharacterStates::kBegin, CharacterStates::kMiddle},  // E after B or M
    {CharacterStates::kMiddle, CharacterStates::kBegin},  // M after M or B
    {CharacterStates::kSingle, CharacterStates::kEnd},    // S after S or E
};

const float kUnknown[4] = {CharacterStates::kNever, CharacterStates::kNever,
                           CharacterStates::kNever, CharacterStates::kNever};

// In the index of Emission: a character the tables do not know.
constexpr std::uint16_t kNoRow = 0xFFFF;

}  // namespace

const float* CharacterStates::Emission(char16_t c) {
  // The Chinese characters, which nearly every run holds only, by an index
  // made once: kSeen's row of each, or kNoRow.
  static const std::vector<std::uint16_t> rows = [] {
    std::vector<std::uint16_t> index(0x9FD5 - 0x4E00 + 1, kNoRow);
    for (std::size_t i = 0; i < kSeenCount; ++i) {
      if (IsHanChar(kSeenChars[i])) index[kSeenChars[i] - 0x4E00] = static_cast<std::uint16_t>(i);
    }
    return index;
  }();
  if (IsHanChar(c)) {
    const std::uint16_t row = rows[c - 0x4E00];
    return row == kNoRow ? kUnknown : kSeen[row];
  }
  const char16_t* end = kSeenChars + kSeenCount;
  const char16_t* found = std::lower_bound(kSeenChars, end, c);
  if (found == end || *found != c) return kUnknown;
  return kSeen[found - kSeenChars];
}

void SplitUnknownRun(std::u16string_view run, std::vector<std::uint32_t>* ends) {
  const std::size_t n = run.size();
  if (n == 0) return;
  if (n == 1) {
    ends->push_back(1);
    return;
  }
  // best[i][s]: the log probability of the likeliest states of characters
  // 0..i that put character i in state s; from[i][s] the state of i - 1.
  // A run of up to kOnStack characters (nearly every one) keeps them on
  // the stack.
  constexpr std::size_t kOnStack = 64;
  double best_here[kOnStack * 4];
  std::uint8_t from_here[kOnStack * 4];
  std::vector<double> best_heap;
  std::vector<std::uint8_t> from_heap;
  double* best = best_here;
  std::uint8_t* from = from_here;
  if (n > kOnStack) {
    best_heap.resize(n * 4);
    from_heap.resize(n * 4);
    best = best_heap.data();
    from = from_heap.data();
  }
  const float* first = CharacterStates::Emission(run[0]);
  for (int s = 0; s < 4; ++s) best[s] = double{CharacterStates::kStart[s]} + first[s];
  for (std::size_t i = 1; i < n; ++i) {
    const float* seen = CharacterStates::Emission(run[i]);
    for (int s = 0; s < 4; ++s) {
      // Of equal candidates, the state later in B, E, M, S wins.
      int pick = std::max(kBefore[s][0], kBefore[s][1]);
      const int other = std::min(kBefore[s][0], kBefore[s][1]);
      double v = best[(i - 1) * 4 + pick] + CharacterStates::kMove[pick][s];
      const double w = best[(i - 1) * 4 + other] + CharacterStates::kMove[other][s];
      if (w > v) {
        v = w;
        pick = other;
      }
      best[i * 4 + s] = v + seen[s];
      from[i * 4 + s] = static_cast<std::uint8_t>(pick);
    }
  }
  // The last character ends a word: E or S (S on a tie).
  const std::size_t last = (n - 1) * 4;
  int state = best[last + CharacterStates::kEnd] > best[last + CharacterStates::kSingle]
                  ? CharacterStates::kEnd
                  : CharacterStates::kSingle;
  // The states from the last back, kept in from[i * 4] (read no more).
  for (std::size_t i = n; i-- > 0;) {
    const int before = from[i * 4 + state];
    from[i * 4] = static_cast<std::uint8_t>(state);
    state = before;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (from[i * 4] == CharacterStates::kEnd || from[i * 4] == CharacterStates::kSingle) {
      ends->push_back(static_cast<std::uint32_t>(i + 1));
    }
  }
  if (ends->empty() || ends->back() != n) ends->push_back(static_cast<std::uint32_t>(n));
}

}  // namespace ts
