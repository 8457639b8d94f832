// What a run of title-scramble gave a test, whether it ran in the test's
// own process (RunCommand) or as a program of its own (ProgramRunner.h).
#ifndef TS_TESTS_SUPPORT_COMMANDRUN_H_
#define TS_TESTS_SUPPORT_COMMANDRUN_H_

#include <string>

namespace ts::test {

struct CommandRun {
  int status = -1;  // exit status; -1 when the run did not exit (a signal ended it)
  int signal = 0;   // the signal that ended a program, else 0
  std::string out;  // standard output, where the test reads it back
  std::string err;  // standard error
};

}  // namespace ts::test

#endif  // TS_TESTS_SUPPORT_COMMANDRUN_H_
