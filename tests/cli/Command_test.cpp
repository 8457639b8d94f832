// The whole command run in-process over files standing in for its three
// streams: the exit code, the results and the message of each way a run
// ends.
#include "cli/Command.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ts {
namespace {

namespace fs = std::filesystem;

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteWhole(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/title-scramble-run-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string File(const std::string& name, const std::string& bytes) {
    const fs::path p = dir_ / name;
    WriteWhole(p, bytes);
    return p.string();
  }

  // Runs the command with `args`, `input` as standard input and standard
  // output written to `stdout_path` (a file of the test folder when empty).
  Ran Run(std::vector<std::string> args, const std::string& input = "",
          const std::string& stdout_path = "") {
    const std::string in_path = File("stdin.bin", input);
    const std::string out_path = stdout_path.empty() ? (dir_ / "stdout.bin").string() : stdout_path;
    const std::string err_path = (dir_ / "stderr.bin").string();
    CommandStreams streams;
    std::string error;
    EXPECT_TRUE(OpenForReading(in_path, &streams.in, &error)) << error;
    EXPECT_TRUE(OpenForWriting(out_path, &streams.out, &error)) << error;
    EXPECT_TRUE(OpenForWriting(err_path, &streams.err, &error)) << error;
    args.insert(args.begin(), "title-scramble");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    Ran r;
    r.status = RunCommand(static_cast<int>(args.size()), argv.data(), streams);
    for (OsFile f : {streams.in, streams.out, streams.err}) CloseOsFile(f, &error);
    if (stdout_path.empty()) r.out = ReadWhole(out_path);
    r.err = ReadWhole(err_path);
    return r;
  }

  fs::path dir_;
};

TEST_F(CommandTest, ResultsGoToTheOutputStreamOrTheOutputFile) {
  const std::string in = File("in.txt", "a b\r\nc");
  Ran to_stdout = Run({"--start", "999", in, "-"}, "d\n");
  EXPECT_EQ(to_stdout.status, kExitSuccess) << to_stdout.err;
  EXPECT_EQ(to_stdout.out, "a b\r\nc\r\nd\r\n");
  EXPECT_EQ(to_stdout.err, "");

  const std::string out = File("out.txt", std::string(100, 'x'));
  Ran to_file = Run({"--start", "999", "--utf8", "--output", out}, "e\r\n");
  EXPECT_EQ(to_file.status, kExitSuccess) << to_file.err;
  EXPECT_EQ(to_file.out, "");
  EXPECT_EQ(ReadWhole(out), "e\n");
}

TEST_F(CommandTest, HelpAndVersionWriteTheirTextOnly) {
  Ran help = Run({"--level", "5", "-h", "missing.txt"});
  EXPECT_EQ(help.status, kExitSuccess);
  EXPECT_EQ(help.out.rfind("Usage: title-scramble [OPTION]... [FILE]...\n", 0), 0u);
  EXPECT_EQ(help.err, "");
  Ran version = Run({"--version"});
  EXPECT_EQ(version.status, kExitSuccess);
  EXPECT_EQ(version.out.rfind("title-scramble ", 0), 0u);
  EXPECT_EQ(version.out.back(), '\n');
  EXPECT_EQ(version.out.find('\n'), version.out.size() - 1);
  EXPECT_EQ(Run({"--help"}, "", "/dev/full").status, kExitFailure);
}

TEST_F(CommandTest, EveryWayARunFailsHasItsCodeAndMessage) {
  const std::string title = File("title.txt", "title\r\n");
  const std::string folder = dir_.string();
  const std::string missing = (dir_ / "nope.txt").string();
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string stdout_path;
    int status;
    std::string err;  // the whole of what the run wrote to its messages
  };
  const Case cases[] = {
      {"bad option",
       {"--level", "0"},
       "",
       kExitUsage,
       "title-scramble: --level: 0 is out of range (1 to 999)\n"
       "Try 'title-scramble --help' for more information.\n"},
      {"missing input",
       {title, missing},
       "",
       kExitFailure,
       "title-scramble: " + missing + ": No such file or directory\n"},
      {"two bad inputs",
       {missing, folder},
       "",
       kExitFailure,
       "title-scramble: " + missing + ": No such file or directory\ntitle-scramble: " + folder +
           ": Is a directory\n"},
      {"output is an input",
       {"--output", title, title},
       "",
       kExitFailure,
       "title-scramble: " + title + ": the output file is also an input\n"},
      {"output is a folder",
       {"--output", folder, title},
       "",
       kExitFailure,
       "title-scramble: " + folder + ": Is a directory\n"},
      {"output on a full device",
       {"--output", "/dev/full", title},
       "",
       kExitFailure,
       "title-scramble: /dev/full: No space left on device\n"},
      {"standard output on a full device",
       {title},
       "/dev/full",
       kExitFailure,
       "title-scramble: standard output: No space left on device\n"},
  };
  for (const Case& c : cases) {
    Ran r = Run(c.args, "", c.stdout_path);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_EQ(ReadWhole(title), "title\r\n") << c.what;
  }
}

TEST_F(CommandTest, AFailedInputKeepsTheOutputFileAsItWas) {
  const std::string out = File("out.txt", "old results\r\n");
  Ran r = Run({"--output", out, File("ok.txt", "a"), (dir_ / "nope.txt").string()});
  EXPECT_EQ(r.status, kExitFailure);
  EXPECT_EQ(ReadWhole(out), "old results\r\n");
}

}  // namespace
}  // namespace ts
