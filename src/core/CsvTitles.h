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
// RewriteCsvTitles replaces only the title field of every data row; every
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
#include "core/TitleFile.h"

namespace ts {

enum class CsvSeparator { kComma, kTab };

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

// Rewrites the title column of the CSV file `file` into *out (appending).
// `unmarked` is the encoding of a file without a mark. A result that holds
// a separator, a quote or a line break is written quoted, with its quotes
// doubled; a title that was quoted stays quoted. A row written more than
// once that ends the file without a break gets the header row's line break
// between its copies.
// Returns false on the file's first fault and sets *problem; *out then
// holds an unfinished result that the caller should discard.
bool RewriteCsvTitles(std::string_view file, TitleEncoding unmarked, CsvSeparator separator,
                      const CsvColumn& column, const CsvTitleRewriter& rewrite, std::string* out,
                      CsvProblem* problem, const CodePage& cp = AnsiCodePage());

}  // namespace ts

#endif  // TS_CORE_CSVTITLES_H_
