// A 64-bit checksum of a run of bytes, fast enough to check a word image of
// tens of megabytes at every start of word mode, and position-sensitive at
// the grain of 128-byte blocks: the bytes are read as little-endian 64-bit
// words in blocks of 128 bytes (the last one padded with zero bytes), each
// block's even and odd words summed apart (s0, s1), and those sums run
// through a Fletcher-style pair per lane (a += s; b += a, modulo 2^64). The
// result mixes both pairs with the length. Any change of one bit, a zeroed
// page of non-zero bytes, a truncation, or two different blocks trading
// places changes it; it is no defence against a crafted file.
//
// The result is the same on every platform and for every alignment of
// `bytes` (an aligned run is read with wider loads where the processor has
// them).
#ifndef TS_CORE_CHECKSUM_H_
#define TS_CORE_CHECKSUM_H_

#include <cstdint>
#include <string_view>

namespace ts {

std::uint64_t Checksum64(std::string_view bytes);

}  // namespace ts

#endif  // TS_CORE_CHECKSUM_H_
