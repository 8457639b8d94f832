// The draw of RandomNoRepeat with a list of values that may not be drawn,
// as a plain loop over linear scans: the reference against which the tests
// hold the scrambler's draws outside its no-cut gaps (RandomNoRepeatOutside,
// the route for short tails). The product never excludes values from
// RandomNoRepeat itself; the tests of the exclusions' rules check this one.
//
// Appends distinct values drawn from 1..R to `list` until it holds T values,
// where R is `range`, or `count` when range is 0, and T is `count` with no
// exclusions, `count` minus their number with range 0, else the smaller of
// `count` and `range` minus their number. Values already in `list` count
// toward T and are never drawn again; values in `exclusions` are never
// drawn. With `rule` on and count above 1, 1 is refused while `list` is
// empty; a target of exactly 1 under the rule appends 1 without a draw
// unless 1 is excluded. Every draw is one uniform value of 1..R, refused
// values drawn again, so a caller must ask for no more values than can be
// accepted.
#ifndef TS_TESTS_CORE_EXCLUDINGDRAW_H_
#define TS_TESTS_CORE_EXCLUDINGDRAW_H_

#include <algorithm>
#include <cstdint>

#include "core/AllType.h"
#include "core/RandomPicks.h"
#include "core/RandomSource.h"

namespace ts::test {

inline void RandomNoRepeatExcluding(TIntegerArray& list, std::int32_t count, bool rule,
                                    std::int32_t range, const TIntegerArray& exclusions) {
  const auto x = static_cast<std::int64_t>(exclusions.size());
  const std::int64_t r = range != 0 ? range : count;
  const std::int64_t target = exclusions.empty() ? count
                              : range == 0       ? count - x
                                           : std::min<std::int64_t>(count, std::int64_t{range} - x);
  if (target == 1 && rule && !IntInArray(1, exclusions)) {
    list.push_back(1);
    return;
  }
  while (static_cast<std::int64_t>(list.size()) < target) {
    auto v = static_cast<std::int32_t>(RandomBelow(static_cast<std::uint32_t>(r)) + 1);
    if (rule && v == 1 && list.empty() && count > 1) continue;
    if (IntInArray(v, list)) continue;
    if (!exclusions.empty() && IntInArray(v, exclusions)) continue;
    list.push_back(v);
  }
}

}  // namespace ts::test

#endif  // TS_TESTS_CORE_EXCLUDINGDRAW_H_
