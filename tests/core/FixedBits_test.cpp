/*
 * Applies random inclusive ranges, single values and conditional sets both to a FixedBits and to a
 * std::set model, then requires both to agree on membership, on counts below each end and on the
 * ascending order ForEach visits.
 */
#include "core/FixedBits.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <set>
#include <vector>

namespace ts {
namespace {

// Random sets, ranges and single values against a std::set, for sizes on
// and around word boundaries: membership, counts below every end and the
// members in ascending order.
TEST(FixedBitsTest, MatchesASetOfTheSameValues) {
  constexpr std::size_t kMax = 300;
  std::mt19937 gen(5);
  for (const std::size_t size : {1u, 2u, 63u, 64u, 65u, 128u, 129u, 300u}) {
    for (int round = 0; round < 50; ++round) {
      FixedBits<kMax> bits(size);
      std::set<std::size_t> model;
      for (int op = 0; op < 6; ++op) {
        std::size_t first = gen() % size;
        std::size_t last = gen() % size;
        // SetRange is inclusive at both ends, as the model's loop shows, so it is given first <=
        // last.
        if (first > last) std::swap(first, last);
        switch (gen() % 3) {
          case 0:
            bits.SetRange(first, last);
            for (std::size_t v = first; v <= last; ++v) model.insert(v);
            break;
          case 1:
            bits.Set(first);
            model.insert(first);
            break;
          default: {
            const bool on = gen() % 2 == 0;
            // The model adds nothing when `on` is false, so SetIf(false) must leave a bit already
            // set as it was.
            bits.SetIf(last, on);
            if (on) model.insert(last);
          }
        }
      }
      for (std::size_t v = 0; v < size; ++v) ASSERT_EQ(bits.Test(v), model.count(v) == 1) << v;
      for (std::size_t end = 0; end <= size; ++end) {
        // CountBelow(end) counts members strictly below end: with members {2, 5}, end 5 gives 1
        // and end 6 gives 2.
        ASSERT_EQ(bits.CountBelow(end),
                  static_cast<std::int64_t>(std::distance(model.begin(), model.lower_bound(end))))
            << "size " << size << " end " << end;
      }
      std::vector<std::size_t> members;
      bits.ForEach([&](std::size_t v) { members.push_back(v); });
      ASSERT_EQ(members, std::vector<std::size_t>(model.begin(), model.end())) << size;
    }
  }
}

}  // namespace
}  // namespace ts
