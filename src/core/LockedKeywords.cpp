#include "core/LockedKeywords.h"

#include <array>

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

void LockedKeywords::Add(std::u16string_view keyword) {
  keyword = Trimmed(keyword);
  if (keyword.empty()) return;
  std::uint32_t node = 0;
  for (const char16_t c : keyword) {
    const auto [child, added] =
        children_.try_emplace(ChildKey(node, Fold(c)), static_cast<std::uint32_t>(depth_.size()));
    if (added) {
      depth_.push_back(depth_[node] + 1);
      longest_.push_back(0);
      back_.push_back(0);
    }
    node = child->second;
  }
  firsts_.set(Fold(keyword.front()));
  if (longest_[node] != 0) return;  // listed before
  longest_[node] = depth_[node];
  ++size_;
}

void LockedKeywords::Link() {
  // The nodes by depth, each with its parent and last character: a node's
  // link leads to a shallower node, whose own link is then made already.
  const std::size_t nodes = depth_.size();
  std::vector<std::uint32_t> parent(nodes, 0);
  std::vector<char16_t> last(nodes, 0);
  std::vector<std::uint32_t> first_of_depth;
  for (const auto& [key, child] : children_) {
    parent[child] = static_cast<std::uint32_t>(key >> 16);
    last[child] = static_cast<char16_t>(key & 0xFFFF);
    if (first_of_depth.size() <= depth_[child] + 1) first_of_depth.resize(depth_[child] + 2, 0);
    ++first_of_depth[depth_[child] + 1];
  }
  for (std::size_t d = 1; d < first_of_depth.size(); ++d)
    first_of_depth[d] += first_of_depth[d - 1];
  std::vector<std::uint32_t> by_depth(nodes > 0 ? nodes - 1 : 0);
  for (std::uint32_t node = 1; node < nodes; ++node)
    by_depth[first_of_depth[depth_[node]]++] = node;

  for (const std::uint32_t node : by_depth) {
    std::uint32_t back = 0;
    if (parent[node] != 0) {
      std::uint32_t from = back_[parent[node]];
      for (;;) {
        const auto child = children_.find(ChildKey(from, last[node]));
        if (child != children_.end()) {
          back = child->second;
          break;
        }
        if (from == 0) break;
        from = back_[from];
      }
    }
    back_[node] = back;
    if (longest_[node] == 0) longest_[node] = longest_[back];
  }
}

LockedKeywords LockedKeywords::FromLines(const std::vector<std::u16string>& lines) {
  LockedKeywords keywords;
  for (const std::u16string& line : lines) keywords.Add(line);
  keywords.Link();
  return keywords;
}

LockedKeywords LockedKeywords::FromList(std::u16string_view list) {
  LockedKeywords keywords;
  while (true) {
    const std::size_t comma = list.find_first_of(u",\uFF0C\r\n");
    keywords.Add(list.substr(0, comma));
    if (comma == std::u16string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  keywords.Link();
  return keywords;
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
      if (node == 0 && !firsts_.test(c)) break;
      const auto child = children_.find(ChildKey(node, c));
      if (child != children_.end()) {
        node = child->second;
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
