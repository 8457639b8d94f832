// title-scramble end to end: the real binary on real files and pipes.
//
// The program under test is this build's, or the one TS_CLI_PROGRAM names,
// started through TS_CLI_LAUNCHER when that is set: scripts/build-windows.sh
// runs these tests against the Windows build under wine that way
// (TS_CLI_LAUNCHER=wine TS_CLI_PROGRAM=.../title-scramble.exe).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "core/CodePage.h"
#include "core/ScrambleSettings.h"
#include "platform/Program.h"
#include "support/EncodedText.h"
#include "support/ProgramRunner.h"

namespace ts {
namespace {

namespace fs = std::filesystem;

// The program under test and what starts it (empty: itself).
std::string Program() {
  const char* program = std::getenv("TS_CLI_PROGRAM");
  return program != nullptr && *program != '\0' ? program : TS_CLI_PATH;
}
std::string Launcher() {
  const char* launcher = std::getenv("TS_CLI_LAUNCHER");
  return launcher != nullptr ? launcher : "";
}

// True when the program under test is the Windows build (run under wine).
bool TestingWindowsBuild() {
  const std::string program = Program();
  return program.size() > 4 && program.compare(program.size() - 4, 4, ".exe") == 0;
}

using test::CommandRun;
using test::ReadWhole;

class CliTest : public test::TempFolderTest {
 protected:
  // Runs the command with `args`, standard input from `input` and standard
  // output to `stdout_path` (a file in the test folder when empty).
  CommandRun Run(const std::vector<std::string>& args, const std::string& input = "",
                 const std::string& stdout_path = "") {
    test::ProgramStart start;
    if (!Launcher().empty()) start.command.push_back(Launcher());
    start.command.push_back(program_);
    start.command.insert(start.command.end(), args.begin(), args.end());
    start.stdin_path = File("stdin.bin", input);
    start.stdout_path = stdout_path.empty() ? (dir_ / "stdout.bin").string() : stdout_path;
    start.stderr_path = (dir_ / "stderr.bin").string();
    CommandRun r = test::RunProgram(start);
    if (stdout_path.empty()) r.out = ReadWhole(start.stdout_path);
    r.err = ReadWhole(start.stderr_path);
    return r;
  }

  // Copies the program under test into a new folder of the test folder,
  // which Run starts from now on; the folder.
  fs::path CopyProgram() {
    const fs::path folder = dir_ / "program";
    fs::create_directory(folder);
    const fs::path copy = folder / fs::path(Program()).filename();
    fs::copy_file(Program(), copy);
    program_ = copy.string();
    return folder;
  }

