#include "core/WordSegmenter.h"

#include <array>
#include <limits>

#include "core/AnsiChars.h"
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

// For an ASCII character: its folded form, and its flag as a word character.
struct AsciiInfo {
  std::array<char16_t, 128> folded;
  std::array<std::uint8_t, 128> word_char;
};
constexpr AsciiInfo kAscii = [] {
  AsciiInfo info{};
  for (char16_t c = 0; c < 128; ++c) {
    info.folded[c] = WordDictionary::Fold(c);
    info.word_char[c] = kWordChars[c] ? kWordChar : 0;
  }
  return info;
}();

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

}  // namespace

void FindWordEnds(std::u16string_view text, const WordDictionary& dict,
                  std::vector<std::uint32_t>* ends) {
  ends->clear();
  const std::size_t n = text.size();
  if (n == 0) return;
  Scratch& scratch = GetScratch();
  Reserve(scratch, n);
  char16_t* folded = scratch.folded.data();
  std::uint8_t* flags = scratch.flags.data();
  std::uint8_t previous = 0;  // kWordChar when character i - 1 is one
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t c = text[i];
    const std::uint8_t word_char = c < 128 ? kAscii.word_char[c] : 0;
    folded[i] = WordDictionary::Fold(c);
    flags[i] = static_cast<std::uint8_t>(word_char | ((previous & word_char) ? kJoined : 0));
    previous = word_char;
  }
  flags[n] = 0;
  FindEnds(scratch, n, dict, ends);
}

void FindAnsiWordEnds(std::string_view title, const CodePage& cp, const WordDictionary& dict,
                      std::vector<std::uint32_t>* ends) {
  ends->clear();
  if (title.empty()) return;
  Scratch& scratch = GetScratch();
  Reserve(scratch, title.size());  // never fewer bytes than characters
  char16_t* folded = scratch.folded.data();
  std::uint8_t* flags = scratch.flags.data();
  const auto* s = reinterpret_cast<const unsigned char*>(title.data());
  const std::size_t size = title.size();
  std::size_t n = 0;
  std::uint8_t previous = 0;  // kWordChar when the character before is one
  for (std::size_t i = 0; i < size; ++n) {
    const unsigned char b = s[i];
    if (b < 0x80) {
      const std::uint8_t word_char = kAscii.word_char[b];
      folded[n] = kAscii.folded[b];
      flags[n] = static_cast<std::uint8_t>(word_char | ((previous & word_char) ? kJoined : 0));
      previous = word_char;
      ++i;
      continue;
    }
    // No character from U+0080 on is a word character or folds.
    const AnsiChar c = ReadAnsiChar(s, i, size, cp);
    folded[n] = c.text;
    i += c.length;
    flags[n] = 0;
    previous = 0;
  }
  flags[n] = 0;
  FindEnds(scratch, n, dict, ends);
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
