// Word characters: the characters a cut never separates from a neighbouring
// word character, so that runs of ASCII letters, digits and ".+-*" stay
// whole (brand names, model numbers, sizes).
//
// WordCharPattern is the expression that defines them (RegMatch.h tests any
// text against it). IsWordChar gives the same answer as
// IsRegMatch(c, WordCharPattern) for every UTF-16 code unit, by looking the
// unit up in a table of the 128 ASCII characters: no character from U+0080
// on is a word character.
#ifndef TS_CORE_WORDCHAR_H_
#define TS_CORE_WORDCHAR_H_

#include <array>

namespace ts {

inline constexpr char16_t WordCharPattern[] = u"[a-z0-9A-Z\\.\\+\\-\\*]";

// kWordChars[c] for an ASCII character c: a to z, A to Z, 0 to 9, '.', '+',
// '-' and '*'.
inline constexpr std::array<bool, 128> kWordChars = [] {
  std::array<bool, 128> table{};
  for (char c = 'a'; c <= 'z'; ++c) table[static_cast<unsigned char>(c)] = true;
  for (char c = 'A'; c <= 'Z'; ++c) table[static_cast<unsigned char>(c)] = true;
  for (char c = '0'; c <= '9'; ++c) table[static_cast<unsigned char>(c)] = true;
  for (char c : {'.', '+', '-', '*'}) table[static_cast<unsigned char>(c)] = true;
  return table;
}();

// True for a to z, A to Z, 0 to 9, '.', '+', '-' and '*'.
inline bool IsWordChar(char16_t c) { return c < 128 && kWordChars[c]; }

}  // namespace ts

#endif  // TS_CORE_WORDCHAR_H_
