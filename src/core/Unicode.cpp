/*
 * Converts between UTF-8 bytes, UTF-16 bytes and in-memory UTF-16 text. AppendUtf8Text reads a
 * lead byte, checks the second byte against a range narrowed for that lead, folds the continuation
 * bits into a code point, and hands it to AppendCodePoint, which splits values above U+FFFF into a
 * surrogate pair. AppendUtf16Text pairs bytes in the chosen order, and AppendUtf8 joins surrogate
 * pairs before writing one to four bytes.
 */
#include "core/Unicode.h"

namespace ts {

namespace {

void AppendCodePoint(char32_t cp, std::u16string* out) {
  if (cp < 0x10000) {
    out->push_back(static_cast<char16_t>(cp));
  } else {
    // The remaining 20 bits go 10 into each half: U+1F600 leaves 0xF600, giving 0xD83D and 0xDE00.
    cp -= 0x10000;
    out->push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out->push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

void AppendUtf8Text(std::string_view utf8, std::u16string* out) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t n = utf8.size();
  // Each input byte yields at most one code unit, since a four-byte sequence gives only two, so n
  // more units always suffice.
  out->reserve(out->size() + n);
  std::size_t i = 0;
  while (i < n) {
    unsigned char b = s[i];
    if (b < 0x80) {
      out->push_back(b);
      ++i;
      continue;
    }
    // The length of the sequence and the allowed range of its second byte
    // (which excludes overlong forms, surrogates and values above U+10FFFF).
    int len = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t cp = 0;
    // C0 and C1 are left out because they could only start overlong forms; stray continuation
    // bytes 0x80..0xBF and F5..FF fall through to the replacement below.
    if (b >= 0xC2 && b <= 0xDF) {
      len = 2;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3;
      cp = b & 0x0F;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4;
      cp = b & 0x07;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      out->push_back(kReplacementChar);
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    bool ok = true;
    for (int k = 1; k < len; ++k, ++j) {
      if (j >= n) {
        ok = false;
        break;
      }
      unsigned char c = s[j];
      // Only the second byte has a narrowed range; every later byte just has to be a continuation
      // byte.
      bool in_range = k == 1 ? (c >= lo && c <= hi) : IsContinuation(c);
      if (!in_range) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok) {
      out->push_back(kReplacementChar);  // the maximal ill-formed part ends at j
      // The byte that broke the sequence is not consumed but read again as a possible lead, so E4
      // 41 gives U+FFFD and then 'A'.
      i = j;
      continue;
    }
    AppendCodePoint(cp, out);
    i = j;
  }
}

void AppendUtf16Text(std::string_view bytes, bool big_endian, std::u16string* out) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  // An odd final byte has no partner; it is left out here and reported as U+FFFD below.
  const std::size_t units = bytes.size() / 2;
  out->reserve(out->size() + units + 1);
  for (std::size_t i = 0; i < units; ++i) {
    unsigned char a = s[2 * i], b = s[2 * i + 1];
    out->push_back(static_cast<char16_t>(big_endian ? (a << 8) | b : (b << 8) | a));
  }
  if (bytes.size() % 2 != 0) out->push_back(kReplacementChar);
}

void AppendUtf8(std::u16string_view text, std::string* out) {
  const std::size_t n = text.size();
  // A lone unit needs at most three bytes and a pair four bytes for two units, so three bytes a
  // unit is an upper bound.
  out->reserve(out->size() + n * 3);
  for (std::size_t i = 0; i < n; ++i) {
    char32_t c = text[i];
    if (i + 1 < n && IsSurrogatePair(text[i], text[i + 1])) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (IsSurrogate(text[i])) {
      c = kReplacementChar;
    }
    if (c < 0x80) {
      out->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out->push_back(static_cast<char>(0xC0 | (c >> 6)));
      out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out->push_back(static_cast<char>(0xE0 | (c >> 12)));
      out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out->push_back(static_cast<char>(0xF0 | (c >> 18)));
      out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
}

}  // namespace ts
