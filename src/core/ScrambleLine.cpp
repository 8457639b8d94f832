#include "core/ScrambleLine.h"

#include <vector>

#include "core/AnsiChars.h"
#include "core/TitleScrambler.h"
#include "core/Unicode.h"
#include "core/WordCuts.h"

namespace ts {

namespace {

// `rules` with positions moved from the code units of `line` to the
// characters of its ANSI form's text, where each surrogate pair is one "?".
// Null when the line holds no pair and the positions stay as they are.
const CutRules* RulesForAnsiForm(std::u16string_view line, const CutRules* rules, CutRules* moved) {
  if (rules == nullptr || (rules->protected_gaps.empty() && rules->token_ends.empty())) {
    return rules;
  }
  bool pairs = false;
  for (std::size_t u = 1; u < line.size() && !pairs; ++u) {
    pairs = IsSurrogatePair(line[u - 1], line[u]);
  }
  if (!pairs) return rules;
  // pairs_before[u]: the surrogate pairs whose second half is one of code
  // units 1..u.
  std::vector<std::int64_t> pairs_before(line.size() + 1, 0);
  bool any = false;
  for (std::size_t u = 1; u <= line.size(); ++u) {
    const bool pair_ends = u >= 2 && IsSurrogatePair(line[u - 2], line[u - 1]);
    pairs_before[u] = pairs_before[u - 1] + (pair_ends ? 1 : 0);
    any = any || pair_ends;
  }
  if (!any) return rules;
  *moved = *rules;
  const auto n = static_cast<std::int64_t>(line.size());
  // Gap p of the line becomes gap p - pairs_before[p]; a gap inside a pair,
  // which has no place in the ANSI form, is dropped.
  auto inside_pair = [&](std::int64_t p) {
    return p >= 1 && p < n &&
           pairs_before[static_cast<std::size_t>(p + 1)] !=
               pairs_before[static_cast<std::size_t>(p)];
  };
  // A token end e becomes e - pairs_before[e]; none falls inside a pair.
  moved->token_ends.clear();
  for (std::uint32_t e : rules->token_ends) {
    moved->token_ends.push_back(static_cast<std::uint32_t>(e - pairs_before[e]));
  }
  moved->protected_gaps.clear();
  for (const GapRange& r : rules->protected_gaps) {
    std::int64_t first = std::max<std::int64_t>(r.first, 1);
    std::int64_t last = std::min<std::int64_t>(r.last, n - 1);
    if (inside_pair(first)) ++first;
    if (inside_pair(last)) --last;
    if (first > last) continue;
    moved->protected_gaps.push_back({first - pairs_before[static_cast<std::size_t>(first)],
                                     last - pairs_before[static_cast<std::size_t>(last)]});
  }
  return moved;
}

// The rules that word mode and locked keywords give the line at hand,
// reused from one line to the next.
CutRules& WordRules() {
  static thread_local CutRules rules;
  return rules;
}

// The forms below without their settings: the level and the start.
std::u16string KeepingCodePageChars(std::u16string_view line, std::int32_t level,
                                    std::int32_t start, const CodePage& cp, const CutRules* rules) {
  // The ANSI form and its result in buffers reused from one line to the
  // next; they carry nothing between calls.
  static thread_local std::string ansi;
  static thread_local std::string result;
  ansi.clear();
  cp.AppendAnsi(line, &ansi);
  result.clear();
  CutRules moved;
  AppendTitleOutOrder(ansi, level, start, &result, cp, RulesForAnsiForm(line, rules, &moved));
  return cp.ToText(result);
}

bool AnsiLine(std::string_view line, std::int32_t level, std::int32_t start, std::string* out,
              const CodePage& cp, const CutRules* rules) {
  // A line that survives the trip to text and back unchanged is its own ANSI
  // form, and its result, made of the same characters, survives the trip back
  // as well.
  if (AppendTitleOutOrderIfItSurvivesTextTrip(line, level, start, out, cp, rules)) return true;
  // Any other line stands for its text: its ANSI form is scrambled, and the
  // result goes through text once more. Text from the code page holds no
  // surrogate pair, so the positions of `rules` stay as they are.
  std::string ansi;
  AppendAnsiThroughText(line, &ansi, cp);
  std::string result;
  AppendTitleOutOrder(ansi, level, start, &result, cp, rules);
  std::string().swap(ansi);
  AppendAnsiThroughText(result, out, cp);
  return false;
}

std::u16string KeepingEveryChar(std::u16string_view line, std::int32_t level, std::int32_t start,
                                const CodePage& cp, const CutRules* rules) {
  std::u16string out;
  out.reserve(line.size());
  AppendTitleOutOrderAsText(line, level, start, &out, cp, rules);
  return out;
}

}  // namespace

std::u16string ScrambleKeepingCodePageChars(std::u16string_view line,
                                            const ScrambleSettings& settings, const CodePage& cp,
                                            const CutRules* rules) {
  const WordProtection protection{settings.dictionary, settings.keywords};
  if (rules == nullptr && protection.active()) {
    FillTextCutRules(line, settings.start, protection, cp, &WordRules());
    rules = &WordRules();
  }
  return KeepingCodePageChars(line, settings.level, settings.start, cp, rules);
}

bool AppendScrambledAnsiLine(std::string_view line, const ScrambleSettings& settings,
                             std::string* out, const CodePage& cp, const CutRules* rules) {
  const WordProtection protection{settings.dictionary, settings.keywords};
  if (rules == nullptr && protection.active()) {
    FillAnsiTitleCutRules(line, settings.start, protection, cp, &WordRules());
    rules = &WordRules();
  }
  return AnsiLine(line, settings.level, settings.start, out, cp, rules);
}

std::u16string ScrambleKeepingEveryChar(std::u16string_view line, const ScrambleSettings& settings,
                                        const CodePage& cp, const CutRules* rules) {
  const WordProtection protection{settings.dictionary, settings.keywords};
  if (rules == nullptr && protection.active()) {
    FillTextCutRules(line, settings.start, protection, cp, &WordRules());
    rules = &WordRules();
  }
  return KeepingEveryChar(line, settings.level, settings.start, cp, rules);
}

}  // namespace ts
