// The first of a few byte values in a buffer: the scans of title lines (CR
// and LF) and of CSV fields (a separator, a quote, CR and LF).
//
// FindAnyByte(data, from, n, values...) is the 0-based offset of the first
// byte of data[from .. n) that equals one of `values`, else n; from <= n,
// and nothing outside data[0 .. n) is read. Where the processor has SSE2 it
// compares sixteen bytes at a time, the last sixteen of data[0 .. n) for
// the few bytes left after the steps (the bytes before `from` among them
// not counted), so that only a buffer shorter than sixteen bytes is read
// one byte at a time; without SSE2 it compares eight at a time on a
// little-endian processor, and the last few one by one.
#ifndef TS_CORE_BYTESEARCH_H_
#define TS_CORE_BYTESEARCH_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ts {

template <typename... Values>
inline std::size_t FindAnyByte(const unsigned char* data, std::size_t from, std::size_t n,
                               Values... values) {
  static_assert(sizeof...(Values) > 0);
  std::size_t p = from;
#if defined(__SSE2__)
  const auto hits = [&](std::size_t at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    __m128i hit = _mm_setzero_si128();
    ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(values))))), ...);
    return static_cast<unsigned>(_mm_movemask_epi8(hit));
  };
  for (; p + 16 <= n; p += 16) {
    const unsigned mask = hits(p);
    if (mask != 0) return p + static_cast<std::size_t>(std::countr_zero(mask));
  }
  if (p < n && n >= 16) {
    // The last sixteen bytes, of which those before p are already known.
    const std::size_t last = n - 16;
    const unsigned mask = hits(last) >> (p - last);
    return mask != 0 ? p + static_cast<std::size_t>(std::countr_zero(mask)) : n;
  }
#else
  if constexpr (std::endian::native == std::endian::little) {
    // A byte equal to x makes a zero byte of v ^ (x in every byte), and the
    // lowest flag of (y - 1) & ~y & 0x80 in every byte marks the first zero
    // byte of y exactly (a borrow can only flag bytes above it).
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHigh = 0x8080808080808080u;
    for (; p + 8 <= n; p += 8) {
      std::uint64_t v = 0;
      std::memcpy(&v, data + p, 8);
      std::uint64_t hit = 0;
      ((hit |= ((v ^ kOnes * static_cast<unsigned char>(values)) - kOnes) &
               ~(v ^ kOnes * static_cast<unsigned char>(values))),
       ...);
      hit &= kHigh;
      if (hit != 0) return p + (static_cast<std::size_t>(std::countr_zero(hit)) >> 3);
    }
  }
#endif
  while (p < n && ((data[p] != static_cast<unsigned char>(values)) && ...)) ++p;
  return p;
}

}  // namespace ts

#endif  // TS_CORE_BYTESEARCH_H_
