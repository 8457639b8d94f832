// UTF-8 and UTF-16 byte forms of text (UTF-16 code units in memory).
//
// Decoding never fails: an ill-formed UTF-8 sequence gives one U+FFFD for
// each maximal ill-formed part, and a lone trailing byte of UTF-16 gives
// U+FFFD. Unpaired surrogates in UTF-16 are kept as they are. Encoding to
// UTF-8 writes U+FFFD for an unpaired surrogate.
#ifndef TS_CORE_UNICODE_H_
#define TS_CORE_UNICODE_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace ts {

inline constexpr char16_t kReplacementChar = 0xFFFD;

// The halves of a surrogate pair: a high one (U+D800 to U+DBFF) followed by
// a low one (U+DC00 to U+DFFF) is one character; either alone is unpaired.
inline constexpr bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline constexpr bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
inline constexpr bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// True when code units `before` and `after` are one surrogate pair.
inline constexpr bool IsSurrogatePair(char16_t before, char16_t after) {
  return IsHighSurrogate(before) && IsLowSurrogate(after);
}

// Appends the text of UTF-8 bytes to *out.
void AppendUtf8Text(std::string_view utf8, std::u16string* out);

// Appends the text of UTF-16 bytes (little- or big-endian) to *out.
void AppendUtf16Text(std::string_view bytes, bool big_endian, std::u16string* out);

// Appends the UTF-8 form of `text` to *out.
void AppendUtf8(std::u16string_view text, std::string* out);

// The length of the well-formed UTF-8 sequence that begins at byte `i` of
// the `n` bytes at `s` (i < n): 1 to 4, or 0 where AppendUtf8Text would
// write U+FFFD (an overlong form, a surrogate, a value above U+10FFFF, a
// stray or missing continuation byte). Sets *code to the code point.
[[gnu::always_inline]] inline unsigned ReadUtf8Char(const unsigned char* s, std::size_t i,
                                                    std::size_t n, char32_t* code) {
  const unsigned b = s[i];
  if (b < 0x80) {
    *code = b;
    return 1;
  }
  auto continues = [&](std::size_t j, unsigned lo, unsigned hi) {
    return j < n && s[j] >= lo && s[j] <= hi;
  };
  if (b >= 0xC2 && b <= 0xDF) {
    if (!continues(i + 1, 0x80, 0xBF)) return 0;
    *code = ((b & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu);
    return 2;
  }
  if (b >= 0xE0 && b <= 0xEF) {
    if (!continues(i + 1, b == 0xE0 ? 0xA0 : 0x80, b == 0xED ? 0x9F : 0xBF) ||
        !continues(i + 2, 0x80, 0xBF)) {
      return 0;
    }
    *code = ((b & 0x0Fu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu);
    return 3;
  }
  if (b >= 0xF0 && b <= 0xF4) {
    if (!continues(i + 1, b == 0xF0 ? 0x90 : 0x80, b == 0xF4 ? 0x8F : 0xBF) ||
        !continues(i + 2, 0x80, 0xBF) || !continues(i + 3, 0x80, 0xBF)) {
      return 0;
    }
    *code = ((b & 0x07u) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) |
            (s[i + 3] & 0x3Fu);
    return 4;
  }
  return 0;
}

}  // namespace ts

#endif  // TS_CORE_UNICODE_H_
