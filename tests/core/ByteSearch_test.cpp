// FindAnyByte (ByteSearch.h): the first of the values sought at every
// position and from every start, through the sixteen-byte steps, the last
// sixteen bytes (whose bytes before the start do not count) and a short
// buffer's bytes one by one, among bytes near each value and bytes with the
// high bit set; and nothing read at or after the end given.
#include "core/ByteSearch.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace ts {
namespace {

// FindAnyByte over `text` from `from`, for the sought values of the scans
// that use it: four as the CSV fields' scan, two as the line splitter's.
std::size_t Find(const std::string& text, std::size_t from, std::size_t count) {
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  return count == 4 ? FindAnyByte(data, from, text.size(), ',', '"', '\r', '\n')
                    : FindAnyByte(data, from, text.size(), '\r', '\n');
}

TEST(ByteSearchTest, FindsTheFirstOfTheValuesAtEveryPosition) {
  const std::string others = "\x80\xFF-+\x01\x21\x23\x2B\x0B\x0C\x0E\x09";
  struct Case {
    std::size_t count;
    std::vector<char> sought;
  };
  for (const Case& c : {Case{4, {',', '"', '\r', '\n'}}, Case{2, {'\r', '\n'}}}) {
    for (char sought : c.sought) {
      for (std::size_t size = 0; size <= 40; ++size) {
        for (std::size_t at = 0; at <= size; ++at) {
          std::string text;
          for (std::size_t i = 0; i < size; ++i) text += others[(i * 7 + size) % others.size()];
          if (at < size) text[at] = sought;
          for (std::size_t from = 0; from <= size; ++from) {
            const std::size_t want = at < size && at >= from ? at : size;
            EXPECT_EQ(Find(text, from, c.count), want)
                << c.count << " values, size " << size << ", at " << at << ", from " << from;
          }
        }
      }
    }
  }
  // A value the two-value scan does not seek is passed over.
  EXPECT_EQ(Find("ab,\"c\n", 0, 2), 5u);
  // The first of several, whichever it is.
  EXPECT_EQ(Find(std::string(20, 'x') + "\n\r,", 0, 4), 20u);
}

TEST(ByteSearchTest, ReadsNothingAtOrAfterTheEnd) {
  // The values sought lie just past the end given, for every end.
  const std::string text = std::string(48, 'x') + std::string(48, '\n');
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t n = 0; n <= 48; ++n) {
    for (std::size_t from = 0; from <= n; from += 5) {
      EXPECT_EQ(FindAnyByte(data, from, n, '\r', '\n'), n) << n << ", from " << from;
    }
  }
}

}  // namespace
}  // namespace ts
