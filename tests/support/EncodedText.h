// Test text in the encodings the programs read and write: code page 936
// and UTF-8, from UTF-16 literals, so that a test can say u"新款" and get
// the bytes a seller's file holds (and its UTF-8 in a failed check's
// message), and UTF-16 from UTF-8.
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

// The text of UTF-8 bytes.
inline std::u16string Text(std::string_view utf8) {
  std::u16string text;
  AppendUtf8Text(utf8, &text);
  return text;
}

}  // namespace ts::test

#endif  // TS_TESTS_SUPPORT_ENCODEDTEXT_H_
