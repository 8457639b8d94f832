/*
 * Counts zero bytes by the parity of their offset in the whole file, then compares the two counts.
 * size_ carries the bytes of earlier pieces, so a piece of odd length does not flip the parity of
 * the next.
 */
#include "core/Utf16Guess.h"

#include <cstring>

namespace ts {

bool LooksLikeUtf16(std::string_view bytes) {
  Utf16Guess guess;
  guess.Feed(bytes);
  return guess.LooksLikeUtf16();
}

void Utf16Guess::Feed(std::string_view bytes) {
  const char* const begin = bytes.data();
  const char* const end = begin + bytes.size();
  for (const char* p = begin; p < end; ++p) {
    // memchr jumps straight to the next zero; the loop's ++p then steps past it.
    p = static_cast<const char*>(std::memchr(p, 0, static_cast<std::size_t>(end - p)));
    if (p == nullptr) break;
    ++zeros_[(size_ + static_cast<std::size_t>(p - begin)) & 1];
  }
  size_ += bytes.size();
}

bool Utf16Guess::LooksLikeUtf16() const {
  const std::size_t more = zeros_[0] > zeros_[1] ? zeros_[0] : zeros_[1];
  const std::size_t fewer = zeros_[0] > zeros_[1] ? zeros_[1] : zeros_[0];
  // 1000 bytes with 400 zeros on odd places and 10 on even ones pass: 400 * 32 >= 1000 and 10 * 8
  // <= 400.
  return more > 0 && more * 32 >= size_ && fewer * 8 <= more;
}

}  // namespace ts
