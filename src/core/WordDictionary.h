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
// counts as 1, so that every listed word has a finite probability, and one
// above 10^300 as 10^300, so that their sum stays finite.
//
// Words are held as a trie of their characters (UTF-16 code units): one
// node for each text that is a word or begins one, found from its parent
// node and its last character in one hash step. ASCII letters are folded to
// lower case when the dictionary is built and when it is asked, so they
// match without regard to case; nothing else is folded.
//
// A WordDictionary is an immutable value after it is built; the caller
// reads the file and hands over its bytes, which the dictionary does not
// keep. Its tables are flat arrays of plain values that refer to each other
// by offsets only, so that they can also be used in place from a word image
// (WordImage.h) that holds them, which the dictionary then keeps alive. Building takes one pass
// over the bytes and one hash-table insertion per new prefix (a few tens of milliseconds for a list
// of 350,000 words); the table takes 16 bytes a slot, at most 70 % of them in use. Beside it, 1 MiB
// holds what it knows of each single character, so that a walk begins with one read, and a bit
// set of 1 MiB answers most questions for a child that does not exist without reading the table: a
// walk along a title mostly ends that way, and the bit set stays in a processor's cache where the
// table does not.
//
// One table serves two readings: word mode's dictionary (the general list
// and the shop words) and its second reading (the general list alone) are
// two views of the same trie, each node holding each reading's flags and
// frequency, so that one walk from a position finds the words of both
// (ForEachWordOfBothAtFolded). The words of the second reading are among
// those of the first.
#ifndef TS_CORE_WORDDICTIONARY_H_
#define TS_CORE_WORDDICTIONARY_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace ts {

