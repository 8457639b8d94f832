#include "core/RandomPicks.h"

#include <algorithm>
#include <bit>
#include <unordered_set>

#include "core/RandomSource.h"

namespace ts {

namespace {

// Membership in the exclusion list. Short lists are scanned as they are;
// long ones are searched in sorted order (the no-cut list of a title is
// ascending already, so it is used in place).
class Exclusions {
 public:
  explicit Exclusions(const TIntegerArray& list) : list_(&list) {
    if (list.size() > 16 && !std::is_sorted(list.begin(), list.end())) {
      sorted_copy_ = list;
      std::sort(sorted_copy_.begin(), sorted_copy_.end());
      list_ = &sorted_copy_;
    }
    search_ = list_->size() > 16;
  }
  bool Contains(std::int32_t v) const {
    if (search_) return std::binary_search(list_->begin(), list_->end(), v);
    return IntInArray(v, *list_);
  }

 private:
  const TIntegerArray* list_;
  TIntegerArray sorted_copy_;
  bool search_ = false;
};

// Membership in the list being filled. A short target is scanned; a long one
// keeps a bitmap (or, for an enormous range, a hash set) beside the list.
class Taken {
 public:
  Taken(const TIntegerArray& list, std::int64_t target, std::int64_t range) : list_(list) {
    if (target <= 32) return;
    if (range <= (std::int64_t{1} << 27)) {
      bitmap_.assign(static_cast<std::size_t>(range) + 1, false);
      use_bitmap_ = true;
    } else {
      use_set_ = true;
    }
    for (std::int32_t v : list) Add(v, range);
  }
  bool Contains(std::int32_t v) const {
    if (use_bitmap_) return bitmap_[static_cast<std::size_t>(v)];
    if (use_set_) return set_.count(v) != 0;
    return IntInArray(v, list_);
  }
  void Add(std::int32_t v, std::int64_t range) {
    if (v < 1 || v > range) return;
    if (use_bitmap_) bitmap_[static_cast<std::size_t>(v)] = true;
    if (use_set_) set_.insert(v);
  }

 private:
  const TIntegerArray& list_;
  bool use_bitmap_ = false;
  bool use_set_ = false;
  std::vector<bool> bitmap_;
  std::unordered_set<std::int32_t> set_;
};

// How many values of 1..range are in neither list.
std::int64_t FreeValues(const TIntegerArray& list, const TIntegerArray& exclusions,
                        std::int64_t range) {
  bool ascending_in_range = true;
  for (std::size_t i = 0; i < exclusions.size() && ascending_in_range; ++i) {
    ascending_in_range = exclusions[i] >= 1 && exclusions[i] <= range &&
                         (i == 0 || exclusions[i - 1] < exclusions[i]);
  }
  if (list.empty() && ascending_in_range) {
    return range - static_cast<std::int64_t>(exclusions.size());
  }
  TIntegerArray blocked;
  for (const TIntegerArray* l : {&list, &exclusions}) {
    for (std::int32_t v : *l) {
      if (v >= 1 && v <= range) blocked.push_back(v);
    }
  }
  std::sort(blocked.begin(), blocked.end());
  blocked.erase(std::unique(blocked.begin(), blocked.end()), blocked.end());
  return range - static_cast<std::int64_t>(blocked.size());
}

// For a small range (the gaps or pieces of an ordinary title): one bitmap
// of the values that can no longer be accepted.
class SmallBlocked {
 public:
  static constexpr std::int64_t kMaxRange = 511;

  bool Contains(std::int64_t v) const { return (bits_[v >> 6] >> (v & 63)) & 1; }
  // Marks v; returns true when it was not marked before.
  bool Add(std::int64_t v) {
    if (v < 1 || v > kMaxRange || Contains(v)) return false;
    bits_[v >> 6] |= std::uint64_t{1} << (v & 63);
    return true;
  }

