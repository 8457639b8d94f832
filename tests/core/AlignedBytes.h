// Bytes at an address that is a multiple of 16 (a string's own bytes are,
// as malloc gives them, but a test must not rely on it), for the tests of
// code that reads aligned runs with wider loads: the word image and its
// checksum. `view` is the bytes; they live as long as the object.
#ifndef TS_TESTS_CORE_ALIGNEDBYTES_H_
#define TS_TESTS_CORE_ALIGNEDBYTES_H_

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace ts::test {

struct AlignedBytes {
  explicit AlignedBytes(const std::string& bytes) : words((bytes.size() + 15) / 16 + 1) {
    std::memcpy(words.data(), bytes.data(), bytes.size());
    view = std::string_view(reinterpret_cast<const char*>(words.data()), bytes.size());
  }
  struct alignas(16) Words {
    unsigned char b[16];
  };
  std::vector<Words> words;
  std::string_view view;
};

}  // namespace ts::test

#endif  // TS_TESTS_CORE_ALIGNEDBYTES_H_
