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

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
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
  void Add(std::u16string_view keyword);
  // Makes the links of the automaton, once every keyword is added.
  void Link();

  // The keywords as a trie of their folded characters: node 0 is the empty
  // text, and the node of a text followed by c is children_[node << 16 | c].
  // Over it an automaton in the manner of Aho and Corasick: back_[node] is
  // the node of the longest proper suffix of the node's text that is in the
  // trie, and longest_[node] the length of the longest keyword that ends the
  // node's text (0 for none).
  static std::uint64_t ChildKey(std::uint32_t node, char16_t c) {
    return std::uint64_t{node} << 16 | c;
  }
  std::unordered_map<std::uint64_t, std::uint32_t> children_;
  std::vector<std::uint32_t> depth_{0};    // depth_[node]: the length of its text
  std::vector<std::uint32_t> longest_{0};  // before Link: the depth where a keyword ends, else 0
  std::vector<std::uint32_t> back_{0};
  std::bitset<65536> firsts_;  // the first characters, for a quick test
  std::size_t size_ = 0;
};

}  // namespace ts

#endif  // TS_CORE_LOCKEDKEYWORDS_H_
