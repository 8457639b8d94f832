/*
 * Gives fuzz targets a byte reader, FuzzInput, whose readers share one position and return zeros
 * or empty views once the input is used up. It also offers a byte hash, a choice between two code
 * pages, a fatal check report and hex dumps for failure details.
 */
#include "Properties.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Windows1252.h"

namespace ts::fuzz {

std::uint8_t FuzzInput::Byte() {
  if (pos_ >= bytes_.size()) return 0;
  return static_cast<std::uint8_t>(bytes_[pos_++]);
}

std::int32_t FuzzInput::Int32() {
  std::uint32_t v = 0;
  // Little-endian, with bytes past the end read as zero: a remaining input of 01 02 gives 0x0201.
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(Byte()) << (8 * i);
  return static_cast<std::int32_t>(v);
}

std::int64_t FuzzInput::Int64() {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(Byte()) << (8 * i);
  return static_cast<std::int64_t>(v);
}

std::string_view FuzzInput::UntilNul() {
  const std::string_view rest = bytes_.substr(pos_);
  const std::size_t nul = rest.find('\0');
  // Without a NUL, the whole rest is taken and the input is used up.
  if (nul == std::string_view::npos) {
    pos_ = bytes_.size();
    return rest;
  }
  // Steps past the NUL, which is left out of the returned view.
  pos_ += nul + 1;
  return rest.substr(0, nul);
}

std::string_view FuzzInput::Rest() {
  std::string_view rest = bytes_.substr(pos_);
  pos_ = bytes_.size();
  return rest;
}

std::uint64_t HashBytes(std::string_view bytes) {
  // 64-bit FNV-1a over the bytes.
  std::uint64_t h = 0xCBF29CE484222325ULL;
  for (char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001B3ULL;
  }
  return h;
}

const CodePage& FuzzCodePage(bool single_byte) {
  return single_byte ? test::Windows1252() : AnsiCodePage();
}

void FailCheck(const char* what, const char* file, int line, const std::string& detail) {
  std::fprintf(stderr, "\n%s:%d: property failed: %s\n%s\n", file, line, what, detail.c_str());
  // Flushed first so the report is not lost when the process aborts.
  std::fflush(stderr);
  std::abort();
}

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 3);
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (!out.empty()) out.push_back(' ');
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0xF]);
  }
  return "[" + out + "]";
}

std::string Hex(std::u16string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 5);
  for (char16_t c : text) {
    if (!out.empty()) out.push_back(' ');
    // Four hex digits per UTF-16 unit, so u"A" prints as u[0041].
    for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kDigits[(c >> shift) & 0xF]);
  }
  return "u[" + out + "]";
}

}  // namespace ts::fuzz
