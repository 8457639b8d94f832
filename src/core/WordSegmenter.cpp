#include "core/WordSegmenter.h"

#include <limits>

#include "core/WordChar.h"

namespace ts {

namespace {

// Buffers reused from one title to the next; they carry nothing between calls.
struct Scratch {
  std::vector<double> best;         // best[i]: weight of the best path from offset i to the end
  std::vector<std::uint32_t> next;  // next[i]: where the first word of that path ends
  std::vector<std::uint32_t> ends;
};

Scratch& GetScratch() {
  static thread_local Scratch scratch;
  return scratch;
}

// True when offset e (0 < e < text.size()) lies inside a run of word characters.
bool InsideRun(std::u16string_view text, std::size_t e) {
  return IsWordChar(text[e - 1]) && IsWordChar(text[e]);
}

}  // namespace

void FindWordEnds(std::u16string_view text, const WordDictionary& dict,
                  std::vector<std::uint32_t>* ends) {
  ends->clear();
  const std::size_t n = text.size();
  if (n == 0) return;
  Scratch& scratch = GetScratch();
  std::vector<double>& best = scratch.best;
  std::vector<std::uint32_t>& next = scratch.next;
  best.assign(n + 1, 0);
  next.assign(n + 1, 0);
  constexpr double kNone = -std::numeric_limits<double>::infinity();
  const double unknown = -dict.log_total();  // ln(1 / total)

  // From the end backwards: the best path from i is the best first edge
  // from i followed by the best path from where that edge ends.
  std::size_t run_end = n;  // end of the run of word characters around i
  for (std::size_t i = n; i-- > 0;) {
    const bool word_char = IsWordChar(text[i]);
    if (!word_char || i + 1 == n || !IsWordChar(text[i + 1])) run_end = i + 1;
    if (i > 0 && word_char && IsWordChar(text[i - 1])) {
      best[i] = kNone;  // inside a run: no path passes here
      continue;
    }
    double b = kNone;
    std::size_t to = i + 1;
    bool any_word = false;
    dict.ForEachWordAt(text.substr(i), [&](std::size_t length, double log_frequency) {
      const std::size_t e = i + length;
      if (e < n && InsideRun(text, e)) return;
      any_word = true;
      const double v = log_frequency - dict.log_total() + best[e];
      if (v >= b) {
        b = v;
        to = e;
      }
    });
    if (word_char) {
      const double v = unknown + best[run_end];
      if (v > b) {
        b = v;
        to = run_end;
      }
    } else if (!any_word) {
      b = unknown + best[i + 1];
      to = i + 1;
    }
    best[i] = b;
    next[i] = static_cast<std::uint32_t>(to);
  }

  for (std::size_t i = 0; i < n; i = next[i]) ends->push_back(next[i]);
}

std::vector<std::u16string> SegmentWords(std::u16string_view text, const WordDictionary& dict) {
  std::vector<std::uint32_t> ends;
  FindWordEnds(text, dict, &ends);
  std::vector<std::u16string> words;
  std::size_t from = 0;
  for (std::uint32_t end : ends) {
    words.emplace_back(text.substr(from, end - from));
    from = end;
  }
  return words;
}

void MarkGapsInsideWords(std::u16string_view text, const WordDictionary& dict,
                         std::vector<std::uint8_t>* inside) {
  std::vector<std::uint32_t>& ends = GetScratch().ends;
  FindWordEnds(text, dict, &ends);
  std::size_t from = 0;
  for (std::uint32_t end : ends) {
    for (std::size_t p = from + 1; p < end; ++p) (*inside)[p] = 1;
    from = end;
  }
}

}  // namespace ts