class LockedKeywords;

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

  // The dictionary of several word lists read as one: a word in more than
  // one counts the sum of its frequencies. Word mode's dictionary is the
  // general list followed by the shop words (ShopWords.h).
  static WordDictionary FromWordLists(std::initializer_list<std::string_view> lists);

  // Word mode's dictionary: the general word list followed by the shop
  // words (FromWordLists), which also keeps the general list alone as its
  // second reading. A word mode with both readings cuts a title only
  // where both agree that a word ends, and a seam is clean only where both
  // read no new word across it, so that the words a reader of the general
  // dictionary sees stay whole too.
  static WordDictionary WithSecondReading(std::string_view general, std::string_view shop);

  // The second reading, or null.
  const WordDictionary* second_reading() const { return second_reading_.get(); }

  // With a second reading: the shop words as keywords, so that word mode
  // keeps every one of them whole wherever it occurs, also where two
  // overlap (香辣 and 辣味 in 香辣味); else null.
  const LockedKeywords* shop_words() const { return shop_words_.get(); }

  // With a second reading: true when every shop word is a word of the
  // table marked as one, none longer than kMaxWordLength, none beginning
  // or ending with a blank and none beginning with a character of a unit
  // (TitleSpans.h), so that the walks of a segmentation by both readings
  // meet every occurrence of every shop word of two or more characters
  // (FindWordEndsTwice). Word mode's own shop words are all such.
  bool shop_words_in_table() const { return shop_words_in_table_; }

  // True when the word list's bytes hold at least one entry that
  // FromWordList would keep.
  static bool ListsAWord(std::string_view bytes);

  // The number of distinct words (after folding).
  std::size_t word_count() const { return word_count_; }
  bool empty() const { return word_count_ == 0; }

  // Natural log of the sum of all frequencies; 0 for an empty dictionary.
  double log_total() const { return log_total_; }

  // The length in characters of the longest word.
  std::size_t max_word_length() const { return max_length_; }

  // The same dictionary without its second reading and its shop words.
  WordDictionary WithoutSecondReading() const;

  // What the dictionary knows of `text`: nothing (all false) for a text
  // that neither is a word nor begins one.
  Entry Find(std::u16string_view text) const;

  // Find(text).is_word, by a walk that stops as soon as no word of this
  // dictionary can be as long as `text`: cheaper where it is not a word.
  bool Lists(std::u16string_view text) const {
    bool listed = false;
    WalkTable<true>(
        text, WordFlag(), LongerFlag(),
        [&](std::size_t length, std::uint8_t, const float*) { listed = length == text.size(); });
    return listed;
  }

  // Calls visit(length, log_frequency) for every word that `text` begins
  // with, shortest first, stopping at the end of `text`. One hash step per
  // character, however many words there are.
  template <typename Visit>
  void ForEachWordAt(std::u16string_view text, Visit&& visit) const {
    Walk<true>(text, visit);
  }

  // ForEachWordAt for a text whose ASCII letters are lower case already
  // (each character passed through Fold), for callers that walk from every
  // position of one text.
  template <typename Visit>
  void ForEachWordAtFolded(std::u16string_view folded, Visit&& visit) const {
    Walk<false>(folded, visit);
  }

  // True when `other` is a view of this dictionary's own table (its second
  // reading, or this dictionary's second reading itself), so that
  // ForEachWordOfBothAtFolded serves both.
  bool SharesTableWith(const WordDictionary& other) const {
    return !nodes_.empty() && nodes_.data() == other.nodes_.data() && reading_ != other.reading_;
  }

  // ForEachWordAtFolded of this dictionary and of `other` (SharesTableWith
  // this one) in one walk: calls visit(length, in_this, log_frequency,
  // in_other, other_log_frequency, shop) for every word of either that
  // `folded` begins with, shortest first; in_this says whether this
  // dictionary lists it (log_frequency is then its log frequency here),
  // in_other the same of `other`, and shop whether it is a shop word
  // (with shop_words_in_table()).
  template <typename Visit>
  void ForEachWordOfBothAtFolded(std::u16string_view folded, const WordDictionary& other,
                                 Visit&& visit) const;

 private:
  struct Node;
  struct First;

 public:
  // ForEachWordOfBothAtFolded of `first` and `second` for walks from many
  // offsets of one text: what every walk reads of the two is read once.
  // Both dictionaries must outlive it.
  class BothWalk {
   public:
    BothWalk(const WordDictionary& first, const WordDictionary& second);
    template <typename Visit>
    void At(std::u16string_view folded, Visit&& visit) const;
    // True when `first` is its table's reading 0 and `second` its reading
    // 1, as word mode's dictionary and its second reading are, and the
    // table is not empty.
    bool in_order() const { return firsts_ != nullptr && r_ == 0 && o_ == 1; }
    // At for a walk that is in_order(), with the readings' flags known
    // when compiling and no test for an empty table; the length of a word of one character comes as
    // a std::integral_constant of 1, that of any other as a std::size_t.
    template <typename Visit>
    void AtInOrder(std::u16string_view folded, Visit&& visit) const;

    // AtInOrder written out as a cursor, for a caller that keeps its own
    // values in plain locals through the walk (no closure holds them):
    // Cursor(walk, text, from, size) stands at the node of text[from]
    // (from < size); flags() holds kFirstWord, kSecondWord and kShopWord
    // as the readings list the node's text (log_frequency() then giving
    // their frequencies, reading 0's first), which is text[from, end());
    // Next() moves to the node one character longer, or returns false
    // where the walk ends. The nodes with a word among them are those that
    // AtInOrder visits, in the same order.
    class Cursor;
    static constexpr std::uint8_t kFirstWord = 2;   // kWord of reading 0
    static constexpr std::uint8_t kSecondWord = 8;  // kWord of reading 1
    static constexpr std::uint8_t kShopWord = 32;   // kShop

   private:
    const First* firsts_;  // null for an empty table
    const Node* nodes_;
    const std::uint64_t* filter_;
    std::uint8_t word_;        // first's word flag
    std::uint8_t other_word_;  // second's
    std::uint8_t longer_;      // either's longer flag
    std::size_t r_;            // first's reading
    std::size_t o_;            // second's
  };

  // A character as the dictionary compares it: ASCII letters in lower case.
  static constexpr char16_t Fold(char16_t c) { return c >= u'A' && c <= u'Z' ? c + 32 : c; }

 private:
  // One node of the trie: the text of its parent node followed by `ch`.
  // A free slot has no parent and no flags.
  static constexpr std::uint32_t kNoParent = 0xFFFFFFFFu;
  // Nodes and Firsts have no padding, so that their bytes in a word image
  // are fixed by their values.
  // Flags and frequencies come once for each reading of the table: those
  // of reading r are the flags kWord << 2 * r and kLonger << 2 * r and
  // log_frequency[r].
  struct Node {
    std::uint32_t parent = kNoParent;  // none for a text of one character
    char16_t ch = 0;
    std::uint8_t flags = 0;           // 0: the slot is free
    std::uint8_t spare = 0;           // always 0
    float log_frequency[2] = {0, 0};  // natural log of the word's frequency (words only)
  };
  static constexpr std::uint8_t kUsed = 1;
  static constexpr std::uint8_t kWord = 2;
  static constexpr std::uint8_t kLonger = 4;
  static constexpr std::uint8_t kShop = 32;  // a word of the shop words' list
  static constexpr std::size_t kReadings = 2;
  std::uint8_t WordFlag() const { return word_flag_; }
  std::uint8_t LongerFlag() const { return longer_flag_; }
  void SetReading(std::uint8_t reading) {
    reading_ = reading;
    word_flag_ = static_cast<std::uint8_t>(kWord << 2 * reading);
    longer_flag_ = static_cast<std::uint8_t>(kLonger << 2 * reading);
  }

  template <bool kFold, typename Visit>
  void Walk(std::u16string_view text, Visit&& visit) const;
  // The walk of both: calls visit(length, flags, log_frequency) for every
  // node along `text` from its start whose flags hold a bit of `words`
  // (log_frequency: its frequencies, one for each reading), and goes on
  // while they hold a bit of `longer`. The length of the first character's
  // node comes as a OneCharacter, which converts to 1.
  using OneCharacter = std::integral_constant<std::size_t, 1>;
  template <bool kFold, typename Visit>
  void WalkTable(std::u16string_view text, std::uint8_t words, std::uint8_t longer,
                 Visit&& visit) const;
  // WalkTable over the tables `firsts`, `table` and `filter` (not empty).
  template <bool kFold, typename Visit>
  static void WalkTables(const First* firsts, const Node* table, const std::uint64_t* filter,
                         std::u16string_view text, std::uint8_t words, std::uint8_t longer,
                         Visit&& visit);

  // The table is cut into regions, one for each first character: a walk
  // along a text stays in the region of its first character. A region is a
  // power of two of slots, its first slot holding the node of the first
  // character itself. Parents are slots of the region, counted from its
  // first.
  struct Region {
    std::uint32_t first;
    std::uint32_t mask;
    int shift;
  };
  // What the table knows of a text of one character: its region, and a
  // copy of its node's flags and frequency, so that most walks begin
  // without reading the table. log2 is 0 when no word begins with it.
  struct First {
    std::uint32_t slot = 0;   // the region's first slot
    std::uint8_t log2 = 0;    // of the region's size
    std::uint8_t flags = 0;   // of the character's node
    std::uint16_t spare = 0;  // always 0
    float log_frequency[2] = {0, 0};
  };
  static constexpr std::size_t kFirstCount = 65536;
  static Region RegionOf(const First& first) {
    return {first.slot, (1u << first.log2) - 1, 64 - static_cast<int>(first.log2)};
  }
  // The hash of the child, for the character ch, of the node at slot
  // `slot` of the whole table. Its top bits give both where the search for
  // that child begins in its region and the child's bit in the filter.
  static std::uint64_t ChildHash(std::uint32_t slot, char16_t ch) {
    return (std::uint64_t{slot} << 16 | ch) * 0x9E3779B97F4A7C15ULL;
  }
  static std::uint32_t Home(const Region& region, std::uint64_t hash) {
    return static_cast<std::uint32_t>(hash >> region.shift);
  }
  // The slot in `region` of the node of the text of `parent` (a slot of
  // the region) followed by ch; a new node (flags kUsed) when there was none.
  static std::uint32_t Insert(Node* table, const Region& region, std::uint32_t parent, char16_t ch);

  // The filter's bit for a child: set for every node that has such a
  // child, and for a few that do not.
  static constexpr int kFilterBits = 23;  // 1 MiB
  static std::uint32_t FilterBit(std::uint64_t hash) {
    return static_cast<std::uint32_t>(hash >> (64 - kFilterBits));
  }
  static bool MayHaveChild(const std::uint64_t* filter, std::uint64_t hash) {
    const std::uint32_t bit = FilterBit(hash);
    return (filter[bit >> 6] >> (bit & 63)) & 1;
  }

  // The tables, where `storage_` keeps them: firsts_ empty, or one for
  // each UTF-16 code unit; filter_ empty with the table, or 1 << kFilterBits
  // bits.
  std::span<const First> firsts_;
  std::span<const Node> nodes_;
  std::span<const std::uint64_t> filter_;
  std::shared_ptr<const void> storage_;
  std::uint8_t reading_ = 0;        // which of the table's readings this dictionary is
  std::uint8_t word_flag_ = kWord;  // its flags (SetReading)
  std::uint8_t longer_flag_ = kLonger;
  bool shop_words_in_table_ = false;
  std::size_t word_count_ = 0;
  std::size_t max_length_ = 0;
  double log_total_ = 0;
  std::shared_ptr<const WordDictionary> second_reading_;
  std::shared_ptr<const LockedKeywords> shop_words_;

  // The shop words of the word list `shop` as keywords.
  static std::shared_ptr<const LockedKeywords> ShopKeywords(std::string_view shop);

  // The dictionary of `bytes` as reading 0 and, in *second when not null,
  // the dictionary of its first `second_until` bytes as reading 1 of the
  // same table, the words of the lines after them marked kShop;
  // `skip_mark` drops a byte-order mark before reading 0's first line
  // (FromWordList does), reading 1's keeps it.
  static WordDictionary Build(std::string_view bytes, std::size_t second_until, bool skip_mark,
                              WordDictionary* second);

  friend class WordImage;
};

