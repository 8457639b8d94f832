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
  std::u16string folded(keyword);
  for (char16_t& c : folded) c = Fold(c);
  std::vector<std::uint32_t>& same_first = by_first_[folded.front()];
  for (std::uint32_t index : same_first) {
    if (keywords_[index] == folded) return;
  }
  same_first.push_back(static_cast<std::uint32_t>(keywords_.size()));
  firsts_.set(folded.front());
  keywords_.push_back(std::move(folded));
}

LockedKeywords LockedKeywords::FromLines(const std::vector<std::u16string>& lines) {
  LockedKeywords keywords;
  for (const std::u16string& line : lines) keywords.Add(line);
  return keywords;
}

LockedKeywords LockedKeywords::FromList(std::u16string_view list) {
  LockedKeywords keywords;
  while (true) {
    const std::size_t comma = list.find_first_of(u",\uFF0C");
    keywords.Add(list.substr(0, comma));
    if (comma == std::u16string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return keywords;
}

void LockedKeywords::MarkGapsInsideKeywords(std::u16string_view text,
                                            std::vector<std::uint8_t>* inside) const {
  if (keywords_.empty()) return;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (!firsts_.test(Fold(text[i]))) continue;
    const auto found = by_first_.find(Fold(text[i]));
    if (found == by_first_.end()) continue;
    for (std::uint32_t index : found->second) {
      const std::u16string& keyword = keywords_[index];
      if (keyword.size() < 2 || keyword.size() > n - i) continue;
      std::size_t k = 1;
      while (k < keyword.size() && Fold(text[i + k]) == keyword[k]) ++k;
      if (k < keyword.size()) continue;
      for (std::size_t p = i + 1; p < i + keyword.size(); ++p) (*inside)[p] = 1;
    }
  }
}

}  // namespace ts
