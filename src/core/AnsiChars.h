// Reading an ANSI string character by character, exactly as
// CodePage::AppendText reads it into text, without making the text.
//
// A character is one byte, or a lead byte with the non-NUL byte after it. A
// lead byte at the end of the string or before a NUL is a character of its
// own ("?"). Offsets are 0-based byte offsets into the string.
#ifndef TS_CORE_ANSICHARS_H_
#define TS_CORE_ANSICHARS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/CodePage.h"

namespace ts {

struct AnsiChar {
  char16_t text;    // the character as text
  unsigned length;  // its bytes: 1 or 2
};

// The character that begins at byte `i` of the `n` bytes at `s` (i < n).
[[gnu::always_inline]] inline AnsiChar ReadAnsiChar(const unsigned char* s, std::size_t i,
                                                    std::size_t n, const CodePage& cp) {
  const unsigned char b = s[i];
  if (b < 0x80) return {b, 1};
  if (cp.IsLead(b)) {
    if (i + 1 < n && s[i + 1] != 0) {
      return {cp.PairChar(static_cast<std::uint16_t>((b << 8) | s[i + 1])), 2};
    }
    return {u'?', 1};
  }
  return {cp.SingleChar(b), 1};
}

// The number of characters of `ansi`.
std::size_t CountAnsiChars(std::string_view ansi, const CodePage& cp);

// Appends cp.ToAnsi(cp.ToText(ansi)) to *out, a small piece of text at a
// time.
void AppendAnsiThroughText(std::string_view ansi, std::string* out, const CodePage& cp);

// Appends the UTF-8 form of cp.ToText(ansi) to *out, without the text.
// The text of a code page holds no surrogates (CodePage.h); one would be
// written as U+FFFD, as AppendUtf8 (Unicode.h) writes a lone one.
void AppendAnsiAsUtf8(std::string_view ansi, std::string* out, const CodePage& cp);

// The room WriteAnsiAsUtf8 needs for `ansi_bytes` bytes: at most three
// bytes a byte, and three more, since a character is stored four bytes at
// a time.
constexpr std::size_t Utf8RoomFor(std::size_t ansi_bytes) { return 3 * ansi_bytes + 3; }

// The bytes AppendAnsiAsUtf8 appends, written at dst, which has room for
// Utf8RoomFor(ansi.size()) bytes; returns the end of those written.
char* WriteAnsiAsUtf8(std::string_view ansi, char* dst, const CodePage& cp);

}  // namespace ts

#endif  // TS_CORE_ANSICHARS_H_
