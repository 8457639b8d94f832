#include "core/WordCuts.h"

#include <string>
#include <vector>

#include "core/AnsiChars.h"
#include "core/DbcsCut.h"
#include "core/WordSegmenter.h"

namespace ts {

namespace {

// Buffers reused from one title to the next; they carry nothing between calls.
struct Scratch {
  std::vector<char16_t> text;
  std::vector<std::uint8_t> inside;  // inside[p]: gap p is protected
  std::vector<std::uint32_t> ends;   // of the words of the title
};

Scratch& GetScratch() {
  static thread_local Scratch scratch;
  return scratch;
}

// Word mode alone: the gaps inside each word, word by word (two words never
// touch: the gap between them is not inside either).
void FillWordRules(const std::vector<std::uint32_t>& ends, CutRules* rules) {
  std::uint32_t from = 0;
  for (std::uint32_t end : ends) {
    if (end - from >= 2) rules->protected_gaps.push_back({from + 1, end - 1});
    from = end;
  }
  rules->prefix_ends_at_boundary = true;
}

// The rules for `text`; plain_prefix(), called only without word mode,
// gives the number of characters that the plain prefix rule would keep.
template <typename PlainPrefix>
void FillRules(std::u16string_view text, const WordProtection& protection,
               PlainPrefix&& plain_prefix, CutRules* rules) {
  rules->protected_gaps.clear();
  rules->prefix_ends_at_boundary = false;
  if (!protection.active()) return;
  const bool keywords = protection.keywords != nullptr && !protection.keywords->empty();
  if (!keywords) {
    std::vector<std::uint32_t>& ends = GetScratch().ends;
    FindWordEnds(text, *protection.dictionary, &ends);
    FillWordRules(ends, rules);
    return;
  }
  const std::size_t n = text.size();
  std::vector<std::uint8_t>& inside = GetScratch().inside;
  inside.assign(n + 1, 0);
  if (protection.dictionary != nullptr) MarkGapsInsideWords(text, *protection.dictionary, &inside);
  if (protection.keywords != nullptr) protection.keywords->MarkGapsInsideKeywords(text, &inside);

  for (std::size_t p = 1; p < n; ++p) {
    if (!inside[p]) continue;
    const std::size_t first = p;
    while (p + 1 < n && inside[p + 1]) ++p;
    rules->protected_gaps.push_back(
        {static_cast<std::int64_t>(first), static_cast<std::int64_t>(p)});
  }
  if (protection.dictionary != nullptr) {
    rules->prefix_ends_at_boundary = true;
  } else if (!rules->protected_gaps.empty()) {
    const std::size_t kept = plain_prefix();
    rules->prefix_ends_at_boundary = kept > 0 && kept < n && inside[kept];
  }
}

}  // namespace

void FillAnsiTitleCutRules(std::string_view title, std::int32_t start,
                           const WordProtection& protection, const CodePage& cp, CutRules* rules) {
  const bool keywords = protection.keywords != nullptr && !protection.keywords->empty();
  if (protection.dictionary != nullptr && !keywords) {
    // Word mode alone needs no text of the title but its words'.
    rules->protected_gaps.clear();
    std::vector<std::uint32_t>& ends = GetScratch().ends;
    FindAnsiWordEnds(title, cp, *protection.dictionary, &ends);
    FillWordRules(ends, rules);
    return;
  }
  // The title's text, as cp.AppendText reads it, into a buffer that only
  // grows.
  std::vector<char16_t>& buffer = GetScratch().text;
  if (buffer.size() < title.size()) buffer.resize(title.size());
  std::size_t length = 0;
  if (protection.active()) {
    const auto* s = reinterpret_cast<const unsigned char*>(title.data());
    const std::size_t n = title.size();
    for (std::size_t i = 0; i < n; ++length) {
      const AnsiChar c = ReadAnsiChar(s, i, n, cp);
      buffer[length] = c.text;
      i += c.length;
    }
  }
  const std::u16string_view text(buffer.data(), length);
  FillRules(
      text, protection,
      [&] {
        const auto n = static_cast<std::int64_t>(title.size());
        if (start <= 0) return std::size_t{0};
        if (start >= n) return text.size();
        const std::int64_t bytes =
            GetByteType(title, start, cp) == ByteType::kLead ? start - 1 : start;
        return CountAnsiChars(title.substr(0, static_cast<std::size_t>(bytes)), cp);
      },
      rules);
}

void FillTextCutRules(std::u16string_view title, std::int32_t start,
                      const WordProtection& protection, const CodePage& cp, CutRules* rules) {
  FillRules(
      title, protection,
      [&] {
        std::size_t i = 0;
        std::int64_t bytes = 0;
        std::string ansi;
        while (i < title.size()) {
          const bool pair = i + 1 < title.size() && title[i] >= 0xD800 && title[i] < 0xDC00 &&
                            title[i + 1] >= 0xDC00 && title[i + 1] < 0xE000;
          std::size_t width = 1;
          if (!pair) {
            ansi.clear();
            cp.AppendAnsi(title.substr(i, 1), &ansi);
            width = ansi.size();
          }
          if (bytes + static_cast<std::int64_t>(width) > start) break;
          bytes += static_cast<std::int64_t>(width);
          i += pair ? 2 : 1;
        }
        return i;
      },
      rules);
}

}  // namespace ts
