// Helpers shared by the core's tests: short forms of the code-page
// conversions, the bytes of a code, a single-byte code page, tallies of
// random outcomes and the odds of every result of a scramble.
//
// Random behaviour is checked by drawing many times from a fixed seed and
// comparing the tally with the odds each outcome should have. The bounds
// (five standard deviations per outcome, plus one) are wide enough that any
// correct implementation passes for any seed, and narrow enough to catch a
// missing or doubled outcome or a plain bias.
#ifndef TS_TESTS_CORE_TESTSUPPORT_H_
#define TS_TESTS_CORE_TESTSUPPORT_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Windows1252.h"
#include "core/CodePage.h"
#include "core/RandomSource.h"
#include "core/Unicode.h"
#include "core/WordChar.h"
#include "support/EncodedText.h"

namespace ts::test {

// The code page 936 form of a text, and the text of code page 936 bytes.
inline std::string A(std::u16string_view text) { return AnsiCodePage().ToAnsi(text); }
inline std::u16string T(std::string_view ansi) { return AnsiCodePage().ToText(ansi); }

// The bytes of a code-page code: one byte below 0x100, else lead and trail.
inline std::string Bytes(std::uint32_t code) {
  if (code < 0x100) return std::string(1, static_cast<char>(code));
  return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

// Windows-1252 (Windows1252.h): an empty lead-byte set, no best-fit entries.
inline const CodePage& Cp1252() { return Windows1252(); }

// Checks that the process's random source stands where a fresh generator
// seeded with `seed` stands after `draws` draws below `range`: the next
// outputs of both agree. With 0 draws this shows that nothing was drawn.
inline void ExpectSourceAfterDraws(std::uint64_t seed, int draws, std::uint32_t range) {
  Xoshiro256 fresh(seed);
  for (int i = 0; i < draws; ++i) fresh.Below(range);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(RandomBelow(0xFFFFFFFFu), fresh.Below(0xFFFFFFFFu));
}

// Readable names of outcomes, for failure messages.
inline std::string Describe(const std::u16string& s) {
  std::string out = "\"";
  AppendUtf8(s, &out);
  out += '"';
  return out;
}
inline std::string Describe(const std::vector<std::int32_t>& v) {
  std::ostringstream out;
  for (std::size_t i = 0; i < v.size(); ++i) out << (i ? " " : "") << v[i];
  std::string text = "{";
  text += out.str();
  text += '}';
  return text;
}
inline std::string Describe(std::int64_t v) { return std::to_string(v); }
inline std::string Describe(const std::string& bytes) { return testing::PrintToString(bytes); }

// Checks a tally of `draws` outcomes against the odds of each outcome: no
// outcome outside `odds` occurs, and every outcome's count lies within the
// bounds described above.
template <typename Key>
void ExpectOdds(const std::map<Key, int>& tally, const std::map<Key, double>& odds, int draws) {
  for (const auto& [key, count] : tally) {
    EXPECT_TRUE(odds.count(key)) << "unexpected outcome " << Describe(key) << " (" << count
                                 << " times)";
  }
  for (const auto& [key, p] : odds) {
    const double expected = draws * p;
    const double bound = 5 * std::sqrt(draws * p * (1 - p)) + 1;
    auto it = tally.find(key);
    const int count = it == tally.end() ? 0 : it->second;
    EXPECT_NEAR(count, expected, bound) << "outcome " << Describe(key);
  }
}

// ExpectOdds for outcomes that are all equally likely.
template <typename Key>
void ExpectUniform(const std::map<Key, int>& tally, const std::set<Key>& outcomes, int draws) {
  std::map<Key, double> odds;
  for (const Key& key : outcomes) odds[key] = 1.0 / static_cast<double>(outcomes.size());
  ExpectOdds(tally, odds, draws);
}

// The odds of every result of scrambling `tail` (already split off and
// trimmed) at `level`, behind `prefix`: the cuts are min(level, allowed gaps)
// distinct allowed gaps, every such set equally likely, and the pieces take
// every order whose first piece is not the old first one equally often. A
// gap is allowed unless both its neighbours are word characters, it lies
// inside a surrogate pair, or it is one of `kept`.
using Odds = std::map<std::u16string, double>;
inline Odds ResultOdds(const std::u16string& prefix, const std::u16string& tail, std::int64_t level,
                       const std::set<std::int64_t>& kept = {}) {
  const auto length = static_cast<std::int64_t>(tail.size());
  std::vector<int> allowed;
  for (std::int64_t gap = 1; gap < length; ++gap) {
    const char16_t before = tail[static_cast<std::size_t>(gap - 1)];
    const char16_t after = tail[static_cast<std::size_t>(gap)];
    if (IsWordChar(before) && IsWordChar(after)) continue;
    if (IsSurrogatePair(before, after)) continue;
    if (kept.count(gap)) continue;
    allowed.push_back(static_cast<int>(gap));
  }
  const std::int64_t k =
      std::min<std::int64_t>({level, length - 1, static_cast<std::int64_t>(allowed.size())});
  if (k <= 0) return {{prefix + tail, 1.0}};

  std::vector<std::vector<int>> cut_sets;
  std::vector<bool> pick(allowed.size(), false);
  std::fill(pick.begin(), pick.begin() + k, true);
  do {
    std::vector<int> cuts;
    for (std::size_t i = 0; i < allowed.size(); ++i) {
      if (pick[i]) cuts.push_back(allowed[i]);
    }
    cut_sets.push_back(cuts);
  } while (std::prev_permutation(pick.begin(), pick.end()));

  Odds odds;
  for (const std::vector<int>& cuts : cut_sets) {
    std::vector<std::u16string> pieces;
    int from = 0;
    for (int cut : cuts) {
      pieces.push_back(
          tail.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(cut - from)));
      from = cut;
    }
    pieces.push_back(tail.substr(static_cast<std::size_t>(from)));
    std::vector<int> order(pieces.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<std::vector<int>> orders;
    do {
      if (order[0] != 0) orders.push_back(order);
    } while (std::next_permutation(order.begin(), order.end()));
    for (const std::vector<int>& o : orders) {
      std::u16string result = prefix;
      for (int i : o) result += pieces[static_cast<std::size_t>(i)];
      odds[result] += 1.0 / static_cast<double>(cut_sets.size() * orders.size());
    }
  }
  return odds;
}

}  // namespace ts::test

#endif  // TS_TESTS_CORE_TESTSUPPORT_H_
