/*
 * Collects per-title notes during a run and turns them into warning lines for standard error.
 * NoteUnkept and NoteLength are called once per title, and Report is called once at the end. The
 * free functions build the one-off notices about an input's encoding. Every line is translated
 * through Tr or TrN and begins with kProgramName.
 */
#include "cli/ResultChecks.h"

#include "cli/MessageText.h"
#include "cli/Translate.h"
#include "core/Unicode.h"

namespace ts {

std::string InputLabel(std::string_view input) {
  // Any other name is escaped so that its control characters cannot break the line or drive the
  // terminal.
  if (input == "-") return Tr("standard input");
  return EscapeControls(input);
}

void ResultChecks::NoteUnkept(std::string_view input, std::int64_t line, std::size_t count) {
  // Returning before anything is recorded makes the first noted input and line always those of a
  // title that really lost characters.
  if (count == 0) return;
  if (unkept_titles_ == 0) {
    first_unkept_input_ = std::string(input);
    first_unkept_line_ = line;
  }
  ++unkept_titles_;
  unkept_chars_ += count;
}

void ResultChecks::NoteLength(std::string_view input, std::int64_t line, std::size_t bytes,
                              std::string_view result, TitleEncoding encoding) {
  // A result exactly at the limit passes: with a limit of 80, 80 bytes is fine and 81 is counted.
  if (max_bytes_ <= 0 || bytes <= static_cast<std::uint64_t>(max_bytes_)) return;
  ++too_long_count_;
  // The count is raised before this cap, so Report can say how many went unlisted. With 1000
  // listed and 1005 over, there are 1000 lines plus "5 more".
  if (too_long_.size() >= listed_) return;
  std::string title;
  if (encoding == TitleEncoding::kUtf8) {
    title = std::string(result);
  } else {
    // Results in other encodings are decoded so that the report is always UTF-8. Escaping follows
    // in either case.
    AppendUtf8(DecodeTitleLine(result, encoding), &title);
  }
  too_long_.push_back(TooLong{std::string(input), line, bytes, EscapeControls(title)});
}

std::string ResultChecks::Report(bool suggest_utf8) const {
  std::string out;
  for (const TooLong& t : too_long_) {
    out += Format(Tr("%s: %s:%lld: %llu bytes, more than %lld: %s\n"), kProgramName,
                  InputLabel(t.input).c_str(), static_cast<long long>(t.line),
                  static_cast<unsigned long long>(t.bytes), static_cast<long long>(max_bytes_),
                  t.title.c_str());
  }
  if (too_long_count_ > too_long_.size()) {
    const std::uint64_t more = too_long_count_ - too_long_.size();
    out += Format(TrN("%s: %llu more result is longer than %lld bytes (not listed)\n",
                      "%s: %llu more results are longer than %lld bytes (not listed)\n",
                      static_cast<unsigned long>(more)),
                  kProgramName, static_cast<unsigned long long>(more),
                  static_cast<long long>(max_bytes_));
  }
  if (unkept_titles_ > 0) {
    // The count reads like "12 in 3 titles", the plural chosen by the number of titles.
    const std::string count = Format(TrN("%llu in %llu title", "%llu in %llu titles",
                                         static_cast<unsigned long>(unkept_titles_)),
                                     static_cast<unsigned long long>(unkept_chars_),
                                     static_cast<unsigned long long>(unkept_titles_));
    out += Format(Tr("%s: warning: characters that code page 936 lacks were written as "
                     "substitutes or \"?\": %s, the first on line %lld of %s"),
                  kProgramName, count.c_str(), static_cast<long long>(first_unkept_line_),
                  InputLabel(first_unkept_input_).c_str());
    // The suggestion joins the same line, and the break is added after it.
    if (suggest_utf8) out += Tr("; --utf8 or --bom writes them as they are");
    out += '\n';
  }
  return out;
}

std::string Utf8InputNotice(std::string_view input) {
  return Format(Tr("%s: warning: %s: read as code page 936 (GBK), but it is UTF-8 with "
                   "non-ASCII text; --utf8 reads it as UTF-8\n"),
                kProgramName, InputLabel(input).c_str());
}

std::string Utf16InputNotice(std::string_view input, bool read_as_utf8) {
  // When `read_as_utf8` is false, the encoding named is the translated code-page text.
  return Format(Tr("%s: warning: %s: read as %s, but it looks like UTF-16 without a byte-order "
                   "mark; save it as UTF-16 with a mark, or as UTF-8\n"),
                kProgramName, InputLabel(input).c_str(),
                read_as_utf8 ? "UTF-8" : Tr("code page 936 (GBK)"));
}

// `shown_name` is used as given, already in the form messages show it.
std::string Utf8KeywordsNotice(std::string_view shown_name) {
  return Format(Tr("%s: warning: %s: read as code page 936 (GBK), but it is UTF-8 with "
                   "non-ASCII text, so its keywords may never match; save it as UTF-8 with "
                   "a byte-order mark, or give --utf8 when the titles are UTF-8 too\n"),
                kProgramName, std::string(shown_name).c_str());
}

}  // namespace ts
