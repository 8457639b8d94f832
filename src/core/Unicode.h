// UTF-8 and UTF-16 byte forms of text (UTF-16 code units in memory).
//
// Decoding never fails: an ill-formed UTF-8 sequence gives one U+FFFD for
// each maximal ill-formed part, and a lone trailing byte of UTF-16 gives
// U+FFFD. Unpaired surrogates in UTF-16 are kept as they are. Encoding to
// UTF-8 writes U+FFFD for an unpaired surrogate.
#ifndef TS_CORE_UNICODE_H_
#define TS_CORE_UNICODE_H_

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

}  // namespace ts

#endif  // TS_CORE_UNICODE_H_
