/*
 * Starts a test's program by forking; the child puts standard input, output and error on the
 * chosen files, applies the optional resource limit and user, then execs. The parent returns the
 * child's id, and WaitForProgram turns its wait status into a CommandRun. The argument and
 * environment arrays are built before the fork, so the child does not have to build them. Exit 127
 * means a stream or the exec failed; 126 means the limit or the user could not be set.
 */
#include "support/ProgramRunner.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ts::test {
namespace {

// Opens `path` as descriptor `target` of the child; false when it cannot.
bool OpenAs(const std::string& path, int flags, int target) {
  const int fd = open(path.c_str(), flags, 0644);
  if (fd < 0) return false;
  // When open already returned `target` (because that descriptor was free), no dup2 is done, and
  // closing `fd` would close the target itself.
  if (fd != target) {
    if (dup2(fd, target) < 0) return false;
    close(fd);
  }
  return true;
}

}  // namespace

int StartProgram(const ProgramStart& start) {
  using Output = ProgramStart::Output;
  const int out_flags = start.stdout_mode == Output::kTruncate ? O_WRONLY | O_CREAT | O_TRUNC
                        : start.stdout_mode == Output::kAppend ? O_WRONLY | O_CREAT | O_APPEND
                                                               : O_RDWR | O_CREAT;
  // Everything the child needs is made before the fork.
  std::vector<std::string> command = start.command;
  std::vector<char*> argv;
  for (std::string& a : command) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = start.environment.value_or(std::vector<std::string>{});
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  // The pipe's read end is closed at once, so the child's writes to standard error find no reader.
  int unread[2] = {-1, -1};
  if (start.stderr_path.empty() && pipe(unread) == 0) close(unread[0]);

  const pid_t pid = fork();
  if (pid == 0) {
    if (!OpenAs(start.stdin_path, O_RDONLY, 0) || !OpenAs(start.stdout_path, out_flags, 1)) {
      _exit(127);
    }
    if (start.stderr_path.empty()) {
      dup2(unread[1], 2);
      close(unread[1]);
      // An ignored SIGPIPE would survive the exec, so the default is restored and such a write
      // ends the child by the signal.
      signal(SIGPIPE, SIG_DFL);
    } else if (!OpenAs(start.stderr_path, O_WRONLY | O_CREAT | O_TRUNC, 2)) {
      _exit(127);
    }
    if (start.limit_resource >= 0) {
      const struct rlimit limit = {static_cast<rlim_t>(start.limit),
                                   static_cast<rlim_t>(start.limit)};
      if (setrlimit(start.limit_resource, &limit) != 0) _exit(126);
    }
    // Groups and gid go first, because after setresuid the process may no longer change them.
    if (start.user != 0 &&
        (setgroups(0, nullptr) != 0 || setresgid(start.user, start.user, start.user) != 0 ||
         setresuid(start.user, start.user, start.user) != 0)) {
      _exit(126);
    }
    if (start.environment) {
      execvpe(argv[0], argv.data(), envp.data());
    } else {
      execvp(argv[0], argv.data());
    }
    _exit(127);
  }
  // Only the child keeps the write end open.
  if (unread[1] >= 0) close(unread[1]);
  return pid;
}

CommandRun WaitForProgram(int pid) {
  int wstatus = 0;
  CommandRun run;
  if (waitpid(pid, &wstatus, 0) != pid) return run;
  if (WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) run.signal = WTERMSIG(wstatus);
  return run;
}

CommandRun RunProgram(const ProgramStart& start) { return WaitForProgram(StartProgram(start)); }

}  // namespace ts::test
