// Runs a part of a test as another user, for the refusals that root never
// meets: `job` runs in a child process of user `uid` whose groups are
// `groups` (the first its own), and its answer comes back as text. The
// child runs no other program (so nothing is started from a build folder
// the user may not enter). POSIX, root only: "(not root)" otherwise, and
// "(the child failed)" when the child could not become the user or died.
#ifndef TS_TESTS_PLATFORM_ASANOTHERUSER_H_
#define TS_TESTS_PLATFORM_ASANOTHERUSER_H_

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace ts::test {

inline constexpr uid_t kNobody = 65534;

inline std::string AsAnotherUser(uid_t uid, const std::vector<gid_t>& groups,
                                 const std::function<std::string()>& job) {
  if (::geteuid() != 0) return "(not root)";
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return "(no pipe)";
  const pid_t pid = ::fork();
  if (pid < 0) return "(no child)";
  if (pid == 0) {
    ::close(pipe_fds[0]);
    if (::setgroups(groups.size(), groups.data()) != 0 ||
        ::setresgid(groups[0], groups[0], groups[0]) != 0 || ::setresuid(uid, uid, uid) != 0) {
      _exit(2);
    }
    const std::string answer = job();
    const ssize_t written = ::write(pipe_fds[1], answer.data(), answer.size());
    _exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 3);
  }
  ::close(pipe_fds[1]);
  std::string answer;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) {
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "(the child failed)";
  return answer;
}

// As user 65534 with no group but its own.
inline std::string AsNobody(const std::function<std::string()>& job) {
  return AsAnotherUser(kNobody, {kNobody}, job);
}

}  // namespace ts::test

#endif  // TS_TESTS_PLATFORM_ASANOTHERUSER_H_
