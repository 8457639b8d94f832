// Runs title-scramble in the test's own process (RunCommand) over files in
// memory (MemoryFileSystem.h), with a folder "/d" for the test's files and
// the devices /dev/null and /dev/full. Standard input is a file of its own
// (kStdinPath), standard output and error are streams read back into the
// result. Runs in the Windows build too.
#ifndef TS_TESTS_CLI_COMMANDRUNNER_H_
#define TS_TESTS_CLI_COMMANDRUNNER_H_

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "support/CommandRun.h"
#include "support/MemoryFileSystem.h"

namespace ts::test {

// RunCommand with the command line "title-scramble ARGS..." over `streams`;
// its exit code.
inline int RunCommandLine(std::vector<std::string> args, const CommandStreams& streams) {
  args.insert(args.begin(), "title-scramble");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  return RunCommand(static_cast<int>(args.size()), argv.data(), streams);
}

class MemoryCommandTest : public ::testing::Test {
 protected:
  // Where standard input is read from, outside the test's folder.
  static constexpr const char* kStdinPath = "/streams/stdin.bin";

  void SetUp() override {
    files_.AddFolder(dir_);
    files_.AddDevice("/dev/full", /*full=*/true);
    files_.AddDevice("/dev/null");
  }

  // The path of `name` in the test's folder.
  std::string PathOf(const std::string& name) const { return dir_ + "/" + name; }
  // Writes `bytes` to `name` in the folder; its path.
  std::string File(const std::string& name, const std::string& bytes) {
    const std::string path = PathOf(name);
    files_.AddFile(path, bytes);
    return path;
  }
  // The bytes of the file `path` leads to; empty when there is none.
  std::string ReadWhole(const std::string& path) const { return files_.Bytes(path).value_or(""); }
  // The names in the test's folder.
  std::set<std::string> Left() const { return files_.NamesIn(dir_); }

  // RunCommand with `args`, `input` as standard input and standard output
  // written to `stdout_path` (a stream read back into the result when
  // empty). Every file the run opened is closed again.
  CommandRun Run(const std::vector<std::string>& args, const std::string& input = "",
                 const std::string& stdout_path = "") {
    files_.AddFile(kStdinPath, input);
    CommandStreams streams{files_.StreamOf(kStdinPath), files_.Stream(), files_.Stream(), &files_};
    FileError error;
    if (!stdout_path.empty()) {
      EXPECT_TRUE(files_.OpenForWriting(stdout_path, &streams.out, &error)) << error.reason;
    }
    CommandRun r;
    r.status = RunCommandLine(args, streams);
    if (stdout_path.empty()) {
      r.out = files_.Written(streams.out);
    } else {
      files_.CloseOsFile(streams.out, &error);
    }
    r.err = files_.Written(streams.err);
    EXPECT_EQ(files_.OpenFiles(), 0) << "a file left open";
    return r;
  }

  const std::string dir_ = "/d";
  MemoryFileSystem files_;
};

}  // namespace ts::test

#endif  // TS_TESTS_CLI_COMMANDRUNNER_H_
