#include "core/CsvRecords.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ts {

namespace {

constexpr unsigned kQuote = '"';
constexpr unsigned kCr = '\r';
constexpr unsigned kLf = '\n';

// The code units of the buffer, one kind each, so that the scan of a file
// read a byte at a time tests no width. SkipUnquoted(p, n) is the offset of
// the first unit from p on (before n) that is the separator, a CR or an LF,
// else n; SkipQuoted(p, n) the same for a quote, a CR or an LF.
struct Bytes {
  static constexpr std::size_t kWidth = 1;
  const unsigned char* d;
  unsigned char sep;
  CsvByteMasks* masks;
  unsigned At(std::size_t i) const { return d[i]; }
  std::size_t SkipUnquoted(std::size_t p, std::size_t n) const { return Skip<false>(p, n); }
  std::size_t SkipQuoted(std::size_t p, std::size_t n) const { return Skip<true>(p, n); }

  template <bool kQuoted>
  std::size_t Skip(std::size_t p, std::size_t n) const {
    const unsigned char a = kQuoted ? static_cast<unsigned char>(kQuote) : sep;
#if defined(__SSE2__)
    // By the masks of 64 bytes at a time, which serve every field met in
    // them: most fields are a few bytes long.
    for (;;) {
      if (p < masks->begin || p >= masks->begin + CsvByteMasks::kSpan) {
        if (n - p < CsvByteMasks::kSpan) break;
        Mask(p);
      }
      const std::uint64_t m = (kQuoted ? masks->quotes : masks->seps) >> (p - masks->begin);
      if (m != 0) return p + static_cast<std::size_t>(std::countr_zero(m));
      p = masks->begin + CsvByteMasks::kSpan;
    }
#endif
    return FindCsvByte(std::string_view(reinterpret_cast<const char*>(d), n), p, a, '\r', '\n',
                       '\n');
  }

#if defined(__SSE2__)
  // The masks of the kSpan bytes from `at`.
  void Mask(std::size_t at) const {
    const __m128i vs = _mm_set1_epi8(static_cast<char>(sep));
    const __m128i vq = _mm_set1_epi8('"');
    const __m128i vcr = _mm_set1_epi8('\r');
    const __m128i vlf = _mm_set1_epi8('\n');
    std::uint64_t seps = 0;
    std::uint64_t quotes = 0;
    for (std::size_t k = 0; k < CsvByteMasks::kSpan; k += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + at + k));
      const __m128i breaks = _mm_or_si128(_mm_cmpeq_epi8(v, vcr), _mm_cmpeq_epi8(v, vlf));
      const auto s =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(breaks, _mm_cmpeq_epi8(v, vs))));
      const auto q =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(breaks, _mm_cmpeq_epi8(v, vq))));
      seps |= std::uint64_t{s} << k;
      quotes |= std::uint64_t{q} << k;
    }
    masks->begin = at;
    masks->seps = seps;
    masks->quotes = quotes;
  }
