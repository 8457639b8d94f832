/*
 * Checksum64 sums each whole 128-byte block into the Lanes pairs. It takes the SSE2 path for
 * 16-byte aligned input and the byte-order-independent path otherwise. It then adds the
 * zero-padded tail block, and folds the length and the four lane values through Mix.
 */
#include "core/Checksum.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ts {

namespace {

constexpr std::size_t kBlock = 128;
constexpr std::size_t kWords = kBlock / 8;

std::uint64_t LittleEndianWord(const unsigned char* p) {
  std::uint64_t w = 0;
  // Builds the word from the highest byte down, so the value is little-endian whatever the
  // processor's byte order.
  for (int k = 7; k >= 0; --k) w = w << 8 | p[k];
  return w;
}

std::uint64_t Mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDULL;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ULL;
  h ^= h >> 33;
  return h;
}

// The pairs of both lanes over the whole blocks at `p`, one block at a time.
struct Lanes {
  std::uint64_t a[2] = {0, 0};
  std::uint64_t b[2] = {0, 0};

  void AddBlockSums(std::uint64_t s0, std::uint64_t s1) {
    a[0] += s0;
    a[1] += s1;
    b[0] += a[0];
    b[1] += a[1];
  }

  void AddBlocksPortably(const unsigned char* p, std::size_t blocks) {
    for (std::size_t n = 0; n < blocks; ++n, p += kBlock) {
      std::uint64_t s[2] = {0, 0};
      // w & 1 sends words 0, 2, ..., 14 to s[0] and words 1, 3, ..., 15 to s[1].
      for (std::size_t w = 0; w < kWords; ++w) s[w & 1] += LittleEndianWord(p + 8 * w);
      AddBlockSums(s[0], s[1]);
    }
  }

#if defined(__SSE2__)
  // The same on a little-endian processor with SSE2, for 16-byte aligned p.
  void AddAlignedBlocks(const unsigned char* p, std::size_t blocks) {
    __m128i va = _mm_set_epi64x(static_cast<long long>(a[1]), static_cast<long long>(a[0]));
    __m128i vb = _mm_set_epi64x(static_cast<long long>(b[1]), static_cast<long long>(b[0]));
    const auto* v = reinterpret_cast<const __m128i*>(p);
    for (std::size_t n = 0; n < blocks; ++n, v += kBlock / 16) {
      // Each 128-bit load holds words 2k and 2k+1, so the low half sums the even words and the
      // high half the odd ones, as AddBlocksPortably does. Eight loads cover one block.
      __m128i s = _mm_add_epi64(_mm_load_si128(v), _mm_load_si128(v + 1));
      s = _mm_add_epi64(s, _mm_load_si128(v + 2));
      s = _mm_add_epi64(s, _mm_load_si128(v + 3));
      s = _mm_add_epi64(s, _mm_load_si128(v + 4));
      s = _mm_add_epi64(s, _mm_load_si128(v + 5));
      s = _mm_add_epi64(s, _mm_load_si128(v + 6));
      s = _mm_add_epi64(s, _mm_load_si128(v + 7));
      va = _mm_add_epi64(va, s);
      vb = _mm_add_epi64(vb, va);
    }
    std::uint64_t out[2];
    std::memcpy(out, &va, sizeof out);
    a[0] = out[0];
    a[1] = out[1];
    std::memcpy(out, &vb, sizeof out);
    b[0] = out[0];
    b[1] = out[1];
  }
#endif
};

}  // namespace

std::uint64_t Checksum64(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t blocks = bytes.size() / kBlock;
  Lanes lanes;
#if defined(__SSE2__)
  // _mm_load_si128 needs 16-byte alignment; unaligned input takes the portable loop, which gives
  // the same sums.
  if (reinterpret_cast<std::uintptr_t>(p) % 16 == 0) {
    lanes.AddAlignedBlocks(p, blocks);
  } else {
    lanes.AddBlocksPortably(p, blocks);
  }
#else
  lanes.AddBlocksPortably(p, blocks);
#endif
  unsigned char tail[kBlock] = {};
  const std::size_t rest = bytes.size() - blocks * kBlock;
  if (rest > 0) std::memcpy(tail, p + blocks * kBlock, rest);
  // The tail block is added even when rest is 0, so 130 bytes give one whole block plus a block of
  // 2 bytes and 126 zeros, and 128 bytes give one block plus an all-zero block.
  lanes.AddBlocksPortably(tail, 1);
  // The length is mixed in because zero padding alone would make inputs that differ only by
  // trailing zero bytes sum alike.
  std::uint64_t h = Mix(bytes.size() ^ 0x9E3779B97F4A7C15ULL);
  for (std::uint64_t x : {lanes.a[0], lanes.a[1], lanes.b[0], lanes.b[1]}) h = Mix(h ^ x);
  return h;
}

}  // namespace ts
