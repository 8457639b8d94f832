#include "core/AnsiChars.h"

namespace ts {

std::size_t CountAnsiChars(std::string_view ansi, const CodePage& cp) {
  const auto* s = reinterpret_cast<const unsigned char*>(ansi.data());
  const std::size_t n = ansi.size();
  std::size_t chars = 0;
  for (std::size_t i = 0; i < n; ++chars) {
    i += s[i] < 0x80 ? 1 : ReadAnsiChar(s, i, n, cp).length;
  }
  return chars;
}

void AppendAnsiThroughText(std::string_view ansi, std::string* out, const CodePage& cp) {
  const auto* s = reinterpret_cast<const unsigned char*>(ansi.data());
  const std::size_t n = ansi.size();
  constexpr std::size_t kChunk = 4096;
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

}  // namespace ts