#endif
};
template <bool kBigEndian>
struct Utf16 {
  static constexpr std::size_t kWidth = 2;
  const unsigned char* d;
  unsigned At(std::size_t i) const {
    return kBigEndian ? (d[i] << 8) | d[i + 1] : d[i] | (d[i + 1] << 8);
  }
  unsigned sep;
  std::size_t SkipUnquoted(std::size_t p, std::size_t n) const { return Skip(p, n, sep); }
  std::size_t SkipQuoted(std::size_t p, std::size_t n) const { return Skip(p, n, kQuote); }
  std::size_t Skip(std::size_t p, std::size_t n, unsigned a) const {
    for (; p < n; p += 2) {
      const unsigned u = At(p);
      if (u == a || u == kCr || u == kLf) break;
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
  masks_ = CsvByteMasks();  // offsets may move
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
  const CsvField field{field_begin_ - begin_, at - begin_, field_quoted_};
  if (field_count_ < fields_.size()) {
    fields_[field_count_] = field;
  } else {
    fields_.push_back(field);
  }
  ++field_count_;
}

// Goes on reading the record at begin_ from pos_; true when it is complete
// (pos_ then one past its line break). At the end of the units read so far
// it waits for more, or ends the record at the end of the file.
template <typename Units>
bool CsvRecordReader::Scan(const Units& u) {
  constexpr std::size_t w = Units::kWidth;
  const std::size_t n = UnitsEnd();
  const unsigned sep = separator_;
  const std::size_t begin = begin_;
  // The state in locals while the scan runs, so that the fields it writes
  // do not make the compiler read it again; put back on every way out.
  State state = state_;
  std::size_t field_begin = field_begin_;
  bool field_quoted = field_quoted_;
  std::int64_t line = line_;
  std::size_t count = field_count_;
  std::size_t p = pos_;
  const auto put_back = [&] {
    state_ = state;
    field_begin_ = field_begin;
    field_quoted_ = field_quoted;
    line_ = line;
    field_count_ = count;
    pos_ = p;
  };
  // Into the slots left by an earlier record where there are some: most
  // records have as many fields as the one before.
  const auto end_field = [&](std::size_t at) {
    const CsvField field{field_begin - begin, at - begin, field_quoted};
    if (count < fields_.size()) {
      fields_[count] = field;
    } else {
      fields_.push_back(field);
    }
    ++count;
  };
  while (p < n) {
    switch (state) {
      case State::kFieldStart:
        field_begin = p;
        field_quoted = u.At(p) == kQuote;
        if (field_quoted) {
          opened_line_ = line;
          p += w;
          state = State::kQuoted;
        } else {
          state = State::kUnquoted;
        }
        break;
      case State::kUnquoted: {
        p = u.SkipUnquoted(p, n);
        if (p >= n) break;
        unsigned c = u.At(p);
        end_field(p);
        p += w;
        // Unquoted fields one after another, as most rows hold them,
        // without going round the states.
        bool open = false;  // the last of them goes on past the units read
        while (c == sep && p < n && u.At(p) != kQuote) {
          field_begin = p;
          field_quoted = false;
          p = u.SkipUnquoted(p, n);
          if (p >= n) {
            open = true;
            break;
          }
          c = u.At(p);
          end_field(p);
          p += w;
        }
        if (open) break;  // still in an unquoted field
        if (c == sep) {
          state = State::kFieldStart;
          break;
        }
        fields_end_ = p - w;
        ++line;
        if (c == kLf) {
          put_back();
          return true;
        }
        state = State::kBreakCr;
        break;
      }
      case State::kQuoted: {
        p = u.SkipQuoted(p, n);
        if (p >= n) break;
        const unsigned c = u.At(p);
        p += w;
        if (c == kQuote) {
          state = State::kQuoteInQuoted;
        } else {
          ++line;
          if (c == kCr) state = State::kQuotedCr;
        }
        break;
      }
      case State::kQuotedCr:
        if (u.At(p) == kLf) p += w;
        state = State::kQuoted;
        break;
      case State::kQuoteInQuoted:
        if (u.At(p) == kQuote) {
          p += w;
          state = State::kQuoted;
        } else {
          state = State::kUnquoted;  // closed; what follows belongs to the field
        }
        break;
      case State::kBreakCr:
        if (u.At(p) == kLf) p += w;
        put_back();
        return true;
    }
  }
  put_back();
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
    complete = Scan(Bytes{d, static_cast<unsigned char>(separator_), &masks_});
  } else if (big_endian_) {
    complete = Scan(Utf16<true>{d, separator_});
  } else {
    complete = Scan(Utf16<false>{d, separator_});
  }
  if (!complete) return false;
  record->bytes = std::string_view(buffer_).substr(begin_, pos_ - begin_);
  record->fields_end = fields_end_ - begin_;
  record->line = record_line_;
  fields_.resize(field_count_);
  record->fields.swap(fields_);
  field_count_ = 0;
  given_any_ = true;
  begin_ = pos_;
  state_ = State::kFieldStart;
  record_line_ = line_;
  if (finished_ && pos_ >= UnitsEnd()) ended_ = true;
  return true;
}

}  // namespace ts
