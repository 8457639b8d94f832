// What a run of title-scramble finds out about its titles and says on
// standard error once it is done: which results are longer than the
// --max-bytes limit, and how many characters an output in code page 936
// could not keep. Neither changes what is written; the first sets exit
// status 3 (kExitTooLong, Command.h). The notes take memory that does not
// grow with the number of titles: the first results over the limit are
// kept for the report (kTooLongListed of them), the others only counted.
//
// Inputs are named as the user named them ("-" is standard input); line
// numbers are 1-based lines of that input. Titles in messages are UTF-8,
// their control characters shown as \xNN.
#ifndef TS_CLI_RESULTCHECKS_H_
#define TS_CLI_RESULTCHECKS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/TitleFile.h"

namespace ts {

inline constexpr std::int64_t kMinMaxBytes = 1;
inline constexpr std::int64_t kMaxMaxBytes = 1000000;

// How many results over the limit the report names one by one.
inline constexpr std::size_t kTooLongListed = 1000;

class ResultChecks {
 public:
  // `max_bytes` of 0 or less checks no lengths; the report names `listed`
  // results over the limit one by one.
  explicit ResultChecks(std::int64_t max_bytes = 0, std::size_t listed = kTooLongListed)
      : max_bytes_(max_bytes), listed_(listed) {}

  // True when results' lengths are wanted (NoteLength).
  bool ChecksLengths() const { return max_bytes_ > 0; }

  // Notes that the output of one title did not keep `count` of its
  // characters (nothing for 0).
  void NoteUnkept(std::string_view input, std::int64_t line, std::size_t count);

  // Notes a title's result, `bytes` long in code page 936; counts it when
  // that is more than the limit, and keeps it for the report while fewer
  // than `listed` are kept. `result` is in `encoding`.
  void NoteLength(std::string_view input, std::int64_t line, std::size_t bytes,
                  std::string_view result, TitleEncoding encoding);

  bool HasTooLong() const { return too_long_count_ > 0; }

  // The lines for standard error, each ended by a line break: one for each
  // result over the limit that was kept, in the order noted, and one that
  // counts the others; then one for the characters not kept, which with
  // `suggest_utf8` points to the options that keep them. Empty when there
  // is nothing to say.
  std::string Report(bool suggest_utf8 = true) const;

 private:
  struct TooLong {
    std::string input;
    std::int64_t line;
    std::size_t bytes;
    std::string title;  // UTF-8
  };

  std::int64_t max_bytes_;
  std::size_t listed_;
  std::vector<TooLong> too_long_;  // the first `listed_`
  std::uint64_t too_long_count_ = 0;
  std::uint64_t unkept_chars_ = 0;
  std::uint64_t unkept_titles_ = 0;
  std::string first_unkept_input_;
  std::int64_t first_unkept_line_ = 0;
};

// The name an input goes by in messages: its file name, control characters
// shown as \xNN, or "standard input" for "-".
std::string InputLabel(std::string_view input);

// The line (with its break) that says an input without a mark was read in
// code page 936 although it looks like UTF-8.
std::string Utf8InputNotice(std::string_view input);

// The line (with its break) that says an input without a mark was read in
// code page 936, or as UTF-8 when `read_as_utf8`, although it looks like
// UTF-16 (Utf16Guess.h).
std::string Utf16InputNotice(std::string_view input, bool read_as_utf8);

// The line that says the keyword file (its name as messages show it) was
// read in code page 936 although it looks like UTF-8. --utf8 would change
// how the titles are read too, so it names the byte-order mark first.
std::string Utf8KeywordsNotice(std::string_view shown_name);

}  // namespace ts

#endif  // TS_CLI_RESULTCHECKS_H_
