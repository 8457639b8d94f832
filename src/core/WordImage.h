// The word image: word mode's dictionary (WordDictionary::WithSecondReading
// of the general word list and the shop words) as one run of bytes, made
// once at build time (tools/make_word_image.cpp) and used in place at every
// start, so that word mode starts without reading the word lists into
// tries. Its tables are the dictionary's own flat arrays (offsets, no
// pointers), so a dictionary from an image answers every question exactly
// as the one built from the word lists.
//
// Layout (little-endian; every table at an offset that is a multiple of 64):
//   0    magic "TSWORDS" followed by 0x1A             8 bytes
//   8    format version (kFormatVersion), 0x01020304  4 + 4 bytes
//   16   size of the whole image                      8 bytes
//   24   Checksum64 of the bytes from 32 on            8 bytes
//   32   size and Checksum64 of the general list      8 + 8 bytes
//   48   size and Checksum64 of the shop-word list    8 + 8 bytes
//   64   the one table of both readings (WordDictionary.h): offset and
//        count of its firsts, its nodes and its filter words, and 1 when
//        it marks every shop word (shop_words_in_table), else 0  7 x 8 bytes
//   120  its two readings: the dictionary with the shop words, then the
//        general list alone (its second reading); each is word count,
//        longest word and ln of the total frequency (a double)  3 x 8 bytes each
//   168  the shop words as keywords (LockedKeywords): their number, the
//        table's shift, and offset and count of its slots, its longest
//        and back links and its first-character bits  10 x 8 bytes
//   kHeaderSize  the arrays
//
// An image is used only when it is current: the magic, the byte order, the
// format version and the size are as expected, the checksum matches, every
// table lies inside the image with the counts its kind has, and it was
// made from word lists of exactly the bytes in use (same size and same
// Checksum64 for the general list and the shop words; the lists' file
// times do not count, since copies, zips and installers change them).
// Anything else makes it stale or damaged, and the caller builds the
// dictionary from the word lists, with the same result. The checksum is
// the guard against damage; the entries of the tables are not checked one
// by one, so an image is trusted as far as the program files beside it.
#ifndef TS_CORE_WORDIMAGE_H_
#define TS_CORE_WORDIMAGE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/WordDictionary.h"

namespace ts {

class WordImage {
 public:
  static constexpr std::uint32_t kFormatVersion = 2;
  static constexpr std::size_t kHeaderSize = 512;

  // Why an image was not used.
  enum class Refusal {
    kNone,        // used
    kShort,       // shorter than its header
    kMisaligned,  // its bytes do not start at a multiple of 16 in memory
    kMagic,       // not a word image, or of the other byte order
    kVersion,     // another format version
    kSize,        // not the size it records (truncated or grown)
    kChecksum,    // its bytes are damaged
    kTables,      // a table lies outside the image
    kOtherLists,  // made from other word lists (stale)
  };

  // The image of WordDictionary::WithSecondReading(general, shop).
  static std::string Make(std::string_view general, std::string_view shop);

  // Word mode's dictionary from `image`, made from the word lists
  // `general` and `shop`, used in place: `owner` keeps the image's bytes
  // alive as long as the dictionary (or a copy of it) lives. With
  // shop_words, WithSecondReading(general, shop); without,
  // FromWordList(general). Refusal::kNone with *dictionary set, or why not
  // with *dictionary untouched.
  static Refusal Load(std::string_view image, const std::shared_ptr<const void>& owner,
                      std::string_view general, std::string_view shop, bool shop_words,
                      WordDictionary* dictionary);

  // A short English reason for a refusal ("stale: made from other word
  // lists").
  static const char* Reason(Refusal refusal);
};

// Word mode's dictionary from the general word list `general`: from
// `image` (owned by `owner`, may be empty) when it is current for
// `general` and the compiled-in shop words (ShopWords.h), else from the
// word lists. With shop_words, WithSecondReading(general, ShopWordList());
// without, FromWordList(general). *refusal, when given, says why the image
// was not used.
WordDictionary WordModeDictionary(std::string_view general, bool shop_words, std::string_view image,
                                  const std::shared_ptr<const void>& owner,
                                  WordImage::Refusal* refusal = nullptr);

}  // namespace ts

#endif  // TS_CORE_WORDIMAGE_H_
