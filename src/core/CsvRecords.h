// The records of a CSV or tab-separated file, read piece by piece in memory
// bounded by the longest record, never the whole file.
//
// The rules are those of CsvTitles.h: a field that begins with a double
// quote runs to the next quote that is not doubled and may hold
// separators, quotes and line breaks; text after its closing quote belongs
// to the same field; a quote inside an unquoted field is an ordinary
// character. A record ends at CR LF, a lone CR or a lone LF outside quotes;
// the last one needs no break. Every file has at least one record: a file
// without any unit after its mark is one record of one empty field.
//
// The first bytes pick the encoding as for title files (DetectTitleEncoding,
// TitleFile.h): UTF-8 and code page 936 are read a byte at a time, UTF-16
// of either order two bytes (a unit) at a time. A stray last byte of a
// UTF-16 file belongs to no record (stray()).
//
// Offsets are in bytes: a field's from the start of its record, the
// record's bytes from its first byte to the end of its line break. Line
// numbers are 1-based physical lines, breaks inside quotes included; a
// record's is the line it begins on.
#ifndef TS_CORE_CSVRECORDS_H_
#define TS_CORE_CSVRECORDS_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/TitleFile.h"

namespace ts {

enum class CsvSeparator { kComma, kTab };

struct CsvField {
  std::size_t begin = 0;  // first byte, the opening quote included
  std::size_t end = 0;    // one past the last byte
  bool quoted = false;
};

struct CsvRecord {
  std::string_view bytes;      // into the reader's buffer: valid until its next Feed
  std::size_t fields_end = 0;  // where the line break begins (bytes.size() without one)
  std::int64_t line = 0;
  std::vector<CsvField> fields;  // at least one
};

// The offset of the first byte of `bytes` from `from` on that is a, b, c or
// d, else bytes.size(): the fields' scan, sixteen bytes at a time with
// SSE2, else eight.
inline std::size_t FindCsvByte(std::string_view bytes, std::size_t from, unsigned char a,
                               unsigned char b, unsigned char c, unsigned char d) {
  const std::size_t n = bytes.size();
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t p = from;
#if defined(__SSE2__)
  // Sixteen bytes at a time where the processor compares them at once.
  {
    const __m128i va = _mm_set1_epi8(static_cast<char>(a));
    const __m128i vb = _mm_set1_epi8(static_cast<char>(b));
    const __m128i vc = _mm_set1_epi8(static_cast<char>(c));
    const __m128i vd = _mm_set1_epi8(static_cast<char>(d));
    for (; p + 16 <= n; p += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p));
      const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)),
                                       _mm_or_si128(_mm_cmpeq_epi8(v, vc), _mm_cmpeq_epi8(v, vd)));
      const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
      if (mask != 0) return p + static_cast<std::size_t>(std::countr_zero(mask));
    }
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    // Eight bytes at a time: a byte equal to a makes a zero byte of
    // v ^ (a in every byte), and the lowest flag of (x - 1) & ~x & 0x80 in
    // every byte marks the first zero byte exactly (a borrow can only flag
    // bytes above it).
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHigh = 0x8080808080808080u;
    const std::uint64_t ma = kOnes * a, mb = kOnes * b, mc = kOnes * c, md = kOnes * d;
    for (; p + 8 <= n; p += 8) {
      std::uint64_t v = 0;
      std::memcpy(&v, s + p, 8);
      const std::uint64_t xa = v ^ ma, xb = v ^ mb, xc = v ^ mc, xd = v ^ md;
      const std::uint64_t hit = (((xa - kOnes) & ~xa) | ((xb - kOnes) & ~xb) |
                                 ((xc - kOnes) & ~xc) | ((xd - kOnes) & ~xd)) &
                                kHigh;
      if (hit != 0) return p + (static_cast<std::size_t>(std::countr_zero(hit)) >> 3);
    }
  }
  while (p < n && s[p] != a && s[p] != b && s[p] != c && s[p] != d) ++p;
  return p;
}

class CsvRecordReader {
 public:
  // `unmarked` is the encoding of a file without a mark.
  CsvRecordReader(TitleEncoding unmarked, CsvSeparator separator);

  // Takes the next bytes of the file. The bytes of records given before
  // are no longer valid.
  void Feed(std::string_view bytes);
  // Ends the file.
  void Finish();

  // The next complete record into *record (its fields' storage reused).
  // False when none is complete: more bytes are needed, every record has
  // been given (ended()), or a quoted field is left open at the end of the
  // file (open_quote_line() then names the line it opens on).
  bool Next(CsvRecord* record);

  bool ended() const { return ended_; }
  // The bytes held: the record being read and those fed after it, less
  // than twice the longest record and the largest piece fed.
  std::size_t buffered() const { return buffer_.size(); }
  std::int64_t open_quote_line() const { return open_quote_line_; }

  // Known once the first record is given (or the file has ended).
  TitleEncoding encoding() const { return encoding_; }
  std::string_view mark() const { return mark_; }
  std::size_t unit() const { return width_; }
  // After the end: a stray last byte of a UTF-16 file, else nothing.
  std::string_view stray() const;

 private:
  enum class State : std::uint8_t {
    kFieldStart,
    kUnquoted,       // an unquoted field, or the text after a closing quote
    kQuoted,         // inside quotes
    kQuotedCr,       // inside quotes, after a CR (an LF next is the same break)
    kQuoteInQuoted,  // after a quote inside quotes: doubled, or the closing one
    kBreakCr,        // after the CR that ends the record (an LF next belongs to it)
  };

  bool ReadMark();
  template <typename Units>
  bool Scan(const Units& units);
  bool ScanToEnd();
  void EndField(std::size_t at);
  std::size_t UnitsEnd() const { return buffer_.size() - buffer_.size() % width_; }

  TitleEncoding unmarked_;
  unsigned separator_;
  TitleEncoding encoding_;
  std::string mark_;
  std::size_t width_ = 1;
  bool big_endian_ = false;
  bool mark_read_ = false;
  bool finished_ = false;
  bool ended_ = false;
  bool given_any_ = false;
  std::int64_t open_quote_line_ = 0;

  std::string buffer_;
  std::size_t begin_ = 0;  // the record being read, in buffer_
  std::size_t pos_ = 0;    // the next unit to look at
  State state_ = State::kFieldStart;
  std::size_t field_begin_ = 0;  // in buffer_
  bool field_quoted_ = false;
  std::size_t fields_end_ = 0;  // in buffer_
  std::int64_t line_ = 1;       // the line pos_ is on
  std::int64_t record_line_ = 1;
  std::int64_t opened_line_ = 0;
  std::vector<CsvField> fields_;  // of the record being read
};

}  // namespace ts

#endif  // TS_CORE_CSVRECORDS_H_
