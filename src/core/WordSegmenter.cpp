#include "core/WordSegmenter.h"

#include <limits>

#include "core/WordChar.h"

namespace ts {

namespace {

// Buffers reused from one title to the next; they carry nothing between calls.
struct Scratch {
  std::vector<double> best;          // best[i]: weight of the best path from offset i to the end
  std::vector<std::uint32_t> next;   // next[i]: where the first word of that path ends
  std::vector<std::uint8_t> joined;  // joined[i]: characters i - 1 and i are both word characters
  std::vector<char16_t> folded;      // the text as the dictionary compares it
  std::vector<std::uint32_t> ends;
};

Scratch& GetScratch() {
  static thread_local Scratch scratch;
  return scratch;
}

}  // namespace

void FindWordEnds(std::u16string_view text, const WordDictionary& dict,
                  std::vector<std::uint32_t>* ends) {
  ends->clear();
  const std::size_t n = text.size();
  if (n == 0) return;
  Scratch& scratch = GetScratch();
  // Every entry that the walk below reads is written first: best[i] and
  // next[i] for each i from the end down, and the path from 0 only meets
  // offsets that do not lie inside a run.
  if (scratch.best.size() < n + 1) {
    scratch.best.resize(n + 1);
    scratch.next.resize(n + 1);
    scratch.joined.resize(n + 1);
    scratch.folded.resize(n + 1);
  }
  char16_t* folded = scratch.folded.data();
  for (std::size_t i = 0; i < n; ++i) folded[i] = WordDictionary::Fold(text[i]);
  double* best = scratch.best.data();
  std::uint32_t* next = scratch.next.data();
  std::uint8_t* joined = scratch.joined.data();
  joined[n] = 0;
  best[n] = 0;
  constexpr double kNone = -std::numeric_limits<double>::infinity();
  const double log_total = dict.log_total();
  const double unknown = -log_total;  // ln(1 / total)

  // From the end backwards: the best path from i is the best first edge
  // from i followed by the best path from where that edge ends. A word
  // ending inside a run of word characters is no edge.
  std::size_t run_end = n;                   // end of the run of word characters around i
  bool word_char = IsWordChar(text[n - 1]);  // of character i
  for (std::size_t i = n; i-- > 0;) {
    const bool previous_word_char = i > 0 && IsWordChar(text[i - 1]);
    joined[i] = word_char && previous_word_char;
    if (!joined[i + 1]) run_end = i + 1;
    const bool here_word_char = word_char;
    word_char = previous_word_char;
    if (joined[i]) {
      best[i] = kNone;  // inside a run: no path passes here
      continue;
    }
    double b = kNone;
    std::size_t to = i + 1;
    bool any_word = false;
    const std::u16string_view rest(folded + i, n - i);
    dict.ForEachWordAtFolded(rest, [&](std::size_t length, double log_frequency) {
      const std::size_t e = i + length;
      if (joined[e]) return;
      any_word = true;
      const double v = log_frequency - log_total + best[e];
      if (v >= b) {
        b = v;
        to = e;
      }
    });
    if (here_word_char) {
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
