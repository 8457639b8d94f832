// Several different results of one title, for sellers who list an item more
// than once (one version per shop or per test).
//
// DrawVariants asks a draw for results until it has `count` that differ
// from each other and from the title left unchanged, or until it has tried
// 64 times `count` draws; a title with fewer outcomes then repeats the
// results it found, in the order they were found. The draws come from the
// process's random source, so a seed gives the same variants every time.
#ifndef TS_CORE_VARIANTS_H_
#define TS_CORE_VARIANTS_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ts {

inline constexpr std::int32_t kMinVariants = 1;
inline constexpr std::int32_t kMaxVariants = 100;
inline constexpr std::int32_t kDefaultVariants = 1;

// Draws per wanted variant before a title is taken to have no more outcomes.
inline constexpr std::int32_t kVariantTriesEach = 64;

// Appends one freshly drawn result to *out (which arrives empty).
using VariantDraw = std::function<void(std::string* out)>;

// Appends `count` results to *results. `unchanged` is the title as a
// scramble that moves nothing gives it (its trimmed form), in the results'
// encoding. A count of 1 or less makes exactly one draw and keeps it, as a
// run without variants does; a larger count follows the rule above, and
// falls back to the first draw (repeated) when no draw differs from
// `unchanged`.
void DrawVariants(std::string_view unchanged, std::int32_t count, const VariantDraw& draw,
                  std::vector<std::string>* results);

}  // namespace ts

#endif  // TS_CORE_VARIANTS_H_
