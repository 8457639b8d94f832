// Two tables derived from a code page's own (CodePage.h) for the loops that
// read an ANSI string a character at a time on the hot path: what the
// character at a byte is (its length, whether it survives the trip through
// text, whether it is a word character) and its UTF-8 form, each in one
// lookup. They are made by the functions below, at compile time for code
// page 936 (CodePage936.cpp) and at run time for a code page built from a
// table (CodePage::FromSingleByteTable), so they always say what the code
// page's own tables say.
//
// Both have 65536 entries, indexed by the character's first byte and the
// byte after it as `first | second << 8` (StepKey): the bytes as a 16-bit
// little-endian load gives them. Where there is no byte after the first
// (the end of the string) the key takes 0 as the second byte, which gives a
// lead byte there what ReadAnsiChar (AnsiChars.h) gives it: a "?" of its own.
#ifndef TS_CORE_CODEPAGESTEPS_H_
#define TS_CORE_CODEPAGESTEPS_H_

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/WordChar.h"

namespace ts {

// An entry of the step table: the character's length in bytes (1 or 2, as
// ReadAnsiChar reads it) in the bits of kStepLength, kStepWord for a word
// character (WordChar.h: only ASCII ones are), and kStepInexact where the
// character does not convert back to the same bytes (CodePage::IsExact is
// false for it, or it is a lone lead byte).
inline constexpr std::uint8_t kStepLength = 3;
inline constexpr std::uint8_t kStepWord = 4;
inline constexpr std::uint8_t kStepInexact = 8;

// An entry of the UTF-8 table: the UTF-8 bytes of the character's text from
// bit 0 up (first byte lowest; a surrogate, which no code page's text holds,
// as U+FFFD), and their number (1 to 3) in bits 24 to 31.
inline constexpr unsigned kUtf8LengthShift = 24;

// The key of the two bytes at s.
[[gnu::always_inline]] inline std::uint16_t PairKey(const unsigned char* s) {
  std::uint16_t key;
  std::memcpy(&key, s, 2);
  if constexpr (std::endian::native == std::endian::big) {
    key = static_cast<std::uint16_t>((key >> 8) | (key << 8));
  }
  return key;
}

// The key of the character that begins at byte i of the n bytes at s
// (i < n).
[[gnu::always_inline]] inline std::uint16_t StepKey(const unsigned char* s, std::size_t i,
                                                    std::size_t n) {
  return i + 1 < n ? PairKey(s + i) : s[i];
}

// Writes the UTF-8 bytes of `form` (an entry of the UTF-8 table) at dst,
// which has room for four (the bytes after the form's own are overwritten
// by whatever comes next), and returns their number.
[[gnu::always_inline]] inline unsigned StoreUtf8Form(char* dst, std::uint32_t form) {
  std::uint32_t bytes = form;
  if constexpr (std::endian::native == std::endian::big) {
    bytes = (form & 0xFF) << 24 | (form & 0xFF00) << 8 | (form >> 8 & 0xFF00);
  }
  std::memcpy(dst, &bytes, 4);
  return form >> kUtf8LengthShift;
}

// The step table of a code page with the lead-byte flags `lead` (256) and
// the exact bits `exact` (65536, CodePageTables::exact).
constexpr std::array<std::uint8_t, 65536> MakeStepTable(const std::uint8_t* lead,
                                                        const std::uint64_t* exact) {
  auto is_exact = [&](unsigned code) { return ((exact[code >> 6] >> (code & 63)) & 1) != 0; };
  std::array<std::uint8_t, 65536> steps{};
  for (unsigned key = 0; key < 65536; ++key) {
    const unsigned first = key & 0xFF;
    const unsigned second = key >> 8;
    std::uint8_t step = 1;
    if (first < 0x80) {
      if (kWordChars[first]) step |= kStepWord;
    } else if (lead[first] != 0 && second != 0) {
      step = 2;
      if (!is_exact(first << 8 | second)) step |= kStepInexact;
    } else if (lead[first] != 0 || !is_exact(first)) {
      step |= kStepInexact;  // a lone lead byte, or a byte that does not round-trip
    }
    steps[key] = step;
  }
  return steps;
}

// The UTF-8 table of a code page with the lead-byte flags `lead` and the
// character of each code `to_text(code)` (CodePageTables::to_text).
template <typename ToText>
constexpr std::array<std::uint32_t, 65536> MakeUtf8Table(const std::uint8_t* lead,
                                                         ToText&& to_text) {
  std::array<std::uint32_t, 65536> forms{};
  for (unsigned key = 0; key < 65536; ++key) {
    const unsigned first = key & 0xFF;
    const unsigned second = key >> 8;
    std::uint32_t c = first;
    if (first >= 0x80) {
      if (lead[first] == 0) {
        c = to_text(first);
      } else {
        c = second != 0 ? to_text(first << 8 | second) : u'?';
      }
    }
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
    std::uint32_t form = 0;
    if (c < 0x80) {
      form = c | 1u << kUtf8LengthShift;
    } else if (c < 0x800) {
      form = (0xC0 | c >> 6) | (0x80 | (c & 0x3F)) << 8 | 2u << kUtf8LengthShift;
    } else {
      form = (0xE0 | c >> 12) | (0x80 | ((c >> 6) & 0x3F)) << 8 | (0x80 | (c & 0x3F)) << 16 |
             3u << kUtf8LengthShift;
    }
    forms[key] = form;
  }
  return forms;
}

}  // namespace ts

#endif  // TS_CORE_CODEPAGESTEPS_H_
