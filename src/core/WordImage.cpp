/*
 * Turns word mode's dictionary into one byte string and back again, using the arrays in place.
 * Make builds WithSecondReading(general, shop) and writes a 512-byte header: magic, version, size,
 * checksum, the sizes and checksums of both lists, and descriptors for the shared table, the two
 * readings and the keyword table. After the header it appends each array at a 64-aligned offset.
 * Load runs the header checks in a fixed order, then builds dictionaries whose spans point into
 * the image and hold `owner` as their storage. WordModeDictionary tries Load and, on any refusal,
 * builds the same dictionary from the lists.
 */
#include "core/WordImage.h"

#include <cstring>
#include <span>

#include "core/Checksum.h"
#include "core/LockedKeywords.h"
#include "core/ShopWords.h"

namespace ts {

namespace {

constexpr char kMagic[8] = {'T', 'S', 'W', 'O', 'R', 'D', 'S', '\x1A'};
// Stored in the high half of the word at offset 8, so an image written in the other byte order
// reads back as a different value and is refused as kMagic.
constexpr std::uint32_t kByteOrder = 0x01020304;
// The stored checksum at 24 lies below this offset, so it never covers itself. It does cover the
// list sizes and checksums, every descriptor, the zero padding and all arrays.
constexpr std::size_t kChecked = 32;  // the checksum covers the bytes from here on
constexpr std::size_t kTableAt = 64;
constexpr std::size_t kTableWords = 7;
// 64 + 7 * 8 = 120; the two readings follow the table descriptor directly.
constexpr std::size_t kReadingAt = kTableAt + kTableWords * 8;
constexpr std::size_t kReadingWords = 3;
constexpr std::size_t kAlign = 64;
// 120 + 2 * 3 * 8 = 168; the ten keyword words end at 248, well inside the 512-byte header.
constexpr std::size_t kKeywordsAt = kReadingAt + 2 * kReadingWords * 8;

// Whether `count` items of `size` bytes from `at` lie inside the image, at
// an aligned offset after the header.
bool Inside(std::string_view image, std::uint64_t at, std::uint64_t count, std::size_t size) {
  // Testing at <= size first keeps size - at from wrapping, and dividing instead of multiplying
  // count * size cannot overflow. Example: with a 1024-byte image, at 512 and 16-byte items, count
  // may be at most 32.
  return at % kAlign == 0 && at >= WordImage::kHeaderSize && at <= image.size() &&
         count <= (image.size() - at) / size;
}

template <typename T>
std::span<const T> ArrayAt(std::string_view image, std::uint64_t at, std::uint64_t count) {
  // Views the image's bytes without copying. Callers pass only ranges that Inside accepted, and
  // Load requires the image to start at a multiple of 16.
  return {reinterpret_cast<const T*>(image.data() + at), static_cast<std::size_t>(count)};
}

// memcpy reads a word at any offset without an aligned load; the value is in native byte order.
std::uint64_t ReadWord(std::string_view image, std::size_t at) {
  std::uint64_t w;
  std::memcpy(&w, image.data() + at, sizeof w);
  return w;
}

void WriteWord(std::string* image, std::size_t at, std::uint64_t w) {
  std::memcpy(image->data() + at, &w, sizeof w);
}

}  // namespace

// What the header says of the table both readings share, in the order of
// its words.
struct WordImageTable {
  std::uint64_t firsts_at, firsts, nodes_at, nodes, filter_at, filter;
  std::uint64_t shop_words_in_table;  // 1 or 0: WordDictionary::shop_words_in_table()
};

// What the header says of one reading of the table.
struct WordImageReading {
  std::uint64_t word_count, max_length;
  double log_total;
};

// What the header says of the shop words' keywords.
struct WordImageKeywords {
  std::uint64_t size, shift;
  std::uint64_t children_at, children, longest_at, longest, back_at, back, firsts_at, firsts;
};

std::string WordImage::Make(std::string_view general, std::string_view shop) {
  // No padding: every byte of a table is a field's.
  static_assert(sizeof(WordDictionary::Node) == 4 + 2 + 1 + 1 + 2 * 4 &&
                sizeof(WordDictionary::First) == 4 + 1 + 1 + 2 + 2 * 4 &&
                sizeof(LockedKeywords::Slot) == 8 + 4 + 4);
  const WordDictionary both = WordDictionary::WithSecondReading(general, shop);
  // Zero-filled, so unused header bytes are zero, and they fall under the checksum too.
  std::string image(kHeaderSize, '\0');
  std::memcpy(image.data(), kMagic, sizeof kMagic);
  // Example: (0x01020304 << 32) | 2 gives 0x0102030400000002.
  const std::uint64_t version = std::uint64_t{kByteOrder} << 32 | kFormatVersion;
  WriteWord(&image, 8, version);
  WriteWord(&image, 32, general.size());
  WriteWord(&image, 40, Checksum64(general));
  WriteWord(&image, 48, shop.size());
  WriteWord(&image, 56, Checksum64(shop));
  // Appends an array at the next aligned offset; its offset.
  const auto append = [&image](const void* data, std::size_t bytes) -> std::uint64_t {
    // Rounds the size up to a multiple of 64: 512 stays 512, 700 becomes 768. The first array
    // therefore lands at kHeaderSize.
    image.resize((image.size() + kAlign - 1) / kAlign * kAlign, '\0');
    const std::size_t at = image.size();
    image.append(static_cast<const char*>(data), bytes);
    return at;
  };
  // Index 0 is the dictionary with the shop words; index 1 is its second reading. This is the
  // order of the reading slots at kReadingAt.
  const WordDictionary* readings[] = {&both, both.second_reading()};
  WordImageTable table{};
  table.firsts = both.firsts_.size();
  table.firsts_at = append(both.firsts_.data(), both.firsts_.size_bytes());
  table.nodes = both.nodes_.size();
  table.nodes_at = append(both.nodes_.data(), both.nodes_.size_bytes());
  table.filter = both.filter_.size();
  table.filter_at = append(both.filter_.data(), both.filter_.size_bytes());
  table.shop_words_in_table = both.shop_words_in_table_ ? 1 : 0;
  // Written only after the appends, since the offsets exist only once the arrays are placed.
  std::memcpy(image.data() + kTableAt, &table, sizeof table);
  for (std::size_t r = 0; r < 2; ++r) {
    const WordDictionary& d = *readings[r];
    const WordImageReading reading{d.word_count_, d.max_length_, d.log_total_};
    std::memcpy(image.data() + kReadingAt + r * kReadingWords * 8, &reading, sizeof reading);
  }
  const LockedKeywords& k = *both.shop_words();
  WordImageKeywords keywords{};
  keywords.size = k.size_;
  keywords.shift = static_cast<std::uint64_t>(k.shift_);
  keywords.children = k.children_.size();
  keywords.children_at = append(k.children_.data(), k.children_.size_bytes());
  keywords.longest = k.longest_.size();
  keywords.longest_at = append(k.longest_.data(), k.longest_.size_bytes());
  keywords.back = k.back_.size();
  keywords.back_at = append(k.back_.data(), k.back_.size_bytes());
  keywords.firsts = k.firsts_.size();
  keywords.firsts_at = append(k.firsts_.data(), k.firsts_.size_bytes());
  std::memcpy(image.data() + kKeywordsAt, &keywords, sizeof keywords);
  // Written last: the size needs the final length, and the checksum covers every byte from 32 on,
  // descriptors included.
  WriteWord(&image, 16, image.size());
  WriteWord(&image, 24, Checksum64(std::string_view(image).substr(kChecked)));
  return image;
}

WordImage::Refusal WordImage::Load(std::string_view image, const std::shared_ptr<const void>& owner,
                                   std::string_view general, std::string_view shop, bool shop_words,
                                   WordDictionary* dictionary) {
  static_assert(sizeof(WordImageTable) == kTableWords * 8 &&
                sizeof(WordImageReading) == kReadingWords * 8);
  // Checks go from cheapest to dearest. List sizes are compared before any list is checksummed,
  // and the image's own checksum comes before the lists' checksums.
  if (image.size() < kHeaderSize) return Refusal::kShort;
  // With the start on 16 and every array offset a multiple of 64, each array begins on a 16-byte
  // boundary.
  if (reinterpret_cast<std::uintptr_t>(image.data()) % 16 != 0) return Refusal::kMisaligned;
  if (std::memcmp(image.data(), kMagic, sizeof kMagic) != 0 ||
      ReadWord(image, 8) >> 32 != kByteOrder) {
    return Refusal::kMagic;
  }
  if ((ReadWord(image, 8) & 0xFFFFFFFFu) != kFormatVersion) return Refusal::kVersion;
  // A truncated or grown image stops here, as kSize, before the checksum is computed.
  if (ReadWord(image, 16) != image.size()) return Refusal::kSize;
  if (ReadWord(image, 32) != general.size() || ReadWord(image, 48) != shop.size()) {
    return Refusal::kOtherLists;
  }
  if (ReadWord(image, 24) != Checksum64(image.substr(kChecked))) return Refusal::kChecksum;
  if (ReadWord(image, 40) != Checksum64(general) || ReadWord(image, 56) != Checksum64(shop)) {
    return Refusal::kOtherLists;
  }

  using First = WordDictionary::First;
  using Node = WordDictionary::Node;
  WordImageTable table;
  std::memcpy(&table, image.data() + kTableAt, sizeof table);
  // firsts is either 0 or exactly kFirstCount. When it is not 0, the filter must hold
  // 2^(kFilterBits - 6) 64-bit words, which is 2^kFilterBits bits.
  if (!Inside(image, table.firsts_at, table.firsts, sizeof(First)) ||
      !Inside(image, table.nodes_at, table.nodes, sizeof(Node)) ||
      !Inside(image, table.filter_at, table.filter, sizeof(std::uint64_t)) ||
      (table.firsts != 0 && table.firsts != WordDictionary::kFirstCount) ||
      (table.firsts != 0 && table.filter != std::size_t{1} << (WordDictionary::kFilterBits - 6)) ||
      table.shop_words_in_table > 1) {
    return Refusal::kTables;
  }
  // Both readings view the same three arrays; SetReading(r) selects which reading each one
  // answers.
  WordDictionary read[2];
  for (std::size_t r = 0; r < 2; ++r) {
    WordImageReading reading;
    std::memcpy(&reading, image.data() + kReadingAt + r * kReadingWords * 8, sizeof reading);
    if (reading.max_length > WordDictionary::kMaxWordLength) return Refusal::kTables;
    WordDictionary& d = read[r];
    d.firsts_ = ArrayAt<First>(image, table.firsts_at, table.firsts);
    d.nodes_ = ArrayAt<Node>(image, table.nodes_at, table.nodes);
    d.filter_ = ArrayAt<std::uint64_t>(image, table.filter_at, table.filter);
    d.SetReading(static_cast<std::uint8_t>(r));
    d.word_count_ = reading.word_count;
    d.max_length_ = reading.max_length;
    d.log_total_ = reading.log_total;
    // Each dictionary shares ownership of the image's bytes, so its spans stay valid as long as it
    // lives.
    d.storage_ = owner;
  }
  WordImageKeywords k;
  std::memcpy(&k, image.data() + kKeywordsAt, sizeof k);
  using Slot = LockedKeywords::Slot;
  // Example: 1024 slots passes; the check that follows then demands shift 54, since 1 << (64 - 54)
  // = 1024.
  const bool power_of_two = k.children != 0 && (k.children & (k.children - 1)) == 0;
  // The keyword table is checked even when shop_words is false, so such an image is refused the
  // same way in both modes.
  if (!Inside(image, k.children_at, k.children, sizeof(Slot)) ||
      !Inside(image, k.longest_at, k.longest, sizeof(std::uint32_t)) ||
      !Inside(image, k.back_at, k.back, sizeof(std::uint32_t)) ||
      !Inside(image, k.firsts_at, k.firsts, sizeof(std::uint64_t)) || k.size == 0 ||
      !power_of_two || (std::uint64_t{1} << (64 - k.shift)) != k.children || k.longest != k.back ||
      k.firsts != LockedKeywords::kFirstWords) {
    return Refusal::kTables;
  }
  // *dictionary is assigned only past every check, so each refusal leaves it untouched.
  if (shop_words) {
    auto keywords = std::make_shared<LockedKeywords>();
    keywords->children_ = ArrayAt<Slot>(image, k.children_at, k.children);
    keywords->longest_ = ArrayAt<std::uint32_t>(image, k.longest_at, k.longest);
    keywords->back_ = ArrayAt<std::uint32_t>(image, k.back_at, k.back);
    keywords->firsts_ = ArrayAt<std::uint64_t>(image, k.firsts_at, k.firsts);
    keywords->shift_ = static_cast<int>(k.shift);
    keywords->size_ = k.size;
    keywords->storage_ = owner;
    read[0].shop_words_in_table_ = table.shop_words_in_table == 1;
    // The general-only reading moves into the shared second reading of the dictionary with the
    // shop words.
    read[0].second_reading_ = std::make_shared<const WordDictionary>(std::move(read[1]));
    read[0].shop_words_ = std::move(keywords);
    *dictionary = std::move(read[0]);
  } else {
    *dictionary = std::move(read[1]);
  }
  return Refusal::kNone;
}

const char* WordImage::Reason(Refusal refusal) {
  switch (refusal) {
    case Refusal::kNone:
      return "current";
    case Refusal::kShort:
      return "damaged: shorter than its header";
    case Refusal::kMisaligned:
      return "not aligned in memory";
    case Refusal::kMagic:
      return "not a word image of this byte order";
    case Refusal::kVersion:
      return "stale: another format version";
    case Refusal::kSize:
      return "damaged: not the size it records";
    case Refusal::kChecksum:
      return "damaged: checksum mismatch";
    case Refusal::kTables:
      return "damaged: a table outside the image";
    case Refusal::kOtherLists:
      return "stale: made from other word lists";
  }
  // Reached only for a value outside the enumerators.
  return "";
}

WordDictionary WordModeDictionary(std::string_view general, bool shop_words, std::string_view image,
                                  const std::shared_ptr<const void>& owner,
                                  WordImage::Refusal* refusal) {
  WordDictionary dictionary;
  // The shop list is always the compiled-in ShopWordList(). An empty image is refused as kShort
  // and falls through to the build from the lists.
  const WordImage::Refusal why =
      WordImage::Load(image, owner, general, ShopWordList(), shop_words, &dictionary);
  // Set on success too, so callers see kNone when the image was used.
  if (refusal != nullptr) *refusal = why;
  if (why == WordImage::Refusal::kNone) return dictionary;
  return shop_words ? WordDictionary::WithSecondReading(general, ShopWordList())
                    : WordDictionary::FromWordList(general);
}

}  // namespace ts