  // The program that Run starts.
  std::string program_ = Program();
};

using test::Gbk;

// How the Windows program under wine names `path`: on the drive that wine
// gives the whole file system.
std::string WindowsName(const fs::path& path) {
  std::string name = "Z:" + path.string();
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

std::vector<std::string> SplitCrLf(const std::string& s) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < s.size()) {
    std::size_t at = s.find("\r\n", from);
    EXPECT_NE(at, std::string::npos) << "a line without CR LF at the end of the output";
    if (at == std::string::npos) break;
    lines.push_back(s.substr(from, at - from));
    from = at + 2;
  }
  return lines;
}

std::multiset<char16_t> Chars(const std::string& gbk) {
  std::u16string t = AnsiCodePage().ToText(gbk);
  return {t.begin(), t.end()};
}

TEST_F(CliTest, EveryLineGivesOneResultLineInCodePage936WithCrLf) {
  const std::string input =
      Gbk(u"2020新款 Nike运动鞋\r\n春夏新款\n\r\n男士休闲鞋\r无线耳机 USB3.0");
  CommandRun r = Run({"--start", "0", File("titles.txt", input)});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = SplitCrLf(r.out);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(Chars(lines[0]), Chars(Gbk(u"2020新款 Nike运动鞋")));
  EXPECT_EQ(Chars(lines[1]), Chars(Gbk(u"春夏新款")));
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(Chars(lines[3]), Chars(Gbk(u"男士休闲鞋")));
  EXPECT_EQ(Chars(lines[4]), Chars(Gbk(u"无线耳机 USB3.0")));
  EXPECT_NE(lines[4].find("USB3.0"), std::string::npos) << "a word was cut";
}

TEST_F(CliTest, InputFormatsAndBreaks) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> args;
    std::string expected;  // with --level 999 --start 999 every title comes back trimmed
  };
  const std::string utf8_bom = "\xEF\xBB\xBF";
  const Case cases[] = {
      {"empty file", "", {}, ""},
      {"one line break", "\r\n", {}, "\r\n"},
      {"final break adds no line", Gbk(u"新款\r\n"), {}, Gbk(u"新款\r\n")},
      {"no final break", Gbk(u"新款"), {}, Gbk(u"新款\r\n")},
      {"lone CR and LF", Gbk(u"a\rb\nc"), {}, "a\r\nb\r\nc\r\n"},
      {"UTF-8 with mark", utf8_bom + "新款 A\r\n", {}, Gbk(u"新款 A\r\n")},
      {"UTF-16LE with mark",
       std::string("\xFF\xFE\xB0\x65\x3E\x6B\x0A\x00", 8),
       {},
       Gbk(u"新款\r\n")},
      {"UTF-16BE with mark",
       std::string("\xFE\xFF\x65\xB0\x6B\x3E\x00\x0D\x00\x0A", 10),
       {},
       Gbk(u"新款\r\n")},
      {"UTF-8 without mark is read as 936",
       "\xE6\x96\xB0",
       {},
       Gbk(AnsiCodePage().ToText("\xE6\x96\xB0")) + "\r\n"},
      {"--utf8 reads and writes UTF-8", "新款\r\n春夏", {"--utf8"}, "新款\n春夏\n"},
      {"--utf8 still honours a UTF-16 mark",
       std::string("\xFF\xFE\xB0\x65", 4),
       {"--utf8"},
       "新\n"},
      {"a character 936 lacks becomes its substitute",
       utf8_bom + "\xC3\xA2\xF0\x9F\x98\x80",
       {},
       "a?\r\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--level", "999", "--start", "999"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(File("in.txt", c.bytes));
    CommandRun r = Run(args);
    EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
    EXPECT_EQ(r.out, c.expected) << c.name;
  }
}

TEST_F(CliTest, ReadsStandardInputAndFilesInOrder) {
  const fs::path a = File("a.txt", "A1\r\n");
  const fs::path b = File("b.txt", "B2");
  CommandRun r = Run({"--start", "999", a, "-", b}, "S3\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "A1\r\nS3\r\nB2\r\n");
  CommandRun piped = Run({"--start", "999"}, "X\nY\n");
  EXPECT_EQ(piped.out, "X\r\nY\r\n");
}

TEST_F(CliTest, SameSeedGivesSameBytesAndSeedsDiffer) {
  std::string input;
  for (int i = 0; i < 200; ++i) input += Gbk(u"2020新款 Nike运动鞋 男士春夏透气休闲跑步鞋\r\n");
  const fs::path in = File("many.txt", input);
  CommandRun first = Run({"--seed", "42", "--level", "5", in});
  CommandRun second = Run({"--seed", "42", "--level", "5", in});
  CommandRun other = Run({"--seed", "18446744073709551615", "--level", "5", in});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, second.out);
  EXPECT_NE(first.out, other.out);
  // Within one run, equal titles are scrambled independently.
  std::set<std::string> distinct;
  for (const std::string& line : SplitCrLf(first.out)) distinct.insert(line);
  EXPECT_GT(distinct.size(), 50u);
}

TEST_F(CliTest, LevelAndStartBehaveAsInTheWindow) {
  // Level 999 from start 0: every order of the four characters with the
  // first one not first (18 of them) turns up, and no other.
  std::string input;
  for (int i = 0; i < 2000; ++i) input += Gbk(u"春夏新款\r\n");
  CommandRun r = Run({"--seed", "3", "--level", "999", "--start", "0", File("c.txt", input)});
  ASSERT_EQ(r.status, 0);
  std::map<std::string, int> seen;
  for (const std::string& line : SplitCrLf(r.out)) ++seen[line];
  EXPECT_EQ(seen.size(), 18u);
  for (const auto& [line, n] : seen) {
    EXPECT_NE(line.substr(0, 2), Gbk(u"春"));
    EXPECT_GT(n, 2000 / 18 / 2) << "far too rare an order";
  }
  // Start counts bytes: 4 keeps "新款" in front.
  CommandRun kept = Run({"--start", "4", "--level", "999", File("d.txt", Gbk(u"新款运动鞋\n"))});
  EXPECT_EQ(kept.out.substr(0, 4), Gbk(u"新款"));
}

