// The CSV record reader: the records of a file whatever pieces it comes
// in, a record longer than any piece, the memory it holds, and the fields'
// scan eight bytes at a time.
#include "core/CsvRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace ts {
namespace {

// A record as the tests compare it: its bytes, where its break begins, its
// line and its fields' bytes (a '*' before a quoted one).
struct Seen {
  std::string bytes;
  std::size_t fields_end;
  std::int64_t line;
  std::vector<std::string> fields;
  bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* os) {
  *os << "line " << s.line << " [" << s.bytes << "] break at " << s.fields_end << ":";
  for (const std::string& f : s.fields) *os << " {" << f << "}";
}

struct Read {
  std::vector<Seen> records;
  std::int64_t open_quote_line = 0;
  std::string stray;
  bool ended = false;
};

// Reads `file` fed in the pieces that `cuts` (offsets, ascending) make.
Read ReadInPieces(const std::string& file, const std::vector<std::size_t>& cuts,
                  CsvSeparator separator = CsvSeparator::kComma,
                  TitleEncoding unmarked = TitleEncoding::kAnsi) {
  CsvRecordReader reader(unmarked, separator);
  Read read;
  CsvRecord record;
  auto take = [&] {
    while (reader.Next(&record)) {
      Seen s{std::string(record.bytes), record.fields_end, record.line, {}};
      for (const CsvField& f : record.fields) {
        std::string field = f.quoted ? "*" : "";
        field += record.bytes.substr(f.begin, f.end - f.begin);
        s.fields.push_back(std::move(field));
      }
      read.records.push_back(s);
    }
  };
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    reader.Feed(std::string_view(file).substr(from, cut - from));
    take();
    from = cut;
  }
  reader.Feed(std::string_view(file).substr(from));
  take();
  reader.Finish();
  take();
  read.open_quote_line = reader.open_quote_line();
  read.stray = std::string(reader.stray());
  read.ended = reader.ended();
  return read;
}

Read ReadWhole(const std::string& file, CsvSeparator separator = CsvSeparator::kComma) {
  return ReadInPieces(file, {}, separator);
}

// Every quoting case, every line break, an empty line, text after a
// closing quote, a quote inside an unquoted field, no final break.
const std::string kShapes =
    "id,\"t,i\"\"t\r\nle\",p\r\n"  // a quoted header field with a comma, a doubled quote, CR LF
    "1,a\"b,\"\"\r"                // a quote inside a field, an empty quoted field, a lone CR
    "\r\n"                         // an empty line
    "2,\"x\"y z,\"\r\r\n\n\"\n"    // text after a closing quote; CR, CR LF, LF inside quotes
    ",,\r\n"                       // three empty fields
    "3,\"q\"\"\",last";            // a doubled quote before the closing one, no final break

const std::vector<Seen> kShapesRecords = {
    {"id,\"t,i\"\"t\r\nle\",p\r\n", 17, 1, {"id", "*\"t,i\"\"t\r\nle\"", "p"}},
    {"1,a\"b,\"\"\r", 8, 3, {"1", "a\"b", "*\"\""}},
    {"\r\n", 0, 4, {""}},
    {"2,\"x\"y z,\"\r\r\n\n\"\n", 15, 5, {"2", "*\"x\"y z", "*\"\r\r\n\n\""}},
    {",,\r\n", 2, 9, {"", "", ""}},
    {"3,\"q\"\"\",last", 12, 10, {"3", "*\"q\"\"\"", "last"}},
};

TEST(CsvRecordsTest, ReadsEveryShapeOfRecord) {
  const Read read = ReadWhole(kShapes);
  EXPECT_EQ(read.records, kShapesRecords);
  EXPECT_TRUE(read.ended);
  EXPECT_EQ(read.open_quote_line, 0);

  // Tabs: commas are text, tabs separate.
  EXPECT_EQ(ReadWhole("a,b\t\"c\td\"\n", CsvSeparator::kTab).records,
            (std::vector<Seen>{{"a,b\t\"c\td\"\n", 9, 1, {"a,b", "*\"c\td\""}}}));
  // Every file has a record, even with nothing after its mark.
  for (const std::string file : {"", "\xEF\xBB\xBF"}) {
    EXPECT_EQ(ReadWhole(file).records, (std::vector<Seen>{{"", 0, 1, {""}}}));
  }
  // A header only, with its break: one record.
  EXPECT_EQ(ReadWhole("t\r\n").records, (std::vector<Seen>{{"t\r\n", 1, 1, {"t"}}}));
}

TEST(CsvRecordsTest, AnyPiecesGiveTheSameRecords) {
  // Cut once at every offset, and cut at every byte at once.
  for (std::size_t cut = 0; cut <= kShapes.size(); ++cut) {
    EXPECT_EQ(ReadInPieces(kShapes, {cut}).records, kShapesRecords) << "cut at " << cut;
  }
  std::vector<std::size_t> every;
  for (std::size_t i = 1; i < kShapes.size(); ++i) every.push_back(i);
  EXPECT_EQ(ReadInPieces(kShapes, every).records, kShapesRecords);
}

