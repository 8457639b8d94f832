#include "core/RandomPicks.h"

#include <algorithm>
#include <bit>
#include <unordered_set>

#include "core/FixedBits.h"
#include "core/RandomSource.h"

namespace ts {

namespace {

// Membership in the list being filled. A short target is scanned; a long one
// keeps a bit set (or, for an enormous range, a hash set) beside the list.
class Taken {
 public:
  Taken(const TIntegerArray& list, std::int64_t target, std::int64_t range) : list_(list) {
    if (target <= 32) return;
    if (range <= (std::int64_t{1} << 27)) {
      bits_.Assign(range);
      use_bits_ = true;
    } else {
      use_set_ = true;
    }
    for (std::int32_t v : list) Add(v, range);
  }
  bool Contains(std::int64_t v) const {
    if (use_bits_) return bits_.Test(v);
    if (use_set_) return set_.count(static_cast<std::int32_t>(v)) != 0;
    return IntInArray(static_cast<std::int32_t>(v), list_);
  }
  void Add(std::int64_t v, std::int64_t range) {
    if (v < 1 || v > range) return;
    if (use_bits_) bits_.Set(v);
    if (use_set_) set_.insert(static_cast<std::int32_t>(v));
  }

 private:
  const TIntegerArray& list_;
  bool use_bits_ = false;
  bool use_set_ = false;
  ValueBits bits_;
  std::unordered_set<std::int32_t> set_;
};

// For a small range (the gaps or pieces of an ordinary title): the values
// taken as bits.
constexpr std::int64_t kSmallRange = 511;

class SmallTaken {
 public:
  SmallTaken(const TIntegerArray& list, std::int64_t range)
      : bits_(static_cast<std::size_t>(range) + 1) {
    for (std::int32_t v : list) Add(v, range);
  }
  bool Contains(std::int64_t v) const { return bits_.Test(static_cast<std::size_t>(v)); }
  void Add(std::int64_t v, std::int64_t range) {
    if (v >= 1 && v <= range) bits_.Set(static_cast<std::size_t>(v));
  }

 private:
  FixedBits<kSmallRange + 1> bits_;
};

// How many values of 1..range are not in `list`.
std::int64_t FreeValues(const TIntegerArray& list, std::int64_t range) {
  if (list.empty()) return range;
  TIntegerArray in_range;
  for (std::int32_t v : list) {
    if (v >= 1 && v <= range) in_range.push_back(v);
  }
  std::sort(in_range.begin(), in_range.end());
  in_range.erase(std::unique(in_range.begin(), in_range.end()), in_range.end());
  return range - static_cast<std::int64_t>(in_range.size());
}

// The draw loop: one draw a pass, refused values drawn again, until the list
// holds `target` values or no value is left that could be accepted.
template <typename TakenSet>
void Draw(TIntegerArray& list, std::int32_t count, bool first_value_rule, std::int64_t target,
          std::int64_t r, TakenSet& taken) {
  std::int64_t free_values = FreeValues(list, r);
  while (static_cast<std::int64_t>(list.size()) < target) {
    const bool refuse_one = first_value_rule && list.empty() && count > 1;
    std::int64_t acceptable = free_values;
    if (refuse_one && !taken.Contains(1)) --acceptable;
    if (acceptable <= 0) return;  // the caller asked for more than there is

    const std::int64_t v = RandomBelow(static_cast<std::uint32_t>(r)) + 1;
    if (refuse_one && v == 1) continue;
    if (taken.Contains(v)) continue;
    AddIntItem(list, static_cast<std::int32_t>(v));
    taken.Add(v, r);
    --free_values;
  }
}

// The values of 1..size that a word of a ValueBits may hold: bit 0 of the
// first word and the bits above size in the last word are none.
std::uint64_t ValidBits(std::size_t word, std::int64_t size) {
  std::uint64_t mask = ~std::uint64_t{0};
  if (word == 0) mask &= ~std::uint64_t{1};
  const auto last_word = static_cast<std::size_t>(size >> 6);
  if (word > last_word) return 0;
  if (word == last_word) {
    const auto top = static_cast<unsigned>((size & 63) + 1);
    if (top < 64) mask &= (std::uint64_t{1} << top) - 1;
  }
  return mask;
}

// The free values (those not in a ValueBits) found by their rank: a count of
// free values for every block of 4096 values, summed in a Fenwick tree, so
// that finding the r-th free value and taking one away cost a few steps of
// the tree and one block's words.
class FreeRanks {
 public:
  static constexpr std::size_t kWordsPerBlock = 64;

