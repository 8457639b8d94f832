#include "core/RandomSource.h"

#include <chrono>

namespace ts {

namespace {

std::uint64_t SplitMix64(std::uint64_t* x) {
  std::uint64_t z = (*x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace

namespace random_source_detail {
// The one source of the process. Every draw from it is made on the thread
// that scrambles the titles.
Xoshiro256 g_source;
}  // namespace random_source_detail

namespace {

Xoshiro256& Source() { return random_source_detail::g_source; }

}  // namespace

void Xoshiro256::Seed(std::uint64_t seed) {
  for (std::uint64_t& word : s_) word = SplitMix64(&seed);
}

void SeedRandomSource(std::uint64_t seed) { Source().Seed(seed); }

std::uint64_t SeedRandomSourceFromClock() {
  auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  auto seed = static_cast<std::uint64_t>(ticks);
  Source().Seed(seed);
  return seed;
}

}  // namespace ts
