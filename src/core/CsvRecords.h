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

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ByteSearch.h"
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
// d, else bytes.size(): the fields' scan (FindAnyByte).
inline std::size_t FindCsvByte(std::string_view bytes, std::size_t from, unsigned char a,
                               unsigned char b, unsigned char c, unsigned char d) {
  return FindAnyByte(reinterpret_cast<const unsigned char*>(bytes.data()), from, bytes.size(), a, b,
                     c, d);
}

// Where the separators, quotes and line breaks lie in kSpan bytes of a
// reader's buffer from `begin`: bit i of `seps` is set for a separator, CR
// or LF at begin + i, of `quotes` for a quote, CR or LF. Until made, begin
// lies beyond any buffer's offsets, so that none is inside.
struct CsvByteMasks {
  static constexpr std::size_t kSpan = 64;
  std::size_t begin = SIZE_MAX - kSpan;
  std::uint64_t seps = 0;
  std::uint64_t quotes = 0;
};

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
  // The field from field_begin_ to `at` (the record's last at the end of the file).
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
  std::vector<CsvField> fields_;  // the first field_count_ are the record's being read
  std::size_t field_count_ = 0;
  CsvByteMasks masks_;  // of buffer_, for a file read a byte at a time
};

}  // namespace ts

#endif  // TS_CORE_CSVRECORDS_H_
