// Runs title-scramble for a test: in process (RunCommand over files that
// stand in for its three streams) or as the built program in a process of
// its own with an environment of the test's choosing (for what main sets
// up, such as the language of the messages). Files live in a folder of the
// test's own, removed afterwards.
#ifndef TS_TESTS_CLI_COMMANDRUNNER_H_
#define TS_TESTS_CLI_COMMANDRUNNER_H_

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "cli/Command.h"
#include "platform/SystemFiles.h"

namespace ts::test {

struct CommandRun {
  int status = -1;  // exit status; -1 when the program did not exit
  std::string out;  // standard output
  std::string err;  // standard error
};

class CommandRunner : public TempFolderTest {
 protected:
  static std::string ReadWhole(const std::filesystem::path& path) { return test::ReadWhole(path); }
  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  // RunCommand with `args`, `input` as standard input and standard output
  // written to `stdout_path` (a file of the test folder when empty, and
  // then read back into the result).
  CommandRun Run(std::vector<std::string> args, const std::string& input = "",
                 const std::string& stdout_path = "") {
    const std::string in_path = File("stdin.bin", input);
    const std::string out_path = stdout_path.empty() ? PathOf("stdout.bin") : stdout_path;
    const std::string err_path = PathOf("stderr.bin");
    CommandStreams streams;
    streams.files = &system_;
    FileError error;
    EXPECT_TRUE(system_.OpenForReading(in_path, &streams.in, &error)) << error.reason;
    EXPECT_TRUE(system_.OpenForWriting(out_path, &streams.out, &error)) << error.reason;
    EXPECT_TRUE(system_.OpenForWriting(err_path, &streams.err, &error)) << error.reason;
    args.insert(args.begin(), "title-scramble");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    CommandRun r;
    r.status = RunCommand(static_cast<int>(args.size()), argv.data(), streams);
    for (OsFile f : {streams.in, streams.out, streams.err}) system_.CloseOsFile(f, &error);
    if (stdout_path.empty()) r.out = ReadWhole(out_path);
    r.err = ReadWhole(err_path);
    return r;
  }

  // The built program (`program`) with `args` and `input`, in an
  // environment of only `env` ("NAME=value").
  CommandRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                        const std::vector<std::string>& env, const std::string& input = "") {
    const std::string in_path = File("stdin.bin", input);
    const std::string out_path = PathOf("stdout.bin");
    const std::string err_path = PathOf("stderr.bin");
    std::vector<std::string> argv_copy = {program};
    argv_copy.insert(argv_copy.end(), args.begin(), args.end());
    std::vector<std::string> env_copy = env;
    std::vector<char*> argv, envp;
    for (std::string& a : argv_copy) argv.push_back(a.data());
    for (std::string& e : env_copy) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      const int in = open(in_path.c_str(), O_RDONLY);
      const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(in, 0);
      dup2(out, 1);
      dup2(err, 2);
      execve(program.c_str(), argv.data(), envp.data());
      _exit(127);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    CommandRun r;
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    r.out = ReadWhole(out_path);
    r.err = ReadWhole(err_path);
    return r;
  }

  SystemFiles system_;
};

}  // namespace ts::test

#endif  // TS_TESTS_CLI_COMMANDRUNNER_H_
