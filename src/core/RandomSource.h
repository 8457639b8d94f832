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
// scrambler's short-tail route, which makes the same draws through a
// RandomRun) are its only users.
#ifndef TS_CORE_RANDOMSOURCE_H_
#define TS_CORE_RANDOMSOURCE_H_

#include <cstdint>

namespace ts {

class Xoshiro256 {
 public:
  explicit Xoshiro256(std::uint64_t seed = 0) { Seed(seed); }
  void Seed(std::uint64_t seed);
  // Inline, as are Below and RandomBelow: a title takes several draws, and
  // the call would cost about as much as the draw.
  std::uint64_t Next() {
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
  // Uniform in 0..n-1; n must be at least 1.
  [[gnu::always_inline]] std::uint32_t Below(std::uint32_t n) {
    const std::uint64_t m = (Next() >> 32) * n;
    if (static_cast<std::uint32_t>(m) < n) return BelowAgain(n, m);  // rarely
    return static_cast<std::uint32_t>(m >> 32);
  }

 private:
  friend class RandomRun;

  // The rest of Below for a first product `m` whose low half is below n:
  // drawn again while it lies below the threshold that removes the bias.
  [[gnu::noinline]] std::uint32_t BelowAgain(std::uint32_t n, std::uint64_t m) {
    const std::uint32_t threshold = (0u - n) % n;
    while (static_cast<std::uint32_t>(m) < threshold) m = (Next() >> 32) * n;
    return static_cast<std::uint32_t>(m >> 32);
  }

  static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

  std::uint64_t s_[4];
};

// Seeds the process's source with `seed`.
void SeedRandomSource(std::uint64_t seed);

// Seeds the process's source from the high-resolution clock and returns the
// seed it used.
std::uint64_t SeedRandomSourceFromClock();

namespace random_source_detail {
// The process's one source, defined in RandomSource.cpp; only the routines
// of this header use it.
extern Xoshiro256 g_source;
}  // namespace random_source_detail

// A uniform integer in 0..n-1 from the process's source; n must be at least 1.
[[gnu::always_inline]] inline std::uint32_t RandomBelow(std::uint32_t n) {
  return random_source_detail::g_source.Below(n);
}

// A run of draws from the process's source with its state held by the
// caller, in registers where the compiler can, for a loop of several
// draws: made, it takes the source's state; gone, it puts it back. Its
// draws are the ones RandomBelow would make, in the same order; nothing may
// draw through RandomBelow while it lives.
class RandomRun {
 public:
  RandomRun() : source_(random_source_detail::g_source) {}
  ~RandomRun() { random_source_detail::g_source = source_; }
  RandomRun(const RandomRun&) = delete;
  RandomRun& operator=(const RandomRun&) = delete;

  // Xoshiro256::Below, whose rare second draw works on a copy, so that the
  // state itself never needs an address.
  [[gnu::always_inline]] std::uint32_t Below(std::uint32_t n) {
    const std::uint64_t m = (source_.Next() >> 32) * n;
    if (static_cast<std::uint32_t>(m) < n) {
      Xoshiro256 again = source_;
      const std::uint32_t value = again.BelowAgain(n, m);
      source_ = again;
      return value;
    }
    return static_cast<std::uint32_t>(m >> 32);
  }

 private:
  Xoshiro256 source_;
};

}  // namespace ts

#endif  // TS_CORE_RANDOMSOURCE_H_
