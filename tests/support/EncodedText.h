// Test text in the encodings the programs read and write: code page 936
// and UTF-8, from UTF-16 literals, so that a test can say u"新款" and get
// the bytes a seller's file holds.
#ifndef TS_TESTS_SUPPORT_ENCODEDTEXT_H_
#define TS_TESTS_SUPPORT_ENCODEDTEXT_H_

#include <string>
#include <string_view>

#include "core/CodePage.h"
#include "core/Unicode.h"

namespace ts::test {

// `text` in code page 936 ("?" for what it cannot hold).
inline std::string Gbk(std::u16string_view text) { return AnsiCodePage().ToAnsi(text); }

// `text` in UTF-8, without a mark.
inline std::string Utf8(std::u16string_view text) {
  std::string out;
  AppendUtf8(text, &out);
  return out;
}

}  // namespace ts::test

#endif  // TS_TESTS_SUPPORT_ENCODEDTEXT_H_
