// Tells whether a file read without a mark would have read as UTF-8: its
// bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing
// above U+10FFFF, no sequence cut off at the end) and hold at least one
// character beyond ASCII. Such a file read as code page 936 gives the wrong
// text; text in code page 936 is rarely well-formed UTF-8 beyond a few
// characters.
//
// Feed the file's bytes (after any mark) in pieces of any size; memory stays
// constant.
#ifndef TS_CORE_UTF8SNIFFER_H_
#define TS_CORE_UTF8SNIFFER_H_

#include <string_view>

namespace ts {

class Utf8Sniffer {
 public:
  void Feed(std::string_view bytes);

  // True when everything fed so far, taken as the whole file, is well-formed
  // UTF-8 with a character beyond ASCII.
  bool LooksLikeUtf8() const { return well_formed_ && beyond_ascii_ && need_ == 0; }

 private:
  bool well_formed_ = true;
  bool beyond_ascii_ = false;
  int need_ = 0;              // continuation bytes still due
  unsigned char low_ = 0x80;  // allowed range of the next continuation byte
  unsigned char high_ = 0xBF;
};

}  // namespace ts

#endif  // TS_CORE_UTF8SNIFFER_H_
