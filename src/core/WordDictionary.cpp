#include "core/WordDictionary.h"

#include <algorithm>
#include <array>
#include <bit>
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

WordDictionary WordDictionary::FromWordList(std::string_view bytes) {
  WordDictionary dict;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);

  // First pass: every word's folded text and weight, and how many
  // characters it shares with the word before it (whose trie path it
  // follows that far).
  struct Listed {
    std::uint32_t text;  // in chars
    std::uint8_t length;
    std::uint8_t shared;  // leading characters shared with the word before
    float log_frequency;
  };
  std::vector<Listed> listed;
  listed.reserve(bytes.size() / 12 + 16);
  std::u16string chars;
  chars.reserve(bytes.size() / 3 + 16);
  double total = 0;
  std::size_t previous_from = 0;  // the last word's text in chars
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
    const std::size_t from = chars.size();
    AppendWordText(word_bytes, &chars);
    const std::size_t length = chars.size() - from;
    if (length > kMaxWordLength || from > UINT32_MAX - kMaxWordLength ||
        listed.size() >= (1u << 26)) {
      chars.resize(from);
      continue;
    }
    for (std::size_t k = from; k < from + length; ++k) chars[k] = Fold(chars[k]);
    std::size_t shared = 0;
    const std::size_t shared_limit = std::min(length, previous_length);
    while (shared < shared_limit && chars[previous_from + shared] == chars[from + shared]) ++shared;
    listed.push_back({static_cast<std::uint32_t>(from), static_cast<std::uint8_t>(length),
                      static_cast<std::uint8_t>(shared), static_cast<float>(LogOf(frequency))});
    total += frequency;
    if (length > dict.max_length_) dict.max_length_ = length;
    previous_from = from;
    previous_length = length;
  }
  dict.log_total_ = total > 0 ? std::log(total) : 0;
  if (listed.empty()) return dict;

  // The codes: the most frequent character the smallest, so that the
  // children of busy nodes lie close together.
  std::vector<std::uint32_t> counts(65536, 0);
  for (const char16_t c : chars) ++counts[c];
  std::vector<char16_t> by_count;
  for (std::size_t c = 0; c < counts.size(); ++c) {
    if (counts[c] != 0) by_count.push_back(static_cast<char16_t>(c));
  }
  std::sort(by_count.begin(), by_count.end(), [&](char16_t x, char16_t y) {
    return counts[x] != counts[y] ? counts[x] > counts[y] : x < y;
  });
  dict.codes_.assign(65536, 0);
  for (std::size_t k = 0; k < by_count.size(); ++k) {
    dict.codes_[by_count[k]] = static_cast<std::uint32_t>(k + 1);
  }
  for (char16_t c = u'A'; c <= u'Z'; ++c) dict.codes_[c] = dict.codes_[c + 32];
  const std::size_t code_count = by_count.size();

  // Second pass: a linked trie of every word, along the path of the word
  // before it as far as the two share their text. The root's children are
  // found by their codes; any other node's are kept in the order of their
  // characters, so that a list in that order only ever appends.
  struct Linked {
    std::uint32_t first_child = 0;  // 0: none (node 0 is the root)
    std::uint32_t last_child = 0;
    std::uint32_t next_sibling = 0;
    char16_t ch = 0;
    std::uint8_t flags = 0;
    float log_frequency = 0;
  };
  dict.units_.clear();
  std::vector<Linked> trie(1);
  trie.reserve(chars.size() / 2 + 16);
  std::vector<std::uint32_t> root_child(code_count + 1, 0);  // by code: the root's children
  auto child_of = [&](std::uint32_t parent, char16_t ch) {
    if (parent == 0) {
      std::uint32_t& child = root_child[dict.codes_[ch]];
      if (child == 0) {
        child = static_cast<std::uint32_t>(trie.size());
        trie.emplace_back();
        trie[child].ch = ch;
      }
      return child;
    }
    const std::uint32_t last = trie[parent].last_child;
    std::uint32_t before = 0;  // the child that the new one follows
    if (last != 0 && trie[last].ch < ch) {
      before = last;
    } else {
      for (std::uint32_t c = trie[parent].first_child; c != 0 && trie[c].ch <= ch;
           c = trie[c].next_sibling) {
        if (trie[c].ch == ch) return c;
        before = c;
      }
    }
    const auto added = static_cast<std::uint32_t>(trie.size());
    trie.emplace_back();
    trie[added].ch = ch;
    if (before == 0) {
      trie[added].next_sibling = trie[parent].first_child;
      trie[parent].first_child = added;
    } else {
      trie[added].next_sibling = trie[before].next_sibling;
      trie[before].next_sibling = added;
    }
    if (trie[added].next_sibling == 0) trie[parent].last_child = added;
    return added;
  };
  std::uint32_t path[kMaxWordLength + 1];  // path[k]: the node of the word's first k characters
  path[0] = 0;
  for (const Listed& w : listed) {
    const char16_t* text = chars.data() + w.text;
    for (std::size_t k = w.shared; k < w.length; ++k) path[k + 1] = child_of(path[k], text[k]);
    Linked& node = trie[path[w.length]];
    if (!(node.flags & kWord)) {
      node.flags |= kWord;
      node.log_frequency = w.log_frequency;
      ++dict.word_count_;
    } else {
      // A word listed again counts both frequencies.
      node.log_frequency = static_cast<float>(
          std::log(std::exp(double{node.log_frequency}) + std::exp(double{w.log_frequency})));
    }
  }

  // Third pass: the double array. The root's children sit at their codes;
  // the children of any other node at the first base where they all find
  // free slots.
  // Bit t % 64 of used_bits[t / 64]: slot t is used. The same bit of
  // tried_bits: slot t is used, or has failed once as the place of a
  // node's lowest child and is not tried there again (it stays free for
  // other children). This bounds the work of the search however full the
  // array gets.
  std::vector<std::uint64_t> used_bits;
  std::vector<std::uint64_t> tried_bits;
  auto grow = [&](std::size_t size) {
    if (size <= dict.units_.size()) return;
    const std::size_t grown = std::max(size, dict.units_.size() * 2);
    used_bits.resize(grown / 64 + 2, 0);
    tried_bits.resize(grown / 64 + 2, 0);
    dict.units_.resize(grown, Unit{});
  };
  auto is_free = [&](std::size_t t) {
    return t / 64 >= used_bits.size() || !((used_bits[t / 64] >> (t % 64)) & 1);
  };
  // The first slot from t on that is still tried.
  auto next_try = [&](std::size_t t) {
    std::size_t word = t / 64;
    if (word >= tried_bits.size()) return t;
    std::uint64_t bits = ~tried_bits[word] & (~std::uint64_t{0} << (t % 64));
    while (bits == 0) {
      if (++word == tried_bits.size()) return word * 64;
      bits = ~tried_bits[word];
    }
    return word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
  };
  // The 64 bits of used slots from t on (slots past the array are free).
  auto used_from = [&](std::size_t t) {
    const std::size_t word = t / 64;
    const unsigned shift = t % 64;
    const std::uint64_t low_part = word < used_bits.size() ? used_bits[word] >> shift : 0;
    const std::uint64_t high_part =
        shift != 0 && word + 1 < used_bits.size() ? used_bits[word + 1] << (64 - shift) : 0;
    return low_part | high_part;
  };
  auto take = [&](std::size_t t) {
    grow(t + 2);
    used_bits[t / 64] |= std::uint64_t{1} << (t % 64);
    tried_bits[t / 64] |= std::uint64_t{1} << (t % 64);
  };
  grow(trie.size() * 3 + code_count + 2);
  take(0);
  std::size_t first_try = 1;  // no slot before it is still tried
  std::vector<std::uint32_t> slot_of(trie.size(), 0);
  std::vector<std::uint32_t> base_of(trie.size(), 0);
  std::size_t end = code_count + 1;  // past the last used slot
  for (std::size_t code = 1; code <= code_count; ++code) {
    if (root_child[code] == 0) continue;
    take(code);
    slot_of[root_child[code]] = static_cast<std::uint32_t>(code);
  }
  // The other nodes' children: first those of nodes with many children,
  // the most first, while the array is still empty; then the rest in the
  // order of the trie, filling the holes.
  std::vector<std::uint32_t> fanout(trie.size(), 0);
  for (std::size_t node = 1; node < trie.size(); ++node) {
    for (std::uint32_t c = trie[node].first_child; c != 0; c = trie[c].next_sibling) ++fanout[node];
  }
  constexpr std::uint32_t kWide = 16;
  std::vector<std::uint32_t> order;
  for (std::size_t node = 1; node < trie.size(); ++node) {
    if (fanout[node] >= kWide) order.push_back(static_cast<std::uint32_t>(node));
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint32_t x, std::uint32_t y) { return fanout[x] > fanout[y]; });
  for (std::size_t node = 1; node < trie.size(); ++node) {
    if (fanout[node] > 0 && fanout[node] < kWide) order.push_back(static_cast<std::uint32_t>(node));
  }
  std::vector<std::uint32_t> child_codes;
  std::vector<std::uint32_t> tried;  // child_codes' indices in the order they are tried
  for (const std::uint32_t node : order) {
    child_codes.clear();
    std::uint32_t low = UINT32_MAX;
    for (std::uint32_t c = trie[node].first_child; c != 0; c = trie[c].next_sibling) {
      child_codes.push_back(dict.codes_[trie[c].ch]);
      low = std::min(low, child_codes.back());
    }
    // The children whose codes lie within 64 of the lowest, as bits from
    // it: one test rules out most bases that do not fit.
    std::uint64_t near = 0;
    for (const std::uint32_t code : child_codes) {
      if (code - low < 64) near |= std::uint64_t{1} << (code - low);
    }
    tried.resize(child_codes.size());
    for (std::size_t k = 0; k < tried.size(); ++k) tried[k] = static_cast<std::uint32_t>(k);
    std::size_t base = 0;
    first_try = next_try(first_try);
    for (std::size_t t = next_try(std::max<std::size_t>(low + 1, first_try));;
         t = next_try(t + 1)) {
      base = t - low;
      if ((used_from(t) & near) != 0) {
        tried_bits[t / 64] |= std::uint64_t{1} << (t % 64);
        continue;
      }
      // The code that failed last is tried first next time: the children
      // of a wide node mostly fail at the same few codes.
      bool fits = true;
      for (std::size_t k = 0; k < tried.size(); ++k) {
        if (!is_free(base + child_codes[tried[k]])) {
          std::swap(tried[0], tried[k]);
          fits = false;
          break;
        }
      }
      if (fits) break;
      tried_bits[t / 64] |= std::uint64_t{1} << (t % 64);
    }
    base_of[node] = static_cast<std::uint32_t>(base);
    std::size_t k = 0;
    for (std::uint32_t c = trie[node].first_child; c != 0; c = trie[c].next_sibling, ++k) {
      const std::size_t child = base + child_codes[k];
      take(child);
      slot_of[c] = static_cast<std::uint32_t>(child);
      end = std::max(end, child + 1);
    }
  }
  // Each node's unit, and its children's checks.
  for (std::size_t node = 1; node < trie.size(); ++node) {
    Unit& unit = dict.units_[slot_of[node]];
    unit.base_flags = base_of[node] << 2 | trie[node].flags | (fanout[node] == 0 ? 0 : kLonger);
    unit.log_frequency = trie[node].log_frequency;
    for (std::uint32_t c = trie[node].first_child; c != 0; c = trie[c].next_sibling) {
      dict.units_[slot_of[c]].check = slot_of[node];
    }
  }
  for (std::size_t code = 1; code <= code_count; ++code) {
    if (root_child[code] != 0) dict.units_[code].check = 0;
  }
  dict.units_.resize(end + code_count + 1, Unit{});
  dict.units_.shrink_to_fit();
  return dict;
}

WordDictionary::Entry WordDictionary::Find(std::u16string_view text) const {
  Entry entry;
  if (text.empty() || units_.empty()) return entry;
  std::uint32_t slot = 0;  // the root
  for (const char16_t c : text) {
    const std::uint32_t code = codes_[c];
    if (code == 0) return entry;
    const std::uint32_t child = (units_[slot].base_flags >> 2) + code;
    if (units_[child].check != slot) return entry;
    slot = child;
  }
  const Unit& unit = units_[slot];
  entry.is_word = (unit.base_flags & kWord) != 0;
  entry.has_longer = (unit.base_flags & kLonger) != 0;
  entry.log_frequency = entry.is_word ? double{unit.log_frequency} : 0;
  return entry;
}

}  // namespace ts
