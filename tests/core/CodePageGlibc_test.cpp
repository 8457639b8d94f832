// The generated code page 936 compared with glibc's iconv "CP936" (Linux
// builds only): wherever glibc maps a code or a character, both agree; the
// only differences are the private-use codes (0xFF and the user-defined
// areas), which glibc's table lacks and the vendor's maps both ways.
#include <iconv.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "core/CodePage.h"
#include "core/Unicode.h"

namespace ts {
namespace {

std::string Bytes(unsigned code) {
  if (code < 0x100) return std::string(1, static_cast<char>(code));
  return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

bool IsPrivateUse(unsigned c) { return c >= 0xE000 && c <= 0xF8FF; }

// One iconv conversion, closed on every way out.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts all of `in`; false when iconv refuses any of it.
  bool Convert(const std::string& in, std::string* out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    char buffer[16];
    char* dst = buffer;
    std::size_t src_left = in.size(), dst_left = sizeof buffer;
    if (iconv(cd_, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1)) return false;
    if (iconv(cd_, nullptr, nullptr, &dst, &dst_left) == static_cast<std::size_t>(-1)) return false;
    out->assign(buffer, sizeof buffer - dst_left);
    return src_left == 0;
  }

 private:
  iconv_t cd_;
};

std::string Utf16Le(char16_t c) { return {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)}; }

TEST(CodePageGlibcTest, AgreesWithGlibcButForThePrivateUseCodes) {
  Iconv decode("UTF-16LE", "CP936");
  Iconv encode("CP936", "UTF-16LE");
  ASSERT_TRUE(decode.ok() && encode.ok()) << "glibc has no CP936 here";
  const CodePage& cp = AnsiCodePage();

  // Bytes and pairs to text.
  std::set<unsigned> differing_codes;
  std::set<unsigned> private_use_codes;
  for (unsigned code = 0; code < 0x10000; ++code) {
    const bool pair = code >= 0x100;
    if (pair && (!cp.IsLead(static_cast<std::uint8_t>(code >> 8)) || (code & 0xFF) == 0)) continue;
    if (!pair && cp.IsLead(static_cast<std::uint8_t>(code))) continue;
    const std::u16string ours = cp.ToText(Bytes(code));
    ASSERT_EQ(ours.size(), 1u);
    if (IsPrivateUse(ours[0])) private_use_codes.insert(code);
    std::string glibc;
    if (decode.Convert(Bytes(code), &glibc) && glibc.size() == 2) {
      EXPECT_EQ(Utf16Le(ours[0]), glibc) << std::hex << code;
      if (Utf16Le(ours[0]) != glibc) differing_codes.insert(code);
    } else if (ours != u"?") {
      differing_codes.insert(code);
    }
  }
  EXPECT_EQ(private_use_codes.size(), 2150u);
  EXPECT_EQ(differing_codes, private_use_codes);

  // Text to bytes. Where glibc encodes nothing, the code page gives "?" or a
  // close substitute (bytes of another character), or, for the private-use
  // characters only, bytes that decode back to the character.
  std::set<unsigned> differing_chars;
  std::set<unsigned> private_use_chars;
  for (unsigned u = 0; u < 0x10000; ++u) {
    if (IsSurrogate(static_cast<char16_t>(u))) continue;
    const auto c = static_cast<char16_t>(u);
    const std::string ours = cp.ToAnsi(std::u16string(1, c));
    const bool exact = cp.ToText(ours) == std::u16string(1, c);
    if (IsPrivateUse(u) && exact) private_use_chars.insert(u);
    std::string glibc;
    if (encode.Convert(Utf16Le(c), &glibc)) {
      EXPECT_EQ(ours, glibc) << "U+" << std::hex << u;
      if (ours != glibc) differing_chars.insert(u);
    } else if (exact && u != '?') {
      differing_chars.insert(u);
    }
  }
  EXPECT_EQ(private_use_chars.size(), 2150u);
  EXPECT_EQ(differing_chars, private_use_chars);
}

}  // namespace
}  // namespace ts
