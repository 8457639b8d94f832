#include "core/CsvRecords.h"

namespace ts {

namespace {

constexpr unsigned kQuote = '"';
constexpr unsigned kCr = '\r';
constexpr unsigned kLf = '\n';

// The code units of the buffer, one kind each, so that the scan of a file
// read a byte at a time tests no width. Skip(p, n, a, b, c) is the offset of
// the first unit from p on (before n) that is a, b or c, else n; all three
// are ASCII.
struct Bytes {
  static constexpr std::size_t kWidth = 1;
  const unsigned char* d;
  unsigned At(std::size_t i) const { return d[i]; }
  std::size_t Skip(std::size_t p, std::size_t n, unsigned a, unsigned b, unsigned c) const {
    const auto bytes = std::string_view(reinterpret_cast<const char*>(d), n);
    const auto ch = [](unsigned u) { return static_cast<unsigned char>(u); };
    return FindCsvByte(bytes, p, ch(a), ch(b), ch(c), ch(c));
  }
};
template <bool kBigEndian>
struct Utf16 {
  static constexpr std::size_t kWidth = 2;
  const unsigned char* d;
  unsigned At(std::size_t i) const {
    return kBigEndian ? (d[i] << 8) | d[i + 1] : d[i] | (d[i + 1] << 8);
  }
  std::size_t Skip(std::size_t p, std::size_t n, unsigned a, unsigned b, unsigned c) const {
    for (; p < n; p += 2) {
      const unsigned u = At(p);
      if (u == a || u == b || u == c) break;
    }
    return p;
  }
};

}  // namespace

CsvRecordReader::CsvRecordReader(TitleEncoding unmarked, CsvSeparator separator)
    : unmarked_(unmarked),
      separator_(separator == CsvSeparator::kTab ? 0x09u : 0x2Cu),  // tab or comma
      encoding_(unmarked) {}

void CsvRecordReader::Feed(std::string_view bytes) {
  if (begin_ > 0 && begin_ >= buffer_.size() / 2) {
    // Drop the records already given; whole units go, so units stay aligned.
    buffer_.erase(0, begin_);
    pos_ -= begin_;
    field_begin_ -= field_begin_ >= begin_ ? begin_ : field_begin_;
    fields_end_ -= fields_end_ >= begin_ ? begin_ : fields_end_;
    begin_ = 0;
  }
  buffer_.append(bytes);
}

void CsvRecordReader::Finish() { finished_ = true; }

std::string_view CsvRecordReader::stray() const {
  if (!ended_) return {};
  return std::string_view(buffer_).substr(UnitsEnd());
}

bool CsvRecordReader::ReadMark() {
  // Three bytes tell every mark apart; a shorter file is read whole.
  if (buffer_.size() < 3 && !finished_) return false;
  std::size_t mark = 0;
  encoding_ = DetectTitleEncoding(buffer_, &mark, unmarked_);
  mark_ = buffer_.substr(0, mark);
  if (encoding_ == TitleEncoding::kUtf16LE || encoding_ == TitleEncoding::kUtf16BE) {
    width_ = 2;
    big_endian_ = encoding_ == TitleEncoding::kUtf16BE;
  }
  begin_ = pos_ = mark;
  mark_read_ = true;
  return true;
}

void CsvRecordReader::EndField(std::size_t at) {
  fields_.push_back(CsvField{field_begin_ - begin_, at - begin_, field_quoted_});
}

// Goes on reading the record at begin_ from pos_; true when it is complete
// (pos_ then one past its line break). At the end of the units read so far
// it waits for more, or ends the record at the end of the file.
template <typename Units>
bool CsvRecordReader::Scan(const Units& u) {
  constexpr std::size_t w = Units::kWidth;
  const std::size_t n = UnitsEnd();
  const unsigned sep = separator_;
  std::size_t p = pos_;
  while (p < n) {
    switch (state_) {
      case State::kFieldStart:
        field_begin_ = p;
        field_quoted_ = u.At(p) == kQuote;
        if (field_quoted_) {
          opened_line_ = line_;
          p += w;
          state_ = State::kQuoted;
        } else {
          state_ = State::kUnquoted;
        }
        break;
      case State::kUnquoted: {
        p = u.Skip(p, n, sep, kCr, kLf);
        if (p >= n) break;
        const unsigned c = u.At(p);
        EndField(p);
        p += w;
        if (c == sep) {
          state_ = State::kFieldStart;
          break;
        }
        fields_end_ = p - w;
        ++line_;
        if (c == kLf) {
          pos_ = p;
          return true;
        }
        state_ = State::kBreakCr;
        break;
      }
      case State::kQuoted: {
        p = u.Skip(p, n, kQuote, kCr, kLf);
        if (p >= n) break;
        const unsigned c = u.At(p);
        p += w;
        if (c == kQuote) {
          state_ = State::kQuoteInQuoted;
        } else {
          ++line_;
          if (c == kCr) state_ = State::kQuotedCr;
        }
        break;
      }
      case State::kQuotedCr:
        if (u.At(p) == kLf) p += w;
        state_ = State::kQuoted;
        break;
      case State::kQuoteInQuoted:
        if (u.At(p) == kQuote) {
          p += w;
          state_ = State::kQuoted;
        } else {
          state_ = State::kUnquoted;  // closed; what follows belongs to the field
        }
        break;
      case State::kBreakCr:
        if (u.At(p) == kLf) p += w;
        pos_ = p;
        return true;
    }
  }
  pos_ = p;
  return finished_ && ScanToEnd();
}

// The record at the end of the file, pos_ at the end of its units.
bool CsvRecordReader::ScanToEnd() {
  switch (state_) {
    case State::kQuoted:
    case State::kQuotedCr:
      open_quote_line_ = opened_line_;
      return false;
    case State::kFieldStart:
      field_begin_ = pos_;
      field_quoted_ = false;
      [[fallthrough]];
    case State::kUnquoted:
    case State::kQuoteInQuoted:
      EndField(pos_);
      fields_end_ = pos_;
      return true;
    case State::kBreakCr:
      return true;
  }
  return false;
}

bool CsvRecordReader::Next(CsvRecord* record) {
  if (ended_ || open_quote_line_ > 0) return false;
  if (!mark_read_ && !ReadMark()) return false;
  if (state_ == State::kFieldStart && pos_ == begin_ && pos_ >= UnitsEnd()) {
    // No unit of a next record yet: wait, or end (the first record is
    // given even when the file has none).
    if (!finished_) return false;
    if (given_any_) {
      ended_ = true;
      return false;
    }
  }
  const auto* d = reinterpret_cast<const unsigned char*>(buffer_.data());
  bool complete = false;
  if (width_ == 1) {
    complete = Scan(Bytes{d});
  } else if (big_endian_) {
    complete = Scan(Utf16<true>{d});
  } else {
    complete = Scan(Utf16<false>{d});
  }
  if (!complete) return false;
  record->bytes = std::string_view(buffer_).substr(begin_, pos_ - begin_);
  record->fields_end = fields_end_ - begin_;
  record->line = record_line_;
  record->fields.swap(fields_);
  fields_.clear();
  given_any_ = true;
  begin_ = pos_;
  state_ = State::kFieldStart;
  record_line_ = line_;
  if (finished_ && pos_ >= UnitsEnd()) ended_ = true;
  return true;
}

}  // namespace ts
