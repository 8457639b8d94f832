// The parts of a title that word mode never cuts apart, besides its words:
// units (sizes, model numbers, figures) and bracketed groups; and the
// blanks that separate a title's parts.
//
//  - A unit is a run of letters and digits, ASCII or full-width (０-９ Ａ-Ｚ
//    ａ-ｚ), in which the joiners . + - * / % # & _ (or their full-width
//    forms) may stand between two letters or digits, with trailing % or +
//    belonging to it: 160/84A, 100%, Ｍ-４ＸＬ, SPF50+, 12+256G, Type-C,
//    No.1, 500g*2. A run of ASCII letters, digits and . + - * (WordChar.h)
//    holds together as well, as it does outside word mode.
//  - A bracketed group runs from an opening bracket to the next closing
//    bracket of the same kind: 【】 （） () 「」 《》 [] 〔〕 〖〗 『』 “”. A
//    bracket without such a partner is an ordinary character; a group
//    inside a group is part of it.
//  - A blank is a character up to U+0020 (space and control characters)
//    or the ideographic space U+3000.
//
// Gaps are counted as in CutRules.h: gap p lies between characters p and
// p + 1 (1-based), so (*inside)[p] is the entry of that gap. Every routine
// sets entries to 1 and leaves the others as they are; *inside must hold
// at least text.size() entries.
#ifndef TS_CORE_TITLESPANS_H_
#define TS_CORE_TITLESPANS_H_

#include <cstdint>
#include <string_view>
#include <vector>

namespace ts {

inline bool IsBlankChar(char16_t c) { return c <= 0x20 || c == 0x3000; }

// A letter or digit of a unit: ASCII or full-width.
bool IsUnitAlnum(char16_t c);

// A character that may belong to a unit: a letter, a digit or a joiner.
bool IsUnitChar(char16_t c);

// Marks every gap inside a unit.
void MarkGapsInsideUnits(std::u16string_view text, std::vector<std::uint8_t>* inside);

// What a character may be in a unit or a run of word characters, as bits:
// a letter or digit (IsUnitAlnum), a joiner, a trailing % or +, an ASCII
// word character (WordChar.h). IsUnitChar is kUnitAlnum | kUnitJoiner.
inline constexpr std::uint8_t kUnitAlnum = 1;
inline constexpr std::uint8_t kUnitJoiner = 2;
inline constexpr std::uint8_t kUnitTrailing = 4;
inline constexpr std::uint8_t kUnitWordChar = 8;
std::uint8_t UnitClassOf(char16_t c);

// MarkGapsInsideUnits for the n characters whose classes (UnitClassOf)
// are classes[0 .. n), with `mark` as the mark: ORs it into marks[p] for
// every gap p inside a unit, leaving the other bits and entries as they
// are. marks must hold at least n entries.
void MarkGapsInsideUnitsOfClasses(const std::uint8_t* classes, std::size_t n, std::uint8_t* marks,
                                  std::uint8_t mark);

// Marks every gap inside a bracketed group.
void MarkGapsInsideGroups(std::u16string_view text, std::vector<std::uint8_t>* inside);

}  // namespace ts

#endif  // TS_CORE_TITLESPANS_H_
