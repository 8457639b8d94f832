// A word dictionary for segmenting titles: every word with its frequency,
// looked up by its text, and every prefix of a word, so that a walk along
// a title can stop as soon as no longer word can begin where it started.
//
// The dictionary is read from the text of a word list in the common
// "word frequency [tag]" format: UTF-8 (an opening byte-order mark is
// skipped), one entry a line, fields separated by spaces or tabs, the tag
// optional and ignored. A line without a word and a whole-number frequency
// is skipped, and so is a word longer than kMaxWordLength characters. A
// word listed twice counts the sum of its frequencies. A frequency of 0
// counts as 1, so that every listed word has a finite probability.
//
// Words are held as a trie of their characters (UTF-16 code units) laid
// out as a double array: each character of the list has a small code (the
// most frequent the smallest), and the child of a node for a character sits
// at the node's base plus that code, where a check field names its parent.
// A step of a walk is one table read for the code and one for the child; a
// character that no word holds ends the walk at once. ASCII letters are
// folded to lower case when the dictionary is built and when it is asked
// (both cases share one code), so they match without regard to case;
// nothing else is folded.
//
// A WordDictionary is an immutable value after it is built; the caller
// reads the file and hands over its bytes, which the dictionary does not
// keep. Building takes one pass over the bytes, one over the words to link
// their trie, and one over its nodes to place them (a few tens of
// milliseconds for a list of 350,000 words); the double array takes 12
// bytes a slot and the codes 4 bytes for each UTF-16 code unit.
#ifndef TS_CORE_WORDDICTIONARY_H_
#define TS_CORE_WORDDICTIONARY_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ts {

class WordDictionary {
 public:
  // Words longer than this many characters are not kept.
  static constexpr std::size_t kMaxWordLength = 64;

  // What the dictionary knows of one text.
  struct Entry {
    bool is_word = false;      // the text is a listed word
    bool has_longer = false;   // the text begins some longer listed word
    double log_frequency = 0;  // natural log of the word's frequency (words only)
  };

  // An empty dictionary: it knows no text.
  WordDictionary() = default;

  // The dictionary of a word list's bytes (format above).
  static WordDictionary FromWordList(std::string_view bytes);

  // The number of distinct words (after folding).
  std::size_t word_count() const { return word_count_; }
  bool empty() const { return word_count_ == 0; }

  // Natural log of the sum of all frequencies; 0 for an empty dictionary.
  double log_total() const { return log_total_; }

  // The length in characters of the longest word.
  std::size_t max_word_length() const { return max_length_; }

  // What the dictionary knows of `text`: nothing (all false) for a text
  // that neither is a word nor begins one.
  Entry Find(std::u16string_view text) const;

  // Calls visit(length, log_frequency) for every word that `text` begins
  // with, shortest first, stopping at the end of `text`. One hash step per
  // character, however many words there are.
  template <typename Visit>
  void ForEachWordAt(std::u16string_view text, Visit&& visit) const {
    Walk(text, visit);
  }

  // ForEachWordAt for a text whose ASCII letters are lower case already.
  template <typename Visit>
  void ForEachWordAtFolded(std::u16string_view folded, Visit&& visit) const {
    Walk(folded, visit);
  }

  // A character as the dictionary compares it: ASCII letters in lower case.
  static char16_t Fold(char16_t c) { return c >= u'A' && c <= u'Z' ? c + 32 : c; }

 private:
  // One slot of the double array. A used slot is the node of a text: the
  // text of the node in slot `check` followed by the character whose code
  // is the slot's distance from that node's base. A free slot's check is
  // no slot's.
  static constexpr std::uint32_t kFree = 0xFFFFFFFFu;
  static constexpr std::uint32_t kWord = 1;    // in base_flags: the text is a word
  static constexpr std::uint32_t kLonger = 2;  // in base_flags: it begins a longer word
  struct Unit {
    std::uint32_t check = kFree;
    std::uint32_t base_flags = 0;  // base << 2 | flags
    float log_frequency = 0;       // natural log of the word's frequency (words only)
  };

  template <typename Visit>
  void Walk(std::u16string_view text, Visit&& visit) const;

  // codes_[c]: the code of the UTF-16 code unit c, 0 for one that no word
  // holds; empty for an empty dictionary. Slot 0 is the root (the empty
  // text, base 0): the node of a word's first character c is slot
  // codes_[c]. Past the last used slot the array holds as many free slots
  // as there are codes, so that base + code never leaves it.
  std::vector<std::uint32_t> codes_;
  std::vector<Unit> units_;
  std::size_t word_count_ = 0;
  std::size_t max_length_ = 0;
  double log_total_ = 0;
};

template <typename Visit>
void WordDictionary::Walk(std::u16string_view text, Visit&& visit) const {
  if (text.empty() || units_.empty()) return;
  const std::uint32_t* codes = codes_.data();
  const Unit* units = units_.data();
  std::uint32_t slot = codes[text[0]];
  if (slot == 0 || units[slot].check != 0) return;
  const std::size_t size = text.size();
  const char16_t* chars = text.data();
  for (std::size_t length = 1;; ++length) {
    const Unit& unit = units[slot];
    if (unit.base_flags & kWord) visit(length, double{unit.log_frequency});
    if (!(unit.base_flags & kLonger) || length == size) return;
    const std::uint32_t code = codes[chars[length]];
    if (code == 0) return;
    const std::uint32_t child = (unit.base_flags >> 2) + code;
    if (units[child].check != slot) return;
    slot = child;
  }
}

}  // namespace ts

#endif  // TS_CORE_WORDDICTIONARY_H_
