// A set of the values 0..size - 1, one bit each, for a size of at most
// kMaxSize known when the code is compiled: the gaps and pieces of a short
// title, held on the stack. Only the words the size needs are cleared and
// read; a value at or above the size is never asked for (the caller keeps
// to 0..size - 1).
//
// ValueBits.h is the same for any size, on the heap, for the values 1..size.
#ifndef TS_CORE_FIXEDBITS_H_
#define TS_CORE_FIXEDBITS_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ts {

template <std::size_t kMaxSize>
class FixedBits {
 public:
  // An empty set of 0..size - 1 (size at most kMaxSize).
  explicit FixedBits(std::size_t size) : words_used_((size + 63) >> 6) {
    words_[0] = 0;  // most sets need no more than this word: no library call
    if (words_used_ > 1) std::memset(words_ + 1, 0, (words_used_ - 1) * sizeof(words_[0]));
  }
  bool Test(std::size_t v) const { return (words_[v >> 6] >> (v & 63)) & 1; }
  void Set(std::size_t v) { words_[v >> 6] |= std::uint64_t{1} << (v & 63); }
  void SetIf(std::size_t v, bool on) { words_[v >> 6] |= std::uint64_t{on} << (v & 63); }
  // Adds first..last (first <= last), a word at a time.
  void SetRange(std::size_t first, std::size_t last) {
    const std::size_t w_first = first >> 6;
    const std::size_t w_last = last >> 6;
    const std::uint64_t from_first = ~std::uint64_t{0} << (first & 63);
    const std::uint64_t to_last = ~std::uint64_t{0} >> (63 - (last & 63));
    if (w_first == w_last) {
      words_[w_first] |= from_first & to_last;
      return;
    }
    words_[w_first] |= from_first;
    for (std::size_t w = w_first + 1; w < w_last; ++w) words_[w] = ~std::uint64_t{0};
    words_[w_last] |= to_last;
  }
  // The number of members below `end` (at most the size).
  std::int64_t CountBelow(std::size_t end) const {
    std::int64_t n = 0;
    for (std::size_t w = 0; w < (end >> 6); ++w) n += std::popcount(words_[w]);
    if (end & 63) n += std::popcount(words_[end >> 6] & ((std::uint64_t{1} << (end & 63)) - 1));
    return n;
  }
  // Calls visit(v) for every member, ascending.
  template <typename Visit>
  void ForEach(Visit&& visit) const {
    for (std::size_t w = 0; w < words_used_; ++w) {
      for (std::uint64_t bits = words_[w]; bits != 0; bits &= bits - 1) {
        visit(w * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
      }
    }
  }

 private:
  std::size_t words_used_;
  std::uint64_t words_[(kMaxSize + 63) / 64];
};

}  // namespace ts

#endif  // TS_CORE_FIXEDBITS_H_