TEST_F(CliTest, BadCommandLinesAreRefusedWithTheOptionAndItsRange) {
  struct Case {
    std::vector<std::string> args;
    std::string message_part;
  };
  const Case cases[] = {
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--level"}, "--level: missing value (1 to 999)"},
      {{"--level", "abc"}, "--level: 'abc' is not a whole number (1 to 999)"},
      {{"--level", "0"}, "--level: 0 is out of range (1 to 999)"},
      {{"--level", "1000"}, "out of range (1 to 999)"},
      {{"--level", "2.5"}, "not a whole number (1 to 999)"},
      {{"--start", "-1"}, "--start: -1 is out of range (0 to 999)"},
      {{"--start=1000"}, "--start: 1000 is out of range (0 to 999)"},
      {{"--seed", "18446744073709551616"}, "--seed: 18446744073709551616 is out of range"},
      {{"--seed", "-1"}, "--seed: -1 is out of range"},
      {{"--output"}, "--output: missing value"},
      {{"--utf8=yes"}, "--utf8 takes no value"},
  };
  for (const Case& c : cases) {
    CommandRun r = Run(c.args);
    EXPECT_EQ(r.status, 2) << c.message_part;
    EXPECT_NE(r.err.find(c.message_part), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(CliTest, UnreadableInputsNameTheFileAndTheReasonAndTouchNoOutput) {
  const fs::path out = File("out.txt", "keep me");
  CommandRun missing = Run({"--output", out, File("ok.txt", "a"), (dir_ / "nope.txt").string()});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("nope.txt: No such file or directory"), std::string::npos)
      << missing.err;
  EXPECT_EQ(ReadWhole(out), "keep me");

  CommandRun folder = Run({dir_.string()});
  EXPECT_EQ(folder.status, 1);
  EXPECT_NE(folder.err.find("Is a directory"), std::string::npos) << folder.err;

  const fs::path same = File("same.txt", "title\r\n");
  CommandRun onto_input = Run({"--output", same, same});
  EXPECT_EQ(onto_input.status, 1);
  EXPECT_EQ(ReadWhole(same), "title\r\n");
}

TEST_F(CliTest, FailedWritesAreNeverSuccess) {
  const fs::path in = File("in.txt", "a title\r\n");
  CommandRun to_full = Run({"--output", "/dev/full", in});
  EXPECT_NE(to_full.status, 0);
  EXPECT_NE(to_full.err.find("/dev/full"), std::string::npos) << to_full.err;

  CommandRun stdout_full = Run({in}, "", "/dev/full");
  EXPECT_NE(stdout_full.status, 0);
  EXPECT_NE(stdout_full.err.find("standard output"), std::string::npos) << stdout_full.err;

  CommandRun into_folder = Run({"--output", dir_.string(), in});
  EXPECT_EQ(into_folder.status, 1);
  EXPECT_NE(into_folder.err.find("Is a directory"), std::string::npos) << into_folder.err;
}

TEST_F(CliTest, OutputFileIsCreatedAnew) {
  const fs::path out = File("out.txt", std::string(1000, 'x'));
  CommandRun r = Run({"--start", "999", "--output", out, File("in.txt", "ab\n")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(ReadWhole(out), "ab\r\n");
}

TEST_F(CliTest, HelpAndVersion) {
  CommandRun help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: title-scramble"), std::string::npos);
  CommandRun version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("title-scramble ", 0), 0u);
}

TEST_F(CliTest, MalformedBytesNeverCrashIt) {
  std::mt19937 gen(5);
  for (int round = 0; round < 20; ++round) {
    std::string bytes(static_cast<std::size_t>(gen() % 5000), '\0');
    for (char& c : bytes) c = static_cast<char>(gen() % 256);
    if (round % 4 == 1) bytes = "\xFF\xFE" + bytes;  // UTF-16 with an odd byte count, maybe
    if (round % 4 == 2) bytes = "\xEF\xBB\xBF" + bytes;
    const fs::path in = File("junk.bin", bytes);
    for (const char* utf8 : {"--start=0", "--utf8"}) {
      CommandRun r = Run({"--level", "999", utf8, in});
      EXPECT_EQ(r.status, 0) << "round " << round << ": " << r.err;
    }
  }
}

}  // namespace
}  // namespace ts

namespace ts {
namespace {

// Names in any script reach the file system whole, in the arguments and in
// the messages (UTF-8 when standard error is a file).
TEST_F(CliTest, FileNamesBeyondAsciiWork) {
  const fs::path in = File("\xF0\x9F\x94\xA5 新款.txt", "title\r\n");
  const fs::path out = dir_ / "结果 \xF0\x9F\x94\xA5.txt";
  CommandRun r = Run({"--start", "999", "--output", out.string(), in.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadWhole(out), "title\r\n");

  const std::string missing = (dir_ / "没有 \xF0\x9F\x94\xA5.txt").string();
  CommandRun gone = Run({missing});
  EXPECT_EQ(gone.status, 1);
  EXPECT_EQ(gone.err, "title-scramble: " + missing + ": No such file or directory\n");
}

// Word mode without --dict. The Windows build reads data\dict.txt in its
// own folder, where the Windows package puts it: these tests run a copy of
// the program in a folder of the test's own (CopyProgram), with and without
// a small dictionary there. The Linux build reads the installed word list.
//
// Here the dictionary holds the title's two words: word mode swaps them,
// where plain mode cuts inside them.
TEST_F(CliTest, WindowsWordModeReadsDictTxtInTheDataFolder) {
  if (!TestingWindowsBuild()) GTEST_SKIP() << "for the Windows build";
  const fs::path folder = CopyProgram();
  test::WriteWhole(folder / "dict.txt", "透气 1\n");  // beside the program: not read
  fs::create_directory(folder / "data");
  test::WriteWhole(folder / "data" / "dict.txt", "透气休闲 100\n跑步鞋 50 n\n");
  std::string titles;
  std::string swapped;
  for (int i = 0; i < 20; ++i) {
    titles += "透气休闲跑步鞋\n";
    swapped += "跑步鞋透气休闲\n";
  }
  const CommandRun words = Run({"--words", "--utf8", "--seed", "7", "--level", "3"}, titles);
  ASSERT_EQ(words.status, 0) << words.err;
  EXPECT_EQ(words.err, "");
  EXPECT_EQ(words.out, swapped);

  const CommandRun plain = Run({"--utf8", "--seed", "7", "--level", "3"}, titles);
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_NE(plain.out, swapped);

  const CommandRun help = Run({"--help"});
  EXPECT_NE(help.out.find(WindowsName(folder / "data" / "dict.txt") + ")\n"), std::string::npos)
      << help.out;
}

TEST_F(CliTest, WindowsWordModeWithoutDictTxtSaysWhereItLooked) {
  if (!TestingWindowsBuild()) GTEST_SKIP() << "for the Windows build";
  const fs::path folder = CopyProgram();
  const std::string title = File("title.txt", "title\r\n");
  const std::string out = (dir_ / "out.txt").string();
  const CommandRun r = Run({"--words", "--output", out, title});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "title-scramble: " + WindowsName(folder / "data" / "dict.txt") +
                       ": No such file or directory (the dictionary of --words: keep dict.txt "
                       "in the data folder beside title-scramble.exe, or name another with "
                       "--dict FILE)\n");
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(fs::exists(out));

  const CommandRun named = Run({"--dict", File("words.txt", "title 1\n"), title});
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(named.out, "title\r\n");
}

TEST_F(CliTest, LinuxWordModeReadsTheInstalledWordList) {
  if (TestingWindowsBuild()) GTEST_SKIP() << "for the Linux build";
  const CommandRun help = Run({"--help"});
  EXPECT_NE(help.out.find(std::string(DefaultDictionaryPath()) + ")\n"), std::string::npos)
      << help.out;
  const CommandRun r = Run({"--words", "--utf8", "--seed", "1"}, "男士透气休闲跑步鞋\n");
  if (fs::exists(DefaultDictionaryPath())) {
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
  } else {
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "title-scramble: " + std::string(DefaultDictionaryPath()) +
                         ": No such file or directory (the dictionary of --words: install "
                         "python3-jieba, or name another with --dict FILE)\n");
  }
}

// The Windows build expands wildcards in input names itself, as Windows
// programs do: files only, in name order whatever the case; a name that
// matches nothing stays as it is. On POSIX the shell has done that, and the
// program takes the name literally.
TEST_F(CliTest, WildcardsInInputNames) {
  File("b.txt", "b\r\n");
  File("a.txt", "a\r\n");
  File("C.txt", "c\r\n");
  File("x.dat", "x\r\n");
  fs::create_directory(dir_ / "d.txt");
  const std::string all = (dir_ / "*.txt").string();
  CommandRun r = Run({"--start", "999", all, (dir_ / "?.dat").string()});
  if (TestingWindowsBuild()) {
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "a\r\nb\r\nc\r\nx\r\n");
  } else {
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(all + ": No such file or directory"), std::string::npos) << r.err;
  }
  const std::string none = (dir_ / "*.none").string();
  CommandRun nothing = Run({none});
  EXPECT_EQ(nothing.status, 1);
  EXPECT_EQ(nothing.err, "title-scramble: " + none + ": No such file or directory\n");
}

