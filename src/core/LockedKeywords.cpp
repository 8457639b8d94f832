#include "core/LockedKeywords.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <utility>

namespace ts {

namespace {

char16_t Fold(char16_t c) { return c >= u'A' && c <= u'Z' ? c + 32 : c; }

bool IsBlank(char16_t c) { return c <= 0x20 || c == 0x3000; }

std::u16string_view Trimmed(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The gaps marked so far, as runs of gaps [first, last], in order and
// apart: a stack whose first entries live on the stack frame, since a title
// holds few occurrences and allocating for them costs as much as the walk.
class Runs {
 public:
  struct Run {
    std::size_t first;
    std::size_t last;
  };
  bool empty() const { return size_ == 0; }
  Run& back() { return size_ <= kInline ? inline_[size_ - 1] : more_[size_ - 1 - kInline]; }
  void pop_back() {
    if (size_ > kInline) more_.pop_back();
    --size_;
  }
  void push_back(Run run) {
    if (size_ < kInline) {
      inline_[size_] = run;
    } else {
      more_.push_back(run);
    }
    ++size_;
  }

 private:
  static constexpr std::size_t kInline = 16;
  std::array<Run, kInline> inline_;
  std::vector<Run> more_;
  std::size_t size_ = 0;
};

}  // namespace

struct LockedKeywords::Builder {
  std::unordered_map<std::uint64_t, std::uint32_t> children;
  std::vector<std::uint32_t> depth{0};    // depth[node]: the length of its text
  std::vector<std::uint32_t> longest{0};  // before Link: the depth where a keyword ends, else 0
  std::vector<std::uint32_t> back{0};
  std::vector<std::uint64_t> firsts = std::vector<std::uint64_t>(kFirstWords, 0);
  std::size_t size = 0;

