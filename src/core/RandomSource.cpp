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

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// The one source of the process. Every draw from it is made on the thread
// that scrambles the titles.
Xoshiro256 g_source;

Xoshiro256& Source() { return g_source; }

}  // namespace

void Xoshiro256::Seed(std::uint64_t seed) {
  for (std::uint64_t& word : s_) word = SplitMix64(&seed);
}

std::uint64_t Xoshiro256::Next() {
  const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

std::uint32_t Xoshiro256::Below(std::uint32_t n) {
  std::uint64_t m = (Next() >> 32) * n;
  auto low = static_cast<std::uint32_t>(m);
  if (low < n) {
    const std::uint32_t threshold = (0u - n) % n;
    while (low < threshold) {
      m = (Next() >> 32) * n;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<std::uint32_t>(m >> 32);
}

void SeedRandomSource(std::uint64_t seed) { Source().Seed(seed); }

std::uint64_t SeedRandomSourceFromClock() {
  auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  auto seed = static_cast<std::uint64_t>(ticks);
  Source().Seed(seed);
  return seed;
}

std::uint32_t RandomBelow(std::uint32_t n) { return Source().Below(n); }

}  // namespace ts
