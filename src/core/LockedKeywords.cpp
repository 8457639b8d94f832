#include "core/LockedKeywords.h"

namespace ts {

namespace {

char16_t Fold(char16_t c) { return c >= u'A' && c <= u'Z' ? c + 32 : c; }

bool IsBlank(char16_t c) { return c <= 0x20 || c == 0x3000; }

std::u16string_view Trimmed(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

void LockedKeywords::Add(std::u16string_view keyword) {
  keyword = Trimmed(keyword);
  if (keyword.empty()) return;
  std::uint32_t node = 0;
  for (const char16_t c : keyword) {
    const auto [child, added] =
        children_.try_emplace(ChildKey(node, Fold(c)), static_cast<std::uint32_t>(ends_.size()));
    if (added) ends_.push_back(0);
    node = child->second;
  }
  firsts_.set(Fold(keyword.front()));
  if (ends_[node]) return;  // listed before
  ends_[node] = 1;
  ++size_;
}

LockedKeywords LockedKeywords::FromLines(const std::vector<std::u16string>& lines) {
  LockedKeywords keywords;
  for (const std::u16string& line : lines) keywords.Add(line);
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
  return keywords;
}

void LockedKeywords::MarkGapsInsideKeywords(std::u16string_view text,
                                            std::vector<std::uint8_t>* inside) const {
  if (size_ == 0) return;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (!firsts_.test(Fold(text[i]))) continue;
    // The keywords found here all begin at i: the longest covers the gaps
    // of the others.
    std::size_t longest = 0;
    std::uint32_t node = 0;
    for (std::size_t k = i; k < n; ++k) {
      const auto child = children_.find(ChildKey(node, Fold(text[k])));
      if (child == children_.end()) break;
      node = child->second;
      if (ends_[node]) longest = k - i + 1;
    }
    for (std::size_t p = i + 1; p < i + longest; ++p) (*inside)[p] = 1;
  }
}

}  // namespace ts
