#include "cli/MessageText.h"

#include <gtest/gtest.h>

#include <string>

namespace ts {
namespace {

// What a message shows of a name, an argument or a title: every control
// character as \xNN of its bytes, C1 ones (U+0080 to U+009F: CSI is U+009B)
// as UTF-8 and as bytes outside UTF-8 too; all other text as it is.
TEST(MessageTextTest, EscapesEveryControlCharacter) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"", ""},
      {"plain name.txt", "plain name.txt"},
      {"a\x1b[2Jb\x07\x7f", "a\\x1B[2Jb\\x07\\x7F"},
      {"a\xC2\x9B"
       "2Jb",
       "a\\xC2\\x9B2Jb"},                                            // U+009B as UTF-8
      {"\xC2\x80\xC2\x9F\xC2\xA0", "\\xC2\\x80\\xC2\\x9F\xC2\xA0"},  // U+0080, U+009F; U+00A0 stays
      {"a\x9B"
       "2J",
       "a\\x9B2J"},                       // a lone byte that Latin-1 reads as CSI
      {"\x80\xFF\xA0", "\\x80\xFF\xA0"},  // other lone bytes stay
      // Continuation bytes 0x80 to 0x9F inside characters stay: 中 € 𠀀.
      {"\xE4\xB8\xAD\xE2\x82\xAC\xF0\xA0\x80\x80", "\xE4\xB8\xAD\xE2\x82\xAC\xF0\xA0\x80\x80"},
      // An unfinished or overlong sequence is bytes of no sequence.
      {"\xE4\xB8", "\xE4\xB8"},  // (0xB8 is no C1 byte)
      {"\xE4\x9B", "\xE4\\x9B"},
      {"\xC1\x9B", "\xC1\\x9B"},
      {"\xE0\x82\x9B", "\xE0\\x82\\x9B"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeControls(c.text), c.shown) << c.shown;
}

}  // namespace
}  // namespace ts
