// Starts a program in a process of its own for a test (POSIX: fork and
// exec), with its standard streams on files of the test's choosing, and
// waits for it. The one way the tests start a program: the built command,
// the Windows build under wine, or anything else on PATH.
#ifndef TS_TESTS_SUPPORT_PROGRAMRUNNER_H_
#define TS_TESTS_SUPPORT_PROGRAMRUNNER_H_

#include <optional>
#include <string>
#include <vector>

#include "support/CommandRun.h"

namespace ts::test {

struct ProgramStart {
  // How the standard output is opened: the shell's "> f", ">> f" and "1<> f".
  enum class Output { kTruncate, kAppend, kReadWrite };

  // The program and its arguments; a program named without a '/' is
  // looked for on PATH.
  std::vector<std::string> command;
  // The whole environment ("NAME=value"); none: the test's own.
  std::optional<std::vector<std::string>> environment;
  std::string stdin_path = "/dev/null";
  std::string stdout_path = "/dev/null";
  Output stdout_mode = Output::kTruncate;
  // Standard error, made anew; empty: a pipe whose reader has gone, with
  // SIGPIPE as a shell leaves it, whatever the test runner does.
  std::string stderr_path = "/dev/null";
  // A resource limit (a setrlimit resource, or -1) and its value.
  int limit_resource = -1;
  unsigned long long limit = 0;
  // Runs it as this user and the group of the same number, without others
  // (the test runs as root); 0: as the test. Status 126 when it cannot.
  unsigned user = 0;
};

// Starts the program; its process id. Exit status 127 means that it could
// not be run, 126 that the limit could not be set.
int StartProgram(const ProgramStart& start);
// Waits for the process `pid` to end: its status and signal (out and err
// are left empty; the caller reads the files it chose).
CommandRun WaitForProgram(int pid);
// StartProgram then WaitForProgram.
CommandRun RunProgram(const ProgramStart& start);

}  // namespace ts::test

#endif  // TS_TESTS_SUPPORT_PROGRAMRUNNER_H_
