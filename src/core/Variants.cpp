/*
 * Makes up to wanted draws, keeping those that differ from each other and from the unchanged
 * title, then repeats the kept ones in order until there are wanted results.
 */
#include "core/Variants.h"

#include <algorithm>
#include <unordered_set>

namespace ts {

void DrawVariants(std::string_view unchanged, std::int32_t count, const VariantDraw& draw,
                  std::vector<std::string>* results) {
  std::string result;
  if (count <= 1) {
    draw(&result);
    results->push_back(std::move(result));
    return;
  }
  // count is capped at kMaxVariants, so count 3 allows at most 64 * 3 = 192 draws.
  const auto wanted = static_cast<std::size_t>(std::min(count, kMaxVariants));
  const std::size_t first = results->size();
  std::unordered_set<std::string> found;
  std::string first_draw;
  const std::int64_t tries =
      static_cast<std::int64_t>(kVariantTriesEach) * static_cast<std::int64_t>(wanted);
  for (std::int64_t i = 0; i < tries && found.size() < wanted; ++i) {
    result.clear();
    draw(&result);
    // The first draw is kept even when it equals unchanged or repeats, as the fallback below.
    if (i == 0) first_draw = result;
    if (result == unchanged || !found.insert(result).second) continue;
    results->push_back(result);
  }
  // With nothing kept, the first draw is appended once so distinct is 1 and the loop below never
  // divides by zero.
  if (found.empty()) results->push_back(first_draw);
  const std::size_t distinct = results->size() - first;
  // Wanted 5 with kept A and B gives A B A B A.
  for (std::size_t i = distinct; i < wanted; ++i)
    results->push_back((*results)[first + i % distinct]);
}

}  // namespace ts
