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
// Words are held as text (UTF-16 code units). ASCII letters are folded to
// lower case when the dictionary is built and when it is asked, so they
// match without regard to case; nothing else is folded.
//
// A WordDictionary is an immutable value after it is built; the caller
// reads the file and hands over its bytes, which the dictionary does not
// keep. Building takes one pass over the bytes and one hash-table insertion
// per new prefix (a few tens of milliseconds for a list of 350,000 words).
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
  void ForEachWordAt(std::u16string_view text, Visit&& visit) const;

 private:
  // One listed word: where its folded text lies in chars_, and its weight.
  struct Word {
    std::uint32_t text;
    float log_frequency;
  };
  // A hash-table slot for one text that is a word or begins one; the text
  // is the first `length` characters of words_[word]'s text, and that word
  // is the text itself when the text is a word.
  struct Slot {
    std::uint32_t word = 0;
    std::uint16_t tag = 0;    // 16 bits of the text's hash
    std::uint8_t length = 0;  // 0: the slot is free
    std::uint8_t flags = 0;
  };
  static constexpr std::uint8_t kWord = 1;
  static constexpr std::uint8_t kLonger = 2;

  static char16_t Fold(char16_t c) { return c >= u'A' && c <= u'Z' ? c + 32 : c; }
  static std::uint64_t Step(std::uint64_t h, char16_t c) {
    return (h ^ Fold(c)) * 0x100000001b3ULL;
  }
  static constexpr std::uint64_t kHashStart = 0xcbf29ce484222325ULL;
  static std::uint16_t Tag(std::uint64_t h) { return static_cast<std::uint16_t>(h >> 16); }

  // The table is cut into regions, one for each first character: texts
  // that begin alike lie together, so that a sorted list fills the table
  // from front to back. A region is a power of two of slots; regions_[c]
  // holds its first slot << 5 | log2 of its size (0: no region).
  struct Region {
    std::uint32_t first = 0;
    std::uint32_t mask = 0;
    int shift = 64;
    bool empty() const { return shift == 64; }
  };
  Region RegionOf(char16_t first_char) const {
    Region r;
    if (regions_.empty()) return r;
    const std::uint32_t packed = regions_[Fold(first_char)];
    const unsigned log2 = packed & 31;
    if (log2 == 0) return r;
    r.first = packed >> 5;
    r.mask = (1u << log2) - 1;
    r.shift = 64 - static_cast<int>(log2);
    return r;
  }
  static std::uint32_t Home(const Region& r, std::uint64_t h) {
    return static_cast<std::uint32_t>((h * 0x9E3779B97F4A7C15ULL) >> r.shift);
  }

  // The slot holding the folded form of `text` (which begins with the
  // region's character) with hash h, or nullptr.
  const Slot* Lookup(const Region& region, std::uint64_t h, std::u16string_view text) const;
  // The slot of the first `length` characters of words_[word]'s text,
  // whose hash is h; a new slot (flags 0) for word when there was none.
  Slot& Insert(const Region& region, std::uint64_t h, std::uint32_t word, std::size_t length);

  std::vector<std::uint32_t> regions_;  // empty, or one for each UTF-16 code unit
  std::vector<Slot> slots_;
  std::vector<Word> words_;  // in the order of the list
  std::u16string chars_;     // folded texts of all words, back to back
  std::size_t word_count_ = 0;
  std::size_t max_length_ = 0;
  double log_total_ = 0;
};

inline const WordDictionary::Slot* WordDictionary::Lookup(const Region& region, std::uint64_t h,
                                                          std::u16string_view text) const {
  const std::uint16_t tag = Tag(h);
  for (std::uint32_t i = Home(region, h);; i = (i + 1) & region.mask) {
    const Slot& slot = slots_[region.first + i];
    if (slot.length == 0) return nullptr;
    if (slot.tag != tag || slot.length != text.size()) continue;
    const char16_t* stored = chars_.data() + words_[slot.word].text;
    std::size_t k = 0;
    while (k < text.size() && stored[k] == Fold(text[k])) ++k;
    if (k == text.size()) return &slot;
  }
}

template <typename Visit>
void WordDictionary::ForEachWordAt(std::u16string_view text, Visit&& visit) const {
  if (text.empty()) return;
  const Region region = RegionOf(text[0]);
  if (region.empty()) return;
  const std::size_t limit = text.size() < max_length_ ? text.size() : max_length_;
  std::uint64_t h = kHashStart;
  for (std::size_t length = 1; length <= limit; ++length) {
    h = Step(h, text[length - 1]);
    const Slot* slot = Lookup(region, h, text.substr(0, length));
    if (slot == nullptr) return;
    if (slot->flags & kWord) visit(length, double{words_[slot->word].log_frequency});
    if (!(slot->flags & kLonger)) return;
  }
}

}  // namespace ts

#endif  // TS_CORE_WORDDICTIONARY_H_