 private:
  std::uint64_t bits_[(kMaxRange >> 6) + 1] = {};
};

// The values of 1..r that can no longer be accepted, for a small range: one
// bitmap for the list to fill and one for the exclusions.
class SmallSets {
 public:
  SmallSets(const TIntegerArray& list, const TIntegerArray& exclusions, std::int64_t r)
      : free_values_(r) {
    for (std::int32_t v : list) {
      if (v <= r && taken_.Add(v)) --free_values_;
    }
    for (std::int32_t v : exclusions) {
      if (v <= r && excluded_.Add(v) && !taken_.Contains(v)) --free_values_;
    }
  }
  bool IsTaken(std::int64_t v) const { return taken_.Contains(v); }
  bool IsExcluded(std::int64_t v) const { return excluded_.Contains(v); }
  void Take(std::int64_t v) { taken_.Add(v); }
  std::int64_t free_values() const { return free_values_; }

 private:
  SmallBlocked taken_;
  SmallBlocked excluded_;
  std::int64_t free_values_;
};

// The same for any range.
class LargeSets {
 public:
  LargeSets(const TIntegerArray& list, const TIntegerArray& exclusions, std::int64_t target,
            std::int64_t r)
      : excluded_(exclusions),
        has_exclusions_(!exclusions.empty()),
        taken_(list, target, r),
        r_(r),
        free_values_(FreeValues(list, exclusions, r)) {}
  bool IsTaken(std::int64_t v) const { return taken_.Contains(static_cast<std::int32_t>(v)); }
  bool IsExcluded(std::int64_t v) const {
    return has_exclusions_ && excluded_.Contains(static_cast<std::int32_t>(v));
  }
  void Take(std::int64_t v) { taken_.Add(static_cast<std::int32_t>(v), r_); }
  std::int64_t free_values() const { return free_values_; }

 private:
  Exclusions excluded_;
  bool has_exclusions_;
  Taken taken_;
  std::int64_t r_;
  std::int64_t free_values_;
};

// The draw loop: one draw a pass, refused values drawn again, until the list
// holds `target` values or no value is left that could be accepted.
template <typename Sets>
void Draw(TIntegerArray& list, std::int32_t count, bool first_value_rule, std::int64_t target,
          std::int64_t r, Sets& sets) {
  std::int64_t free_values = sets.free_values();
  while (static_cast<std::int64_t>(list.size()) < target) {
    const bool refuse_one = first_value_rule && list.empty() && count > 1;
    std::int64_t acceptable = free_values;
    if (refuse_one && !sets.IsExcluded(1) && !sets.IsTaken(1)) --acceptable;
    if (acceptable <= 0) return;  // the caller asked for more than there is

    const std::int64_t v = RandomBelow(static_cast<std::uint32_t>(r)) + 1;
    if (refuse_one && v == 1) continue;
    if (sets.IsTaken(v) || sets.IsExcluded(v)) continue;
    AddIntItem(list, static_cast<std::int32_t>(v));
    sets.Take(v);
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

void RandomNoRepeatOutside(TIntegerArray& list, std::int32_t count, ValueBits& blocked) {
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
      AddIntItem(list, static_cast<std::int32_t>(v));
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
    AddIntItem(list, static_cast<std::int32_t>(v));
    blocked.Set(v);
    --free_values;
  }
}

void AddIntItem(TIntegerArray& list, std::int32_t value) { list.push_back(value); }

bool IntInArray(std::int32_t value, const TIntegerArray& list) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

void RandomNoRepeat(TIntegerArray& list, std::int32_t count, bool first_value_rule,
                    std::int32_t range, const TIntegerArray& exclusions) {
  const auto excluded_count = static_cast<std::int64_t>(exclusions.size());
  const std::int64_t r = range != 0 ? range : count;
  std::int64_t target;
  if (exclusions.empty()) {
    target = count;
  } else if (range == 0) {
    target = count - excluded_count;
  } else {
    target = std::min<std::int64_t>(count, std::int64_t{range} - excluded_count);
  }

  if (target == 1 && first_value_rule && !IntInArray(1, exclusions)) {
    AddIntItem(list, 1);
    return;
  }
  if (static_cast<std::int64_t>(list.size()) >= target || r < 1) return;

  if (r <= SmallBlocked::kMaxRange) {
    SmallSets sets(list, exclusions, r);
    Draw(list, count, first_value_rule, target, r, sets);
  } else {
    LargeSets sets(list, exclusions, target, r);
    Draw(list, count, first_value_rule, target, r, sets);
  }
}

}  // namespace ts
