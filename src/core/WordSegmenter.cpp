#include "core/WordSegmenter.h"

#include <limits>

#include "core/AnsiChars.h"
#include "core/CharacterStates.h"
#include "core/TitleSpans.h"
#include "core/WordChar.h"

namespace ts {

namespace {

// flags[i] of a text: what character i is, and whether it joins the one
// before it.
constexpr std::uint8_t kWordChar = 1;  // a word character
constexpr std::uint8_t kJoined = 2;    // it and character i - 1 are both word characters

// Buffers reused from one title to the next; they carry nothing between calls.
struct Scratch {
  std::vector<double> best;         // best[i]: weight of the best path from offset i to the end
  std::vector<std::uint32_t> next;  // next[i]: where the first word of that path ends
  std::vector<std::uint8_t> flags;  // flags[i] as above; flags[n] is 0
  std::vector<char16_t> folded;     // the text as the dictionary compares it
  std::vector<std::uint32_t> ends;
  std::vector<std::uint8_t> joined;    // joined[i]: character i continues a unit
  std::vector<std::uint32_t> resplit;  // the ends after SplitSingleRuns
};

Scratch& GetScratch() {
  static thread_local Scratch scratch;
  return scratch;
}

// Makes room in `scratch` for a text of n characters (n > 0).
void Reserve(Scratch& scratch, std::size_t n) {
  if (scratch.best.size() < n + 1) {
    scratch.best.resize(n + 1);
    scratch.next.resize(n + 1);
    scratch.flags.resize(n + 1);
    scratch.folded.resize(n + 1);
  }
}

// The segmentation of the n > 0 characters in scratch.folded, whose flags
// are in scratch.flags (flags[n] is 0).
void FindEnds(Scratch& scratch, std::size_t n, const WordDictionary& dict,
              std::vector<std::uint32_t>* ends) {
  // Every entry that the walk below reads is written first: best[i] and
  // next[i] for each i from the end down, and the path from 0 only meets
  // offsets that do not lie inside a run.
  const char16_t* folded = scratch.folded.data();
  const std::uint8_t* flags = scratch.flags.data();
  double* best = scratch.best.data();
  std::uint32_t* next = scratch.next.data();
  best[n] = 0;
  constexpr double kNone = -std::numeric_limits<double>::infinity();
  const double log_total = dict.log_total();
  const double unknown = -log_total;  // ln(1 / total)

  // From the end backwards: the best path from i is the best first edge
  // from i followed by the best path from where that edge ends. A word
  // ending inside a run of word characters is no edge.
  std::size_t run_end = n;  // end of the run of word characters around i
  for (std::size_t i = n; i-- > 0;) {
    if (!(flags[i + 1] & kJoined)) run_end = i + 1;
    if (flags[i] & kJoined) {
      best[i] = kNone;  // inside a run: no path passes here
      continue;
    }
    double b = kNone;  // stays so while no word begins here
    std::size_t to = i + 1;
    const std::u16string_view rest(folded + i, n - i);
    dict.ForEachWordAtFolded(rest, [&](std::size_t length, double log_frequency) {
      const std::size_t e = i + length;
      if (flags[e] & kJoined) return;
      const double v = log_frequency - log_total + best[e];
      if (v >= b) {
        b = v;
        to = e;
      }
    });
    if (flags[i] & kWordChar) {
      const double v = unknown + best[run_end];
      if (v > b) {
        b = v;
        to = run_end;
      }
    } else if (b == kNone) {
      b = unknown + best[i + 1];
      to = i + 1;
    }
    best[i] = b;
    next[i] = static_cast<std::uint32_t>(to);
  }

  for (std::size_t i = 0; i < n; i = next[i]) ends->push_back(next[i]);
}

// Runs of two or more Chinese characters that the path left as words of
// one character each, and that are not a word together, are split again
// by the character-state model (CharacterStates.h), which finds words that
// no list holds.
void SplitSingleRuns(std::u16string_view text, const WordDictionary& dict, Scratch& scratch,
                     std::vector<std::uint32_t>* ends) {
  std::vector<std::uint32_t>& out = scratch.resplit;
  out.clear();
  std::size_t from = 0;  // where the word ending at ends[k] begins
  std::size_t run = 0;   // the run of single Chinese characters before `from`
  bool any = false;
  auto flush = [&](std::size_t to) {
    if (to - run >= 2 && !dict.Find(text.substr(run, to - run)).is_word) {
      const std::size_t before = out.size();
      SplitUnknownRun(text.substr(run, to - run), &out);
      for (std::size_t k = before; k < out.size(); ++k) out[k] += static_cast<std::uint32_t>(run);
      any = true;
    } else {
      for (std::size_t p = run + 1; p <= to; ++p) out.push_back(static_cast<std::uint32_t>(p));
    }
  };
  for (std::uint32_t end : *ends) {
    const bool single = end - from == 1 && IsHanChar(text[from]);
    if (!single) {
      flush(from);
      out.push_back(end);
      run = end;
    }
    from = end;
  }
  flush(from);
  if (any) ends->swap(out);
}

// Fills scratch.folded and scratch.flags for the n > 0 characters of `text`.
void Prepare(std::u16string_view text, Scratch& scratch) {
  const std::size_t n = text.size();
  Reserve(scratch, n);
  char16_t* folded = scratch.folded.data();
  std::uint8_t* flags = scratch.flags.data();
  bool any_unit = false;
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t c = text[i];
    folded[i] = WordDictionary::Fold(c);
    const bool unit = IsUnitChar(c);
    flags[i] = unit ? kWordChar : 0;
    any_unit = any_unit || unit;
  }
  flags[n] = 0;
  // Which characters join the one before them in a unit (TitleSpans.h):
  // none where no character may belong to one.
  if (!any_unit) return;
  std::vector<std::uint8_t>& joined = scratch.joined;
  joined.assign(n + 1, 0);
  MarkGapsInsideUnits(text, &joined);
  for (std::size_t i = 0; i < n; ++i) {
    const bool unit = (flags[i] & kWordChar) || (i + 1 < n && joined[i + 1]);
    flags[i] = static_cast<std::uint8_t>((unit ? kWordChar : 0) | (joined[i] ? kJoined : 0));
  }
}

// The words of the prepared text by `dict`.
void EndsOfPrepared(std::u16string_view text, const WordDictionary& dict, Scratch& scratch,
                    std::vector<std::uint32_t>* ends) {
  FindEnds(scratch, text.size(), dict, ends);
  if (!dict.empty()) SplitSingleRuns(text, dict, scratch, ends);
}

}  // namespace

void FindWordEnds(std::u16string_view text, const WordDictionary& dict,
                  std::vector<std::uint32_t>* ends) {
  ends->clear();
  if (text.empty()) return;
  Scratch& scratch = GetScratch();
  Prepare(text, scratch);
  EndsOfPrepared(text, dict, scratch, ends);
}

void FindWordEndsTwice(std::u16string_view text, const WordDictionary& dict,
                       std::vector<std::uint32_t>* ends, const WordDictionary* second,
                       std::vector<std::uint32_t>* second_ends) {
  ends->clear();
  if (second != nullptr) second_ends->clear();
  if (text.empty()) return;
  Scratch& scratch = GetScratch();
  Prepare(text, scratch);
  EndsOfPrepared(text, dict, scratch, ends);
  if (second != nullptr) EndsOfPrepared(text, *second, scratch, second_ends);
}

void FindAnsiWordEnds(std::string_view title, const CodePage& cp, const WordDictionary& dict,
                      std::vector<std::uint32_t>* ends) {
  FindWordEnds(cp.ToText(title), dict, ends);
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
