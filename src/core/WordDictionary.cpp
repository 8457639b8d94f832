#include "core/WordDictionary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "core/Unicode.h"

namespace ts {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// ln(f) for the small frequencies that most entries of a word list have.
double LogOf(double f) {
  static const std::array<double, 1024> small = [] {
    std::array<double, 1024> table{};
    for (std::size_t i = 1; i < table.size(); ++i) table[i] = std::log(static_cast<double>(i));
    return table;
  }();
  if (f < static_cast<double>(small.size())) return small[static_cast<std::size_t>(f)];
  return std::log(f);
}

// Splits one line into its word and its frequency; false for a line that
// holds no word followed by a whole-number frequency.
bool ParseLine(std::string_view line, std::string_view* word, double* frequency) {
  std::size_t i = 0;
  while (i < line.size() && !IsBlank(line[i])) ++i;
  if (i == 0) return false;
  *word = line.substr(0, i);
  while (i < line.size() && IsBlank(line[i])) ++i;
  const std::size_t digits_from = i;
  double f = 0;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
    f = f * 10 + (line[i] - '0');
    ++i;
  }
  if (i == digits_from || (i < line.size() && !IsBlank(line[i]))) return false;
  *frequency = f < 1 ? 1 : f;
  return true;
}

}  // namespace

WordDictionary::Slot& WordDictionary::Insert(const Region& region, std::uint64_t h,
                                             std::uint32_t word, std::size_t length) {
  const std::uint16_t tag = Tag(h);
  const char16_t* text = chars_.data() + words_[word].text;
  std::uint32_t i = Home(region, h);
  for (;; i = (i + 1) & region.mask) {
    Slot& slot = slots_[region.first + i];
    if (slot.length == 0) break;
    if (slot.tag == tag && slot.length == length &&
        std::memcmp(chars_.data() + words_[slot.word].text, text, length * sizeof(char16_t)) == 0) {
      return slot;
    }
  }
  Slot& slot = slots_[region.first + i];
  slot.word = word;
  slot.tag = tag;
  slot.length = static_cast<std::uint8_t>(length);
  return slot;
}

WordDictionary WordDictionary::FromWordList(std::string_view bytes) {
  WordDictionary dict;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  dict.chars_.reserve(bytes.size() / 3 + 16);
  dict.words_.reserve(bytes.size() / 12 + 16);

  // First pass: every word's folded text and weight, and for each first
  // character how many texts (words and prefixes) may need a slot.
  std::vector<std::uint8_t> lengths;
  std::vector<std::uint8_t> known;  // prefixes of each word already in place
  lengths.reserve(dict.words_.capacity());
  known.reserve(dict.words_.capacity());
  std::vector<std::uint32_t> texts(65536, 0);
  double total = 0;
  std::size_t previous_from = 0;  // the last word's text in chars_
  std::size_t previous_length = 0;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const void* found = std::memchr(bytes.data() + pos, '\n', bytes.size() - pos);
    const std::size_t end =
        found ? static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data())
              : bytes.size();
    std::string_view line = bytes.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    std::string_view word_bytes;
    double frequency = 0;
    if (!ParseLine(line, &word_bytes, &frequency)) continue;
    const std::size_t from = dict.chars_.size();
    AppendUtf8Text(word_bytes, &dict.chars_);
    const std::size_t length = dict.chars_.size() - from;
    if (length > kMaxWordLength || from > UINT32_MAX - kMaxWordLength ||
        dict.words_.size() >= (1u << 26)) {
      dict.chars_.resize(from);
      continue;
    }
    for (std::size_t k = from; k < from + length; ++k) dict.chars_[k] = Fold(dict.chars_[k]);
    dict.words_.push_back({static_cast<std::uint32_t>(from), static_cast<float>(LogOf(frequency))});

    // Prefixes shared with the previous word, and shorter than both words,
    // are in place already and marked as beginning a longer word: word
    // lists are mostly sorted, so this skips most insertions.
    std::size_t shared = 0;
    const std::size_t shared_limit = std::min(length, previous_length);
    while (shared < shared_limit &&
           dict.chars_[previous_from + shared] == dict.chars_[from + shared]) {
      ++shared;
    }
    std::size_t skip = shared;
    if (skip + 1 > previous_length) skip = previous_length == 0 ? 0 : previous_length - 1;
    if (skip + 1 > length) skip = length - 1;
    lengths.push_back(static_cast<std::uint8_t>(length));
    known.push_back(static_cast<std::uint8_t>(skip));
    texts[dict.chars_[from]] += static_cast<std::uint32_t>(length - skip);

    total += frequency;
    if (length > dict.max_length_) dict.max_length_ = length;
    previous_from = from;
    previous_length = length;
  }
  dict.log_total_ = total > 0 ? std::log(total) : 0;
  if (dict.words_.empty()) return dict;

  // The regions, each at most 70 % full.
  dict.regions_.assign(65536, 0);
  std::size_t slots = 0;
  for (std::size_t c = 0; c < texts.size(); ++c) {
    if (texts[c] == 0) continue;
    unsigned log2 = 1;
    while ((std::size_t{1} << log2) * 7 < std::size_t{texts[c]} * 10 + 7) ++log2;
    dict.regions_[c] = static_cast<std::uint32_t>(slots << 5 | log2);
    slots += std::size_t{1} << log2;
  }
  dict.slots_.assign(slots, Slot{});

  // Second pass: every new prefix and every word into its region.
  for (std::uint32_t w = 0; w < dict.words_.size(); ++w) {
    const char16_t* text = dict.chars_.data() + dict.words_[w].text;
    const std::size_t length = lengths[w];
    const Region region = dict.RegionOf(text[0]);
    std::uint64_t h = kHashStart;
    for (std::size_t k = 1; k <= length; ++k) {
      h = Step(h, text[k - 1]);
      if (k <= known[w]) continue;
      Slot& slot = dict.Insert(region, h, w, k);
      if (k < length) {
        slot.flags |= kLonger;
      } else if (!(slot.flags & kWord)) {
        slot.flags |= kWord;
        slot.word = w;  // the text is this word: its weight is here
        ++dict.word_count_;
      } else if (slot.word != w) {
        // A word listed again: the first entry counts both frequencies.
        Word& first = dict.words_[slot.word];
        first.log_frequency =
            static_cast<float>(std::log(std::exp(double{first.log_frequency}) +
                                        std::exp(double{dict.words_[w].log_frequency})));
      }
    }
  }
  return dict;
}

WordDictionary::Entry WordDictionary::Find(std::u16string_view text) const {
  Entry entry;
  if (text.empty() || text.size() > kMaxWordLength) return entry;
  const Region region = RegionOf(text[0]);
  if (region.empty()) return entry;
  std::uint64_t h = kHashStart;
  for (char16_t c : text) h = Step(h, c);
  const Slot* slot = Lookup(region, h, text);
  if (slot == nullptr) return entry;
  entry.is_word = (slot->flags & kWord) != 0;
  entry.has_longer = (slot->flags & kLonger) != 0;
  entry.log_frequency = entry.is_word ? double{words_[slot->word].log_frequency} : 0;
  return entry;
}

}  // namespace ts
