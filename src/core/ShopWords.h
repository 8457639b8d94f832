// The shop-word list: words of shop titles that a general dictionary lacks
// or weighs too lightly (promotion, fit, material, style, category,
// feature, size and quantity words), written for this program and compiled
// in from data/shop-words.txt (cmake/EmbedFile.cmake). Word mode loads it together with the
// general dictionary (WordDictionary::FromWordLists), so that these words
// come out whole; a frequency listed there is added to the dictionary's.
//
// The bytes are a word list in the format WordDictionary reads (UTF-8, one
// "word frequency tag" a line, comment lines starting with "# ").
#ifndef TS_CORE_SHOPWORDS_H_
#define TS_CORE_SHOPWORDS_H_

#include <string_view>

namespace ts {

std::string_view ShopWordList();

}  // namespace ts

#endif  // TS_CORE_SHOPWORDS_H_
