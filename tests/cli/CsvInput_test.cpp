// The --csv input in process: the title column scrambled in the file's own
// encoding, every other byte kept, faults named with their line.
#include "cli/CsvInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/CodePage.h"
#include "core/RandomSource.h"
#include "core/Unicode.h"
#include "support/EncodedText.h"

namespace ts {
namespace {

using test::Gbk;
using test::Utf8;
std::string Utf16Le(std::u16string_view text) {
  std::string out;
  AppendTitleLine(text, TitleEncoding::kUtf16LE, &out);
  return out;
}

// A shop's export: quoted fields with commas, doubled quotes and a line
// break, an empty line, CR LF line ends, no break after the last row.
const std::u16string kItems =
    u"商品ID,宝贝名称,价格,描述\r\n"
    u"1001,\"2020新款 Nike运动鞋, 男款\",299.00,\"舒适\"\"透气\"\"\r\n第二行\"\r\n"
    u"1002,春夏新款连衣裙女,159,简单\r\n"
    u"\r\n"
    u"1003,\"\"\"爆款\"\"T恤\",59,\"a,b\"";
const std::vector<std::u16string> kTitles = {u"2020新款 Nike运动鞋, 男款", u"春夏新款连衣裙女",
                                             u"\"爆款\"T恤"};

struct Encoded {
  const char* what;
  std::string file;
  TitleEncoding encoding;
};

std::vector<Encoded> Encodings(std::u16string_view text) {
  return {
      {"code page 936", Gbk(text), TitleEncoding::kAnsi},
      {"UTF-8 with a mark", "\xEF\xBB\xBF" + Utf8(text), TitleEncoding::kUtf8},
      {"UTF-16LE with a mark", "\xFF\xFE" + Utf16Le(text), TitleEncoding::kUtf16LE},
  };
}

// The title fields of a CSV file, decoded.
std::vector<std::u16string> TitlesOf(const std::string& file, TitleEncoding encoding,
                                     const CsvColumn& column, CsvSeparator separator) {
  std::vector<std::u16string> titles;
  std::string ignored;
  CsvProblem problem;
  EXPECT_TRUE(RewriteCsvTitles(
      file, TitleEncoding::kAnsi, separator, column,
      [&](std::string_view t, std::int64_t, std::vector<std::string>* r) {
        titles.push_back(DecodeTitleLine(t, encoding));
        r->emplace_back(t);
      },
      &ignored, &problem));
  return titles;
}

std::u16string Sorted(std::u16string s) {
  std::sort(s.begin(), s.end());
  return s;
}

TEST(CsvInputTest, EveryOtherByteIsKept) {
  for (const CsvColumn& column : {CsvColumn{u"宝贝名称", 0}, CsvColumn{u"", 2}}) {
    for (const Encoded& e : Encodings(kItems)) {
      // Level 0 moves nothing: the whole file comes back byte for byte.
      ResultChecks notes;
      CsvJob job{{0, 0}, 1, column, CsvSeparator::kComma, TitleEncoding::kAnsi};
      std::string out, message;
      ASSERT_TRUE(ScrambleCsvInput("items.csv", e.file, job, &notes, &out, &message)) << message;
      EXPECT_EQ(out, e.file) << e.what;

      // Level 5: only the titles change, each into an order of its characters.
      SeedRandomSource(3);
      job.scramble.level = 5;
      out.clear();
      ASSERT_TRUE(ScrambleCsvInput("items.csv", e.file, job, &notes, &out, &message)) << message;
      const std::vector<std::u16string> titles =
          TitlesOf(out, e.encoding, column, CsvSeparator::kComma);
      ASSERT_EQ(titles.size(), kTitles.size()) << e.what;
      for (std::size_t i = 0; i < titles.size(); ++i) {
        EXPECT_EQ(Sorted(titles[i]), Sorted(kTitles[i])) << e.what;
        EXPECT_NE(titles[i], kTitles[i]) << e.what;
      }
      // Put the titles back: the rest of the file is the input's.
      std::string restored;
      std::size_t next = 0;
      CsvProblem problem;
      ASSERT_TRUE(RewriteCsvTitles(
          out, TitleEncoding::kAnsi, CsvSeparator::kComma, column,
          [&](std::string_view, std::int64_t, std::vector<std::string>* r) {
            r->emplace_back();
            AppendTitleLine(kTitles[next++], e.encoding, &r->back());
          },
          &restored, &problem));
      EXPECT_EQ(restored, e.file) << e.what;
      EXPECT_EQ(notes.Report(), "") << e.what;
    }
  }
}

TEST(CsvInputTest, TabSeparatedAndVariants) {
  const std::u16string items = u"id\t宝贝名称\t价格\n1\t春夏新款连衣裙, 女\t9\n2\t新款\t1\n";
  for (const Encoded& e : Encodings(items)) {
    SeedRandomSource(11);
    ResultChecks notes;
    CsvJob job{{999, 0}, 4, CsvColumn{u"宝贝名称", 0}, CsvSeparator::kTab, TitleEncoding::kAnsi};
    std::string out, message;
    ASSERT_TRUE(ScrambleCsvInput("items.tsv", e.file, job, &notes, &out, &message)) << message;
    const std::vector<std::u16string> titles =
        TitlesOf(out, e.encoding, job.column, CsvSeparator::kTab);
    ASSERT_EQ(titles.size(), 8u) << e.what;
    // Four different versions of the first title; the second has one.
    EXPECT_EQ(std::set<std::u16string>(titles.begin(), titles.begin() + 4).size(), 4u) << e.what;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(titles[4 + i], u"款新") << e.what;
    // Every row is repeated with its other fields.
    const std::string first_row_end = e.encoding == TitleEncoding::kAnsi ? "\t9\n" : "";
    if (!first_row_end.empty()) {
      std::size_t count = 0;
      for (std::size_t at = out.find(first_row_end); at != std::string::npos;
           at = out.find(first_row_end, at + 1)) {
        ++count;
      }
      EXPECT_EQ(count, 4u);
    }
  }
}

TEST(CsvInputTest, FaultsNameTheInputAndTheLine) {
  struct Case {
    std::u16string file;
    CsvColumn column;
    std::string message;
  } cases[] = {
      {u"id,title\n1,x\n",
       {u"宝贝名称", 0},
       "title-scramble: items.csv:1: the header row has no column named \"宝贝名称\"\n"},
      {u"a,t\n\"1\n2\",x\n3\n",
       {u"", 2},
       "title-scramble: items.csv:4: the row has 1 field, so no column 2\n"},
      {u"a,b\n1,2\n",
       {u"", 3},
       "title-scramble: items.csv:1: the row has 2 fields, so no column 3\n"},
      {u"a,t\n1,\"x\n",
       {u"t", 0},
       "title-scramble: items.csv:2: a quoted field is not closed before the end of the file\n"},
  };
  for (const Case& c : cases) {
    ResultChecks notes;
    CsvJob job;
    job.column = c.column;
    std::string out, message;
    EXPECT_FALSE(ScrambleCsvInput("items.csv", Gbk(c.file), job, &notes, &out, &message));
    EXPECT_EQ(message, c.message);
  }
}

// Read record by record, the file gives the bytes and draws it gives when
// read whole, in pieces of any size; variants and word-free modes alike.
TEST(CsvInputTest, PiecesGiveTheBytesOfTheWholeFile) {
  for (const Encoded& e : Encodings(kItems)) {
    for (std::int32_t variants : {1, 3}) {
      CsvJob job{
          {5, 0}, variants, CsvColumn{u"宝贝名称", 0}, CsvSeparator::kComma, TitleEncoding::kAnsi};
      ResultChecks notes;
      std::string whole, message;
      SeedRandomSource(8);
      ASSERT_TRUE(ScrambleCsvInput("items.csv", e.file, job, &notes, &whole, &message));
      for (std::size_t piece : {1, 2, 3, 7, 64}) {
        SeedRandomSource(8);
        CsvInputScrambler scrambler("items.csv", job, &notes);
        std::string out;
        for (std::size_t at = 0; at < e.file.size(); at += piece) {
          ASSERT_TRUE(scrambler.Feed(std::string_view(e.file).substr(at, piece), &out));
        }
        ASSERT_TRUE(scrambler.Finish(&out));
        EXPECT_EQ(out, whole) << e.what << ", variants " << variants << ", pieces of " << piece;
        EXPECT_EQ(scrambler.Warnings(), "") << e.what;
      }
    }
  }
}

// The warnings judge the whole file, also the bytes after a fault: a UTF-8
// header read in code page 936 names no column, and the warning says why,
// unless a later byte shows that the file is no UTF-8 after all.
TEST(CsvInputTest, WarningsJudgeTheWholeFile) {
  const std::string header = Utf8(u"id,宝贝名称\r\n");
  const std::string utf8_warning =
      "title-scramble: warning: items.csv: read as code page 936 (GBK), but it is UTF-8 with "
      "non-ASCII text; --utf8 reads it as UTF-8\n";
  struct Case {
    std::string rest;  // fed after the fault
    std::string warnings;
  } cases[] = {
      {Utf8(u"1,新款\r\n"), utf8_warning},
      {Utf8(u"1,新款\r\n") + "2,\xFF\r\n", ""},
  };
  for (const Case& c : cases) {
    CsvJob job;
    job.column = CsvColumn{u"宝贝名称", 0};
    ResultChecks notes;
    CsvInputScrambler scrambler("items.csv", job, &notes);
    std::string out;
    EXPECT_FALSE(scrambler.Feed(header + "1", &out));
    EXPECT_EQ(scrambler.message(),
              "title-scramble: items.csv:1: the header row has no column named \"宝贝名称\"\n");
    EXPECT_FALSE(scrambler.Feed(c.rest, &out));
    EXPECT_FALSE(scrambler.Finish(&out));
    EXPECT_EQ(scrambler.Warnings(), c.warnings);
  }
}

// One result a row is written in place, a title of the code page straight
// into the output and one that does not survive the trip through text
// through text; checking lengths takes every row through the list of
// results. Both give the same bytes, the same draws and the same notes.
TEST(CsvInputTest, InPlaceRowsMatchTheListOfResults) {
  // Line 5's title has a lead byte without its trail byte.
  const std::string file = Gbk(u"t,p\r\n") + "ab\xFF" + Gbk(u"cd 新款 T恤,1\r\n") +
                           Gbk(u"连衣裙 女 2024,2\r\n\"x,\"\"y\"\" z\",3\r\n") + "\x81\x30" +
                           Gbk(u"简约,4\r\n");
  const auto run = [&](std::int64_t max_bytes, std::string* report) {
    ResultChecks notes(max_bytes);
    CsvJob job{{3, 0}, 1, CsvColumn{u"t", 0}, CsvSeparator::kComma, TitleEncoding::kAnsi};
    std::string out, message;
    SeedRandomSource(11);
    EXPECT_TRUE(ScrambleCsvInput("in.csv", file, job, &notes, &out, &message)) << message;
    *report = notes.Report();
    return out + "|" + std::to_string(RandomBelow(1000000));
  };
  std::string in_place, listed;
  const std::string a = run(0, &in_place);
  const std::string b = run(1000, &listed);
  EXPECT_EQ(a, b);
  EXPECT_EQ(in_place, listed);
  EXPECT_NE(in_place.find("1 in 1 title, the first on line 5 of in.csv"), std::string::npos)
      << in_place;
}

TEST(CsvInputTest, NotesLongTitlesAndLostCharacters) {
  // A UTF-8 file without a mark read as UTF-8: its line numbers count the
  // quoted break.
  const std::string file = Utf8(u"t,p\n\"春夏新款\n连衣裙\",1\n新款,2\nab,3\n");
  ResultChecks notes(6);
  CsvJob job{{0, 0}, 1, CsvColumn{u"t", 0}, CsvSeparator::kComma, TitleEncoding::kUtf8};
  std::string out, message;
  ASSERT_TRUE(ScrambleCsvInput("-", file, job, &notes, &out, &message)) << message;
  EXPECT_TRUE(notes.HasTooLong());
  EXPECT_EQ(
      notes.Report(),
      Utf8(u"title-scramble: standard input:2: 15 bytes, more than 6: 春夏新款\\x0A连衣裙\n"));
}

}  // namespace
}  // namespace ts
