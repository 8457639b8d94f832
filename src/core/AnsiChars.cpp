/*
 * Walks ANSI strings one character at a time, either through ReadAnsiChar or through the code
 * page's step and UTF-8 tables. It uses this to count characters, to pass bytes through text in a
 * fixed buffer, and to write the UTF-8 form straight from the bytes.
 */
#include "core/AnsiChars.h"

#include "core/CodePageSteps.h"

namespace ts {

std::size_t CountAnsiChars(std::string_view ansi, const CodePage& cp) {
  const auto* s = reinterpret_cast<const unsigned char*>(ansi.data());
  const std::size_t n = ansi.size();
  std::size_t chars = 0;
  for (std::size_t i = 0; i < n; ++chars) {
    // An ASCII byte skips the call; a lead byte with a non-NUL byte after it advances two, so an
    // ASCII byte followed by one such pair counts 2.
    i += s[i] < 0x80 ? 1 : ReadAnsiChar(s, i, n, cp).length;
  }
  return chars;
}

void AppendAnsiThroughText(std::string_view ansi, std::string* out, const CodePage& cp) {
  const auto* s = reinterpret_cast<const unsigned char*>(ansi.data());
  const std::size_t n = ansi.size();
  constexpr std::size_t kChunk = 4096;
  // Each character gives exactly one UTF-16 unit, so this 4096-unit stack buffer is flushed
  // whenever it fills, and once more after the loop for what is left.
  char16_t text[kChunk];
  std::size_t used = 0;
  for (std::size_t i = 0; i < n;) {
    const AnsiChar c = ReadAnsiChar(s, i, n, cp);
    text[used++] = c.text;
    i += c.length;
    if (used == kChunk) {
      cp.AppendAnsi(std::u16string_view(text, used), out);
      used = 0;
    }
  }
  cp.AppendAnsi(std::u16string_view(text, used), out);
}

void AppendAnsiAsUtf8(std::string_view ansi, std::string* out, const CodePage& cp) {
  const std::size_t old = out->size();
  // Grows out by the worst case first and trims afterwards, so WriteAnsiAsUtf8 never checks for
  // room.
  out->resize(old + Utf8RoomFor(ansi.size()));
  char* end = WriteAnsiAsUtf8(ansi, out->data() + old, cp);
  out->resize(static_cast<std::size_t>(end - out->data()));
}

char* WriteAnsiAsUtf8(std::string_view ansi, char* dst, const CodePage& cp) {
  const auto* s = reinterpret_cast<const unsigned char*>(ansi.data());
  const std::size_t n = ansi.size();
  const std::uint8_t* const steps = cp.tables().steps;
  const std::uint32_t* const forms = cp.tables().utf8;
  for (std::size_t i = 0; i < n;) {
    // One key, the byte and the one after it, gives both the character's UTF-8 form and its
    // length.
    const std::uint16_t key = StepKey(s, i, n);
    dst += StoreUtf8Form(dst, forms[key]);
    i += steps[key] & kStepLength;
  }
  return dst;
}

}  // namespace ts
