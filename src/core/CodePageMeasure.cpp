#include "core/CodePageMeasure.h"

#include "core/Unicode.h"

namespace ts {

namespace {

bool AllAscii(std::u16string_view text) {
  for (char16_t c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

}  // namespace

std::size_t CountUnkeptChars(std::u16string_view text, const CodePage& cp) {
  if (AllAscii(text)) return 0;
  // Every character gives exactly one character of the code page (a byte or
  // a pair), so the round trip runs in step with the text. The buffers are
  // kept from call to call only to save allocations.
  thread_local std::string ansi;
  thread_local std::u16string back;
  ansi.clear();
  back.clear();
  cp.AppendAnsi(text, &ansi);
  cp.AppendText(ansi, &back);
  std::size_t unkept = 0;
  std::size_t j = 0;
  for (std::size_t i = 0; i < text.size(); ++i, ++j) {
    const char16_t c = text[i];
    if (IsSurrogate(c)) {
      if (i + 1 < text.size() && IsSurrogatePair(c, text[i + 1])) ++i;
      ++unkept;
    } else if (j >= back.size() || back[j] != c) {
      ++unkept;
    }
  }
  return unkept;
}

std::size_t CountUnkeptAnsi(std::string_view ansi, const CodePage& cp) {
  if (cp.RoundTrips(ansi)) return 0;
  const auto* s = reinterpret_cast<const unsigned char*>(ansi.data());
  const std::size_t n = ansi.size();
  std::size_t unkept = 0;
  std::size_t i = 0;
  while (i < n) {
    const unsigned char b = s[i];
    std::size_t size = 1;
    if (b >= 0x80 && cp.IsLead(b)) {
      if (i + 1 >= n || s[i + 1] == 0) {
        ++unkept;  // a lead byte with no trail byte
        ++i;
        continue;
      }
      size = 2;
    }
    if (b >= 0x80) {
      const std::string_view unit = ansi.substr(i, size);
      if (cp.ToAnsi(cp.ToText(unit)) != unit) ++unkept;
    }
    i += size;
  }
  return unkept;
}

std::size_t AnsiLength(std::u16string_view text, const CodePage& cp) {
  if (AllAscii(text)) return text.size();
  return cp.ToAnsi(text).size();
}

}  // namespace ts
