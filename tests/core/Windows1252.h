// Windows-1252, a single-byte code page for tests of code that must also
// hold where no byte begins a pair: bytes 0x80 to 0x9F as the code page
// defines them (five of them are no character), 0xA0 to 0xFF as Latin-1.
// Header-only so that the fuzz targets' checks can use it too.
#ifndef TS_TESTS_CORE_WINDOWS1252_H_
#define TS_TESTS_CORE_WINDOWS1252_H_

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/CodePage.h"

namespace ts::test {

// The character of every byte; 0xFFFF where the byte is none.
inline std::array<char16_t, 256> Windows1252Chars() {
  static constexpr char16_t kHigh[32] = {
      0x20AC, 0xFFFF, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFF, 0x017D, 0xFFFF,  // 0x88
      0xFFFF, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFF, 0x017E, 0x0178,  // 0x98
  };
  std::array<char16_t, 256> chars{};
  for (int b = 0; b < 256; ++b) chars[b] = static_cast<char16_t>(b);
  for (int b = 0x80; b < 0xA0; ++b) chars[b] = kHigh[b - 0x80];
  return chars;
}

// Windows-1252 as a CodePage: an empty lead-byte set, no close substitutes.
inline const CodePage& Windows1252() {
  static const CodePage* const cp = [] {
    std::string error;
    std::unique_ptr<CodePage> built = CodePage::FromSingleByteTable(Windows1252Chars(), &error);
    if (!built) {
      std::fprintf(stderr, "Windows-1252: %s\n", error.c_str());
      std::abort();
    }
    return built.release();
  }();
  return *cp;
}

}  // namespace ts::test

#endif  // TS_TESTS_CORE_WINDOWS1252_H_
