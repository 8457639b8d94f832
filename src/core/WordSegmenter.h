// Segmenting a title's text into words, so that cuts can keep words whole.
//
// The text is split along the most probable path through the graph of its
// dictionary words: each word w that occurs in the text is an edge of
// weight ln(frequency(w) / total frequency), and the path from the start
// to the end of the text with the largest sum of weights wins (ties go to
// the longer word first). Around these words:
//  - a run of ASCII word characters (WordChar.h) is never split: it is one
//    edge of its own (weighted as a word of frequency 1 unless the
//    dictionary lists it), and a dictionary word that begins or ends
//    inside such a run is not used;
//  - a character at which no usable dictionary word begins stands alone,
//    weighted as a word of frequency 1.
// Positions are characters (UTF-16 code units) of the text, 0-based
// offsets; a word is the characters [begin, end).
#ifndef TS_CORE_WORDSEGMENTER_H_
#define TS_CORE_WORDSEGMENTER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/CodePage.h"
#include "core/SeamMemo.h"
#include "core/WordDictionary.h"

namespace ts {

// Replaces *ends with the end offset of every word of `text`, in order; the
// last is text.size(). An empty text has no words.
void FindWordEnds(std::u16string_view text, const WordDictionary& dict,
                  std::vector<std::uint32_t>* ends);

// FindWordEnds of `text` by `dict` into *ends and, when `second` is not
// null, by `second` into *second_ends (else left as it is), reading the
// text's characters once for both; where `second` shares dict's table
// (WordDictionary::SharesTableWith), one walk from each offset serves both.
// When shop_gaps is not null, dict.shop_words_in_table() and that one walk
// ran, also sets (*shop_gaps)[p] to 1 for every gap p inside an occurrence
// of a shop word, as dict.shop_words()->MarkGapsInsideKeywords would, and
// returns true; else leaves *shop_gaps as it is and returns false.
// *shop_gaps must then hold at least text.size() entries.
bool FindWordEndsTwice(std::u16string_view text, const WordDictionary& dict,
                       std::vector<std::uint32_t>* ends, const WordDictionary* second,
                       std::vector<std::uint32_t>* second_ends,
                       std::vector<std::uint8_t>* shop_gaps = nullptr);

// FindWordEndsTwice for the tokens of word mode (WordCuts.h), which ask
// only at which gaps both readings end a word: the same, except that where
// `second` shares dict's table, a run of words of one character of either
// reading may be left as it is rather than split again by the
// character-state model, where no end of the other reading's words lies
// inside it at a gap that *shop_gaps does not hold at 1. Every gap p that
// is in both *ends and *second_ends and whose (*shop_gaps)[p] is not 1
// afterwards (every such p, when shop_gaps is null or the call returns
// false) is one that FindWordEndsTwice gives, and the other way round;
// the last entry of each is text.size() as there.
bool FindTokenWordEnds(std::u16string_view text, const WordDictionary& dict,
                       std::vector<std::uint32_t>* ends, const WordDictionary* second,
                       std::vector<std::uint32_t>* second_ends,
                       std::vector<std::uint8_t>* shop_gaps = nullptr);

// What a seam's reading (SeamMemo.h) finds at offset `seam` of `joined`:
// for each of `dict` and `second` (when not null; else .second stays
// empty), the first word of its FindWordEndsTwice(joined, dict, ..,
// second, ..) that ends after `seam`, as [from, to), or nothing where one
// of its words ends at `seam` (or none ends after it). Cheaper than that
// segmentation for a text of at most 2 * kSeamReach characters and a seam
// after its first: the path from 0 is read only up to the seam, and the
// character-state model runs only on a run of single characters that the
// seam lies inside.
SeamReading ReadSeam(std::u16string_view joined, std::size_t seam, const WordDictionary& dict,
                     const WordDictionary* second);

// FindWordEnds for the text of the ANSI `title`: the characters of
// cp.ToText(title), one for each single byte and each double-byte pair,
// read straight from the bytes.
void FindAnsiWordEnds(std::string_view title, const CodePage& cp, const WordDictionary& dict,
                      std::vector<std::uint32_t>* ends);

// The words of `text`, in order; joined they give the text back.
std::vector<std::u16string> SegmentWords(std::u16string_view text, const WordDictionary& dict);

// Sets (*inside)[p] to 1 for every gap p (between characters p and p + 1,
// counted from 1) that lies inside a word of `text`; other entries are left
// as they are. *inside must hold at least text.size() entries.
void MarkGapsInsideWords(std::u16string_view text, const WordDictionary& dict,
                         std::vector<std::uint8_t>* inside);

}  // namespace ts

#endif  // TS_CORE_WORDSEGMENTER_H_
