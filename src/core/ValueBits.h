// A set of the values 1..size() held as one bit each: the gaps of a title
// that may not be cut, and the gaps already taken while the cuts are drawn.
//
// One bit a value keeps the set of a long title small (an eighth of a byte a
// gap, where a list of 32-bit values takes four bytes a gap). Bit v lives in
// word v / 64 at bit v % 64; bit 0 is never set. Values outside 1..size()
// are never members.
#ifndef TS_CORE_VALUEBITS_H_
#define TS_CORE_VALUEBITS_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ts {

class ValueBits {
 public:
  // Makes the set empty, for the values 1..size (none for a size of 0 or
  // below). Keeps the storage of earlier use.
  void Assign(std::int64_t size) {
    size_ = size > 0 ? size : 0;
    words_.assign(static_cast<std::size_t>(size_ >> 6) + 1, 0);
  }

  // Lowers the size to `size` (at most the current one); members above it
  // are dropped.
  void Shrink(std::int64_t size) {
    if (size < 0) size = 0;
    if (size >= size_) return;
    size_ = size;
    words_.resize(static_cast<std::size_t>(size_ >> 6) + 1);
    const auto top = static_cast<unsigned>((size_ & 63) + 1);  // bits 0..size%64 stay
    if (top < 64) words_.back() &= (std::uint64_t{1} << top) - 1;
  }

  std::int64_t size() const { return size_; }

  bool Test(std::int64_t v) const {
    return v >= 1 && v <= size_ && ((Word(v) >> (v & 63)) & 1) != 0;
  }
  // Adds v; does nothing for a value outside 1..size().
  void Set(std::int64_t v) {
    if (v >= 1 && v <= size_) words_[static_cast<std::size_t>(v >> 6)] |= Bit(v);
  }
  void Clear(std::int64_t v) {
    if (v >= 1 && v <= size_) words_[static_cast<std::size_t>(v >> 6)] &= ~Bit(v);
  }
  // Adds first..last, clipped to 1..size().
  void SetRange(std::int64_t first, std::int64_t last) {
    if (first < 1) first = 1;
    if (last > size_) last = size_;
    for (std::int64_t v = first; v <= last;) {
      if ((v & 63) == 0 && v + 63 <= last) {
        words_[static_cast<std::size_t>(v >> 6)] = ~std::uint64_t{0};
        v += 64;
      } else {
        Set(v++);
      }
    }
  }

  // The number of members.
  std::int64_t Count() const {
    std::int64_t n = 0;
    for (std::uint64_t w : words_) n += std::popcount(w);
    return n;
  }

  // The words themselves, for loops that fill or read 64 values at a time.
  // Bits at 0 or above size() must stay clear.
  std::uint64_t* words() { return words_.data(); }
  const std::uint64_t* words() const { return words_.data(); }
  std::size_t word_count() const { return words_.size(); }

 private:
  static std::uint64_t Bit(std::int64_t v) { return std::uint64_t{1} << (v & 63); }
  std::uint64_t Word(std::int64_t v) const { return words_[static_cast<std::size_t>(v >> 6)]; }

  std::int64_t size_ = 0;
  std::vector<std::uint64_t> words_ = std::vector<std::uint64_t>(1, 0);
};

}  // namespace ts

#endif  // TS_CORE_VALUEBITS_H_