  void Add(std::u16string_view keyword);
  // Makes the links of the automaton, once every keyword is added.
  void Link();
};

void LockedKeywords::Builder::Add(std::u16string_view keyword) {
  keyword = Trimmed(keyword);
  if (keyword.empty()) return;
  std::uint32_t node = 0;
  for (const char16_t c : keyword) {
    const auto [child, added] =
        children.try_emplace(ChildKey(node, Fold(c)), static_cast<std::uint32_t>(depth.size()));
    if (added) {
      depth.push_back(depth[node] + 1);
      longest.push_back(0);
      back.push_back(0);
    }
    node = child->second;
  }
  const char16_t first = Fold(keyword.front());
  firsts[first >> 6] |= std::uint64_t{1} << (first & 63);
  if (longest[node] != 0) return;  // listed before
  longest[node] = depth[node];
  ++size;
}

void LockedKeywords::Builder::Link() {
  // The nodes by depth, each with its parent and last character: a node's
  // link leads to a shallower node, whose own link is then made already.
  const std::size_t nodes = depth.size();
  std::vector<std::uint32_t> parent(nodes, 0);
  std::vector<char16_t> last(nodes, 0);
  std::vector<std::uint32_t> first_of_depth;
  for (const auto& [key, child] : children) {
    parent[child] = static_cast<std::uint32_t>(key >> 16);
    last[child] = static_cast<char16_t>(key & 0xFFFF);
    if (first_of_depth.size() <= depth[child] + 1) first_of_depth.resize(depth[child] + 2, 0);
    ++first_of_depth[depth[child] + 1];
  }
  for (std::size_t d = 1; d < first_of_depth.size(); ++d)
    first_of_depth[d] += first_of_depth[d - 1];
  std::vector<std::uint32_t> by_depth(nodes > 0 ? nodes - 1 : 0);
  for (std::uint32_t node = 1; node < nodes; ++node) by_depth[first_of_depth[depth[node]]++] = node;

  for (const std::uint32_t node : by_depth) {
    std::uint32_t to = 0;
    if (parent[node] != 0) {
      std::uint32_t from = back[parent[node]];
      for (;;) {
        const auto child = children.find(ChildKey(from, last[node]));
        if (child != children.end()) {
          to = child->second;
          break;
        }
        if (from == 0) break;
        from = back[from];
      }
    }
    back[node] = to;
    if (longest[node] == 0) longest[node] = longest[to];
  }
}

namespace {

// The tables of keywords built from lines or a list, which they own.
template <typename Slot>
struct BuiltTables {
  std::vector<Slot> children;
  std::vector<std::uint32_t> longest;
  std::vector<std::uint32_t> back;
  std::vector<std::uint64_t> firsts;
};

}  // namespace

LockedKeywords LockedKeywords::Frozen(Builder& builder) {
  builder.Link();
  LockedKeywords keywords;
  if (builder.size == 0) return keywords;
  auto tables = std::make_shared<BuiltTables<Slot>>();
  int log2 = 1;
  while ((std::size_t{1} << log2) < builder.children.size() * 2 + 2) ++log2;
  keywords.shift_ = 64 - log2;
  tables->children.assign(std::size_t{1} << log2, Slot{kFreeKey, 0, 0});
  const std::size_t mask = tables->children.size() - 1;
  // In key order, so that the table's bytes depend on the keywords only.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> sorted(builder.children.begin(),
                                                              builder.children.end());
  std::sort(sorted.begin(), sorted.end());
  for (const auto& [key, node] : sorted) {
    std::size_t i = keywords.Home(key);
    while (tables->children[i].key != kFreeKey) i = (i + 1) & mask;
    tables->children[i] = Slot{key, node, 0};
  }
  tables->longest = std::move(builder.longest);
  tables->back = std::move(builder.back);
  tables->firsts = std::move(builder.firsts);
  keywords.children_ = tables->children;
  keywords.longest_ = tables->longest;
  keywords.back_ = tables->back;
  keywords.firsts_ = tables->firsts;
  keywords.size_ = builder.size;
  keywords.storage_ = std::move(tables);
  return keywords;
}

LockedKeywords LockedKeywords::FromLines(const std::vector<std::u16string>& lines) {
  Builder builder;
  for (const std::u16string& line : lines) builder.Add(line);
  return Frozen(builder);
}

LockedKeywords LockedKeywords::FromList(std::u16string_view list) {
  Builder builder;
  while (true) {
    const std::size_t comma = list.find_first_of(u",\uFF0C\r\n");
    builder.Add(list.substr(0, comma));
    if (comma == std::u16string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return Frozen(builder);
}

void LockedKeywords::MarkGapsInsideKeywords(std::u16string_view text,
                                            std::vector<std::uint8_t>* inside) const {
  if (size_ == 0) return;
  std::vector<std::uint8_t>& marks = *inside;
  // The occurrences come in the order of their ends, the longest ending at
  // each character (it holds the others' gaps); one that reaches back over
  // runs marked before merges with them, marking only the gaps between.
  Runs runs;
  const std::size_t n = text.size();
  std::uint32_t node = 0;
  for (std::size_t end = 0; end < n; ++end) {
    const char16_t c = Fold(text[end]);
    for (;;) {
      if (node == 0 && !((firsts_[c >> 6] >> (c & 63)) & 1)) break;
      const std::uint32_t child = Child(node, c);
      if (child != 0) {
        node = child;
        break;
      }
      if (node == 0) break;
      node = back_[node];
    }
    const std::size_t length = longest_[node];
    if (length < 2) continue;
    // The keyword's characters are end - length + 2 ... end + 1 (from 1),
    // its gaps those from `first` to `last`.
    std::size_t first = end - length + 2;
    const std::size_t last = end;
    std::size_t unmarked_to = last;  // the gaps above it are marked
    while (!runs.empty() && runs.back().last + 1 >= first) {
      for (std::size_t p = runs.back().last + 1; p <= unmarked_to; ++p) marks[p] = 1;
      unmarked_to = runs.back().first - 1;
      if (runs.back().first < first) first = runs.back().first;
      runs.pop_back();
    }
    for (std::size_t p = first; p <= unmarked_to; ++p) marks[p] = 1;
    runs.push_back({first, last});
  }
}

}  // namespace ts
