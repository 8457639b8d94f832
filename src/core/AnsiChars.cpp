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

void AppendAnsiAsUtf8(std::string_view ansi, std::string* out, const CodePage& cp) {
  const auto* s = reinterpret_cast<const unsigned char*>(ansi.data());
  const std::size_t n = ansi.size();
  const std::uint8_t* const lead = cp.tables().lead;
  const CodeMap to_text = cp.tables().to_text;
  const std::size_t old = out->size();
  out->resize(old + 3 * n);  // a character of one or two bytes takes at most three
  auto* dst = reinterpret_cast<unsigned char*>(out->data() + old);
  for (std::size_t i = 0; i < n;) {
    const unsigned char b = s[i];
    if (b < 0x80) {
      *dst++ = b;
      ++i;
      continue;
    }
    char32_t code = u'?';  // a lead byte at the end or before a NUL
    if (lead[b] == 0) {
      code = to_text[b];
      ++i;
    } else if (i + 1 < n && s[i + 1] != 0) {
      code = to_text[static_cast<std::uint16_t>((b << 8) | s[i + 1])];
      i += 2;
    } else {
      ++i;
    }
    if (code >= 0xD800 && code <= 0xDFFF) code = 0xFFFD;
    if (code < 0x80) {  // "?" for a byte or pair that is not a character
      *dst++ = static_cast<unsigned char>(code);
    } else if (code < 0x800) {
      dst[0] = static_cast<unsigned char>(0xC0 | (code >> 6));
      dst[1] = static_cast<unsigned char>(0x80 | (code & 0x3F));
      dst += 2;
    } else {
      dst[0] = static_cast<unsigned char>(0xE0 | (code >> 12));
      dst[1] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
      dst[2] = static_cast<unsigned char>(0x80 | (code & 0x3F));
      dst += 3;
    }
  }
  out->resize(static_cast<std::size_t>(reinterpret_cast<char*>(dst) - out->data()));
}

}  // namespace ts
