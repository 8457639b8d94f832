#include "core/WordCuts.h"

#include <string>
#include <vector>

#include "core/AnsiChars.h"
#include "core/DbcsCut.h"
#include "core/TitleSpans.h"
#include "core/WordSegmenter.h"

namespace ts {

namespace {

// Buffers reused from one title to the next; they carry nothing between calls.
struct Scratch {
  std::vector<char16_t> text;
  std::vector<std::uint8_t> inside;        // inside[p]: gap p is protected (in word mode, as
                                           // FillTokenRules reads it)
  std::vector<std::uint32_t> ends;         // of the words of the title
  std::vector<std::uint32_t> second_ends;  // of its second reading
};

Scratch& GetScratch() {
  static thread_local Scratch scratch;
  return scratch;
}

// Word mode: the tokens of `text` (WordScramble.h), which end at every gap
// that no word, unit, bracketed group or keyword holds together, and
// between a blank and anything but a blank.
void FillTokenRules(std::u16string_view text, const WordProtection& protection, CutRules* rules) {
  const std::size_t n = text.size();
  Scratch& scratch = GetScratch();
  std::vector<std::uint8_t>& inside = scratch.inside;
  inside.assign(n + 1, 0);
  // Units are words of their own; with a second reading, a gap inside a
  // word of either reading is inside.
  const WordDictionary* second = protection.dictionary->second_reading();
  const LockedKeywords* shop_words = protection.dictionary->shop_words();
  // The walks of the segmentation meet the shop words where the table
  // marks them all; else their own automaton finds them.
  const bool shop_marked =
      FindTokenWordEnds(text, *protection.dictionary, &scratch.ends, second, &scratch.second_ends,
                        shop_words != nullptr ? &inside : nullptr);
  // A token may end only where the first reading ends a word: at such a
  // gap, the second reading's ends add kSecondEnd to its entry, and the
  // gap is open only where its entry is exactly `open`, a word end of the
  // second reading (when there is one) and no other mark (the marks here,
  // the shop words' among them, set entries to 1).
  constexpr std::uint8_t kSecondEnd = 4;
  std::uint8_t* marks = inside.data();
  std::uint8_t open = 0;
  if (second != nullptr) {
    for (const std::uint32_t end : scratch.second_ends) marks[end] |= kSecondEnd;
    open = kSecondEnd;
  }
  if (shop_words != nullptr && !shop_marked) shop_words->MarkGapsInsideKeywords(text, &inside);
  MarkGapsInsideGroups(text, &inside);
  if (protection.keywords != nullptr) protection.keywords->MarkGapsInsideKeywords(text, &inside);
  // A token ends at gap p (between text[p - 1] and text[p]) unless it is
  // held: by the marks above, inside a surrogate pair, between two blanks,
  // or beside a slash between two parts (大码/XXL, 黑色/白色).
  const auto slash_between_parts = [&](std::size_t i) {
    return (text[i] == u'/' || text[i] == u'／') && i >= 1 && i + 1 < n &&
           !IsBlankChar(text[i - 1]) && !IsBlankChar(text[i + 1]);
  };
  rules->token_ends.clear();
  rules->token_ends.reserve(scratch.ends.size());
  for (const std::size_t p : scratch.ends) {
    if (p >= n) break;
    if (inside[p] != open) continue;
    const char16_t a = text[p - 1];
    const char16_t b = text[p];
    const bool pair = a >= 0xD800 && a < 0xDC00 && b >= 0xDC00 && b < 0xE000;
    if (pair || (IsBlankChar(a) && IsBlankChar(b)) || slash_between_parts(p) ||
        slash_between_parts(p - 1)) {
      continue;
    }
    rules->token_ends.push_back(static_cast<std::uint32_t>(p));
  }
  if (n > 0) rules->token_ends.push_back(static_cast<std::uint32_t>(n));
  rules->seam_words = protection.dictionary;
}

// The rules for `text`; plain_prefix(), called only without word mode,
// gives the number of characters that the plain prefix rule would keep.
template <typename PlainPrefix>
void FillRules(std::u16string_view text, const WordProtection& protection,
               PlainPrefix&& plain_prefix, CutRules* rules) {
  rules->protected_gaps.clear();
  rules->prefix_ends_at_boundary = false;
  rules->token_ends.clear();
  rules->seam_words = nullptr;
  if (!protection.active()) return;
  if (protection.dictionary != nullptr) {
    FillTokenRules(text, protection, rules);
    return;
  }
  // Locked keywords alone.
  const std::size_t n = text.size();
  std::vector<std::uint8_t>& inside = GetScratch().inside;
  inside.assign(n + 1, 0);
  protection.keywords->MarkGapsInsideKeywords(text, &inside);

  for (std::size_t p = 1; p < n; ++p) {
    if (!inside[p]) continue;
    const std::size_t first = p;
    while (p + 1 < n && inside[p + 1]) ++p;
    rules->protected_gaps.push_back(
        {static_cast<std::int64_t>(first), static_cast<std::int64_t>(p)});
  }
  if (!rules->protected_gaps.empty()) {
    const std::size_t kept = plain_prefix();
    rules->prefix_ends_at_boundary = kept > 0 && kept < n && inside[kept];
  }
}

}  // namespace

void FillAnsiTitleCutRules(std::string_view title, std::int32_t start,
                           const WordProtection& protection, const CodePage& cp, CutRules* rules) {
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
