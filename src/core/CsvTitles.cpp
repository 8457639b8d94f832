#include "core/CsvTitles.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace ts {

namespace {

constexpr unsigned kQuote = '"';
constexpr unsigned kCr = '\r';
constexpr unsigned kLf = '\n';

// A record, a field or a result as a sequence of code units of one or two
// bytes. Offsets are in bytes.
struct Units {
  std::string_view bytes;
  std::size_t width = 1;
  bool big_endian = false;

  unsigned At(std::size_t i) const {
    const auto* d = reinterpret_cast<const unsigned char*>(bytes.data());
    if (width == 1) return d[i];
    return big_endian ? (d[i] << 8) | d[i + 1] : (d[i + 1] << 8) | d[i];
  }
  void Append(unsigned c, std::string* out) const {
    if (width == 1) {
      out->push_back(static_cast<char>(c));
    } else if (big_endian) {
      out->push_back(static_cast<char>(c >> 8));
      out->push_back(static_cast<char>(c & 0xFF));
    } else {
      out->push_back(static_cast<char>(c & 0xFF));
      out->push_back(static_cast<char>(c >> 8));
    }
  }
};

// The text of a field without its quotes and with doubled quotes made single,
// still in the file's encoding: a view of the record's bytes, or of *scratch
// for a quoted field.
std::string_view FieldContent(const Units& u, const CsvField& field, std::string* scratch) {
  const std::size_t w = u.width;
  if (!field.quoted) return u.bytes.substr(field.begin, field.end - field.begin);
  scratch->clear();
  std::size_t i = field.begin + w;
  if (w == 1) {
    const std::string_view f = u.bytes.substr(0, field.end);
    const std::size_t first = f.find('"', i);
    // The common field, whose only quote inside is the closing last byte: a
    // view of the record.
    if (first + 1 == f.size()) return f.substr(i, first - i);
    for (;;) {
      const std::size_t q = std::min(f.find('"', i), f.size());
      scratch->append(f.substr(i, q - i));
      if (q + 1 < f.size() && f[q + 1] == '"') {
        scratch->push_back('"');  // a doubled quote stands for one
        i = q + 2;
        continue;
      }
      // The closing quote; what follows belongs to the field as it is.
      if (q + 1 < f.size()) scratch->append(f.substr(q + 1));
      return *scratch;
    }
  }
  for (; i < field.end; i += w) {
    if (u.At(i) == kQuote) {
      if (i + w < field.end && u.At(i + w) == kQuote) {
        i += w;  // a doubled quote stands for one
      } else {
        i += w;  // the closing quote; what follows belongs to the field as it is
        break;
      }
    }
    scratch->append(u.bytes.substr(i, w));
  }
  if (i < field.end) scratch->append(u.bytes.substr(i, field.end - i));
  return *scratch;
}

bool NeedsQuotes(const Units& u, std::string_view text, unsigned separator) {
  if (u.width == 1) {
    const auto sep = static_cast<unsigned char>(separator);
    return FindCsvByte(text, 0, sep, '"', '\r', '\n') < text.size();
  }
  const Units t{text, u.width, u.big_endian};
  for (std::size_t i = 0; i + u.width <= text.size(); i += u.width) {
    const unsigned c = t.At(i);
    if (c == separator || c == kQuote || c == kCr || c == kLf) return true;
  }
  return false;
}

void AppendField(const Units& u, std::string_view text, bool quote, std::string* out) {
  if (!quote) {
    out->append(text);
    return;
  }
  u.Append(kQuote, out);
  if (u.width == 1) {
    for (std::size_t i = 0;;) {
      const std::size_t q = std::min(text.find('"', i), text.size());
      out->append(text.substr(i, q - i));
      if (q == text.size()) break;
      out->append("\"\"");
      i = q + 1;
    }
  } else {
    const Units t{text, u.width, u.big_endian};
    for (std::size_t i = 0; i + u.width <= text.size(); i += u.width) {
      if (t.At(i) == kQuote) u.Append(kQuote, out);
      out->append(text.substr(i, u.width));
    }
  }
  u.Append(kQuote, out);
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == 0x3000; }

std::u16string_view TrimBlanks(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The 0-based index of the named column in the header row, or -1. A name
// matches a header field that holds it exactly, or else one that holds it
// between blanks.
int FindColumn(const Units& u, const CsvRecord& header, TitleEncoding encoding,
               std::u16string_view name, const CodePage& cp) {
  std::vector<std::u16string> names;
  std::string scratch;
  for (const CsvField& field : header.fields) {
    names.push_back(DecodeTitleLine(FieldContent(u, field, &scratch), encoding, cp));
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  const std::u16string_view trimmed = TrimBlanks(name);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!trimmed.empty() && TrimBlanks(names[i]) == trimmed) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

CsvColumn ParseCsvColumn(std::u16string_view argument) {
  CsvColumn column;
  std::int64_t number = 0;
  bool digits = !argument.empty();
  for (char16_t c : argument) {
    if (c < u'0' || c > u'9') {
      digits = false;
      break;
    }
    number = number * 10 + (c - u'0');
    if (number > std::numeric_limits<std::int32_t>::max()) {
      digits = false;
      break;
    }
  }
  if (digits && number >= 1) {
    column.number = static_cast<std::int32_t>(number);
  } else {
    column.name = std::u16string(argument);
  }
  return column;
}

CsvTitleStream::CsvTitleStream(TitleEncoding unmarked, CsvSeparator separator, CsvColumn column,
                               const CodePage& cp)
    : reader_(unmarked, separator),
      separator_(separator == CsvSeparator::kTab ? 0x09u : 0x2Cu),  // tab or comma
      column_(std::move(column)),
      cp_(cp) {}

bool CsvTitleStream::TakeHeader(const CsvRecord& header, CsvProblem* problem) {
  const Units u{header.bytes, reader_.unit(), reader_.encoding() == TitleEncoding::kUtf16BE};
  if (column_.number < 1) {
    const int index = FindColumn(u, header, reader_.encoding(), column_.name, cp_);
    if (index < 0) {
      problem->fault = CsvFault::kNoSuchName;
      problem->line = header.line;
      return false;
    }
    index_ = static_cast<std::size_t>(index);
  } else if (header.fields.size() < static_cast<std::size_t>(column_.number)) {
    *problem = CsvProblem{CsvFault::kShortRow, header.line,
                          static_cast<std::int32_t>(header.fields.size()), column_.number};
    return false;
  } else {
    index_ = static_cast<std::size_t>(column_.number - 1);
  }
  // The break written between copies of a last row that has none: the
  // header row's, as every data row follows one.
  line_break_ = std::string(header.bytes.substr(header.fields_end));
  return true;
}

void CsvTitleStream::PutCopies(const CsvRecord& row, const CsvField& field,
                               const std::string* results, std::size_t count,
                               std::string* out) const {
  const Units u{row.bytes, reader_.unit(), reader_.encoding() == TitleEncoding::kUtf16BE};
  const std::string_view before = row.bytes.substr(0, field.begin);
  const std::string_view after = row.bytes.substr(field.end);
  const bool last_without_break = row.fields_end == row.bytes.size();
  for (std::size_t v = 0; v < count; ++v) {
    out->append(before);
    AppendField(u, results[v], field.quoted || NeedsQuotes(u, results[v], separator_), out);
    out->append(after);
    if (last_without_break && v + 1 < count) out->append(line_break_);
  }
}

template <typename PutRow>
bool CsvTitleStream::DrainWith(const PutRow& put_row, std::string* out, CsvProblem* problem) {
  CsvRecord& row = record_;
  while (reader_.Next(&row)) {
    if (!header_read_) {
      out->append(reader_.mark());
      if (!TakeHeader(row, problem)) return false;
      header_read_ = true;
      out->append(row.bytes);
    } else if (row.fields_end == 0) {  // an empty line
      out->append(row.bytes);
    } else if (row.fields.size() <= index_) {
      *problem =
          CsvProblem{CsvFault::kShortRow, row.line, static_cast<std::int32_t>(row.fields.size()),
                     static_cast<std::int32_t>(index_ + 1)};
      return false;
    } else {
      const Units u{row.bytes, reader_.unit(), reader_.encoding() == TitleEncoding::kUtf16BE};
      const CsvField& field = row.fields[index_];
      put_row(row, field, FieldContent(u, field, &content_));
    }
  }
  if (reader_.open_quote_line() > 0) {
    problem->fault = CsvFault::kOpenQuote;
    problem->line = reader_.open_quote_line();
    return false;
  }
  if (reader_.ended() && !stray_written_) {
    out->append(reader_.stray());
    stray_written_ = true;
  }
  return true;
}

bool CsvTitleStream::Drain(const CsvTitleRewriter& rewrite, std::string* out, CsvProblem* problem) {
  return DrainWith(
      [&](const CsvRecord& row, const CsvField& field, std::string_view title) {
        results_.clear();
        rewrite(title, row.line, &results_);
        PutCopies(row, field, results_.data(), results_.size(), out);
      },
      out, problem);
}

bool CsvTitleStream::Drain(const CsvOneTitleRewriter& rewrite, std::string* out,
                           CsvProblem* problem) {
  return DrainWith(
      [&](const CsvRecord& row, const CsvField& field, std::string_view title) {
        result_.clear();
        rewrite(title, row.line, &result_);
        PutCopies(row, field, &result_, 1, out);
      },
      out, problem);
}

bool CsvTitleStream::DrainInPlace(const CsvOneTitleRewriter& rewrite, std::string* out,
                                  CsvProblem* problem) {
  return DrainWith(
      [&](const CsvRecord& row, const CsvField& field, std::string_view title) {
        if (reader_.unit() != 1) {  // quoting two-byte units: through result_
          result_.clear();
          rewrite(title, row.line, &result_);
          PutCopies(row, field, &result_, 1, out);
          return;
        }
        // A quoted field's own quotes are the bytes written around it: the
        // opening one is its first byte, and a field ending in a quote has
        // that byte to write after the result.
        const std::size_t open = out->size() + field.begin;
        out->append(row.bytes.substr(0, field.begin + (field.quoted ? 1 : 0)));
        const bool quote_last =
            field.quoted && field.end > field.begin + 1 && row.bytes[field.end - 1] == '"';
        const std::size_t at = out->size();
        rewrite(title, row.line, out);
        const std::string_view result = std::string_view(*out).substr(at);
        // A quoted field takes any result whose quotes need no doubling.
        const bool quotes_to_add = field.quoted ? result.find('"') != std::string_view::npos
                                                : NeedsQuotes(Units{row.bytes}, result, separator_);
        if (quotes_to_add) {
          // Quotes to add or to double: written as PutCopies writes it.
          result_.assign(result);
          out->resize(open);
          AppendField(Units{row.bytes}, result_, true, out);
          out->append(row.bytes.substr(field.end));
          return;
        }
        if (quote_last) {
          out->append(row.bytes.substr(field.end - 1));
          return;
        }
        if (field.quoted) out->push_back('"');
        out->append(row.bytes.substr(field.end));
      },
      out, problem);
}

bool RewriteCsvTitles(std::string_view file, TitleEncoding unmarked, CsvSeparator separator,
                      const CsvColumn& column, const CsvTitleRewriter& rewrite, std::string* out,
                      CsvProblem* problem, const CodePage& cp) {
  CsvTitleStream stream(unmarked, separator, column, cp);
  stream.Feed(file);
  stream.Finish();
  return stream.Drain(rewrite, out, problem);
}

}  // namespace ts
