// Small routines over TIntegerArray, and the distinct random draws that
// choose the cut gaps of a title and the new order of its pieces.
//
// RandomNoRepeat is the draw in its general form, over lists. The scrambler
// draws its cuts with RandomNoRepeatOutside, the same kind of draw outside a
// set of blocked values held as bits, which stays fast where the allowed
// values are few among many. These two are the only routines that draw from
// the random source, besides the scrambler's route for short tails
// (TitleScrambler.cpp), which makes their draws for small ranges in place,
// value for value.
#ifndef TS_CORE_RANDOMPICKS_H_
#define TS_CORE_RANDOMPICKS_H_

#include <cstdint>
#include <vector>

#include "core/AllType.h"
#include "core/ValueBits.h"

namespace ts {

// Appends `value` to `list`.
void AddIntItem(TIntegerArray& list, std::int32_t value);

// True when some element of `list` equals `value`.
bool IntInArray(std::int32_t value, const TIntegerArray& list);

// Appends distinct values drawn from 1..R to `list` until it holds `count`
// values, where R is `range`, or `count` when range is 0. Values already in
// `list` count toward the count and are never drawn again. With
// `first_value_rule` on and count above 1, 1 is refused while `list` is
// empty; a count of exactly 1 under the rule appends 1 without a draw.
//
// Every draw is uniform over 1..R and refused values are drawn again, so the
// result is a uniformly chosen set of values in a uniformly chosen order.
// When fewer values can be accepted than the count asks for (a range below
// it), the routine appends those that can be and returns; it never loops
// forever.
void RandomNoRepeat(TIntegerArray& list, std::int32_t count, bool first_value_rule,
                    std::int32_t range);

// For an empty `list` (as it must be on entry) and a `blocked` of size at
// most 2^31 - 1: appends T = min(count, size - members) distinct values of
// 1..size that are not in `blocked` (nothing for a count of 0 or below), each
// uniformly chosen among the values still free, and adds every value it
// appends to `blocked`.
//
// It draws as RandomNoRepeat does (one uniform value of 1..size a pass,
// refused values, here those in `blocked`, drawn again), except where that
// loop would be slow: when size is at least kRankedDrawMinRange and 8 * T
// exceeds the number of free values F (DrawsByRank), each value is instead
// the r-th free value in ascending order for one uniform r below the number
// still free. Both ways give every sequence of values the same probability;
// for the same seed they give different values. (The plain loop expects
// size / F draws for the first value and more for each further one; kept to
// 8 * T <= F it expects fewer than size / 7 draws in all.)
void RandomNoRepeatOutside(std::vector<std::int32_t>& list, std::int32_t count, ValueBits& blocked);

inline constexpr std::int64_t kRankedDrawMinRange = 65536;

// True when RandomNoRepeatOutside picks by rank for `target` values among
// `free_values` free values of 1..range.
bool DrawsByRank(std::int64_t target, std::int64_t free_values, std::int64_t range);

}  // namespace ts

#endif  // TS_CORE_RANDOMPICKS_H_