template <bool kFold, typename Visit>
void WordDictionary::WalkTable(std::u16string_view text, std::uint8_t words, std::uint8_t longer,
                               Visit&& visit) const {
  if (firsts_.empty()) return;
  WalkTables<kFold>(firsts_.data(), nodes_.data(), filter_.data(), text, words, longer, visit);
}

template <bool kFold, typename Visit>
void WordDictionary::WalkTables(const First* firsts, const Node* table, const std::uint64_t* filter,
                                std::u16string_view text, std::uint8_t words, std::uint8_t longer,
                                Visit&& visit) {
  if (text.empty()) return;
  const First& first = firsts[kFold ? Fold(text[0]) : text[0]];
  if (first.flags & words) visit(OneCharacter{}, first.flags, first.log_frequency);
  const std::size_t size = text.size();
  if (!(first.flags & longer) || size == 1) return;
  const Region region = RegionOf(first);
  const Node* nodes = table + region.first;
  const char16_t* chars = text.data();
  std::uint32_t index = 0;  // the node of the first `length` characters
  for (std::size_t length = 1;; ++length) {
    // The child of `index` for the next character, if any (a free slot's
    // parent is no node's).
    const char16_t ch = kFold ? Fold(chars[length]) : chars[length];
    const std::uint64_t hash = ChildHash(region.first + index, ch);
    if (!MayHaveChild(filter, hash)) return;
    std::uint32_t i = Home(region, hash);
    while (nodes[i].parent != index || nodes[i].ch != ch) {
      if (nodes[i].flags == 0) return;
      i = (i + 1) & region.mask;
    }
    index = i;
    const Node& node = nodes[index];
    if (node.flags & words) visit(length + 1, node.flags, node.log_frequency);
    if (!(node.flags & longer) || length + 1 == size) return;
  }
}

