// title-scramble as a function over three streams, so that a test can run
// the whole command in its own process. The steps of a run:
//
//   1. parse the command line (CliOptions.h); a bad one ends the run with
//      its message and kExitUsage, and so does --csv with more than one
//      input (after wildcards are expanded);
//   2. --help and --version write their text and end the run;
//   3. seed the random source, once, before anything draws, and read the
//      dictionary (word mode) and the keyword file (--keep); a missing one
//      ends the run with its message and kExitUsage, before any output, and
//      one that is the file the results replace (as in step 5) with
//      kExitFailure, before it is read;
//   4. open the output: --output is written as a new file beside the
//      target (platform/FileSystem.h: BeginOutput), else the results stream;
//   5. every input in turn, opened just before it is read and closed after:
//      refused when it is the file the results replace (--output, or a
//      results stream that is a regular file), then scrambled line by line
//      (with --csv the one input is rewritten whole in memory, CsvInput.h,
//      and written after it is read to its end). A failure (a missing or unreadable input, a line
//      that does not fit in memory, a failed write) stops the run;
//   6. build the report of what the run noted (ResultChecks.h, in memory that
//      does not grow with the number of titles), then put the output in
//      place (CommitOutput) only when every input, every write and the
//      report succeeded; otherwise (running out of memory included) an
//      --output target keeps its old content;
//   7. write the report, which can no longer fail the run, and pick the
//      exit code: kExitFailure when an input or the output failed, else
//      kExitTooLong when a result is longer than --max-bytes.
//
// Messages go to `err`, one line each, starting "title-scramble: ", in the
// language that InitTranslation (Translate.h) chose, with file names shown
// with control characters as \xNN.
#ifndef TS_CLI_COMMAND_H_
#define TS_CLI_COMMAND_H_

#include "platform/FileSystem.h"

namespace ts {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // an input or the output failed
inline constexpr int kExitUsage = 2;    // a bad command line, a missing dictionary or keyword file
inline constexpr int kExitTooLong = 3;  // all written, but a result is longer than --max-bytes

// Where the command reads "-", writes its results (without --output) and
// writes its messages, and the file system that they and every file the
// command names belong to: the system's (platform/SystemFiles.h) or, in a
// test, files in memory. The streams stay open after the run.
struct CommandStreams {
  OsFile in;
  OsFile out;
  OsFile err;
  FileSystem* files = nullptr;
};

// The process's standard input, output and error, files of `system`.
CommandStreams StandardStreams(FileSystem& system);

// Runs title-scramble with argv[1..argc-1] over streams.files; returns its
// exit code. Input names with wildcards are expanded where the system
// leaves that to the program (ExpandFileName).
int RunCommand(int argc, const char* const* argv, const CommandStreams& streams);

// Runs title-scramble as the process: its arguments as the system gives them
// (CommandLineArguments, platform/Program.h) over its standard streams and
// the system's files. For main.
int RunProcess(int argc, char** argv);

}  // namespace ts

#endif  // TS_CLI_COMMAND_H_
