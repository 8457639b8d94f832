// What the fuzz targets share: reading a target's parameters from the front
// of its input, the checks that stop the run when a property fails, and the
// code pages the targets run under.
//
// Every target is a file fuzz_<name>.cpp that defines LLVMFuzzerTestOneInput
// and checks properties of the routines it drives, not just that they
// return. A failed check prints what failed and aborts, which libFuzzer
// reports as a crash and keeps the input of. The same files are also built
// with ReplayMain.cpp in place of libFuzzer, so that the seed corpus and the
// kept regression inputs run through the same checks as an ordinary test.
#ifndef TS_FUZZ_PROPERTIES_H_
#define TS_FUZZ_PROPERTIES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/CodePage.h"

namespace ts::fuzz {

// Reads a target's parameters from the front of its input. Reading past the
// end gives zeros, so every input, even an empty one, is a valid one.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size)
      : bytes_(reinterpret_cast<const char*>(data), size) {}

  std::uint8_t Byte();
  // Little-endian.
  std::int32_t Int32();
  std::int64_t Int64();
  // The bytes up to the next NUL (which is consumed), or all that is left.
  std::string_view UntilNul();
  // Everything not read yet.
  std::string_view Rest();

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

// A 64-bit FNV-1a hash: seeds that follow from the input alone.
std::uint64_t HashBytes(std::string_view bytes);

// Code page 936, or a single-byte code page (Windows-1252, no lead bytes)
// when `single_byte` is set.
const CodePage& FuzzCodePage(bool single_byte);

// Prints `what`, where it failed and `detail`, and aborts.
[[noreturn]] void FailCheck(const char* what, const char* file, int line,
                            const std::string& detail);

// Printable forms of bytes and text for failure messages.
std::string Hex(std::string_view bytes);
std::string Hex(std::u16string_view text);

}  // namespace ts::fuzz

// Stops the run when `condition` does not hold; `detail` (a std::string
// expression) is only built then.
#define TS_FUZZ_CHECK(condition, detail)                               \
  do {                                                                 \
    if (!(condition)) {                                                \
      ::ts::fuzz::FailCheck(#condition, __FILE__, __LINE__, (detail)); \
    }                                                                  \
  } while (false)

#endif  // TS_FUZZ_PROPERTIES_H_