template <bool kFold, typename Visit>
void WordDictionary::Walk(std::u16string_view text, Visit&& visit) const {
  const std::size_t r = reading_;
  WalkTable<kFold>(text, WordFlag(), LongerFlag(),
                   [&](std::size_t length, std::uint8_t, const float* log_frequency) {
                     visit(length, double{log_frequency[r]});
                   });
}

inline WordDictionary::BothWalk::BothWalk(const WordDictionary& first, const WordDictionary& second)
    : firsts_(first.firsts_.empty() ? nullptr : first.firsts_.data()),
      nodes_(first.nodes_.data()),
      filter_(first.filter_.data()),
      word_(first.WordFlag()),
      other_word_(second.WordFlag()),
      longer_(first.LongerFlag() | second.LongerFlag()),
      r_(first.reading_),
      o_(second.reading_) {}

template <typename Visit>
void WordDictionary::BothWalk::At(std::u16string_view folded, Visit&& visit) const {
  const std::uint8_t word = word_;
  const std::uint8_t other_word = other_word_;
  const std::size_t r = r_;
  const std::size_t o = o_;
  if (firsts_ == nullptr) return;
  WalkTables<false>(firsts_, nodes_, filter_, folded, word | other_word, longer_,
                    [&](std::size_t length, std::uint8_t flags, const float* log_frequency) {
                      visit(length, (flags & word) != 0, double{log_frequency[r]},
                            (flags & other_word) != 0, double{log_frequency[o]},
                            (flags & kShop) != 0);
                    });
}

