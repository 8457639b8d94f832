// The ANSI code page: its lead-byte set and the conversions between ANSI
// strings (bytes) and text (UTF-16).
//
// A CodePage is an immutable value built once from the platform's code-page
// data (glibc iconv); after that every conversion is a table lookup. The
// process works in code page 936 (AnsiCodePage()); tests may build other code
// pages, e.g. a single-byte one whose lead-byte set is empty. Every code
// page keeps the bytes 0x00 to 0x7F as ASCII.
//
// Conversion rules:
//  - bytes to text: a byte below 0x80 is itself; a lead byte followed by a
//    byte forms one double-byte character; an unmapped byte or pair and a
//    lead byte with nothing after it (or a NUL after it) become "?". So the
//    conversion is exact for every character the code page holds.
//  - text to bytes: a character the code page holds gives its bytes; one it
//    lacks gives its close substitute from the best-fit table where there is
//    one, else "?"; a surrogate pair (a character outside the BMP) gives one
//    "?", and so does a lone surrogate.
#ifndef TS_CORE_CODEPAGE_H_
#define TS_CORE_CODEPAGE_H_

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/BestFit936.h"

namespace ts {

class CodePage {
 public:
  struct LeadRange {
    std::uint8_t first;
    std::uint8_t last;
  };

  // Builds a code page from iconv's tables for `iconv_name`, with the given
  // lead-byte ranges (none for a single-byte code page) and best-fit entries
  // for characters iconv cannot encode. Returns nullptr (and sets *error)
  // when iconv does not know the name.
  static std::unique_ptr<CodePage> FromIconv(const char* iconv_name,
                                             const std::vector<LeadRange>& lead_ranges,
                                             const BestFitEntry* best_fit,
                                             std::size_t best_fit_count,
                                             std::string* error);

  // The character of a single byte, and of a lead byte and trail byte
  // (lead << 8 | trail); "?" where the code page maps none.
  char16_t SingleChar(std::uint8_t b) const { return single_[b]; }
  char16_t PairChar(std::uint16_t code) const { return has_lead_ ? double_[code] : u'?'; }

  // True when `b` can begin a double-byte character.
  bool IsLead(std::uint8_t b) const { return lead_[b]; }
  bool HasLeadBytes() const { return has_lead_; }

  // Appends the text of `ansi` to *out.
  void AppendText(std::string_view ansi, std::u16string* out) const;
  // Appends the ANSI form of `text` to *out.
  void AppendAnsi(std::u16string_view text, std::string* out) const;

  std::u16string ToText(std::string_view ansi) const {
    std::u16string out;
    AppendText(ansi, &out);
    return out;
  }
  std::string ToAnsi(std::u16string_view text) const {
    std::string out;
    AppendAnsi(text, &out);
    return out;
  }

  // True when ToAnsi(ToText(ansi)) == ansi: every byte and pair is a
  // character the code page holds and converts back to the same bytes.
  // Lets callers skip a round trip that would change nothing.
  bool RoundTrips(std::string_view ansi) const;

 private:
  CodePage() = default;

  static constexpr char16_t kUnmapped = 0xFFFF;  // never a code-page character

  std::array<bool, 256> lead_{};
  bool has_lead_ = false;
  std::array<char16_t, 256> single_{};           // byte -> character
  std::vector<char16_t> double_;                 // (lead << 8 | trail) -> character
  std::vector<std::uint16_t> encode_;            // character -> code (byte or pair)
  std::array<bool, 256> single_exact_{};         // byte converts back to itself
  std::vector<std::uint8_t> double_exact_;       // pair converts back to itself
};

// The process's ANSI code page, 936. Built on first use; programs call it
// once during start-up so that no later call pays for the tables.
const CodePage& AnsiCodePage();

}  // namespace ts

#endif  // TS_CORE_CODEPAGE_H_
