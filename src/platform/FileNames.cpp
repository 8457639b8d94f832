/*
 * Converts names between UTF-16 and UTF-8 one code point at a time, with no system call; an
 * unpaired surrogate becomes an ordinary three-byte sequence and decodes back unchanged.
 */
#include "platform/FileNames.h"

#include <cstddef>
#include <cstdint>

namespace ts {

std::string NameToUtf8(std::u16string_view name) {
  std::string out;
  out.reserve(name.size());
  const std::size_t n = name.size();
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t c = name[i];
    // Only a high surrogate followed by a low one joins: D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600; any other surrogate stays alone.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (name[i + 1] - 0xDC00u);
      ++i;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | c >> 6));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | c >> 12));
      out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | c >> 18));
      out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::u16string NameToUtf16(std::string_view name) {
  std::u16string out;
  out.reserve(name.size());
  const auto* s = reinterpret_cast<const unsigned char*>(name.data());
  const std::size_t n = name.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char b = s[i];
    std::uint32_t c = 0xFFFD;
    std::size_t len = 1;
    // True when byte k after the lead exists and has the continuation form 10xxxxxx.
    auto follows = [&](std::size_t k) { return i + k < n && (s[i + k] & 0xC0) == 0x80; };
    if (b < 0x80) {
      c = b;
    } else if (b >= 0xC2 && b < 0xE0 && follows(1)) {
      c = (b & 0x1Fu) << 6 | (s[i + 1] & 0x3Fu);
      len = 2;
    } else if (b >= 0xE0 && b < 0xF0 && follows(1) && follows(2)) {
      c = (b & 0x0Fu) << 12 | (s[i + 1] & 0x3Fu) << 6 | (s[i + 2] & 0x3Fu);
      len = 3;
      if (c < 0x800) c = 0xFFFD;
    } else if (b >= 0xF0 && b < 0xF5 && follows(1) && follows(2) && follows(3)) {
      c = (b & 0x07u) << 18 | (s[i + 1] & 0x3Fu) << 12 | (s[i + 2] & 0x3Fu) << 6 |
          (s[i + 3] & 0x3Fu);
      len = 4;
      if (c < 0x10000 || c > 0x10FFFF) c = 0xFFFD;
    }
    // After a bad sequence len is 1: only the lead byte is consumed and the next byte is examined
    // afresh.
    i += len;
    if (c >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

}  // namespace ts