// An output that is an input under another name (a second link to the same
// file) is refused by the file's identity, before anything is written.
TEST_F(CliTest, OutputThatIsAnInputUnderAnotherNameIsRefused) {
  const fs::path in = File("in.txt", "title one\r\n");
  const fs::path link = dir_ / "link.txt";
  fs::create_hard_link(in, link);
  CommandRun r = Run({"--output", link.string(), File("other.txt", "x\r\n"), in.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("the output file is also an input"), std::string::npos) << r.err;
  EXPECT_EQ(ReadWhole(in), "title one\r\n");
}

// Standard input and output carry bytes as they are: no CR is added, and a
// Ctrl+Z (0x1A) is a byte like any other, in a UTF-16 file as well.
TEST_F(CliTest, StandardStreamsAreBinary) {
  CommandRun plain = Run({"--start", "999"},
                         "a\x1A"
                         "b\nc\r\nd\x1A"
                         "e");
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.out,
            "a\x1A"
            "b\r\nc\r\nd\x1A"
            "e\r\n");

  const std::string utf16(
      "\xFF\xFE"
      "a\0\x1A\0b\0\n\0c\0",
      12);
  CommandRun wide = Run({"--start", "999", "--utf8", "-"}, utf16);
  ASSERT_EQ(wide.status, 0) << wide.err;
  EXPECT_EQ(wide.out,
            "a\x1A"
            "b\nc\n");
}

}  // namespace
}  // namespace ts

