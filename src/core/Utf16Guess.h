// Tells whether a file without a mark looks like UTF-16: text whose
// characters are mostly ASCII (a CSV's separators, digits and line ends
// among them) has a zero byte in every other place in UTF-16, on the odd
// places in little-endian order, on the even ones in big-endian order. Text
// in code page 936 or UTF-8 holds no zero byte at all, so a file whose zero
// bytes lie mostly on one side, and make at least 1 in 32 of its bytes, is
// taken for UTF-16. Places count from 0, the file's first byte.
#ifndef TS_CORE_UTF16GUESS_H_
#define TS_CORE_UTF16GUESS_H_

#include <string_view>

namespace ts {

bool LooksLikeUtf16(std::string_view bytes);

}  // namespace ts

#endif  // TS_CORE_UTF16GUESS_H_
