#include "cli/CsvInput.h"

#include "cli/MessageText.h"
#include "cli/Translate.h"
#include "core/Unicode.h"

namespace ts {

namespace {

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
  return {};
}

}  // namespace

bool ScrambleCsvInput(std::string_view input, std::string_view file, const CsvJob& job,
                      ResultChecks* notes, std::string* out, std::string* message) {
  std::size_t mark = 0;
  const TitleEncoding encoding = DetectTitleEncoding(file, &mark, job.unmarked);
  const TitleJob title_job{job.scramble, job.variants, encoding, encoding};
  CsvTitleRewriter rewrite = [&](std::string_view title, std::int64_t line,
                                 std::vector<std::string>* results) {
    ScrambleTitle(title, title_job, TitlePlace{input, line}, notes, results);
  };
  CsvProblem problem;
  if (RewriteCsvTitles(file, job.unmarked, job.separator, job.column, rewrite, out, &problem)) {
    return true;
  }
  *message = Describe(input, job, problem);
  return false;
}

}  // namespace ts
