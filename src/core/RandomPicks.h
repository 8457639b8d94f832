// Small routines over TIntegerArray, and the distinct random draw that
// chooses both the cut gaps of a title and the new order of its pieces.
#ifndef TS_CORE_RANDOMPICKS_H_
#define TS_CORE_RANDOMPICKS_H_

#include <cstdint>

#include "core/AllType.h"

namespace ts {

// Appends `value` to `list`.
void AddIntItem(TIntegerArray& list, std::int32_t value);

// True when some element of `list` equals `value`.
bool IntInArray(std::int32_t value, const TIntegerArray& list);

// Appends distinct values drawn from 1..R to `list` until it holds T values,
// where R is `range`, or `count` when range is 0, and T is `count` with no
// exclusions, `count` minus their number with range 0, else the smaller of
// `count` and `range` minus their number. Values already in `list` count
// toward T and are never drawn again; values in `exclusions` are never
// drawn. With `first_value_rule` on and count above 1, 1 is refused while
// `list` is empty; a target of exactly 1 under the rule appends 1 without a
// draw unless 1 is excluded.
//
// Every draw is uniform over 1..R and refused values are drawn again, so the
// result is a uniformly chosen set of allowed values in a uniformly chosen
// order. When fewer values can be accepted than T asks for, the routine
// appends those that can be and returns; it never loops forever.
void RandomNoRepeat(TIntegerArray& list, std::int32_t count, bool first_value_rule,
                    std::int32_t range, const TIntegerArray& exclusions);

}  // namespace ts

#endif  // TS_CORE_RANDOMPICKS_H_
