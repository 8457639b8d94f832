/*
 * Tests the CSV title rewrite both ways it can run: RewriteCsvTitles, which calls a rewriter that
 * may give several results per title, and CsvTitleStream fed the whole file and drained with a
 * one-result rewriter. A Recorder stands in for the rewriter, wrapping each title in braces so the
 * expected output shows exactly which bytes reached it and on which line. The cases cover quoting,
 * both separators, copies of rows, marked and unmarked encodings, faults with their line, and how
 * ParseCsvColumn reads the column argument.
 */
#include "core/CsvTitles.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"

namespace ts {
namespace {

using test::A;
using test::Utf8;

// A stand-in for the scrambler that shows which bytes it was given: the
// title between braces, once for every copy asked for ("{t}" or "{t}#2").
struct Recorder {
  // How many results the rewriter pushes for each title; above 1, every data row is written once
  // per result.
  int copies = 1;
  // Lets a case force quoting: an extra of ",\"" gives a result holding a comma and a quote, which
  // the writer must then quote and double.
  std::string extra;  // appended to every result
  // Pairs of record line and title bytes as the rewriter got them, with the field's quotes removed
  // and doubled quotes undone.
  std::vector<std::pair<std::int64_t, std::string>> seen;

  // The lambda captures this, so the Recorder must outlive the rewriter it returns.
  CsvTitleRewriter Rewriter() {
    return [this](std::string_view title, std::int64_t line, std::vector<std::string>* results) {
      seen.emplace_back(line, std::string(title));
      // With copies 3, a title t yields "{t}", "{t}#2" and "{t}#3", in that order.
      for (int i = 1; i <= copies; ++i) {
        std::string r = "{" + std::string(title) + "}" + extra;
        if (i > 1) r += "#" + std::to_string(i);
        results->push_back(r);
      }
    };
  }
};

// A column chosen by header name; number 0 marks it as a name.
CsvColumn Name(std::u16string_view name) { return CsvColumn{std::u16string(name), 0}; }
// A column chosen by position, counted from 1: Number(2) picks "b" in "a,b,c".
CsvColumn Number(std::int32_t n) { return CsvColumn{u"", n}; }

// The header name as code page 936 bytes, so it matches Name(u"宝贝名称") only once the header is
// decoded as ANSI.
const std::string kTitle936 = A(u"宝贝名称");

struct RewriteCase {
  const char* what;
  std::string file;
  CsvColumn column;
  CsvSeparator separator;
  int copies;
  std::string extra;
  std::string want;
  std::vector<std::pair<std::int64_t, std::string>> titles;  // what the rewriter saw
};

TEST(CsvTitlesTest, ReplacesOnlyTheTitleField) {
  const std::string gbk_row = A(u"春夏新款 连衣裙");
  // clang-format off
  const RewriteCase cases[] = {
      {"by name, code page 936, CR LF",
       "id," + kTitle936 + ",price\r\n1," + gbk_row + ",9.9\r\n2,b,10\r\n",
       Name(u"宝贝名称"), CsvSeparator::kComma, 1, "",
       "id," + kTitle936 + ",price\r\n1,{" + gbk_row + "},9.9\r\n2,{b},10\r\n",
       {{2, gbk_row}, {3, "b"}}},
      {"by number; the header row is kept",
       "a,b,c\n1,x,2\n", Number(2), CsvSeparator::kComma, 1, "",
       "a,b,c\n1,{x},2\n", {{2, "x"}}},
      {"a quoted title with a comma, doubled quotes and a line break stays quoted",
       "id,t,p\r\n1,\"a,b \"\"c\"\"\r\nd\",9\r\n2,e,1\r\n", Number(2), CsvSeparator::kComma, 1, "",
       "id,t,p\r\n1,\"{a,b \"\"c\"\"\r\nd}\",9\r\n2,{e},1\r\n",
       {{2, "a,b \"c\"\r\nd"}, {4, "e"}}},
      {"other quoted fields pass unchanged, line numbers count their breaks",
       "\"i\nd\",t\n\"x,\n\"\"y\",abc\n3,\"q\"\n", Number(2), CsvSeparator::kComma, 1, "",
       "\"i\nd\",t\n\"x,\n\"\"y\",{abc}\n3,\"{q}\"\n", {{3, "abc"}, {5, "q"}}},
      {"a result that needs quotes gets them",
       "t\nab\n", Number(1), CsvSeparator::kComma, 1, ",\"",
       "t\n\"{ab},\"\"\"\n", {{2, "ab"}}},
      {"tab-separated: commas are text",
       "id\tt\tp\n1\ta,b\t2\n", Name(u"t"), CsvSeparator::kTab, 1, "",
       "id\tt\tp\n1\t{a,b}\t2\n", {{2, "a,b"}}},
      {"a tab in a result is quoted in a tab-separated file only",
       "t\nab\n", Number(1), CsvSeparator::kTab, 1, "\t",
       "t\n\"{ab}\t\"\n", {{2, "ab"}}},
      {"lone CR, empty lines kept, last row without a break",
       "t,p\r\r\nx,1\r\ny,2", Number(1), CsvSeparator::kComma, 1, "",
       "t,p\r\r\n{x},1\r\n{y},2", {{3, "x"}, {4, "y"}}},
      {"an empty title field is still a title",
       "a,t\n1,\n2,\"\"\n", Number(2), CsvSeparator::kComma, 1, "",
       "a,t\n1,{}\n2,\"{}\"\n", {{2, ""}, {3, ""}}},
      {"a quote inside an unquoted field (quoted when written) and text after a closing quote",
       "t\nab\"c\n\"x\"y,z\n", Number(1), CsvSeparator::kComma, 1, "",
       "t\n\"{ab\"\"c}\"\n\"{xy}\",z\n", {{2, "ab\"c"}, {3, "xy"}}},
      {"the name matches between blanks; the first match wins",
       " t ,t\nx,y\n", Name(u"t"), CsvSeparator::kComma, 1, "",
       " t ,t\nx,{y}\n", {{2, "y"}}},
      {"the name matches a quoted header field with blanks",
       "\"a\",\" t \"\nx,y\n", Name(u"t"), CsvSeparator::kComma, 1, "",
       "\"a\",\" t \"\nx,{y}\n", {{2, "y"}}},
      {"copies: every data row repeated, the break added after a last row without one",
       "t,p\r\na,1\r\nb,2", Number(1), CsvSeparator::kComma, 3, "",
       "t,p\r\n{a},1\r\n{a}#2,1\r\n{a}#3,1\r\n{b},2\r\n{b}#2,2\r\n{b}#3,2",
       {{2, "a"}, {3, "b"}}},
      {"copies of a last row without a break get the header's break",
       "t\na", Number(1), CsvSeparator::kComma, 2, "",
       "t\n{a}\n{a}#2", {{2, "a"}}},
      {"copies of quoted titles stay quoted",
       "t\n\"a\"\n", Number(1), CsvSeparator::kComma, 2, "",
       "t\n\"{a}\"\n\"{a}#2\"\n", {{2, "a"}}},
      {"a header only", "t,p\r\n", Name(u"p"), CsvSeparator::kComma, 1, "", "t,p\r\n", {}},
      {"a quoted title whose result holds a quote has it doubled",
       "t,p\n\"a\",1\n", Number(1), CsvSeparator::kComma, 1, "\"",
       "t,p\n\"{a}\"\"\",1\n", {{2, "a"}}},
      {"text after a closing quote that ends in a quote",
       "t\n\"x\"y\"\n\"\"\"\"\n", Number(1), CsvSeparator::kComma, 1, "",
       "t\n\"{xy\"\"}\"\n\"{\"\"}\"\n", {{2, "xy\""}, {3, "\""}}},
  };
  // clang-format on
  for (const RewriteCase& c : cases) {
    // Each case gets a fresh Recorder so seen holds only that case's titles.
    Recorder recorder{c.copies, c.extra, {}};
    std::string out;
    CsvProblem problem;
    // On failure the message carries the line the rewrite reported.
    ASSERT_TRUE(RewriteCsvTitles(c.file, TitleEncoding::kAnsi, c.separator, c.column,
                                 recorder.Rewriter(), &out, &problem))
        << c.what << ": line " << problem.line;
    EXPECT_EQ(out, c.want) << c.what;
    EXPECT_EQ(recorder.seen, c.titles) << c.what;
    // The stream's one-result rewriter cannot produce copies, so only single-copy cases are
    // checked in place.
    if (c.copies != 1) continue;
    // The same bytes with the one result written straight into the output,
    // which already holds the row up to the title when the rewrite runs.
    CsvTitleStream stream(TitleEncoding::kAnsi, c.separator, c.column);
    stream.Feed(c.file);
    stream.Finish();
    // The "-" already in the output checks that draining appends to it rather than replacing it.
    std::string in_place = "-";
    const CsvOneTitleRewriter into_out = [&c](std::string_view title, std::int64_t /*line*/,
                                              std::string* result) {
      // Appends to result, which already holds the row up to the title; assigning would drop that
      // part of the row.
      result->append("{").append(title).append("}").append(c.extra);
    };
    ASSERT_TRUE(stream.DrainInPlace(into_out, &in_place, &problem)) << c.what;
    EXPECT_EQ(in_place, "-" + c.want) << c.what << " (in place)";
  }
}

TEST(CsvTitlesTest, MarkedFilesKeepTheirMarkAndEncoding) {
  // UTF-8 with a mark, the name found in the decoded header.
  const std::string mark8 = "\xEF\xBB\xBF";
  const std::string name8 = Utf8(u"宝贝名称");
  // The trademark sign has no exact byte in code page 936, so its coming back unchanged shows a
  // marked UTF-8 file is not passed through the code page.
  const std::string title8 = Utf8(u"新款™连衣裙");
  Recorder recorder;
  std::string out;
  CsvProblem problem;
  ASSERT_TRUE(RewriteCsvTitles(mark8 + "id," + name8 + "\r\n1," + title8 + "\r\n",
                               TitleEncoding::kAnsi, CsvSeparator::kComma, Name(u"宝贝名称"),
                               recorder.Rewriter(), &out, &problem));
  EXPECT_EQ(out, mark8 + "id," + name8 + "\r\n1,{" + title8 + "}\r\n");

  // Unmarked UTF-8 when the caller says so.
  out.clear();
  // With no mark, kUtf8 makes the header decode as UTF-8, so the name matches.
  ASSERT_TRUE(RewriteCsvTitles("id," + name8 + "\n1,x\n", TitleEncoding::kUtf8,
                               CsvSeparator::kComma, Name(u"宝贝名称"), recorder.Rewriter(), &out,
                               &problem));
  EXPECT_EQ(out, "id," + name8 + "\n1,{x}\n");

  // UTF-16 little-endian, tab-separated, as a spreadsheet's "Unicode text":
  // the rewriter gets and gives UTF-16 and quotes are two-byte units.
  auto le = [](std::u16string_view text) {
    // Builds UTF-16LE bytes, the low byte of each unit first; the text here has no surrogate
    // pairs.
    std::string bytes;
    for (char16_t ch : text) {
      bytes.push_back(static_cast<char>(ch & 0xFF));
      bytes.push_back(static_cast<char>(ch >> 8));
    }
    return bytes;
  };
  std::vector<std::string> seen;
  CsvTitleRewriter wide = [&](std::string_view title, std::int64_t, std::vector<std::string>* r) {
    seen.emplace_back(title);
    // A fixed result holding quotes, so the writer must quote the field and double its quotes as
    // two-byte units.
    r->push_back(le(u"新,\"款\""));
  };
  out.clear();
  ASSERT_TRUE(RewriteCsvTitles("\xFF\xFE" + le(u"id\t宝贝名称\r\n1\t春\t夏\r\n"),
                               TitleEncoding::kAnsi, CsvSeparator::kTab, Name(u"宝贝名称"), wide,
                               &out, &problem));
  // The mark stays, the title 春 is replaced by the quoted result and the third field 夏 passes
  // unchanged.
  EXPECT_EQ(out, "\xFF\xFE" + le(u"id\t宝贝名称\r\n1\t\"新,\"\"款\"\"\"\t夏\r\n"));
  // The rewriter receives the title still as UTF-16LE bytes, not converted.
  EXPECT_EQ(seen, std::vector<std::string>{le(u"春")});
}

TEST(CsvTitlesTest, FaultsNameTheirLine) {
  struct Case {
    const char* what;
    std::string file;
    CsvColumn column;
    CsvFault fault;
    std::int64_t line;
    std::int32_t fields;
  } cases[] = {
      {"no such name", "id,title\n1,x\n", Name(u"宝贝名称"), CsvFault::kNoSuchName, 1, 0},
      {"an empty file has no such name", "", Name(u"t"), CsvFault::kNoSuchName, 1, 0},
      {"the header row is too short", "a,b\n1,2,3\n", Number(3), CsvFault::kShortRow, 1, 2},
      {"a row is too short, after a quoted break", "a,t\n\"1\n2\",x\n3\n", Number(2),
       CsvFault::kShortRow, 4, 1},
      {"a quoted field left open", "a,t\n1,x\n2,\"y\nz\n", Number(2), CsvFault::kOpenQuote, 3, 0},
      {"an open quote in the header", "\"a,t\n", Name(u"t"), CsvFault::kOpenQuote, 1, 0},
  };
  for (const Case& c : cases) {
    Recorder recorder;
    std::string out;
    CsvProblem problem;
    EXPECT_FALSE(RewriteCsvTitles(c.file, TitleEncoding::kAnsi, CsvSeparator::kComma, c.column,
                                  recorder.Rewriter(), &out, &problem))
        << c.what;
    // Every fault also names a line: the header's for a missing name, the record's first line for
    // a short row or an open quote.
    EXPECT_EQ(problem.fault, c.fault) << c.what;
    EXPECT_EQ(problem.line, c.line) << c.what;
    if (c.fault == CsvFault::kShortRow) {
      EXPECT_EQ(problem.fields, c.fields) << c.what;
      EXPECT_EQ(problem.column, c.column.number) << c.what;
    }
  }
}

TEST(CsvTitlesTest, ColumnArgument) {
  struct Case {
    std::u16string argument;
    std::int32_t number;
  } cases[] = {
      {u"3", 3},  {u"12", 12}, {u"宝贝名称", 0},    {u"0", 0},  {u"", 0},
      {u"-1", 0}, {u"2a", 0},  {u"99999999999", 0}, {u"２", 0},
  };
  for (const Case& c : cases) {
    // Only ASCII decimal digits giving a positive value that fits select a position; "0", "-1",
    // "2a", an overflowing number and the full-width digit all fall back to a name.
    const CsvColumn column = ParseCsvColumn(c.argument);
    EXPECT_EQ(column.number, c.number) << Utf8(c.argument);
    // Exactly one of the two is set: a number leaves the name empty, and a name keeps the whole
    // argument as given.
    EXPECT_EQ(column.name, c.number ? u"" : c.argument) << Utf8(c.argument);
  }
}

}  // namespace
}  // namespace ts
