// Locked keywords: words or phrases that a scramble never cuts, wherever
// they occur in a title.
//
// A keyword is a text (UTF-16); it may hold blanks ("Nike Air Max"). ASCII
// letters match without regard to case; every other character matches only
// itself. Keywords are given one a line (a keyword file) or as one list
// separated by "，" or "," (the window; a line break there, as a pasted
// keyword file holds, separates too, since no title holds one). Either way
// each keyword loses its leading and trailing blanks (characters up to
// U+0020, and U+3000), and an empty one is dropped. Occurrences may overlap;
// each protects its own gaps, so together they protect the union.
//
// Positions are characters (UTF-16 code units); gap p lies between
// characters p and p + 1, counted from 1.
#ifndef TS_CORE_LOCKEDKEYWORDS_H_
#define TS_CORE_LOCKEDKEYWORDS_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ts {

class LockedKeywords {
 public:
  // No keywords.
  LockedKeywords() = default;

  // The keywords of `lines`, one a line.
  static LockedKeywords FromLines(const std::vector<std::u16string>& lines);

  // The keywords of one list separated by "，", "," or line breaks.
  static LockedKeywords FromList(std::u16string_view list);

  bool empty() const { return size_ == 0; }
  // The number of distinct keywords (after folding).
  std::size_t size() const { return size_; }

  // Sets (*inside)[p] to 1 for every gap p of `text` that lies inside an
  // occurrence of a keyword; other entries are left as they are. *inside
  // must hold at least text.size() entries. Time linear in the text's
  // length, whatever the keywords: one pass of the automaton below (each
  // character takes one step forward and, over the whole text, at most as
  // many steps back), and each gap is marked at most once.
  void MarkGapsInsideKeywords(std::u16string_view text, std::vector<std::uint8_t>* inside) const;

 private:
  struct Builder;  // the trie and its links while the keywords come in

  // The keywords as a trie of their folded characters: node 0 is the empty
  // text, and the child for c of `node` is found under the key
  // ChildKey(node, c) in children_, a table of open addressing (a power of
  // two of slots, at most half of them used, a free slot's key kFreeKey;
  // the search for a key begins at its Home slot). Over it an automaton in
  // the manner of Aho and Corasick: back_[node] is the node of the longest
  // proper suffix of the node's text that is in the trie, and
  // longest_[node] the length of the longest keyword that ends the node's
  // text (0 for none). firsts_ holds a bit for each first character, for a
  // quick test. The tables are flat arrays of plain values where storage_
  // keeps them, so that a word image (WordImage.h) can hold them too.
  struct Slot {
    std::uint64_t key;
    std::uint32_t node;
    std::uint32_t spare;  // always 0
  };
  static constexpr std::uint64_t kFreeKey = ~std::uint64_t{0};
  static constexpr std::size_t kFirstWords = 65536 / 64;
  static std::uint64_t ChildKey(std::uint32_t node, char16_t c) {
    return std::uint64_t{node} << 16 | c;
  }
  std::size_t Home(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> shift_);
  }
  // The child for c of `node`, or 0 for none.
  std::uint32_t Child(std::uint32_t node, char16_t c) const {
    const std::uint64_t key = ChildKey(node, c);
    const std::size_t mask = children_.size() - 1;
    for (std::size_t i = Home(key);; i = (i + 1) & mask) {
      if (children_[i].key == key) return children_[i].node;
      if (children_[i].key == kFreeKey) return 0;
    }
  }
  static LockedKeywords Frozen(Builder& builder);

  std::span<const Slot> children_;
  std::span<const std::uint32_t> longest_;
  std::span<const std::uint32_t> back_;
  std::span<const std::uint64_t> firsts_;  // kFirstWords words, or none without keywords
  int shift_ = 64;                         // 64 - log2 of the number of slots
  std::size_t size_ = 0;
  std::shared_ptr<const void> storage_;

  friend class WordImage;
};

}  // namespace ts

#endif  // TS_CORE_LOCKEDKEYWORDS_H_
