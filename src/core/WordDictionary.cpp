#include "core/WordDictionary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "core/LockedKeywords.h"
#include "core/TitleSpans.h"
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

// A frequency beyond this counts as this much: the sum over the longest list
// (fewer than 2^26 words) stays finite, and so does every weight of a path.
constexpr double kMaxFrequency = 1e300;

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
    f = std::min(f * 10 + (line[i] - '0'), kMaxFrequency);
    ++i;
  }
  if (i == digits_from || (i < line.size() && !IsBlank(line[i]))) return false;
  *frequency = f < 1 ? 1 : f;
  return true;
}

// Appends the UTF-8 `bytes` to *out as AppendUtf8Text does: ASCII and
// well-formed three-byte sequences here, anything else there.
void AppendWordText(std::string_view bytes, std::u16string* out) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  const std::size_t old = out->size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char b = s[i];
    if (b < 0x80) {
      out->push_back(b);
      ++i;
    } else if ((b & 0xF0) == 0xE0 && b != 0xE0 && b != 0xED && i + 2 < n &&
               (s[i + 1] & 0xC0) == 0x80 && (s[i + 2] & 0xC0) == 0x80) {
      out->push_back(
          static_cast<char16_t>((b & 0x0F) << 12 | (s[i + 1] & 0x3F) << 6 | (s[i + 2] & 0x3F)));
      i += 3;
    } else {
      out->resize(old);
      AppendUtf8Text(bytes, out);
      return;
    }
  }
}

}  // namespace

namespace {

// The tables of a dictionary built from a word list, which it owns.
template <typename First, typename Node>
struct BuiltTables {
  std::vector<First> firsts;
  std::vector<Node> nodes;
  std::vector<std::uint64_t> filter;
};

}  // namespace

std::uint32_t WordDictionary::Insert(Node* table, const Region& region, std::uint32_t parent,
                                     char16_t ch) {
  Node* nodes = table + region.first;
  std::uint32_t i = Home(region, ChildHash(region.first + parent, ch));
  for (;; i = (i + 1) & region.mask) {
    const Node& node = nodes[i];
    if (node.flags == 0) break;
    if (node.parent == parent && node.ch == ch) return i;
  }
  nodes[i].parent = parent;
  nodes[i].ch = ch;
  nodes[i].flags = kUsed;
  return i;
}

namespace {

// Calls take(text) for the word of every entry of a word list that
// ParseLine accepts, in order, until take returns false.
template <typename Take>
void ForEachListedWord(std::string_view bytes, Take&& take) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  std::size_t pos = 0;
  std::u16string text;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view word;
    double frequency = 0;
    if (!ParseLine(line, &word, &frequency)) continue;
    text.clear();
    AppendWordText(word, &text);
    if (!take(text)) return;
  }
}

}  // namespace

WordDictionary WordDictionary::WithSecondReading(std::string_view general, std::string_view shop) {
  // Both readings in one table: the lists joined as FromWordLists joins
  // them, the general list's lines counting for the second reading too.
  std::string_view listed_general = general;
  std::string_view listed_shop = shop;
  if (listed_general.substr(0, 3) == "\xEF\xBB\xBF") listed_general.remove_prefix(3);
  if (listed_shop.substr(0, 3) == "\xEF\xBB\xBF") listed_shop.remove_prefix(3);
  std::string joined;
  joined.reserve(listed_general.size() + listed_shop.size() + 2);
  joined.append(listed_general);
  joined.push_back('\n');
  joined.append(listed_shop);
  joined.push_back('\n');
  WordDictionary alone;
  WordDictionary both = Build(joined, listed_general.size() + 1, true, &alone);
  both.shop_words_ = ShopKeywords(shop);
  both.second_reading_ = std::make_shared<const WordDictionary>(std::move(alone));
  return both;
}

std::shared_ptr<const LockedKeywords> WordDictionary::ShopKeywords(std::string_view shop) {
  std::vector<std::u16string> shop_words;
  ForEachListedWord(shop, [&](const std::u16string& word) {
    shop_words.push_back(word);
    return true;
  });
  return std::make_shared<const LockedKeywords>(LockedKeywords::FromLines(shop_words));
}

bool WordDictionary::ListsAWord(std::string_view bytes) {
  bool found = false;
  ForEachListedWord(bytes, [&](const std::u16string& word) {
    found = word.size() <= kMaxWordLength;
    return !found;
  });
  return found;
}

WordDictionary WordDictionary::WithoutSecondReading() const {
  WordDictionary alone = *this;
  alone.second_reading_.reset();
  alone.shop_words_.reset();
  alone.shop_words_in_table_ = false;
  return alone;
}

