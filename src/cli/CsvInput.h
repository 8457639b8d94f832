// title-scramble --csv: one CSV (or tab-separated) input, held in memory,
// with its title column scrambled and every other byte kept (CsvTitles.h).
// The titles are scrambled, and written back, in the file's own encoding.
#ifndef TS_CLI_CSVINPUT_H_
#define TS_CLI_CSVINPUT_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "cli/ResultChecks.h"
#include "cli/TitleResults.h"
#include "core/CsvTitles.h"

namespace ts {

struct CsvJob {
  ScrambleSettings scramble;
  std::int32_t variants = 1;
  CsvColumn column;
  CsvSeparator separator = CsvSeparator::kComma;
  TitleEncoding unmarked = TitleEncoding::kAnsi;  // the encoding of a file without a mark
};

// Appends the rewritten `file` to *out. On a fault of the file returns
// false and sets *message to the line to show (with its break), naming
// `input` and the line; *out then holds an unfinished result.
bool ScrambleCsvInput(std::string_view input, std::string_view file, const CsvJob& job,
                      ResultChecks* notes, std::string* out, std::string* message);

}  // namespace ts

#endif  // TS_CLI_CSVINPUT_H_
