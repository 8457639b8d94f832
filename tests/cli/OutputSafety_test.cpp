// The real title-scramble binary where runs go wrong from outside: stopped
// by a signal mid-way, an input that fails late, results that would land
// in an input, thousands of inputs under a low descriptor limit, a line
// that does not fit in the memory allowed, an ordinary user's output onto a
// file that user may not write. An existing --output keeps its bytes and no
// temporary file is left. An --output that is a FIFO is written in place.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "support/EncodedText.h"
#include "support/ProgramRunner.h"

namespace ts {
namespace {

// Whether this build runs under AddressSanitizer, whose shadow memory needs
// more address space than a memory limit leaves.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

namespace fs = std::filesystem;
using test::NamesIn;
using test::ReadWhole;

// How the child's standard output is opened: the shell's "> f", ">> f"
// and "1<> f".
using StdoutMode = test::ProgramStart::Output;

struct Child {
  std::string program = TS_CLI_PATH;
  std::vector<std::string> args;
  std::string stdin_path = "/dev/null";
  std::string stdout_path;  // empty: a file of the test folder
  StdoutMode stdout_mode = StdoutMode::kTruncate;
  int limit_resource = -1;  // a setrlimit resource for the child, or -1
  rlim_t limit = 0;
  bool stderr_unread = false;  // standard error a pipe whose reader has gone
  // Run as this user and its group of the same number, without others; 0: as the test.
  uid_t user = 0;
};

using Ended = test::CommandRun;

class OutputSafetyTest : public test::TempFolderTest {
 protected:
  std::string OutPath(const Child& c) const {
    return c.stdout_path.empty() ? (dir_ / "stdout.bin").string() : c.stdout_path;
  }

  pid_t Start(const Child& c) {
    test::ProgramStart start;
    start.command = {c.program};
    start.command.insert(start.command.end(), c.args.begin(), c.args.end());
    start.stdin_path = c.stdin_path;
    start.stdout_path = OutPath(c);
    start.stdout_mode = c.stdout_mode;
    start.stderr_path = c.stderr_unread ? "" : (dir_ / "stderr.bin").string();
    start.limit_resource = c.limit_resource;
    start.limit = c.limit;
    start.user = c.user;
    return test::StartProgram(start);
  }

  Ended Wait(pid_t pid, const Child& c) {
    Ended e = test::WaitForProgram(pid);
    if (c.stdout_path.empty()) e.out = ReadWhole(OutPath(c));
    e.err = ReadWhole(dir_ / "stderr.bin");
    return e;
  }

  Ended Run(const Child& c) { return Wait(Start(c), c); }

