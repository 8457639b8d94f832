#include "core/WordSegmenter.h"

#include <limits>
#include <optional>
#include <type_traits>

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

// A run of two or more words of one Chinese character each in a path:
// the characters [begin, end), whose ends are the path's ends from
// ends[index] on.
struct SingleRun {
  std::uint32_t begin;
  std::uint32_t end;
  std::uint32_t index;
};

// Buffers reused from one title to the next; they carry nothing between calls.
struct Scratch {
  // For each of up to two readings: best[k][i], the weight of the best
  // path from offset i to the end; next[k][i], where its first word ends.
  std::vector<double> best[2];
  std::vector<std::uint32_t> next[2];
  std::vector<std::uint8_t> flags;  // flags[i] as above; flags[n] is 0
  std::vector<char16_t> folded;     // the text as the dictionary compares it
  std::vector<std::uint32_t> ends;
  std::vector<std::uint8_t> classes;   // classes[i]: UnitClassOf(text[i])
  std::vector<std::uint32_t> resplit;  // the ends after SplitSingleRuns
  std::vector<std::uint32_t> shop_to;  // shop_to[i]: end of the longest shop word at i, or 0
  std::vector<SingleRun> runs[2];      // of each reading's path, in order
};

Scratch& GetScratch() {
  static thread_local Scratch scratch;
  return scratch;
}

// Makes room in `scratch` for a text of n characters (n > 0).
void Reserve(Scratch& scratch, std::size_t n) {
  if (scratch.flags.size() < n + 1) {
    for (std::size_t k = 0; k < 2; ++k) {
      scratch.best[k].resize(n + 1);
      scratch.next[k].resize(n + 1);
    }
    scratch.flags.resize(n + 1);
    scratch.folded.resize(n + 1);
    scratch.classes.resize(n + 1);
  }
}

