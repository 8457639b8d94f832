// The word image's checksum (Checksum.h): fixed values, which every
// platform and both ways of reading (wider loads for an aligned run, word
// by word otherwise) must give, since images written on one machine are
// checked on another; every length around the 128-byte blocks and every
// alignment; and the damage it must notice.
#include "core/Checksum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "AlignedBytes.h"

namespace ts {
namespace {

// n bytes of a pattern that differs from block to block.
std::string Pattern(std::size_t n) {
  std::string bytes(n, '\0');
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i * 37 + (i >> 7));
  return bytes;
}

TEST(ChecksumTest, GivesTheFixedValuesOfTheImageFormat) {
  // Lengths around the words and blocks: empty, a part word, one word, a
  // part block, one block, one byte more, two blocks and more.
  const struct {
    std::size_t length;
    std::uint64_t sum;
  } patterns[] = {
      {0, 0x2B875FE90B264F7CULL},    {1, 0x8B9EAAC55FD6045EULL},   {7, 0x43EBE352718AEACAULL},
      {8, 0x01A88A02E6832817ULL},    {127, 0xE846B1AE73B46A50ULL}, {128, 0x39BF5F90EA8B6697ULL},
      {129, 0x62D67058D72C2FD3ULL},  {255, 0x5C2B344E42666378ULL}, {256, 0x7049AC47D0241A00ULL},
      {1000, 0x8E013627320669A0ULL}, {4096, 0xB3210FB54A7B52FAULL}};
  for (const auto& p : patterns) {
    SCOPED_TRACE(p.length);
    const std::string bytes = Pattern(p.length);
    const test::AlignedBytes aligned(bytes);
    const test::AlignedBytes shifted("x" + bytes);
    EXPECT_EQ(Checksum64(aligned.view), p.sum);
    EXPECT_EQ(Checksum64(shifted.view.substr(1)), p.sum);
  }
  EXPECT_EQ(Checksum64("abc"), 0x8B630FE201F33CC4ULL);
  EXPECT_EQ(Checksum64(std::string(128, '\0')), 0xB32B9E759C9EC171ULL);
  EXPECT_EQ(Checksum64(std::string(128, '\xFF')), 0x375D7D868C429DEFULL);
}

// Every length up to three blocks, at every offset from a 16-byte
// boundary: one sum for the bytes wherever they sit, another for each
// length (a zero byte more is not the same run), and a change of the last
// byte noticed, however short the last block.
TEST(ChecksumTest, EveryLengthAtEveryOffsetGivesOneSumThatSeesItsLastByte) {
  const std::string all = Pattern(3 * 128 + 1);
  std::vector<std::uint64_t> sums;
  for (std::size_t length = 0; length <= all.size(); ++length) {
    SCOPED_TRACE(length);
    const std::string bytes = all.substr(0, length);
    const test::AlignedBytes aligned(bytes);
    const std::uint64_t sum = Checksum64(aligned.view);
    for (std::size_t offset = 1; offset < 16; ++offset) {
      const test::AlignedBytes held(std::string(offset, '\x5A') + bytes);
      ASSERT_EQ(Checksum64(held.view.substr(offset)), sum) << "at offset " << offset;
    }
    if (length > 0) {
      std::string changed = bytes;
      changed.back() = static_cast<char>(changed.back() ^ 0x80);
      EXPECT_NE(Checksum64(changed), sum);
    }
    EXPECT_NE(Checksum64(bytes + std::string(1, '\0')), sum);
    sums.push_back(sum);
  }
  std::sort(sums.begin(), sums.end());
  EXPECT_EQ(std::adjacent_find(sums.begin(), sums.end()), sums.end()) << "two lengths, one sum";
}

TEST(ChecksumTest, SameForEveryAlignmentAndChangedByEveryKindOfDamage) {
  std::string bytes(5000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 37 + (i >> 7));
  const std::uint64_t sum = Checksum64(bytes);
  for (std::size_t shift = 0; shift < 16; ++shift) {
    const test::AlignedBytes held(std::string(shift, 'x') + bytes);
    EXPECT_EQ(Checksum64(held.view.substr(shift)), sum) << "at offset " << shift;
  }
  // Each change, of one bit anywhere or of whole blocks, gives another sum.
  std::vector<std::string> changed;
  for (std::size_t at : {0, 7, 127, 128, 2000, 4999}) {
    for (int bit : {0, 7}) {
      std::string b = bytes;
      b[at] = static_cast<char>(b[at] ^ (1 << bit));
      changed.push_back(b);
    }
  }
  std::string swapped = bytes;  // two blocks of 128 bytes trade places
  std::swap_ranges(swapped.begin(), swapped.begin() + 128, swapped.begin() + 1024);
  changed.push_back(swapped);
  changed.push_back(bytes.substr(0, 4999));
  changed.push_back(bytes + std::string(1, '\0'));  // a zero byte more
  std::string zeroed = bytes;
  std::fill(zeroed.begin() + 1024, zeroed.begin() + 2048, '\0');
  changed.push_back(zeroed);
  for (std::size_t i = 0; i < changed.size(); ++i) {
    EXPECT_NE(Checksum64(changed[i]), sum) << "change " << i;
  }
  EXPECT_NE(Checksum64(""), Checksum64(std::string(1, '\0')));
}

}  // namespace
}  // namespace ts
