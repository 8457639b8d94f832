// title-scramble as a function over three streams, so that a test can run
// the whole command in its own process. The steps of a run:
//
//   1. parse the command line (CliOptions.h); a bad one ends the run with
//      its message and kExitUsage;
//   2. --help and --version write their text and end the run;
//   3. seed the random source, once, before anything draws;
//   4. open every input, each failure named ("title-scramble: NAME: why");
//   5. refuse an --output that is one of the inputs;
//   6. open the output and scramble every input into it, in order;
//   7. pick the exit code: kExitFailure when an input or the output failed.
//
// Messages go to `err`, one line each, starting "title-scramble: ".
#ifndef TS_CLI_COMMAND_H_
#define TS_CLI_COMMAND_H_

#include "cli/FileSystem.h"

namespace ts {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // an input or the output failed
inline constexpr int kExitUsage = 2;    // a bad command line

// Where the command reads "-", writes its results (without --output) and
// writes its messages. The streams stay open after the run.
struct CommandStreams {
  OsFile in;
  OsFile out;
  OsFile err;
};

// The process's standard input, output and error.
CommandStreams StandardStreams();

// Runs title-scramble with argv[1..argc-1]; returns its exit code.
int RunCommand(int argc, const char* const* argv, const CommandStreams& streams);

}  // namespace ts

#endif  // TS_CLI_COMMAND_H_