// The segmentations of the n > 0 characters in scratch.folded, whose flags
// are in scratch.flags (flags[n] is 0), by each of kCount readings:
// readings[k]'s into *ends[k]. The second of two shares the first's table
// (WordDictionary::SharesTableWith), so that one walk from each offset
// gives the edges of both; with kMarkShop, the gaps inside every shop word
// met are set in shop_gaps. scratch.runs[k] gets the runs of words of one
// Chinese character in *ends[k] (SingleRun).
//
// BestPaths is its first half: scratch.best[k] and scratch.next[k] from
// the end down to 0 (with kMarkShop, scratch.shop_to too); the paths from
// 0 are read after it.
template <std::size_t kCount, bool kMarkShop, bool kInOrder = false>
void BestPaths(Scratch& scratch, std::size_t n, const WordDictionary* const* readings) {
  // Every entry that the walk below reads is written first: best[i] and
  // next[i] for each i from the end down, and the path from 0 only meets
  // offsets that do not lie inside a run.
  const char16_t* folded = scratch.folded.data();
  const std::uint8_t* flags = scratch.flags.data();
  std::uint32_t* shop_to = nullptr;
  if constexpr (kMarkShop) {
    scratch.shop_to.assign(n, 0);
    shop_to = scratch.shop_to.data();
  }
  constexpr double kNone = -std::numeric_limits<double>::infinity();
  double* best[kCount];
  std::uint32_t* next[kCount];
  double log_total[kCount];
  double unknown[kCount];  // ln(1 / total)
  for (std::size_t k = 0; k < kCount; ++k) {
    best[k] = scratch.best[k].data();
    next[k] = scratch.next[k].data();
    best[k][n] = 0;
    log_total[k] = readings[k]->log_total();
    unknown[k] = -log_total[k];
  }

  // From the end backwards: the best path from i is the best first edge
  // from i followed by the best path from where that edge ends. A word
  // ending inside a run of word characters is no edge.
  std::optional<WordDictionary::BothWalk> both_walk;
  if constexpr (kCount == 2) both_walk.emplace(*readings[0], *readings[1]);
  std::size_t run_end = n;  // end of the run of word characters around i
  for (std::size_t i = n; i-- > 0;) {
    if (!(flags[i + 1] & kJoined)) run_end = i + 1;
    const std::uint8_t here = flags[i];
    if (here & kJoined) {
      for (std::size_t k = 0; k < kCount; ++k) best[k][i] = kNone;  // no path passes here
      continue;
    }
    double b[kCount];        // stays kNone while no word begins here
    std::size_t to[kCount];  // and this 0
    for (std::size_t k = 0; k < kCount; ++k) {
      b[k] = kNone;
      to[k] = 0;
    }
    // With `first` true, the edge is the first at i (a word of one
    // character, which the walk meets before any other): it beats kNone,
    // as every value of a path does (none is NaN).
    const auto edge = [&](std::size_t k, std::size_t e, double log_frequency, auto first) {
      const double v = log_frequency - log_total[k] + best[k][e];
      if (decltype(first)::value || v >= b[k]) {
        b[k] = v;
        to[k] = e;
      }
    };
    const std::u16string_view rest(folded + i, n - i);
    if constexpr (kCount == 1) {
      readings[0]->ForEachWordAtFolded(rest, [&](std::size_t length, double log_frequency) {
        const std::size_t e = i + length;
        if (!(flags[e] & kJoined)) edge(0, e, log_frequency, std::false_type{});
      });
    } else {
      const auto visit = [&](auto length, bool in_first, double f, bool in_second, double f2,
                             bool shop) {
        const std::integral_constant<
            bool, std::is_same_v<decltype(length), std::integral_constant<std::size_t, 1>>>
            first;
        const std::size_t e = i + length;
        if (kMarkShop && shop) shop_to[i] = static_cast<std::uint32_t>(e);
        if (flags[e] & kJoined) return;
        if (in_first) edge(0, e, f, first);
        if (in_second) edge(1, e, f2, first);
      };
      if constexpr (kInOrder) {
        // The walk written out, its edges' values in plain locals: the
        // same edges in the same order as AtInOrder with `visit`.
        using Walk = WordDictionary::BothWalk;
        Walk::Cursor at(*both_walk, folded, i, n);
        double b0 = kNone, b1 = kNone;
        std::size_t to0 = 0, to1 = 0;
        std::uint8_t f = at.flags();
        if (f & (Walk::kFirstWord | Walk::kSecondWord)) {
          const std::size_t e = i + 1;
          if (kMarkShop && (f & Walk::kShopWord)) shop_to[i] = static_cast<std::uint32_t>(e);
          if (!(flags[e] & kJoined)) {
            if (f & Walk::kFirstWord) {
              b0 = double{at.log_frequency()[0]} - log_total[0] + best[0][e];
              to0 = e;
            }
            if (f & Walk::kSecondWord) {
              b1 = double{at.log_frequency()[1]} - log_total[1] + best[1][e];
              to1 = e;
            }
          }
        }
        while (at.Next()) {
          f = at.flags();
          if (!(f & (Walk::kFirstWord | Walk::kSecondWord))) continue;
          const std::size_t e = at.end();
          if (kMarkShop && (f & Walk::kShopWord)) shop_to[i] = static_cast<std::uint32_t>(e);
          if (flags[e] & kJoined) continue;
          if (f & Walk::kFirstWord) {
            const double v = double{at.log_frequency()[0]} - log_total[0] + best[0][e];
            if (v >= b0) {
              b0 = v;
              to0 = e;
            }
          }
          if (f & Walk::kSecondWord) {
            const double v = double{at.log_frequency()[1]} - log_total[1] + best[1][e];
            if (v >= b1) {
              b1 = v;
              to1 = e;
            }
          }
        }
        b[0] = b0;
        b[1] = b1;
        to[0] = to0;
        to[1] = to1;
      } else {
        both_walk->At(rest, visit);
      }
    }
    for (std::size_t k = 0; k < kCount; ++k) {
      if (here & kWordChar) {
        const double v = unknown[k] + best[k][run_end];
        if (v > b[k]) {
          b[k] = v;
          to[k] = run_end;
        }
      } else if (to[k] == 0) {
        b[k] = unknown[k] + best[k][i + 1];
        to[k] = i + 1;
      }
      best[k][i] = b[k];
      next[k][i] = static_cast<std::uint32_t>(to[k]);
    }
  }
}