class WordDictionary::BothWalk::Cursor {
  static_assert(kFirstWord == kWord && kSecondWord == kWord << 2 && kShopWord == kShop);

 public:
  Cursor(const BothWalk& walk, const char16_t* text, std::size_t from, std::size_t size)
      : text_(text), nodes_(walk.nodes_), filter_(walk.filter_), end_(from + 1), size_(size) {
    const First& first = walk.firsts_[text[from]];
    flags_ = first.flags;
    log_frequency_ = first.log_frequency;
    region_ = first.slot;
    shift_ = 64 - static_cast<int>(first.log2);
  }
  std::uint8_t flags() const { return flags_; }
  const float* log_frequency() const { return log_frequency_; }
  std::size_t end() const { return end_; }
  bool Next() {
    constexpr std::uint8_t longer = kLonger | kLonger << 2;
    if (!(flags_ & longer) || end_ == size_) return false;
    const char16_t ch = text_[end_];
    const std::uint64_t hash = ChildHash(region_ + index_, ch);
    if (!MayHaveChild(filter_, hash)) return false;
    const Node* nodes = nodes_ + region_;
    auto i = static_cast<std::uint32_t>(hash >> shift_);
    while (nodes[i].parent != index_ || nodes[i].ch != ch) {
      if (nodes[i].flags == 0) return false;
      i = (i + 1) & static_cast<std::uint32_t>(~std::uint64_t{0} >> shift_);
    }
    index_ = i;
    ++end_;
    flags_ = nodes[i].flags;
    log_frequency_ = nodes[i].log_frequency;
    return true;
  }

 private:
  const char16_t* text_;
  const Node* nodes_;
  const std::uint64_t* filter_;
  const float* log_frequency_;
  std::size_t end_;  // where the node's text ends in text_
  std::size_t size_;
  std::uint32_t region_;     // the region's first slot
  std::uint32_t index_ = 0;  // the node's slot in its region
  int shift_;                // of a child's hash to its home in the region
  std::uint8_t flags_;
};

template <typename Visit>
void WordDictionary::BothWalk::AtInOrder(std::u16string_view folded, Visit&& visit) const {
  constexpr std::uint8_t word = kWord;
  constexpr std::uint8_t other_word = kWord << 2;
  constexpr std::uint8_t longer = kLonger | kLonger << 2;
  WalkTables<false>(firsts_, nodes_, filter_, folded, word | other_word, longer,
                    [&](auto length, std::uint8_t flags, const float* log_frequency) {
                      visit(length, (flags & word) != 0, double{log_frequency[0]},
                            (flags & other_word) != 0, double{log_frequency[1]},
                            (flags & kShop) != 0);
                    });
}

template <typename Visit>
void WordDictionary::ForEachWordOfBothAtFolded(std::u16string_view folded,
                                               const WordDictionary& other, Visit&& visit) const {
  BothWalk(*this, other).At(folded, visit);
}

}  // namespace ts

#endif  // TS_CORE_WORDDICTIONARY_H_
