// The process's one random source.
//
// A xoshiro256** generator whose 256-bit state is filled from a 64-bit seed
// by splitmix64. RandomBelow(n) gives a uniform integer in 0..n-1 without
// modulo bias (Lemire's multiply-and-reject on the high 32 bits of each
// output), so a given seed gives the same draws on every platform and
// standard library.
//
// Programs seed the source once, during start-up and before anything draws;
// nothing reseeds it afterwards. The draws of RandomPicks.h (and the
// scrambler's short-tail route, which makes the same draws) are its only
// users.
#ifndef TS_CORE_RANDOMSOURCE_H_
#define TS_CORE_RANDOMSOURCE_H_

#include <cstdint>

namespace ts {

class Xoshiro256 {
 public:
  explicit Xoshiro256(std::uint64_t seed = 0) { Seed(seed); }
  void Seed(std::uint64_t seed);
  std::uint64_t Next();
  // Uniform in 0..n-1; n must be at least 1.
  std::uint32_t Below(std::uint32_t n);

 private:
  std::uint64_t s_[4];
};

// Seeds the process's source with `seed`.
void SeedRandomSource(std::uint64_t seed);

// Seeds the process's source from the high-resolution clock and returns the
// seed it used.
std::uint64_t SeedRandomSourceFromClock();

// A uniform integer in 0..n-1 from the process's source; n must be at least 1.
std::uint32_t RandomBelow(std::uint32_t n);

}  // namespace ts

#endif  // TS_CORE_RANDOMSOURCE_H_
