/*
 * Checks UTF-8 one byte at a time. need_, low_ and high_ carry an unfinished sequence from one
 * piece to the next, and once a byte breaks the form, well_formed_ stays false and every later
 * Feed returns at once.
 */
#include "core/Utf8Sniffer.h"

namespace ts {

void Utf8Sniffer::Feed(std::string_view bytes) {
  if (!well_formed_) return;
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (need_ > 0) {
      if (b < low_ || b > high_) {
        well_formed_ = false;
        return;
      }
      --need_;
      // The narrowed range set for the lead applies only to the second byte; later bytes take the
      // full continuation range.
      low_ = 0x80;
      high_ = 0xBF;
      continue;
    }
    if (b < 0x80) continue;
    beyond_ascii_ = true;
    if (b >= 0xC2 && b <= 0xDF) {
      need_ = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need_ = 2;
      if (b == 0xE0) low_ = 0xA0;   // no overlong forms
      if (b == 0xED) high_ = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      need_ = 3;
      if (b == 0xF0) low_ = 0x90;
      if (b == 0xF4) high_ = 0x8F;  // nothing above U+10FFFF
    } else {
      well_formed_ = false;
      return;
    }
  }
}

}  // namespace ts