// The shapes many times over, so that the reader's scan meets them through
// its masks of many bytes at a time, at every alignment, and at the end of
// what was fed; cut once at every offset too.
TEST(CsvRecordsTest, LongFilesGiveTheSameRecordsAtEveryAlignment) {
  constexpr int kCopies = 7;
  std::string file;
  std::vector<Seen> want;
  for (int k = 0; k < kCopies; ++k) {
    file += std::string(static_cast<std::size_t>(k), 'x') + kShapes + "\n";
    for (Seen s : kShapesRecords) {
      s.line += 10 * k;
      if (s.line == 1 + 10 * k) {  // the header record: x's before it
        s.bytes.insert(0, std::string(static_cast<std::size_t>(k), 'x'));
        s.fields_end += static_cast<std::size_t>(k);
        s.fields[0].insert(0, std::string(static_cast<std::size_t>(k), 'x'));
      }
      want.push_back(s);
    }
    want.back().bytes += "\n";
  }
  EXPECT_EQ(ReadWhole(file).records, want);
  for (std::size_t cut = 0; cut <= file.size(); ++cut) {
    EXPECT_EQ(ReadInPieces(file, {cut}).records, want) << "cut at " << cut;
  }
  // Tabs as separators, commas as text, in a long file.
  std::string tabs;
  for (int k = 0; k < 40; ++k)
    tabs += "a,b\t\"c\td\"\t" + std::string(static_cast<std::size_t>(k), 'y') + "\n";
  const Read read = ReadWhole(tabs, CsvSeparator::kTab);
  ASSERT_EQ(read.records.size(), 40u);
  for (std::size_t k = 0; k < 40; ++k) {
    EXPECT_EQ(read.records[k].fields,
              (std::vector<std::string>{"a,b", "*\"c\td\"", std::string(k, 'y')}));
  }
}

// The same file in UTF-16 of both orders: two bytes a unit, pieces cut
// inside units too, and a stray last byte that belongs to no record.
TEST(CsvRecordsTest, Utf16InAnyPieces) {
  for (bool big : {false, true}) {
    auto wide = [big](const std::string& ascii) {
      std::string out;
      for (char c : ascii) {
        out += big ? std::string{'\0', c} : std::string{c, '\0'};
      }
      return out;
    };
    const std::string file = (big ? "\xFE\xFF" : "\xFF\xFE") + wide(kShapes) + "\x01";
    std::vector<Seen> want = kShapesRecords;
    for (Seen& s : want) {
      s.bytes = wide(s.bytes);
      s.fields_end *= 2;
      for (std::string& f : s.fields) f = f[0] == '*' ? "*" + wide(f.substr(1)) : wide(f);
    }
    for (std::size_t cut = 0; cut <= file.size(); ++cut) {
      const Read read = ReadInPieces(file, {cut});
      EXPECT_EQ(read.records, want) << (big ? "BE" : "LE") << ", cut at " << cut;
      EXPECT_EQ(read.stray, "\x01") << cut;
    }
    // A comma's byte inside a character is no comma: U+2C00 and U+002C
    // differ only in their order.
    const Read one =
        ReadWhole((big ? "\xFE\xFF" : "\xFF\xFE") + std::string(big ? "\x2C\x00" : "\x00\x2C", 2));
    ASSERT_EQ(one.records.size(), 1u);
    EXPECT_EQ(one.records[0].fields.size(), 1u);
  }
}

TEST(CsvRecordsTest, AQuotedFieldLeftOpenNamesItsLine) {
  const std::string file = "a,b\r\n1,2\r\n3,\"x\r\ny\r\n";
  for (std::size_t cut = 0; cut <= file.size(); ++cut) {
    const Read read = ReadInPieces(file, {cut});
    EXPECT_EQ(read.open_quote_line, 3) << cut;
    EXPECT_EQ(read.records.size(), 2u) << cut;  // the records before it
    EXPECT_FALSE(read.ended) << cut;
  }
  // A closing quote as the very last byte closes it.
  EXPECT_EQ(ReadInPieces("a\n\"b\"", {4}).records.back().fields,
            std::vector<std::string>{"*\"b\""});
}

// A record longer than the pieces and than the reader's first buffer comes
// whole; memory follows the longest record, not the file.
TEST(CsvRecordsTest, LongRecordsAndBoundedMemory) {
  std::string title = "\"";
  while (title.size() < 3'000'000) title += "long title, \"\"quoted\"\"\r\n";
  title += "\"";
  const std::string file = "id,t\n1," + title + ",9\n2,short\n";
  std::vector<std::size_t> cuts;
  for (std::size_t at = 65536; at < file.size(); at += 65536) cuts.push_back(at);
  const Read read = ReadInPieces(file, cuts);
  ASSERT_EQ(read.records.size(), 3u);
  EXPECT_EQ(read.records[1].fields, (std::vector<std::string>{"1", "*" + title, "9"}));
  EXPECT_EQ(read.records[2].line, 3 + std::count(title.begin(), title.end(), '\n'));

  // 40 MB of short records fed in pieces of 64 KiB: the reader never holds
  // more than a few pieces.
  std::string piece;
  while (piece.size() < 65536 - 40) piece += "1234,\"a title, quoted\",9.99\r\n";
  CsvRecordReader reader(TitleEncoding::kAnsi, CsvSeparator::kComma);
  CsvRecord record;
  std::size_t records = 0, most = 0;
  for (int i = 0; i < 640; ++i) {
    reader.Feed(piece);
    while (reader.Next(&record)) ++records;
    most = std::max(most, reader.buffered());
  }
  reader.Finish();
  while (reader.Next(&record)) ++records;
  EXPECT_EQ(records, 640 * (piece.size() / 29));
  EXPECT_LE(most, 3 * piece.size());
}

}  // namespace
}  // namespace ts
