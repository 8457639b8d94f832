// What the readings of word mode's seams (WordScramble.h) found, kept from
// one title to the next, so that two tokens met again at a seam are not
// segmented again.
//
// A seam's reading is the segmentation of its joined text (the last
// characters of the token before it, at most kSeamReach, followed by the
// first of the token after it, at most kSeamReach) by the dictionary and
// by its second reading. It depends on that text, the seam's offset in it
// and the dictionary only, never on the title: whether a word found across
// the seam is one the title holds is asked of each title afresh. Kept
// readings never change a result, only how much reading a result takes.
//
// A memo serves one dictionary at a time: asked about another, it forgets
// everything first. It keeps at most kMostReadings and then forgets them all
// and starts again, so its memory stays under 8 MiB. It is not shared
// between threads: the scramble that uses it runs on one thread.
//
// Offsets are 0-based UTF-16 code units of the joined text.
#ifndef TS_CORE_SEAMMEMO_H_
#define TS_CORE_SEAMMEMO_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace ts {

class WordDictionary;

// Longest stretch of either token read around a seam.
inline constexpr std::size_t kSeamReach = 6;

// The first word of one reading that ends after the seam, [from, to) of
// the joined text; to == 0 where the reading has a word boundary at the
// seam.
struct WordAcrossSeam {
  std::uint8_t from = 0;
  std::uint8_t to = 0;
};

// What both readings of a seam found (`second` unused without a second
// reading).
struct SeamReading {
  WordAcrossSeam first;
  WordAcrossSeam second;
};

class SeamMemo {
 public:
  static constexpr std::size_t kMostReadings = std::size_t{1} << 16;

  SeamMemo() = default;

  // The reading kept for `joined` with its seam at offset `seam`, as read
  // by `dict`, or null; forgets every reading first where `dict` is not the
  // dictionary of those kept. `joined` is at most 2 * kSeamReach long.
  const SeamReading* Find(const WordDictionary* dict, std::u16string_view joined, std::size_t seam);

  // Keeps `reading` for `joined` and `seam`, which Find, with the same
  // dictionary, has just not found.
  void Add(std::u16string_view joined, std::size_t seam, const SeamReading& reading);

  // The readings kept.
  std::size_t size() const { return size_; }

 private:
  struct Slot {
    std::uint64_t hash = 0;  // 0: an empty slot
    char16_t text[2 * kSeamReach] = {};
    std::uint8_t size = 0;
    std::uint8_t seam = 0;
    SeamReading reading;
  };

  static std::uint64_t Hash(std::u16string_view joined, std::size_t seam);
  // The slot that holds the key, else the empty slot where it would go.
  std::size_t SlotOf(std::uint64_t hash, std::u16string_view joined, std::size_t seam) const;
  void Resize(std::size_t slots);

  const WordDictionary* dict_ = nullptr;
  std::size_t size_ = 0;
  std::vector<Slot> slots_;  // empty or a power of two, at most half in use
};

}  // namespace ts

#endif  // TS_CORE_SEAMMEMO_H_
