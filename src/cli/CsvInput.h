// title-scramble --csv: one CSV (or tab-separated) input with its title
// column scrambled and every other byte kept (CsvTitles.h), read and
// written record by record in memory bounded by the longest record. The
// titles are scrambled, and written back, in the file's own encoding.
#ifndef TS_CLI_CSVINPUT_H_
#define TS_CLI_CSVINPUT_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "cli/ResultChecks.h"
#include "cli/TitleResults.h"
#include "core/CsvTitles.h"
#include "core/Utf16Guess.h"
#include "core/Utf8Sniffer.h"

namespace ts {

struct CsvJob {
  ScrambleSettings scramble;
  std::int32_t variants = 1;
  CsvColumn column;
  CsvSeparator separator = CsvSeparator::kComma;
  TitleEncoding unmarked = TitleEncoding::kAnsi;  // the encoding of a file without a mark
};

// Scrambles the CSV input `input` (as the user named it; "-" for standard
// input): Feed its bytes in pieces of any size, then Finish. Each appends to
// *out the rows that the bytes complete, and returns false on the file's
// first fault; message() is then the line to show (with its break), naming
// the input and the line, and *out holds an unfinished result. After a
// fault the rows are no longer read, but Feed still looks at every byte
// for the warnings.
class CsvInputScrambler {
 public:
  CsvInputScrambler(std::string_view input, const CsvJob& job, ResultChecks* notes);
  CsvInputScrambler(const CsvInputScrambler&) = delete;
  CsvInputScrambler& operator=(const CsvInputScrambler&) = delete;

  bool Feed(std::string_view bytes, std::string* out);
  bool Finish(std::string* out);

  const std::string& message() const { return message_; }

  // After Finish: the warnings about the whole file, each a line with its
  // break: a file without a mark read in code page 936 that is UTF-8, one
  // that looks like UTF-16. Also after a fault, which they may explain.
  std::string Warnings() const;

 private:
  bool Drain(std::string* out);
  // How the titles are scrambled, once the header row is read.
  const TitleJob& Job();

  std::string input_;
  CsvJob job_;
  ResultChecks* notes_;
  CsvTitleStream stream_;
  bool one_result_;  // no variants and no length noted
  TitleJob title_job_;
  bool title_job_set_ = false;
  std::vector<std::string> results_;
  bool failed_ = false;
  std::string message_;
  std::string head_;  // the file's first bytes, for its mark
  Utf8Sniffer utf8_;
  Utf16Guess utf16_;
};

// The same for a file that is already in memory: appends the rewritten
// `file` to *out. On a fault of the file returns false and sets *message
// as message() above; *out then holds an unfinished result.
bool ScrambleCsvInput(std::string_view input, std::string_view file, const CsvJob& job,
                      ResultChecks* notes, std::string* out, std::string* message);

}  // namespace ts

#endif  // TS_CLI_CSVINPUT_H_