  // The names in the test folder besides the child's stdout and stderr.
  std::set<std::string> Left() {
    std::set<std::string> names = NamesIn(dir_);
    names.erase("stdout.bin");
    names.erase("stderr.bin");
    return names;
  }
};

TEST_F(OutputSafetyTest, AStopSignalMidwayKeepsTheOldOutput) {
  for (int sig : {SIGINT, SIGTERM}) {
    const std::string out = File("out.txt", "old results\r\n");
    const std::string fifo = (dir_ / "titles.fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Child c;
    c.args = {"--output", out, fifo};
    const pid_t pid = Start(c);
    // Opening the FIFO waits for the run to open it, which it does once its
    // output is begun; the run then waits for titles.
    const int writer = open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    std::string titles;
    for (int i = 0; i < 1000; ++i) titles += "a title\r\n";
    ASSERT_EQ(write(writer, titles.data(), titles.size()), static_cast<ssize_t>(titles.size()));
    std::set<std::string> during = Left();
    EXPECT_EQ(during.size(), 3u) << "no temporary file beside the output";
    kill(pid, sig);
    const Ended e = Wait(pid, c);
    close(writer);
    EXPECT_EQ(e.signal, sig) << e.err;
    EXPECT_EQ(ReadWhole(out), "old results\r\n") << sig;
    EXPECT_EQ(Left(), (std::set<std::string>{"out.txt", "titles.fifo"})) << sig;
    fs::remove(fifo);
  }
}

// A message written mid-run to a standard error that nobody reads (piped
// into a command that has ended) ends the run by SIGPIPE; the temporary
// file goes with it.
TEST_F(OutputSafetyTest, StandardErrorNobodyReadsEndsTheRunWithoutLeftovers) {
  const std::string out = File("out.txt", "old results\r\n");
  const std::string utf8 = File("utf8.txt", test::Utf8(u"春夏新款\n"));  // says it looks like UTF-8
  const std::string more = File("more.txt", "a title\r\n");
  Child c;
  c.args = {"--output", out, utf8, more};
  c.stderr_unread = true;
  const Ended e = Run(c);
  EXPECT_EQ(e.signal, SIGPIPE) << e.status;
  EXPECT_EQ(ReadWhole(out), "old results\r\n");
  EXPECT_EQ(Left(), (std::set<std::string>{"more.txt", "out.txt", "utf8.txt"}));
}

TEST_F(OutputSafetyTest, AFifoOutputIsWrittenInPlace) {
  const std::string fifo = (dir_ / "out.fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opened without waiting, so that a run that never opens the FIFO ends
  // the test instead of hanging it.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  Child c;
  const std::u16string titles[] = {u"春夏新款连衣裙", u"男士休闲鞋", u""};
  std::string input;
  for (const std::u16string& t : titles) input += test::Gbk(t) + "\r\n";
  c.args = {"--output", fifo, File("in.txt", input)};
  const pid_t pid = Start(c);
  std::string got;
  bool ended = false;
  int wstatus = 0;
  for (;;) {
    char buffer[4096];
    const ssize_t n = read(reader, buffer, sizeof buffer);
    if (n > 0) {
      got.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (ended) break;  // drained after the run ended
    ended = waitpid(pid, &wstatus, WNOHANG) == pid;
    if (!ended) usleep(1000);
  }
  close(reader);
  ASSERT_TRUE(WIFEXITED(wstatus)) << ReadWhole(dir_ / "stderr.bin");
  EXPECT_EQ(WEXITSTATUS(wstatus), 0) << ReadWhole(dir_ / "stderr.bin");
  // The same titles' characters (two bytes each), line by line.
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = got.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(got.substr(at, end - at));
  }
  ASSERT_EQ(lines.size(), 3u) << got;
  for (int i = 0; i < 3; ++i) {
    auto pairs = [](const std::string& bytes) {
      std::multiset<std::string> chars;
      for (std::size_t k = 0; k + 1 < bytes.size(); k += 2) chars.insert(bytes.substr(k, 2));
      return chars;
    };
    EXPECT_EQ(pairs(lines[i]), pairs(test::Gbk(titles[i]))) << i;
  }
  EXPECT_TRUE(fs::is_fifo(fifo)) << "the FIFO itself stays";
  EXPECT_EQ(Left(), (std::set<std::string>{"in.txt", "out.fifo"}));
}

TEST_F(OutputSafetyTest, ALaterInputThatFailsToReadKeepsTheOldOutput) {
  const std::string out = File("out.txt", "old results\r\n");
  std::string titles;
  for (int i = 0; i < 5000; ++i) titles += "a title\r\n";  // more than one buffer
  Child c;
  c.args = {"--output", out, File("ok.txt", titles), "/proc/self/mem"};
  const Ended e = Run(c);
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(e.err, "title-scramble: /proc/self/mem: Input/output error\n");
  EXPECT_EQ(ReadWhole(out), "old results\r\n");
  EXPECT_EQ(Left(), (std::set<std::string>{"ok.txt", "out.txt"}));
}

TEST_F(OutputSafetyTest, StandardOutputThatIsAnInputIsRefused) {
  const std::string f = File("f.txt", "");
  for (StdoutMode mode : {StdoutMode::kAppend, StdoutMode::kReadWrite, StdoutMode::kTruncate}) {
    test::WriteWhole(f, "a title\r\n");
    Child c;
    c.args = {File("other.txt", "another\r\n"), f};
    c.stdout_path = f;
    c.stdout_mode = mode;
    const Ended e = Run(c);
    EXPECT_EQ(e.status, 1) << static_cast<int>(mode);
    EXPECT_EQ(e.err, "title-scramble: " + f + ": the input file is also the standard output\n");
    // What stood in the file (emptied by "> f") and the first input's
    // result; nothing read from the file itself.
    const std::string before = mode == StdoutMode::kTruncate ? "" : "a title\r\n";
    const std::string result = ReadWhole(f);
    EXPECT_EQ(result.substr(0, before.size()), before);
    EXPECT_LE(result.size(), before.size() + std::string("another\r\n").size());
  }
  // Standard input that is the standard output.
  test::WriteWhole(f, "a title\r\n");
  Child from_stdin;
  from_stdin.stdin_path = f;
  from_stdin.stdout_path = f;
  from_stdin.stdout_mode = StdoutMode::kAppend;
  const Ended e = Run(from_stdin);
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(e.err, "title-scramble: standard input: the input file is also the standard output\n");
  EXPECT_EQ(ReadWhole(f), "a title\r\n");
}

// Nor may the results go into the keyword file or the dictionary by way of
// standard output (">> keep.txt"): refused before either is read.
TEST_F(OutputSafetyTest, StandardOutputThatIsAWordFileIsRefused) {
  const std::string f = File("f.txt", "a title\r\n");
  const std::string in = File("in.txt", "another\r\n");
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--keep", f, in},
       "title-scramble: " + f + ": the keyword file is also the standard output\n"},
      {{"--dict", f, in},
       "title-scramble: " + f + ": the dictionary is also the standard output\n"},
  };
  for (const auto& c : cases) {
    Child child;
    child.args = c.args;
    child.stdout_path = f;
    child.stdout_mode = StdoutMode::kAppend;
    const Ended e = Run(child);
    EXPECT_EQ(e.status, 1) << c.err;
    EXPECT_EQ(e.err, c.err);
    EXPECT_EQ(ReadWhole(f), "a title\r\n");
  }
}

// An ordinary user's --output refuses a file that user may not write, as a
// shell's redirection does: a read-only file of the user's own, and root's
// file in the user's own folder, which only the folder's rights would let
// it replace. The old file keeps its bytes, owner and mode; a file the
// user may write is replaced.
TEST_F(OutputSafetyTest, AnOrdinaryUserMayNotReplaceAFileItMayNotWrite) {
  if (geteuid() != 0) GTEST_SKIP() << "starting the command as another user needs root";
  constexpr uid_t kNobody = 65534;
  fs::permissions(dir_, fs::perms(0711));
  const fs::path own = dir_ / "own";
  fs::create_directory(own);
  ASSERT_EQ(chown(own.c_str(), kNobody, kNobody), 0);
  const auto make = [&own](const char* name, uid_t owner, mode_t mode) {
    const std::string path = (own / name).string();
    test::WriteWhole(path, "old results\r\n");
    EXPECT_EQ(chown(path.c_str(), owner, owner), 0);
    fs::permissions(path, fs::perms(mode));
    return path;
  };
  const std::string in = make("in.txt", kNobody, 0644);
  test::WriteWhole(in, "new results\r\n");
  // A copy of the program that the user can reach wherever the build lies
  // (a clone in a folder of mode 0700 shuts the user out of the build).
  const fs::path program = dir_ / "title-scramble";
  fs::copy_file(TS_CLI_PATH, program);
  fs::permissions(program, fs::perms(0755));
  const struct {
    const char* name;
    uid_t owner;
    mode_t mode;
    bool replaced;
  } cases[] = {
      {"mine.txt", kNobody, 0444, false},
      {"roots.txt", 0, 0644, false},
      {"open.txt", kNobody, 0640, true},
  };
  for (const auto& c : cases) {
    const std::string out = make(c.name, c.owner, c.mode);
    Child child;
    child.program = program.string();
    child.args = {"--start", "999", "--output", out, in};
    child.user = kNobody;
    const Ended e = Run(child);
    EXPECT_EQ(e.status, c.replaced ? 0 : 1) << c.name << ": " << e.err;
    EXPECT_EQ(e.err, c.replaced ? "" : "title-scramble: " + out + ": Permission denied\n");
    EXPECT_EQ(ReadWhole(out), c.replaced ? "new results\r\n" : "old results\r\n") << c.name;
    struct stat st {};
    ASSERT_EQ(stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, c.owner) << c.name;
    EXPECT_EQ(st.st_mode & 07777, c.mode) << c.name;
  }
  EXPECT_EQ(NamesIn(own), (std::set<std::string>{"in.txt", "mine.txt", "roots.txt", "open.txt"}));
}

TEST_F(OutputSafetyTest, ThousandsOfInputsUnderALowDescriptorLimit) {
  Child c;
  c.args = {"--start", "999", "--output", (dir_ / "out.txt").string()};
  std::string want;
  for (int i = 0; i < 2000; ++i) {
    const std::string line = "title " + std::to_string(i);
    c.args.push_back(File("t" + std::to_string(i) + ".txt", line + "\n"));
    want += line + "\r\n";
  }
  c.limit_resource = RLIMIT_NOFILE;
  c.limit = 32;
  const Ended e = Run(c);
  EXPECT_EQ(e.status, 0) << e.err;
  EXPECT_EQ(e.err, "");
  EXPECT_EQ(ReadWhole(dir_ / "out.txt"), want);
}

TEST_F(OutputSafetyTest, ALineTooLongForTheMemoryAllowedIsAMessage) {
  if (kAddressSanitizer) {
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
  }
  const std::string out = File("out.txt", "old results\r\n");
  Child c;
  c.args = {"--output", out, File("two.txt", "one\r\ntwo\r\n"), "/dev/zero"};
  c.limit_resource = RLIMIT_AS;
  c.limit = rlim_t{256} << 20;
  const Ended e = Run(c);
  EXPECT_EQ(e.status, 1) << "signal " << e.signal;
  EXPECT_EQ(e.err, "title-scramble: /dev/zero: line 1 is too long for the memory available\n");
  EXPECT_EQ(ReadWhole(out), "old results\r\n");
  EXPECT_EQ(Left(), (std::set<std::string>{"out.txt", "two.txt"}));
}

// In word mode a line that fits in memory may still leave no room for its
// segmentation, which may run on a second thread: the same message, with
// the line's number.
TEST_F(OutputSafetyTest, ALineTooLongForWordModeIsAMessage) {
  if (kAddressSanitizer) {
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
  }
  const std::string dict = File("dict.txt", test::Utf8(u"短裙 200\n女包 300\n包臀 50\n裙子 500\n"));
  std::string titles;
  for (int i = 0; i < 300; ++i) titles += test::Gbk(u"短裙女包臀裙子\r\n");
  const std::string words = test::Gbk(u"短裙女包臀裙子");
  for (std::size_t n = 0; n < (std::size_t{8} << 20); n += words.size()) titles += words;
  titles += "\r\n";
  for (int i = 0; i < 300; ++i) titles += test::Gbk(u"女包裙子\r\n");
  const std::string in = File("titles.txt", titles);
  titles.clear();
  const std::string out = File("out.txt", "old results\r\n");
  Child c;
  c.limit_resource = RLIMIT_AS;
  c.limit = rlim_t{128} << 20;
  c.args = {"--output", out, in};
  const Ended plain = Run(c);
  ASSERT_EQ(plain.status, 0) << "the line itself fits: " << plain.err;
  File("out.txt", "old results\r\n");
  c.args = {"--dict", dict, "--output", out, in};
  const Ended e = Run(c);
  EXPECT_EQ(e.status, 1) << "signal " << e.signal;
  EXPECT_EQ(e.err, "title-scramble: " + in + ": line 301 is too long for the memory available\n");
  EXPECT_EQ(ReadWhole(out), "old results\r\n");
  EXPECT_EQ(Left(), (std::set<std::string>{"dict.txt", "out.txt", "titles.txt"}));
}

// A dictionary or keyword file that does not fit in memory (one that never
// ends) is a file that cannot be read: its name, exit 2, no output.
TEST_F(OutputSafetyTest, AWordFileTooLargeForTheMemoryAllowedIsAMessage) {
  if (kAddressSanitizer) {
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
  }
  const std::string dict = File("dict.txt", test::Utf8(u"短裙 200\n女包 300\n"));
  const std::string in = File("titles.txt", test::Gbk(u"短裙女包\r\n"));
  const std::string out = File("out.txt", "old results\r\n");
  const std::vector<std::vector<std::string>> cases = {
      {"--words", "--dict", "/dev/zero"},
      {"--keep", "/dev/zero"},
      {"--dict", dict, "--keep", "/dev/zero"},
  };
  for (const std::vector<std::string>& options : cases) {
    Child c;
    c.args = options;
    c.args.insert(c.args.end(), {"--output", out, in});
    c.limit_resource = RLIMIT_AS;
    c.limit = rlim_t{256} << 20;
    const Ended e = Run(c);
    EXPECT_EQ(e.status, 2) << options.back() << ", signal " << e.signal;
    EXPECT_EQ(e.err, "title-scramble: /dev/zero: too large for the memory available\n");
    EXPECT_EQ(ReadWhole(out), "old results\r\n");
  }
  EXPECT_EQ(Left(), (std::set<std::string>{"dict.txt", "out.txt", "titles.txt"}));
}

// Every result over --max-bytes, each shown four times its length (its
// control characters as \xNN): the report names the first ones, counts the
// others and is made before the output is committed, so that it fits in
// the memory allowed and the run ends with exit 3 and the new output; no
// way of running out of memory after the commit is left.
TEST_F(OutputSafetyTest, AReportOfEveryResultOverMaxBytesFitsInTheMemoryAllowed) {
  if (kAddressSanitizer) {
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
  }
  constexpr int kTitles = 11000;
  const std::string title(1000, '\x7F');
  std::string titles;
  titles.reserve(kTitles * (title.size() + 2));
  for (int i = 0; i < kTitles; ++i) titles += title + "\r\n";
  const std::string in = File("titles.txt", titles);
  const std::string out = File("out.txt", "old results\r\n");
  Child c;
  c.args = {"--max-bytes", "1", "--output", out, in};
  c.limit_resource = RLIMIT_AS;
  c.limit = rlim_t{128} << 20;
  const Ended e = Run(c);
  EXPECT_EQ(e.status, 3) << "signal " << e.signal << ": " << e.err.substr(0, 200);
  EXPECT_EQ(ReadWhole(out), titles);  // the one cut point is the title's start
  const std::string shown = "title-scramble: " + in + ":1: 1000 bytes, more than 1: ";
  EXPECT_EQ(e.err.substr(0, shown.size()), shown);
  const std::string last =
      "title-scramble: 10000 more results are longer than 1 bytes (not listed)\n";
  ASSERT_GE(e.err.size(), last.size());
  EXPECT_EQ(e.err.substr(e.err.size() - last.size()), last);
  EXPECT_EQ(Left(), (std::set<std::string>{"out.txt", "titles.txt"}));
}

}  // namespace
}  // namespace ts
