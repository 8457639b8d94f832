// The settings of a scramble run, shared by the window and the command:
// their limits and defaults live here once, and both front ends fill one
// ScrambleSettings value and hand it to the routines of ScrambleLine.h.
//
// The level is the number of cuts asked for; the start counts the bytes of
// the ANSI form of a title that stay in front (never half a character).
// Word mode and locked keywords (WordCuts.h) keep more of a title whole;
// the settings point at a dictionary and keywords that the front end reads
// and owns.
#ifndef TS_CORE_SCRAMBLESETTINGS_H_
#define TS_CORE_SCRAMBLESETTINGS_H_

#include <cstdint>

namespace ts {

inline constexpr std::int32_t kMinLevel = 1;
inline constexpr std::int32_t kMaxLevel = 999;
inline constexpr std::int32_t kDefaultLevel = 2;

inline constexpr std::int32_t kMinStart = 0;
inline constexpr std::int32_t kMaxStart = 999;
inline constexpr std::int32_t kDefaultStart = 1;

class WordDictionary;
class LockedKeywords;

struct ScrambleSettings {
  std::int32_t level = kDefaultLevel;          // kMinLevel to kMaxLevel
  std::int32_t start = kDefaultStart;          // kMinStart to kMaxStart
  const WordDictionary* dictionary = nullptr;  // word mode when set
  const LockedKeywords* keywords = nullptr;    // none, or keywords never cut
};

}  // namespace ts

#endif  // TS_CORE_SCRAMBLESETTINGS_H_