namespace ts {
namespace {

// The Windows command leaves a file marked read-only as it is, as Windows
// keeps such a file from being written or moved over; wine marks a file
// without write bits so, and Linux would let root (which runs these tests)
// rename over it. The file keeps its bytes and its mark.
TEST_F(CliTest, WindowsOutputOntoAReadOnlyFileIsRefused) {
  if (!TestingWindowsBuild()) GTEST_SKIP() << "for the Windows build";
  const fs::path out = File("locked.txt", "old results\r\n");
  fs::permissions(out, fs::perms(0444));
  const CommandRun r = Run({"--output", out.string(), File("in.txt", "title\r\n")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "title-scramble: " + out.string() + ": Permission denied\n");
  EXPECT_EQ(ReadWhole(out), "old results\r\n");
  EXPECT_EQ(fs::status(out).permissions(), fs::perms(0444));
  EXPECT_EQ(test::NamesIn(dir_), (std::set<std::string>{"in.txt", "locked.txt", "stdin.bin",
                                                        "stdout.bin", "stderr.bin"}));
}

// --output onto an existing file: replaced whole on success, untouched when
// a later input fails, and no temporary file is left either way.
TEST_F(CliTest, OutputIsReplacedOnlyWhenComplete) {
  const fs::path out = File("out.txt", "old results\r\n");
  const fs::path in = File("in.txt", "title\r\n");
  CommandRun failed = Run(
      {"--start", "999", "--output", out.string(), in.string(), (dir_ / "missing.txt").string()});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(ReadWhole(out), "old results\r\n");

  CommandRun done = Run({"--start", "999", "--output", out.string(), in.string(), in.string()});
  ASSERT_EQ(done.status, 0) << done.err;
  EXPECT_EQ(ReadWhole(out), "title\r\ntitle\r\n");

  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
    names.insert(entry.path().filename().string());
  }
  const std::set<std::string> expected = {"in.txt", "out.txt", "stdin.bin", "stdout.bin",
                                          "stderr.bin"};
  EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace ts
