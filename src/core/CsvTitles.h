// The title column of a spreadsheet export: a CSV or tab-separated file
// whose first row names its columns and whose every further row holds one
// item, its title in one of the columns.
//
// Files follow RFC 4180: fields are separated by a comma (or a tab); a field
// that begins with a double quote is quoted and runs to the next quote that
// is not doubled, so it may hold separators, doubled quotes and line breaks.
// Rows end at CR LF, a lone CR or a lone LF outside quotes; the last row
// needs no break. Liberal in what is read: a quote inside an unquoted field
// is an ordinary character, and text after a closing quote belongs to the
// same field. An empty line is no row: it is kept as it is.
//
// The file's encoding comes from its mark as for title files (TitleFile.h):
// UTF-8, UTF-16 of either order, else code page 936 or what the caller
// names. The separators, quotes and breaks are ASCII in each of them and
// never part of a double-byte character of code page 936.
//
// CsvTitleStream replaces only the title field of every data row; every
// other byte of the file (mark, header row, other fields, their quoting,
// the line breaks) is written as it was read. Line numbers are 1-based and
// count the physical lines of the file, breaks inside quotes included; a
// row's number is that of the line it begins on.
#ifndef TS_CORE_CSVTITLES_H_
#define TS_CORE_CSVTITLES_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/CodePage.h"
#include "core/CsvRecords.h"
#include "core/TitleFile.h"

namespace ts {

// The column that holds the titles: by its name in the header row, or by
// its 1-based number when `number` is at least 1.
struct CsvColumn {
  std::u16string name;
  std::int32_t number = 0;
};

// The column an argument names: a number of 1 or more when it is written
// only with the digits 0 to 9 (and fits 32 bits), a header name otherwise.
CsvColumn ParseCsvColumn(std::u16string_view argument);

enum class CsvFault {
  kNoSuchName,  // the header row has no field of that name
  kShortRow,    // a row (the header row included) has fewer fields than the column's number
  kOpenQuote,   // a quoted field is not closed before the end of the file
};

struct CsvProblem {
  CsvFault fault = CsvFault::kNoSuchName;
  std::int64_t line = 0;    // where the row (or the open quoted field) begins
  std::int32_t fields = 0;  // kShortRow: how many fields the row has
  std::int32_t column = 0;  // kShortRow: the column's number
};

// Gives the results for one title: `title` is the field's text in the file's
// encoding, without its quotes and with doubled quotes made single; `line`
// is the row's line number. Appends the results, in the same encoding, to
// *results (which arrives empty); the row is written once for each result.
using CsvTitleRewriter = std::function<void(std::string_view title, std::int64_t line,
                                            std::vector<std::string>* results)>;

// The same for a rewrite that gives one result a title: appends it to
// *result (which arrives empty), with no list of results to make.
using CsvOneTitleRewriter =
    std::function<void(std::string_view title, std::int64_t line, std::string* result)>;

// Rewrites the title column of a CSV file piece by piece, in memory bounded
// by its longest record (CsvRecords.h), never the whole file: Feed the bytes
// in pieces of any size, then Finish; after each call Drain appends to *out
// what the records read so far give. `unmarked` is the encoding of a file
// without a mark. A result that holds a separator, a quote or a line break
// is written quoted, with its quotes doubled; a title that was quoted stays
// quoted. A row written more than once that ends the file without a break
// gets the header row's line break between its copies.
class CsvTitleStream {
 public:
  CsvTitleStream(TitleEncoding unmarked, CsvSeparator separator, CsvColumn column,
                 const CodePage& cp = AnsiCodePage());

  void Feed(std::string_view bytes) { reader_.Feed(bytes); }
  void Finish() { reader_.Finish(); }

  // Appends what the complete records give, handing every data row's title
  // to `rewrite`. False on the file's first fault, with *problem set: what
  // was appended is then an unfinished result, and the stream is done.
  bool Drain(const CsvTitleRewriter& rewrite, std::string* out, CsvProblem* problem);
  bool Drain(const CsvOneTitleRewriter& rewrite, std::string* out, CsvProblem* problem);
  // Drain with a rewrite that appends its one result straight to the
  // output: *result is then *out, holding what is written before the
  // title, and the stream quotes the result in place. The same bytes as
  // Drain with the same rewrite into an empty string.
  bool DrainInPlace(const CsvOneTitleRewriter& rewrite, std::string* out, CsvProblem* problem);

  // After Finish and a Drain that returned true: the whole file is written.
  bool ended() const { return reader_.ended(); }
  // The file's encoding, known once the header row is read.
  TitleEncoding encoding() const { return reader_.encoding(); }

 private:
  bool TakeHeader(const CsvRecord& header, CsvProblem* problem);
  // Every data row of the complete records through put_row(row, its title
  // field, the title).
  template <typename PutRow>
  bool DrainWith(const PutRow& put_row, std::string* out, CsvProblem* problem);
  // The row once for each of the `count` results.
  void PutCopies(const CsvRecord& row, const CsvField& field, const std::string* results,
                 std::size_t count, std::string* out) const;

  CsvRecordReader reader_;
  unsigned separator_;
  CsvColumn column_;
  const CodePage& cp_;
  bool header_read_ = false;
  bool stray_written_ = false;
  std::size_t index_ = 0;   // of the title field, 0-based
  std::string line_break_;  // the header row's
  CsvRecord record_;
  std::string content_;  // a quoted title's text
  std::vector<std::string> results_;
  std::string result_;  // of a rewrite that gives one
};

// The same for a file that is already in memory: rewrites `file` into
// *out (appending). Returns false on the file's first fault and sets
// *problem; *out then holds an unfinished result that the caller should
// discard.
bool RewriteCsvTitles(std::string_view file, TitleEncoding unmarked, CsvSeparator separator,
                      const CsvColumn& column, const CsvTitleRewriter& rewrite, std::string* out,
                      CsvProblem* problem, const CodePage& cp = AnsiCodePage());

}  // namespace ts

#endif  // TS_CORE_CSVTITLES_H_
