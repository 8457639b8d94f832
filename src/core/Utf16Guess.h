// Tells whether a file without a mark looks like UTF-16: text whose
// characters are mostly ASCII (a CSV's separators, digits and line ends
// among them) has a zero byte in every other place in UTF-16, on the odd
// places in little-endian order, on the even ones in big-endian order. Text
// in code page 936 or UTF-8 holds no zero byte at all, so a file whose zero
// bytes lie mostly on one side, and make at least 1 in 32 of its bytes, is
// taken for UTF-16. Places count from 0, the file's first byte.
#ifndef TS_CORE_UTF16GUESS_H_
#define TS_CORE_UTF16GUESS_H_

#include <cstddef>
#include <string_view>

namespace ts {

bool LooksLikeUtf16(std::string_view bytes);

// The same for a file read piece by piece: feed its bytes in pieces of any
// size; memory stays constant.
class Utf16Guess {
 public:
  void Feed(std::string_view bytes);
  // True when everything fed so far, taken as the whole file, looks like UTF-16.
  bool LooksLikeUtf16() const;

 private:
  std::size_t zeros_[2] = {0, 0};  // on even and on odd places
  std::size_t size_ = 0;
};

}  // namespace ts

#endif  // TS_CORE_UTF16GUESS_H_