WordDictionary WordDictionary::FromWordLists(std::initializer_list<std::string_view> lists) {
  std::string joined;
  std::size_t size = 0;
  for (std::string_view list : lists) size += list.size() + 1;
  joined.reserve(size);
  for (std::string_view list : lists) {
    if (list.substr(0, 3) == "\xEF\xBB\xBF") list.remove_prefix(3);
    joined.append(list);
    joined.push_back('\n');
  }
  return FromWordList(joined);
}

WordDictionary WordDictionary::FromWordList(std::string_view bytes) {
  return Build(bytes, 0, true, nullptr);
}

WordDictionary WordDictionary::Build(std::string_view bytes, std::size_t second_until,
                                     bool skip_mark, WordDictionary* second) {
  WordDictionary dict;
  if (second == nullptr) second_until = 0;
  // An entry's readings: bit r for reading r, and this bit for a shop word
  // (a line after the first `second_until` bytes).
  constexpr std::uint8_t kShopWord = 4;
  // The lines of reading 0 and of reading 1 differ only in the first,
  // where reading 0 drops a byte-order mark and reading 1 does not.
  const bool marked = skip_mark && bytes.substr(0, 3) == "\xEF\xBB\xBF";

  // First pass: every word's folded text, weight and readings, and a bound
  // on the number of nodes: a word needs none for the prefix it shares
  // with the word before it.
  struct Listed {
    std::uint32_t text;  // in chars
    std::uint8_t length;
    std::uint8_t shared;    // leading characters shared with the word before
    std::uint8_t readings;  // bit r: the word counts for reading r; kShopWord
    float log_frequency;
  };
  std::vector<Listed> listed;
  listed.reserve(bytes.size() / 12 + 16);
  std::u16string chars;
  chars.reserve(bytes.size() / 3 + 16);
  std::vector<std::uint32_t> node_bound(65536, 0);  // for each first character
  double total[kReadings] = {0, 0};
  std::size_t max_length[kReadings] = {0, 0};
  std::size_t previous_from = 0;  // the last word's text in chars
  std::size_t previous_length = 0;
  // Adds the entry of one line for the readings in `readings`.
  // Whether every shop word so far is in the table as shop_words_in_table
  // says.
  bool shop_in_table = second != nullptr;
  const auto take = [&](std::string_view line, std::uint8_t readings) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view word_bytes;
    double frequency = 0;
    if (!ParseLine(line, &word_bytes, &frequency)) return;
    const std::size_t from = chars.size();
    AppendWordText(word_bytes, &chars);
    const std::size_t length = chars.size() - from;
    if (readings & kShopWord) {
      shop_in_table = shop_in_table && length > 0 && length <= kMaxWordLength &&
                      !IsBlankChar(chars[from]) && !IsBlankChar(chars[from + length - 1]) &&
                      !IsUnitChar(chars[from]);
    }
    if (length > kMaxWordLength || from > UINT32_MAX - kMaxWordLength ||
        listed.size() >= (1u << 26)) {
      if (readings & kShopWord) shop_in_table = false;
      chars.resize(from);
      return;
    }
    for (std::size_t k = from; k < from + length; ++k) chars[k] = Fold(chars[k]);
    std::size_t shared = 0;
    const std::size_t shared_limit = std::min(length, previous_length);
    while (shared < shared_limit && chars[previous_from + shared] == chars[from + shared]) ++shared;
    listed.push_back({static_cast<std::uint32_t>(from), static_cast<std::uint8_t>(length),
                      static_cast<std::uint8_t>(shared), readings,
                      static_cast<float>(LogOf(frequency))});
    node_bound[chars[from]] += static_cast<std::uint32_t>(length - shared);
    for (std::size_t r = 0; r < kReadings; ++r) {
      if (!(readings >> r & 1)) continue;
      total[r] += frequency;
      if (length > max_length[r]) max_length[r] = length;
    }
    previous_from = from;
    previous_length = length;
  };
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const void* found = std::memchr(bytes.data() + pos, '\n', bytes.size() - pos);
    const std::size_t end =
        found ? static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data())
              : bytes.size();
    const std::string_view line = bytes.substr(pos, end - pos);
    const std::uint8_t second_too = pos < second_until ? 2 : (second != nullptr ? kShopWord : 0);
    if (pos == 0 && marked) {
      take(line.substr(3), 1);
      if (second_too == 2) take(line, second_too);
    } else {
      take(line, static_cast<std::uint8_t>(1 | second_too));
    }
    pos = end + 1;
  }
  dict.log_total_ = total[0] > 0 ? std::log(total[0]) : 0;
  dict.max_length_ = max_length[0];
  dict.shop_words_in_table_ = shop_in_table;
  if (second != nullptr) {
    *second = WordDictionary();
    second->SetReading(1);
    second->log_total_ = total[1] > 0 ? std::log(total[1]) : 0;
    second->max_length_ = max_length[1];
  }
  if (listed.empty()) return dict;

  // The regions, each at most 70 % full; its first slot is its first
  // character's node.
  auto tables = std::make_shared<BuiltTables<First, Node>>();
  std::vector<First>& firsts = tables->firsts;
  firsts.assign(kFirstCount, First{});
  std::size_t slots = 0;
  for (std::size_t c = 0; c < node_bound.size(); ++c) {
    if (node_bound[c] == 0) continue;
    unsigned log2 = 1;
    while ((std::size_t{1} << log2) * 7 < std::size_t{node_bound[c]} * 10 + 7) ++log2;
    firsts[c].slot = static_cast<std::uint32_t>(slots);
    firsts[c].log2 = static_cast<std::uint8_t>(log2);
    slots += std::size_t{1} << log2;
  }
  tables->nodes.assign(slots, Node{});
  tables->filter.assign(std::size_t{1} << (kFilterBits - 6), 0);
  Node* table = tables->nodes.data();
  std::uint64_t* filter = tables->filter.data();

  // Second pass: every word's nodes, along the path of the word before it
  // as far as the two share their text.
  std::size_t word_count[kReadings] = {0, 0};
  std::uint32_t path[kMaxWordLength];  // slots in the word's region
  for (const Listed& w : listed) {
    const char16_t* text = chars.data() + w.text;
    const Region region = RegionOf(firsts[text[0]]);
    Node* nodes = table + region.first;
    if (w.shared == 0) {
      path[0] = 0;
      nodes[0].ch = text[0];
      nodes[0].flags |= kUsed;
    }
    for (std::size_t k = w.shared == 0 ? 1 : w.shared; k < w.length; ++k) {
      path[k] = Insert(table, region, path[k - 1], text[k]);
      const std::uint32_t bit = FilterBit(ChildHash(region.first + path[k - 1], text[k]));
      filter[bit >> 6] |= std::uint64_t{1} << (bit & 63);
    }
    Node& node = nodes[path[w.length - 1]];
    if (w.readings & kShopWord) node.flags |= kShop;
    for (std::size_t r = 0; r < kReadings; ++r) {
      if (!(w.readings >> r & 1)) continue;
      // The word before may count for other readings: every prefix is
      // marked again for this one.
      const auto longer = static_cast<std::uint8_t>(kLonger << 2 * r);
      for (std::size_t k = 0; k + 1 < w.length; ++k) nodes[path[k]].flags |= longer;
      const auto word = static_cast<std::uint8_t>(kWord << 2 * r);
      if (!(node.flags & word)) {
        node.flags |= word;
        node.log_frequency[r] = w.log_frequency;
        ++word_count[r];
      } else {
        // A word listed again counts both frequencies.
        node.log_frequency[r] = static_cast<float>(
            std::log(std::exp(double{node.log_frequency[r]}) + std::exp(double{w.log_frequency})));
      }
    }
  }
  for (First& first : firsts) {
    if (first.log2 == 0) continue;
    first.flags = table[first.slot].flags;
    for (std::size_t r = 0; r < kReadings; ++r) {
      first.log_frequency[r] = table[first.slot].log_frequency[r];
    }
  }
  dict.firsts_ = tables->firsts;
  dict.nodes_ = tables->nodes;
  dict.filter_ = tables->filter;
  dict.word_count_ = word_count[0];
  if (second != nullptr) {
    second->firsts_ = dict.firsts_;
    second->nodes_ = dict.nodes_;
    second->filter_ = dict.filter_;
    second->word_count_ = word_count[1];
    second->storage_ = tables;
  }
  dict.storage_ = std::move(tables);
  return dict;
}

WordDictionary::Entry WordDictionary::Find(std::u16string_view text) const {
  Entry entry;
  if (text.empty() || firsts_.empty()) return entry;
  const First& first = firsts_[Fold(text[0])];
  if (first.log2 == 0) return entry;
  const Region region = RegionOf(first);
  const Node* nodes = nodes_.data() + region.first;
  std::uint32_t index = 0;
  for (std::size_t k = 1; k < text.size(); ++k) {
    const char16_t ch = Fold(text[k]);
    std::uint32_t i = Home(region, ChildHash(region.first + index, ch));
    while (nodes[i].parent != index || nodes[i].ch != ch) {
      if (nodes[i].flags == 0) return entry;
      i = (i + 1) & region.mask;
    }
    index = i;
  }
  const Node& node = nodes[index];
  entry.is_word = (node.flags & WordFlag()) != 0;
  entry.has_longer = (node.flags & LongerFlag()) != 0;
  entry.log_frequency = entry.is_word ? double{node.log_frequency[reading_]} : 0;
  return entry;
}

}  // namespace ts
