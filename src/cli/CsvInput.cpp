/*
 * Rewrites one CSV or TSV input as it arrives in pieces. CsvInputScrambler hands the bytes to a
 * CSV stream that finds the title column, scrambles each title and appends the rewritten records
 * to the caller's buffer. Every byte also goes to UTF-8 and UTF-16 sniffers, and the first bytes
 * are kept, so Warnings can say afterwards whether an unmarked file looked like another encoding.
 * After a fault, Feed and Finish return false and message() holds the text Describe built.
 * ScrambleCsvInput runs the same cycle over a file already in memory.
 */
#include "cli/CsvInput.h"

#include "cli/MessageText.h"
#include "cli/Translate.h"
#include "core/CodePageMeasure.h"
#include "core/ScrambleLine.h"
#include "core/TitleScrambler.h"
#include "core/Unicode.h"
#include "core/WordCuts.h"

namespace ts {

namespace {

// Turns a CSV fault into one message line "title-scramble: INPUT:LINE: ...". A missing column name
// is shown with control characters escaped, and a short row's field count picks the singular or
// plural text through TrN.
std::string Describe(std::string_view input, const CsvJob& job, const CsvProblem& problem) {
  const std::string where = InputLabel(input);
  const auto line = static_cast<long long>(problem.line);
  switch (problem.fault) {
    case CsvFault::kNoSuchName: {
      std::string name;
      AppendUtf8(job.column.name, &name);
      return Format(Tr("%s: %s:%lld: the header row has no column named \"%s\"\n"), kProgramName,
                    where.c_str(), line, EscapeControls(name).c_str());
    }
    case CsvFault::kShortRow:
      return Format(TrN("%s: %s:%lld: the row has %d field, so no column %d\n",
                        "%s: %s:%lld: the row has %d fields, so no column %d\n",
                        static_cast<unsigned long>(problem.fields)),
                    kProgramName, where.c_str(), line, problem.fields, problem.column);
    case CsvFault::kOpenQuote:
      return Format(Tr("%s: %s:%lld: a quoted field is not closed before the end of the file\n"),
                    kProgramName, where.c_str(), line);
  }
  // Any fault value outside the three cases gives an empty message.
  return {};
}

// Enough of the file's first bytes to tell its mark (DetectTitleEncoding).
constexpr std::size_t kMarkBytes = 3;

}  // namespace

// one_result_ chooses the in-place drain when each title yields a single result and no length
// check needs the list. For example, --variants 1 without --max-bytes.
CsvInputScrambler::CsvInputScrambler(std::string_view input, const CsvJob& job, ResultChecks* notes)
    : input_(input),
      job_(job),
      notes_(notes),
      stream_(job.unmarked, job.separator, job.column),
      one_result_(job.variants <= 1 && (notes == nullptr || !notes->ChecksLengths())) {}

// Built lazily at the first title, since the stream knows the file's encoding only after the
// header row; titles are read and written in that one encoding.
const TitleJob& CsvInputScrambler::Job() {
  if (!title_job_set_) {
    // The header row has been read: the encoding is known.
    const TitleEncoding encoding = stream_.encoding();
    title_job_ = TitleJob{job_.scramble, job_.variants, encoding, encoding};
    title_job_set_ = true;
  }
  return title_job_;
}

bool CsvInputScrambler::Feed(std::string_view bytes, std::string* out) {
  // Keeps the first kMarkBytes bytes across calls, so a mark split over pieces is still seen: a
  // 1-byte piece, then a 5-byte piece, adds 1 and then 2.
  if (head_.size() < kMarkBytes) head_.append(bytes.substr(0, kMarkBytes - head_.size()));
  // The sniffers see every byte, even after a fault, so Warnings judges the whole file.
  utf8_.Feed(bytes);
  utf16_.Feed(bytes);
  // After a fault the stream is left alone while the caller reads on to the end.
  if (failed_) return false;
  stream_.Feed(bytes);
  return Drain(out);
}

bool CsvInputScrambler::Finish(std::string* out) {
  if (failed_) return false;
  stream_.Finish();
  return Drain(out);
}

// On failure, records the message once and sets failed_, so later Feed and Finish calls return
// false at once.
bool CsvInputScrambler::Drain(std::string* out) {
  CsvProblem problem;
  const bool drained =
      one_result_
          ? stream_.DrainInPlace(
                [this](std::string_view title, std::int64_t line, std::string* result) {
                  const TitleJob& job = Job();
                  // Titles that are not in the code page go through ScrambleTitle with a one-entry
                  // list.
                  if (job.in != TitleEncoding::kAnsi) {
                    results_.clear();
                    ScrambleTitle(title, job, TitlePlace{input_, line}, notes_, &results_);
                    result->append(results_.front());
                    return;
                  }
                  // The common case, as ScrambleTitle gives it without the
                  // list of variants, appended straight to the output:
                  // without cut rules, written into room made once. This is
                  // AppendTitleOutOrderIfItSurvivesTextTrip's own way, written
                  // out here: calling it costs 16 instructions a row more.
                  const WordProtection protection{job.scramble.dictionary, job.scramble.keywords};
                  // The direct write is used only when neither a dictionary nor keywords protect
                  // any words.
                  if (!protection.active()) {
                    const std::size_t at = result->size();
                    // Room is made once, then cut back to the bytes written, or to `at` when the
                    // writer returned null.
                    result->resize(at + ExactResultRoom(title.size(), false));
                    const char* end = WriteTitleOutOrderIfItSurvivesTextTrip(
                        title, job.scramble.level, job.scramble.start, false, result->data() + at);
                    result->resize(end != nullptr ? static_cast<std::size_t>(end - result->data())
                                                  : at);
                    if (end != nullptr) return;  // else it drew nothing: the route through text
                  }
                  // A false result means some characters of the title could not be kept; their
                  // count goes to the report.
                  if (!AppendScrambledAnsiLine(title, job.scramble, result) && notes_ != nullptr) {
                    notes_->NoteUnkept(input_, line, CountUnkeptAnsi(title));
                  }
                },
                out, &problem)
          : stream_.Drain(
                [this](std::string_view title, std::int64_t line,
                       std::vector<std::string>* results) {
                  // Fills the list with this title's results, one per variant, which the stream
                  // writes out.
                  ScrambleTitle(title, Job(), TitlePlace{input_, line}, notes_, results);
                },
                out, &problem);
  if (drained) return true;
  failed_ = true;
  message_ = Describe(input_, job_, problem);
  return false;
}

std::string CsvInputScrambler::Warnings() const {
  std::size_t mark = 0;
  DetectTitleEncoding(head_, &mark);
  std::string warnings;
  // Also after a fault: a UTF-8 header read in the code page names no column.
  if (mark == 0 && job_.unmarked == TitleEncoding::kAnsi && utf8_.LooksLikeUtf8()) {
    warnings += Utf8InputNotice(input_);
  }
  // Passes whether unmarked input is read as UTF-8, so the notice fits the encoding actually used.
  if (mark == 0 && utf16_.LooksLikeUtf16()) {
    warnings += Utf16InputNotice(input_, job_.unmarked == TitleEncoding::kUtf8);
  }
  return warnings;
}

bool ScrambleCsvInput(std::string_view input, std::string_view file, const CsvJob& job,
                      ResultChecks* notes, std::string* out, std::string* message) {
  CsvInputScrambler scrambler(input, job, notes);
  // Finish runs only when Feed succeeded; either fault leaves its message for the caller.
  if (scrambler.Feed(file, out) && scrambler.Finish(out)) return true;
  *message = scrambler.message();
  return false;
}

}  // namespace ts