template <std::size_t kCount, bool kMarkShop, bool kInOrder = false>
void FindEnds(Scratch& scratch, std::size_t n, const WordDictionary* const* readings,
              std::vector<std::uint32_t>* const* ends, std::uint8_t* shop_gaps) {
  BestPaths<kCount, kMarkShop, kInOrder>(scratch, n, readings);
  const char16_t* folded = scratch.folded.data();
  const std::uint32_t* next[kCount];
  for (std::size_t k = 0; k < kCount; ++k) next[k] = scratch.next[k].data();

  // The paths from 0, and their runs of words of one Chinese character,
  // which SplitSingleRuns looks at.
  for (std::size_t k = 0; k < kCount; ++k) {
    std::vector<SingleRun>& runs = scratch.runs[k];
    runs.clear();
    std::vector<std::uint32_t>& out = *ends[k];
    constexpr std::size_t kNoRun = std::numeric_limits<std::size_t>::max();
    std::size_t run = kNoRun;  // where the run of such words before i begins
    std::size_t run_index = 0;
    for (std::size_t i = 0; i < n;) {
      const std::uint32_t e = next[k][i];
      if (e - i == 1 && IsHanChar(folded[i])) {
        if (run == kNoRun) {
          run = i;
          run_index = out.size();
        }
      } else if (run != kNoRun) {
        if (i - run >= 2)
          runs.push_back({static_cast<std::uint32_t>(run), static_cast<std::uint32_t>(i),
                          static_cast<std::uint32_t>(run_index)});
        run = kNoRun;
      }
      out.push_back(e);
      i = e;
    }
    if (run != kNoRun && n - run >= 2) {
      runs.push_back({static_cast<std::uint32_t>(run), static_cast<std::uint32_t>(n),
                      static_cast<std::uint32_t>(run_index)});
    }
  }
  if constexpr (kMarkShop) {
    // Gap p lies inside a shop word when one begins before character p and
    // ends after it.
    const std::uint32_t* shop_to = scratch.shop_to.data();
    std::size_t reach = 0;
    for (std::size_t p = 1; p < n; ++p) {
      if (shop_to[p - 1] > reach) reach = shop_to[p - 1];
      if (reach > p) shop_gaps[p] = 1;
    }
  }
}

// Every run of SplitSingleRuns is split again.
struct EveryRun {
  bool operator()(std::size_t, std::size_t) { return true; }
};

// A run of SplitSingleRuns is split again only where one of the other
// reading's word ends (ascending) lies inside it, at a gap that `closed`
// (when not null) does not hold at 1: elsewhere the split cannot change a
// gap at which both readings end a word outside the shop words. Asked of
// runs in ascending order.
struct RunsWithOtherEnds {
  const std::uint32_t* other;
  std::size_t count;
  const std::uint8_t* closed;
  std::size_t next = 0;  // other[0 .. next) lie at or before the last run's start

  bool operator()(std::size_t run, std::size_t to) {
    while (next < count && other[next] <= run) ++next;
    for (std::size_t m = next; m < count && other[m] < to; ++m) {
      if (closed == nullptr || closed[other[m]] != 1) return true;
    }
    return false;
  }
};

// The runs of words of one Chinese character each of a path (*ends, whose
// runs FindEnds put in `runs`) that are not a word together are split
// again by the character-state model (CharacterStates.h), which finds
// words that no list holds; only those that wanted(run begin, run end)
// asks for.
template <typename Wanted>
void SplitSingleRuns(std::u16string_view text, const WordDictionary& dict,
                     const std::vector<SingleRun>& runs, Scratch& scratch,
                     std::vector<std::uint32_t>* ends, Wanted&& wanted) {
  // The ends are copied to `out` only from the first run split again on:
  // until then they are the ends as they are.
  std::vector<std::uint32_t>& out = scratch.resplit;
  const std::uint32_t* in = ends->data();
  std::size_t copied = 0;  // ends[0 .. copied) are in out
  bool any = false;
  for (const SingleRun& run : runs) {
    const std::u16string_view chars = text.substr(run.begin, run.end - run.begin);
    if (!wanted(run.begin, run.end) || dict.Lists(chars)) continue;
    if (!any) out.clear();
    any = true;
    out.insert(out.end(), in + copied, in + run.index);
    const std::size_t before = out.size();
    SplitUnknownRun(chars, &out);
    for (std::size_t k = before; k < out.size(); ++k) out[k] += run.begin;
    copied = run.index + chars.size();
  }
  if (!any) return;
  out.insert(out.end(), in + copied, in + ends->size());
  ends->swap(out);
}

// Fills scratch.folded and scratch.flags for the n > 0 characters of `text`.
void Prepare(std::u16string_view text, Scratch& scratch) {
  const std::size_t n = text.size();
  Reserve(scratch, n);
  char16_t* folded = scratch.folded.data();
  std::uint8_t* flags = scratch.flags.data();
  std::uint8_t* classes = scratch.classes.data();
  // Which characters join the one before them in a unit (TitleSpans.h): a
  // character without unit classes belongs to no unit and ends every run,
  // so each stretch of characters with classes is marked on its own, and
  // the Chinese characters between them are not looked at again.
  std::size_t stretch = 0;  // the characters [stretch, i) all have classes
  const auto mark_stretch = [&](std::size_t end) {
    if (end - stretch >= 2) {
      MarkGapsInsideUnitsOfClasses(classes + stretch, end - stretch, flags + stretch, kJoined);
    }
  };
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t c = text[i];
    const std::uint8_t unit_classes = UnitClassOf(c);
    if (unit_classes == 0) {
      folded[i] = c;  // no letter: Fold leaves it
      flags[i] = 0;
      mark_stretch(i);
      stretch = i + 1;
      continue;
    }
    folded[i] = WordDictionary::Fold(c);
    classes[i] = unit_classes;
    // IsUnitChar; a character that a unit joins to the next is one.
    const bool unit = (unit_classes & (kUnitAlnum | kUnitJoiner)) != 0;
    flags[i] = unit ? kWordChar : 0;
  }
  flags[n] = 0;
  mark_stretch(n);
}

