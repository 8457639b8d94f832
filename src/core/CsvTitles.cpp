#include "core/CsvTitles.h"

#include <limits>

namespace ts {

namespace {

constexpr unsigned kQuote = '"';
constexpr unsigned kCr = '\r';
constexpr unsigned kLf = '\n';

// The file as a sequence of code units of one or two bytes. Offsets are in
// bytes; a stray last byte of a UTF-16 file is no unit and is kept as it is.
struct Units {
  std::string_view bytes;
  std::size_t width = 1;
  bool big_endian = false;

  std::size_t end() const { return bytes.size() - bytes.size() % width; }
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

struct Field {
  std::size_t begin = 0;  // first byte, the opening quote included
  std::size_t end = 0;    // one past the last byte
  bool quoted = false;
};

struct Row {
  std::size_t begin = 0;
  std::size_t fields_end = 0;  // where the line break begins
  std::size_t end = 0;         // one past the line break
  std::int64_t line = 0;
  std::vector<Field> fields;
};

class Reader {
 public:
  Reader(Units units, std::size_t start, unsigned separator)
      : u_(units), pos_(start), separator_(separator) {}

  bool AtEnd() const { return pos_ >= u_.end(); }
  std::size_t pos() const { return pos_; }
  std::int64_t line() const { return line_; }

  // Reads the next row. False (with *problem set) when a quoted field is
  // left open at the end of the file.
  bool Next(Row* row, CsvProblem* problem) {
    row->begin = pos_;
    row->line = line_;
    row->fields.clear();
    const std::size_t w = u_.width;
    const std::size_t n = u_.end();
    for (;;) {
      Field field;
      field.begin = pos_;
      if (pos_ < n && u_.At(pos_) == kQuote) {
        field.quoted = true;
        const std::int64_t opened = line_;
        pos_ += w;
        bool closed = false;
        while (pos_ < n) {
          const unsigned c = u_.At(pos_);
          if (c == kQuote) {
            if (pos_ + w < n && u_.At(pos_ + w) == kQuote) {
              pos_ += 2 * w;
              continue;
            }
            pos_ += w;
            closed = true;
            break;
          }
          SkipUnit(c);
        }
        if (!closed) {
          problem->fault = CsvFault::kOpenQuote;
          problem->line = opened;
          return false;
        }
      }
      while (pos_ < n) {
        const unsigned c = u_.At(pos_);
        if (c == separator_ || c == kCr || c == kLf) break;
        pos_ += w;
      }
      field.end = pos_;
      row->fields.push_back(field);
      if (pos_ < n && u_.At(pos_) == separator_) {
        pos_ += w;
        continue;
      }
      break;
    }
    row->fields_end = pos_;
    if (pos_ < n) SkipUnit(u_.At(pos_));  // the row's line break
    row->end = pos_;
    return true;
  }

 private:
  // Steps over one unit, counting a line break (CR LF as one).
  void SkipUnit(unsigned c) {
    const std::size_t w = u_.width;
    pos_ += w;
    if (c == kLf) {
      ++line_;
    } else if (c == kCr) {
      if (pos_ < u_.end() && u_.At(pos_) == kLf) pos_ += w;
      ++line_;
    }
  }

  Units u_;
  std::size_t pos_;
  unsigned separator_;
  std::int64_t line_ = 1;
};

// The text of a field without its quotes and with doubled quotes made single,
// still in the file's encoding.
std::string FieldContent(const Units& u, const Field& field) {
  const std::size_t w = u.width;
  if (!field.quoted) return std::string(u.bytes.substr(field.begin, field.end - field.begin));
  std::string content;
  std::size_t i = field.begin + w;
  for (; i < field.end; i += w) {
    if (u.At(i) == kQuote) {
      if (i + w < field.end && u.At(i + w) == kQuote) {
        i += w;  // a doubled quote stands for one
      } else {
        i += w;  // the closing quote; what follows belongs to the field as it is
        break;
      }
    }
    content.append(u.bytes.substr(i, w));
  }
  if (i < field.end) content.append(u.bytes.substr(i, field.end - i));
  return content;
}

bool NeedsQuotes(const Units& u, std::string_view text, unsigned separator) {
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
  const Units t{text, u.width, u.big_endian};
  u.Append(kQuote, out);
  for (std::size_t i = 0; i + u.width <= text.size(); i += u.width) {
    if (t.At(i) == kQuote) u.Append(kQuote, out);
    out->append(text.substr(i, u.width));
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
int FindColumn(const Units& u, const Row& header, TitleEncoding encoding, std::u16string_view name,
               const CodePage& cp) {
  std::vector<std::u16string> names;
  for (const Field& field : header.fields) {
    names.push_back(DecodeTitleLine(FieldContent(u, field), encoding, cp));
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

bool RewriteCsvTitles(std::string_view file, TitleEncoding unmarked, CsvSeparator separator,
                      const CsvColumn& column, const CsvTitleRewriter& rewrite, std::string* out,
                      CsvProblem* problem, const CodePage& cp) {
  std::size_t mark = 0;
  const TitleEncoding encoding = DetectTitleEncoding(file, &mark, unmarked);
  Units u{file};
  if (encoding == TitleEncoding::kUtf16LE || encoding == TitleEncoding::kUtf16BE) {
    u.width = 2;
    u.big_endian = encoding == TitleEncoding::kUtf16BE;
  }
  const unsigned sep = separator == CsvSeparator::kTab ? 0x09u : 0x2Cu;  // tab or comma
  out->append(file.substr(0, mark));

  Reader reader(u, mark, sep);
  Row row;
  if (!reader.Next(&row, problem)) return false;
  int index = column.number - 1;
  if (column.number < 1) {
    index = FindColumn(u, row, encoding, column.name, cp);
    if (index < 0) {
      problem->fault = CsvFault::kNoSuchName;
      problem->line = row.line;
      return false;
    }
  } else if (row.fields.size() < static_cast<std::size_t>(column.number)) {
    *problem = CsvProblem{CsvFault::kShortRow, row.line,
                          static_cast<std::int32_t>(row.fields.size()), column.number};
    return false;
  }
  out->append(file.substr(row.begin, row.end - row.begin));
  const auto at = static_cast<std::size_t>(index);

  // The break written between copies of a last row that has none: the
  // header row's, as every data row follows one.
  const std::string_view line_break = file.substr(row.fields_end, row.end - row.fields_end);

  std::vector<std::string> results;
  while (!reader.AtEnd()) {
    if (!reader.Next(&row, problem)) return false;
    if (row.fields_end == row.begin) {  // an empty line
      out->append(file.substr(row.begin, row.end - row.begin));
      continue;
    }
    if (row.fields.size() <= at) {
      *problem =
          CsvProblem{CsvFault::kShortRow, row.line, static_cast<std::int32_t>(row.fields.size()),
                     static_cast<std::int32_t>(at + 1)};
      return false;
    }
    const Field& field = row.fields[at];
    results.clear();
    rewrite(FieldContent(u, field), row.line, &results);
    const std::string_view before = file.substr(row.begin, field.begin - row.begin);
    const std::string_view after = file.substr(field.end, row.end - field.end);
    for (std::size_t v = 0; v < results.size(); ++v) {
      out->append(before);
      AppendField(u, results[v], field.quoted || NeedsQuotes(u, results[v], sep), out);
      out->append(after);
      if (row.end == row.fields_end && v + 1 < results.size()) out->append(line_break);
    }
  }
  out->append(file.substr(u.end()));  // a stray last byte
  return true;
}

}  // namespace ts
