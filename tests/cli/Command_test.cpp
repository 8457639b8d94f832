// The whole command run in-process over files in memory (CommandRunner.h):
// where the results go, --help and --version, the exit code, the results
// and the message of each way a run ends, and what an --output target
// looks like afterwards. Runs in the Windows build too; what only a real
// kernel shows is in CommandOnDisk_test.cpp.
#include "cli/Command.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "CommandRunner.h"

namespace ts {
namespace {

using test::CommandRun;
using CommandTest = test::MemoryCommandTest;

// With --start 999 the expected result is the input lines in order, each ending in CR LF. The last
// line of in.txt has no break, so it gains one before standard input's "d"; "-" names standard
// input.
TEST_F(CommandTest, ResultsGoToTheOutputStreamOrTheOutputFile) {
  const std::string in = File("in.txt", "a b\r\nc");
  CommandRun to_stdout = Run({"--start", "999", in, "-"}, "d\n");
  EXPECT_EQ(to_stdout.status, kExitSuccess) << to_stdout.err;
  EXPECT_EQ(to_stdout.out, "a b\r\nc\r\nd\r\n");
  EXPECT_EQ(to_stdout.err, "");

  // The old file is 100 bytes, longer than any result, so a file only overwritten in place would
  // keep a tail of x's; only a full replacement gives exactly "e\n".
  const std::string out = File("out.txt", std::string(100, 'x'));
  // With --utf8 the line end comes out as a bare LF, although standard input ended "e\r\n".
  CommandRun to_file = Run({"--start", "999", "--utf8", "--output", out}, "e\r\n");
  EXPECT_EQ(to_file.status, kExitSuccess) << to_file.err;
  EXPECT_EQ(to_file.out, "");
  EXPECT_EQ(ReadWhole(out), "e\n");
  // Only the two named files remain, so the run leaves no other file behind in the folder.
  EXPECT_EQ(Left(), (std::set<std::string>{"in.txt", "out.txt"}));

  // A device is accepted as --output; /dev/null takes the results and the run still succeeds.
  CommandRun to_device = Run({"--output", "/dev/null", in});
  EXPECT_EQ(to_device.status, kExitSuccess) << to_device.err;
}

TEST_F(CommandTest, HelpAndVersionWriteTheirTextOnly) {
  // -h wins over the options and files around it: missing.txt is never opened, so nothing goes to
  // the messages.
  CommandRun help = Run({"--level", "5", "-h", "missing.txt"});
  EXPECT_EQ(help.status, kExitSuccess);
  // rfind(prefix, 0) returns 0 only when the text starts with the prefix, so this checks the first
  // line of the help.
  EXPECT_EQ(help.out.rfind("Usage: title-scramble [OPTION]... [FILE]...\n", 0), 0u);
  EXPECT_EQ(help.err, "");
  CommandRun version = Run({"--version"});
  EXPECT_EQ(version.status, kExitSuccess);
  EXPECT_EQ(version.out.rfind("title-scramble ", 0), 0u);
  EXPECT_EQ(version.out.back(), '\n');
  // The only newline is the last byte, so the version text is exactly one line.
  EXPECT_EQ(version.out.find('\n'), version.out.size() - 1);
  for (const char* option : {"--help", "--version"}) {
    // Standard output goes to the full device, so writing the help or version fails; that failure
    // alone makes the exit code kExitFailure.
    const CommandRun full = Run({option}, "", "/dev/full");
    EXPECT_EQ(full.status, kExitFailure) << option;
    EXPECT_EQ(full.err, "title-scramble: standard output: No space left on device\n") << option;
  }
}

TEST_F(CommandTest, EveryWayARunFailsHasItsCodeAndMessage) {
  const std::string title = File("title.txt", "title\r\n");
  const std::string folder = dir_;
  const std::string missing = PathOf("nope.txt");
  const std::string stdin_path = kStdinPath;
  // In the message, control bytes of a name are shown as \x escapes with upper-case hex, and the
  // other bytes stay as they are.
  const std::string odd_name = PathOf("a\x1b[2Jb\x07.txt");
  const std::string odd_shown = PathOf("a\\x1B[2Jb\\x07.txt");
  // Both the two-byte UTF-8 form and the lone byte are escaped byte by byte, as c1_shown expects.
  const std::string c1_name = PathOf(
      "a\xC2\x9B"
      "2Jb\x9B"
      "2J.txt");
  const std::string c1_shown = PathOf("a\\xC2\\x9B2Jb\\x9B2J.txt");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string stdout_path;
    int status;
    std::string err;  // the whole of what the run wrote to its messages
  };
  // A missing dictionary exits with kExitUsage, but a missing input exits with kExitFailure; the
  // dictionary is checked as part of the command line.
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
      {"the first bad input stops the run",
       {missing, folder},
       "",
       kExitFailure,
       "title-scramble: " + missing + ": No such file or directory\n"},
      {"input is a folder",
       {folder},
       "",
       kExitFailure,
       "title-scramble: " + folder + ": Is a directory\n"},
      {"control characters of a name",
       {odd_name},
       "",
       kExitFailure,
       "title-scramble: " + odd_shown + ": No such file or directory\n"},
      {"C1 control characters of a name, in UTF-8 and as bytes",
       {c1_name},
       "",
       kExitFailure,
       "title-scramble: " + c1_shown + ": No such file or directory\n"},
      {"output is an input",
       {"--output", title, title},
       "",
       kExitFailure,
       "title-scramble: " + title + ": the output file is also an input\n"},
      {"output is standard input",
       {"--output", stdin_path},
       "",
       kExitFailure,
       "title-scramble: " + stdin_path + ": the output file is also an input\n"},
      {"output is the keyword file",
       {"--keep", title, "--output", title},
       "",
       kExitFailure,
       "title-scramble: " + title + ": the output file is also the keyword file\n"},
      {"output is the dictionary, which is checked before it is read",
       {"--dict", title, "--output", title},
       "",
       kExitFailure,
       "title-scramble: " + title + ": the output file is also the dictionary\n"},
      {"output is a folder",
       {"--output", folder, title},
       "",
       kExitFailure,
       "title-scramble: " + folder + ": Is a directory\n"},
      {"output in a missing folder",
       {"--output", missing + "/out.txt", title},
       "",
       kExitFailure,
       "title-scramble: " + missing + "/out.txt: No such file or directory\n"},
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
      {"a missing dictionary",
       {"--words", "--dict", missing, title},
       "",
       kExitUsage,
       "title-scramble: " + missing + ": No such file or directory\n"},
  };
  // Every failing case must write nothing to standard output, leave title.txt untouched and create
  // no file in "/d". Standard input lives outside that folder, under kStdinPath.
  for (const Case& c : cases) {
    CommandRun r = Run(c.args, "", c.stdout_path);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_EQ(ReadWhole(title), "title\r\n") << c.what;
    EXPECT_EQ(Left(), std::set<std::string>{"title.txt"}) << c.what;
  }
}