  explicit FreeRanks(const ValueBits& blocked) : size_(blocked.size()) {
    const std::size_t words = blocked.word_count();
    blocks_ = (words + kWordsPerBlock - 1) / kWordsPerBlock;
    tree_.assign(blocks_ + 1, 0);
    for (std::size_t w = 0; w < words; ++w) {
      tree_[w / kWordsPerBlock + 1] += std::popcount(~blocked.words()[w] & ValidBits(w, size_));
    }
    for (std::size_t i = 1; i <= blocks_; ++i) {
      const std::size_t parent = i + (i & (0 - i));
      if (parent <= blocks_) tree_[parent] += tree_[i];
    }
    top_step_ = blocks_ == 0 ? 0 : std::bit_floor(blocks_);
  }

  // The free value of rank r (0 for the lowest); r must be below the number
  // of free values.
  std::int64_t Select(std::int64_t r, const ValueBits& blocked) const {
    std::size_t block = 0;  // blocks before the one that holds the value
    for (std::size_t step = top_step_; step != 0; step >>= 1) {
      if (block + step <= blocks_ && tree_[block + step] <= r) {
        block += step;
        r -= tree_[block];
      }
    }
    const std::size_t end = std::min(blocked.word_count(), (block + 1) * kWordsPerBlock);
    for (std::size_t w = block * kWordsPerBlock; w < end; ++w) {
      std::uint64_t free = ~blocked.words()[w] & ValidBits(w, size_);
      const int n = std::popcount(free);
      if (r >= n) {
        r -= n;
        continue;
      }
      for (; r > 0; --r) free &= free - 1;
      return static_cast<std::int64_t>(w * 64) + std::countr_zero(free);
    }
    return 0;  // not reached for a rank below the number of free values
  }

  // Takes v away from the free values.
  void Remove(std::int64_t v) {
    for (auto i = static_cast<std::size_t>(v >> 6) / kWordsPerBlock + 1; i <= blocks_;
         i += i & (0 - i)) {
      --tree_[i];
    }
  }

 private:
  std::int64_t size_;
  std::size_t blocks_;
  std::size_t top_step_;
  std::vector<std::int64_t> tree_;
};

}  // namespace

bool DrawsByRank(std::int64_t target, std::int64_t free_values, std::int64_t range) {
  return range >= kRankedDrawMinRange && target > 0 && 8 * target > free_values;
}

void RandomNoRepeatOutside(std::vector<std::int32_t>& list, std::int32_t count,
                           ValueBits& blocked) {
  const std::int64_t range = std::min<std::int64_t>(blocked.size(), INT32_MAX);
  blocked.Shrink(range);
  std::int64_t free_values = range - blocked.Count();
  const std::int64_t target =
      free_values == range ? count : std::min<std::int64_t>(count, free_values);
  if (target <= 0 || range < 1) return;

  if (DrawsByRank(target, free_values, range)) {
    FreeRanks ranks(blocked);
    while (static_cast<std::int64_t>(list.size()) < target && free_values > 0) {
      const std::int64_t rank = RandomBelow(static_cast<std::uint32_t>(free_values));
      const std::int64_t v = ranks.Select(rank, blocked);
      list.push_back(static_cast<std::int32_t>(v));
      blocked.Set(v);
      ranks.Remove(v);
      --free_values;
    }
    return;
  }

  // One uniform value of 1..range a pass, refused values drawn again.
  while (static_cast<std::int64_t>(list.size()) < target && free_values > 0) {
    const std::int64_t v = RandomBelow(static_cast<std::uint32_t>(range)) + 1;
    if (blocked.Test(v)) continue;
    list.push_back(static_cast<std::int32_t>(v));
    blocked.Set(v);
    --free_values;
  }
}

void AddIntItem(TIntegerArray& list, std::int32_t value) { list.push_back(value); }

bool IntInArray(std::int32_t value, const TIntegerArray& list) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

void RandomNoRepeat(TIntegerArray& list, std::int32_t count, bool first_value_rule,
                    std::int32_t range) {
  const std::int64_t r = range != 0 ? range : count;
  const std::int64_t target = count;
  if (target == 1 && first_value_rule) {
    AddIntItem(list, 1);
    return;
  }
  if (static_cast<std::int64_t>(list.size()) >= target || r < 1) return;

  if (r <= kSmallRange) {
    SmallTaken taken(list, r);
    Draw(list, count, first_value_rule, target, r, taken);
  } else {
    Taken taken(list, target, r);
    Draw(list, count, first_value_rule, target, r, taken);
  }
}

}  // namespace ts
