// Helpers shared by the core's tests: short forms of the code-page
// conversions, the bytes of a code, a single-byte code page, and tallies of
// random outcomes.
//
// Random behaviour is checked by drawing many times from a fixed seed and
// comparing the tally with the odds each outcome should have. The bounds
// (five standard deviations per outcome, plus one) are wide enough that any
// correct implementation passes for any seed, and narrow enough to catch a
// missing or doubled outcome or a plain bias.
#ifndef TS_TESTS_CORE_TESTSUPPORT_H_
#define TS_TESTS_CORE_TESTSUPPORT_H_

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/CodePage.h"
#include "core/RandomSource.h"
#include "core/Unicode.h"
#include "Windows1252.h"

namespace ts::test {

// The code page 936 form of a text, and the text of code page 936 bytes.
inline std::string A(std::u16string_view text) { return AnsiCodePage().ToAnsi(text); }
inline std::u16string T(std::string_view ansi) { return AnsiCodePage().ToText(ansi); }

// The bytes of a code-page code: one byte below 0x100, else lead and trail.
inline std::string Bytes(std::uint32_t code) {
  if (code < 0x100) return std::string(1, static_cast<char>(code));
  return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

inline std::string Utf8(std::u16string_view text) {
  std::string out;
  AppendUtf8(text, &out);
  return out;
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

}  // namespace ts::test

#endif  // TS_TESTS_CORE_TESTSUPPORT_H_