// The words of the prepared text by `dict`.
void EndsOfPrepared(std::u16string_view text, const WordDictionary& dict, Scratch& scratch,
                    std::vector<std::uint32_t>* ends) {
  const WordDictionary* const readings[] = {&dict};
  std::vector<std::uint32_t>* const outs[] = {ends};
  FindEnds<1, false>(scratch, text.size(), readings, outs, nullptr);
  if (!dict.empty() && !scratch.runs[0].empty()) {
    SplitSingleRuns(text, dict, scratch.runs[0], scratch, ends, EveryRun{});
  }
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

namespace {

// FindWordEndsTwice, or with kForTokens FindTokenWordEnds.
template <bool kForTokens>
bool FindEndsTwice(std::u16string_view text, const WordDictionary& dict,
                   std::vector<std::uint32_t>* ends, const WordDictionary* second,
                   std::vector<std::uint32_t>* second_ends, std::vector<std::uint8_t>* shop_gaps) {
  ends->clear();
  if (second != nullptr) second_ends->clear();
  const bool shared = second != nullptr && dict.SharesTableWith(*second);
  const bool mark_shop = shop_gaps != nullptr && shared && dict.shop_words_in_table();
  if (text.empty()) return mark_shop;
  Scratch& scratch = GetScratch();
  Prepare(text, scratch);
  if (!shared) {
    EndsOfPrepared(text, dict, scratch, ends);
    if (second != nullptr) EndsOfPrepared(text, *second, scratch, second_ends);
    return false;
  }
  const WordDictionary* const readings[] = {&dict, second};
  std::vector<std::uint32_t>* const outs[] = {ends, second_ends};
  const bool in_order = WordDictionary::BothWalk(dict, *second).in_order();
  if (mark_shop && in_order) {
    FindEnds<2, true, true>(scratch, text.size(), readings, outs, shop_gaps->data());
  } else if (mark_shop) {
    FindEnds<2, true>(scratch, text.size(), readings, outs, shop_gaps->data());
  } else if (in_order) {
    FindEnds<2, false, true>(scratch, text.size(), readings, outs, nullptr);
  } else {
    FindEnds<2, false>(scratch, text.size(), readings, outs, nullptr);
  }
  if constexpr (kForTokens) {
    // Each reading's runs only where the other's ends inside them count:
    // the first's against the second's path, the second's against the
    // first's ends as they come out.
    const std::uint8_t* closed = mark_shop ? shop_gaps->data() : nullptr;
    if (!dict.empty() && !scratch.runs[0].empty()) {
      SplitSingleRuns(text, dict, scratch.runs[0], scratch, ends,
                      RunsWithOtherEnds{second_ends->data(), second_ends->size(), closed});
    }
    if (!second->empty() && !scratch.runs[1].empty()) {
      SplitSingleRuns(text, *second, scratch.runs[1], scratch, second_ends,
                      RunsWithOtherEnds{ends->data(), ends->size(), closed});
    }
  } else {
    if (!dict.empty() && !scratch.runs[0].empty()) {
      SplitSingleRuns(text, dict, scratch.runs[0], scratch, ends, EveryRun{});
    }
    if (!second->empty() && !scratch.runs[1].empty()) {
      SplitSingleRuns(text, *second, scratch.runs[1], scratch, second_ends, EveryRun{});
    }
  }
  return mark_shop;
}

}  // namespace

bool FindWordEndsTwice(std::u16string_view text, const WordDictionary& dict,
                       std::vector<std::uint32_t>* ends, const WordDictionary* second,
                       std::vector<std::uint32_t>* second_ends,
                       std::vector<std::uint8_t>* shop_gaps) {
  return FindEndsTwice<false>(text, dict, ends, second, second_ends, shop_gaps);
}

bool FindTokenWordEnds(std::u16string_view text, const WordDictionary& dict,
                       std::vector<std::uint32_t>* ends, const WordDictionary* second,
                       std::vector<std::uint32_t>* second_ends,
                       std::vector<std::uint8_t>* shop_gaps) {
  return FindEndsTwice<true>(text, dict, ends, second, second_ends, shop_gaps);
}

namespace {

// FirstWordAcross(seam, ends) for the ends that FindWordEndsTwice gives
// `dict`'s reading of the prepared `text` whose best path is `next`
// (BestPaths), with 0 < seam: the path is read from 0 only up to the seam,
// and a run of words of one Chinese character is split again only where
// the seam lies inside it. A word that begins before the seam and ends
// after it has two or more characters, so no run holds it and the split
// of a run before it keeps its start; a word that ends at the seam stays
// an end unless the seam lies inside a run that is split again.
WordAcrossSeam FirstWordAcrossPath(std::u16string_view text, std::size_t seam,
                                   const WordDictionary& dict, const std::uint32_t* next,
                                   Scratch& scratch) {
  const std::size_t n = text.size();
  const char16_t* folded = scratch.folded.data();
  const auto single = [&](std::size_t i) { return next[i] == i + 1 && IsHanChar(folded[i]); };
  std::size_t run = 0;  // where the run of such words up to i begins
  for (std::size_t i = 0; i < n;) {
    const std::size_t e = next[i];
    if (!single(i)) {
      run = e;
    }
    if (e > seam) return {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(e)};
    if (e < seam) {
      i = e;
      continue;
    }
    // A word ends at the seam: inside a run when the words on both sides
    // are single Chinese characters.
    if (run == e || seam == n || !single(seam) || dict.empty()) return {};
    std::size_t run_end = seam + 1;
    while (run_end < n && single(run_end)) ++run_end;
    const std::u16string_view chars = text.substr(run, run_end - run);
    if (dict.Lists(chars)) return {};
    std::vector<std::uint32_t>& split = scratch.resplit;
    split.clear();
    SplitUnknownRun(chars, &split);
    std::size_t from = run;
    for (const std::uint32_t end : split) {
      const std::size_t at = run + end;
      if (at == seam) return {};
      if (at > seam) return {static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(at)};
      from = at;
    }
    return {};
  }
  return {};
}

// FirstWordAcross(seam, ends) of each reading of FindWordEndsTwice.
SeamReading ReadSeamBySegmenting(std::u16string_view joined, std::size_t seam,
                                 const WordDictionary& dict, const WordDictionary* second) {
  const auto across = [seam](const std::vector<std::uint32_t>& ends) -> WordAcrossSeam {
    std::size_t from = 0;
    for (const std::uint32_t end : ends) {
      if (end == seam) break;
      if (end > seam) return {static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(end)};
      from = end;
    }
    return {};
  };
  std::vector<std::uint32_t> ends, second_ends;
  FindWordEndsTwice(joined, dict, &ends, second, &second_ends);
  SeamReading read;
  read.first = across(ends);
  if (second != nullptr) read.second = across(second_ends);
  return read;
}

}  // namespace

SeamReading ReadSeam(std::u16string_view joined, std::size_t seam, const WordDictionary& dict,
                     const WordDictionary* second) {
  if (seam == 0) {
    return ReadSeamBySegmenting(joined, seam, dict, second);
  }
  SeamReading read;
  if (seam >= joined.size()) return read;
  Scratch& scratch = GetScratch();
  Prepare(joined, scratch);
  const std::size_t n = joined.size();
  if (second != nullptr && dict.SharesTableWith(*second)) {
    const WordDictionary* const readings[] = {&dict, second};
    if (WordDictionary::BothWalk(dict, *second).in_order()) {
      BestPaths<2, false, true>(scratch, n, readings);
    } else {
      BestPaths<2, false>(scratch, n, readings);
    }
    read.first = FirstWordAcrossPath(joined, seam, dict, scratch.next[0].data(), scratch);
    read.second = FirstWordAcrossPath(joined, seam, *second, scratch.next[1].data(), scratch);
    return read;
  }
  const WordDictionary* const first[] = {&dict};
  BestPaths<1, false>(scratch, n, first);
  read.first = FirstWordAcrossPath(joined, seam, dict, scratch.next[0].data(), scratch);
  if (second != nullptr) {
    const WordDictionary* const other[] = {second};
    BestPaths<1, false>(scratch, n, other);
    read.second = FirstWordAcrossPath(joined, seam, *second, scratch.next[0].data(), scratch);
  }
  return read;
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
