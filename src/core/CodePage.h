// The ANSI code page: its lead-byte set and the conversions between ANSI
// strings (bytes) and text (UTF-16).
//
// A CodePage is an immutable value over static tables (CodePageTables); every
// conversion is a table lookup. The process works in code page 936
// (AnsiCodePage()), whose tables are generated from the vendor's data into
// the core's own sources (CodePage936.h): no platform conversion service is
// used and nothing is built at start-up. Tests may build a single-byte code
// page from a table of their own (FromSingleByteTable). Every code page
// keeps the bytes 0x00 to 0x7F as ASCII.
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
#include <vector>

namespace ts {

// A map from 16-bit codes to 16-bit values, held as pages of 256 values so
// that equal pages (such as the many that hold only "?") are stored once:
// the value of `code` is pages[256 * page_of[code >> 8] + (code & 0xFF)].
// Both arrays are static data or owned by the CodePage that uses them.
struct CodeMap {
  const std::uint16_t* pages;
  const std::uint8_t* page_of;  // 256 entries

  constexpr std::uint16_t operator[](std::uint16_t code) const {
    return pages[(static_cast<std::size_t>(page_of[code >> 8]) << 8) | (code & 0xFFu)];
  }
};

// The data of a code page. Codes are a single byte (below 0x100) or a lead
// byte and a trail byte (lead << 8 | trail).
struct CodePageTables {
  // 256 flags: nonzero where the byte begins a double-byte character.
  const std::uint8_t* lead;
  // Code -> character; "?" for a byte or pair that is not a character.
  CodeMap to_text;
  // Character -> code: its own bytes, else its close substitute, else "?".
  // Surrogates map to "?".
  CodeMap to_ansi;
  // 65536 bits, bit (code & 63) of word code >> 6: set where the code is a
  // character that converts back to the same code (to_ansi[to_text[code]]
  // == code) and, for a pair, the trail byte is above 0x20 (trimming could
  // part a pair with a lower one). Bytes below 0x80 are all set.
  const std::uint64_t* exact;
  // 65536 entries each, made from the tables above (CodePageSteps.h): what
  // the character beginning with a byte is, and its UTF-8 form, by the byte
  // and the one after it.
  const std::uint8_t* steps;
  const std::uint32_t* utf8;
};

class CodePage {
 public:
  // A code page over `tables`, which must outlive it (static data).
  explicit CodePage(const CodePageTables& tables);

  // Builds a single-byte code page (no lead bytes, no close substitutes)
  // from the character of every byte, 0xFFFF where a byte is none. A
  // character held by several bytes converts to the lowest of them. Returns
  // nullptr and sets *error when the table does not keep the bytes 0x00 to
  // 0x7F as ASCII, or gives a byte a surrogate.
  static std::unique_ptr<CodePage> FromSingleByteTable(const std::array<char16_t, 256>& chars,
                                                       std::string* error);

  // The character of a single byte, and of a lead byte and trail byte
  // (lead << 8 | trail); "?" where the code page maps none.
  char16_t SingleChar(std::uint8_t b) const { return tables_.to_text[b]; }
  char16_t PairChar(std::uint16_t code) const { return tables_.to_text[code]; }

  // The code of character `c`: its own bytes, else its close substitute's,
  // else "?" (for a surrogate too); a value from 0x100 on is two bytes.
  std::uint16_t AnsiCode(char16_t c) const { return tables_.to_ansi[c]; }
  // True when `b` can begin a double-byte character.
  bool IsLead(std::uint8_t b) const { return tables_.lead[b] != 0; }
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

  // RoundTrips and AppendText in one pass: appends the text of `ansi` to
  // *out and returns true when `ansi` round-trips; else returns false with
  // *out as it was.
  bool AppendTextIfRoundTrips(std::string_view ansi, std::u16string* out) const;
  // The same, and where it returns true, (*byte_of)[i] is the offset in
  // `ansi` of the bytes of character i of the text appended, followed by
  // ansi.size() (entries after those are left as they are).
  bool AppendTextIfRoundTrips(std::string_view ansi, std::u16string* out,
                              std::vector<std::uint32_t>* byte_of) const;

  // True when the single byte or the pair (lead << 8 | trail) `code` is a
  // character that converts back to the same bytes, and a pair's trail byte
  // is above 0x20: what RoundTrips asks of each character. True for every
  // byte below 0x80.
  bool IsExact(std::uint16_t code) const { return (tables_.exact[code >> 6] >> (code & 63)) & 1; }

  // The tables themselves, for a loop that holds them in locals (a loop
  // that stores bytes would otherwise read them again after every store).
  const CodePageTables& tables() const { return tables_; }

 private:
  struct Storage;  // the tables of a code page built at run time

  CodePageTables tables_;
  bool has_lead_ = false;
  std::shared_ptr<const Storage> storage_;
};

// The process's ANSI code page, 936, over the generated static tables.
const CodePage& AnsiCodePage();

}  // namespace ts

#endif  // TS_CORE_CODEPAGE_H_