// Word mode needs a dictionary and --keep its file; either missing (or a
// dictionary without a word) ends the run before any input is read or any
// output made.
TEST_F(CommandTest, MissingWordFilesEndTheRunAsABadCommandLine) {
  const std::string title = File("title.txt", "title\r\n");
  const std::string missing = PathOf("nope.txt");
  // The file exists but holds no line of the form the message asks for, so it counts as a
  // dictionary without words.
  const std::string empty = File("empty.txt", "no words here\n");
  const std::string out = PathOf("out.txt");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"--dict", missing, title}, "title-scramble: " + missing + ": No such file or directory\n"},
      {{"--words", "--dict", dir_, title}, "title-scramble: " + dir_ + ": Is a directory\n"},
      {{"--words", "--dict=" + empty, title},
       "title-scramble: " + empty +
           ": no dictionary words in it (one word a line: word frequency [tag])\n"},
      {{"--keep", missing, title}, "title-scramble: " + missing + ": No such file or directory\n"},
      {{"--keep", missing, "--output", out, title},
       "title-scramble: " + missing + ": No such file or directory\n"},
  };
  for (const Case& c : cases) {
    CommandRun r = Run(c.args);
    // args[1] labels the case: the missing path, or "--dict" where args[0] is "--words".
    EXPECT_EQ(r.status, kExitUsage) << c.args[1];
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
  // Even the case with --output ends before the output is made, so out.txt never appears.
  EXPECT_EQ(Left().count("out.txt"), 0u);
  // An empty value for --dict or --keep is also rejected with kExitUsage, as a bad command line.
  EXPECT_EQ(Run({"--dict", ""}).status, kExitUsage);
  EXPECT_EQ(Run({"--keep", ""}).status, kExitUsage);
}

TEST_F(CommandTest, AFailedInputKeepsTheOutputFileAsItWas) {
  const std::string out = File("out.txt", "old results\r\n");
  const std::string ok = File("ok.txt", "a");
  // Three bad inputs: a missing file, the folder itself, and the output named again as an input.
  // Each fails only after ok.txt has been read.
  for (const std::string& bad : {PathOf("nope.txt"), dir_, out}) {
    CommandRun r = Run({"--output", out, ok, bad});
    EXPECT_EQ(r.status, kExitFailure) << bad;
    // The old results survive every failure, and Left() shows that no partly written file stays
    // beside them.
    EXPECT_EQ(ReadWhole(out), "old results\r\n") << bad;
    EXPECT_EQ(Left(), (std::set<std::string>{"ok.txt", "out.txt"})) << bad;
  }
}

}  // namespace
}  // namespace ts
