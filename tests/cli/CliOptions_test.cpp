// The command line, parsed in-process: what each accepted line sets, the
// message of each refusal, and --help built from the option table.
#include "cli/CliOptions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace ts {
namespace {

// One parse's outcome: ok is what ParseCliOptions returned, options what it filled in, and error
// its message when the line was refused.
struct Parsed {
  bool ok = false;
  CliOptions options;
  std::string error;
};

// Builds argv the way main receives it: the program name first, then the arguments, then a null
// pointer. The c_str pointers stay valid because args is not changed after they are taken.
Parsed Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "title-scramble");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  // argv[argc] is null, as in a real main; argc below counts only the program name and the
  // arguments, not this terminator.
  argv.push_back(nullptr);
  Parsed p;
  p.ok = ParseCliOptions(static_cast<int>(args.size()), argv.data(), &p.options, &p.error);
  return p;
}

// With no arguments, the numbers take the shared defaults and every optional field stays empty.
TEST(CliOptionsTest, DefaultsAreTheWindowsDefaults) {
  const Parsed p = Parse({});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.scramble.level, kDefaultLevel);
  EXPECT_EQ(p.options.scramble.start, kDefaultStart);
  EXPECT_FALSE(p.options.seed);
  EXPECT_FALSE(p.options.utf8);
  EXPECT_FALSE(p.options.output);
  EXPECT_TRUE(p.options.inputs.empty());
  EXPECT_FALSE(p.options.help);
  EXPECT_FALSE(p.options.version);
}

// Each case gives the arguments and the level, start, seed, output and inputs they must set; an
// empty seed or output means not given.
TEST(CliOptionsTest, AcceptedLinesSetTheirOptions) {
  struct Case {
    std::vector<std::string> args;
    std::int32_t level;
    std::int32_t start;
    std::optional<std::uint64_t> seed;
    std::optional<std::string> output;
    std::vector<std::string> inputs;
  };
  // "+7" and "007" both read as 7, and a repeated option keeps its last value. Leading zeros are
  // accepted even past twenty digits. -l and -s take an attached value, and --output=a=b splits at
  // the first '='. After "--", every argument is an input, and "-" before it is an input too.
  const Case cases[] = {
      {{"--level", "1"}, 1, kDefaultStart, {}, {}, {}},
      {{"--level=999", "--start=0"}, 999, 0, {}, {}, {}},
      {{"--start", "+7", "--level", "007"}, 7, 7, {}, {}, {}},
      {{"--level", "3", "--level", "4"}, 4, kDefaultStart, {}, {}, {}},
      {{"--seed", "0"}, kDefaultLevel, kDefaultStart, 0, {}, {}},
      {{"--seed=18446744073709551615"}, kDefaultLevel, kDefaultStart, UINT64_MAX, {}, {}},
      {{"--seed=0000000000000000000042", "-l000000000000000000009", "-s01"}, 9, 1, 42, {}, {}},
      {{"--output", "-"}, kDefaultLevel, kDefaultStart, {}, "-", {}},
      {{"--output=a=b", "x"}, kDefaultLevel, kDefaultStart, {}, "a=b", {"x"}},
      {{"a", "-", "--", "--level", "-x"},
       kDefaultLevel,
       kDefaultStart,
       {},
       {},
       {"a", "-", "--level", "-x"}},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.args);
    // The first argument labels the case, so a failure names which row broke; ASSERT stops the
    // loop at that row.
    ASSERT_TRUE(p.ok) << c.args.front() << ": " << p.error;
    EXPECT_EQ(p.options.scramble.level, c.level) << c.args.front();
    EXPECT_EQ(p.options.scramble.start, c.start) << c.args.front();
    EXPECT_EQ(p.options.seed, c.seed) << c.args.front();
    EXPECT_EQ(p.options.output, c.output) << c.args.front();
    EXPECT_EQ(p.options.inputs, c.inputs) << c.args.front();
  }
  EXPECT_TRUE(Parse({"--utf8"}).options.utf8);
  EXPECT_TRUE(Parse({"--help"}).options.help);
  EXPECT_TRUE(Parse({"-h"}).options.help);
  EXPECT_TRUE(Parse({"--version"}).options.version);
  // "/?" as Windows programs take it; after "--" it is a name, and only
  // the whole argument is the help.
  EXPECT_TRUE(Parse({"a.txt", "/?"}).options.help);
  // After "--", "/?" is a file name, not the help.
  const Parsed named = Parse({"--", "/?"});
  EXPECT_FALSE(named.options.help);
  EXPECT_EQ(named.options.inputs, std::vector<std::string>{"/?"});
  EXPECT_EQ(Parse({"/??"}).options.inputs, std::vector<std::string>{"/??"});
}

// Messages quote the whole argument, "=1" included. Control characters are written as \xNN. An
// empty value is not a whole number. "-0" and digits too large for any integer are parsed as
// numbers, so both are reported out of range.
TEST(CliOptionsTest, RefusalsNameTheOptionAndWhatItAccepts) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"--frobnicate=1"}, "unknown option '--frobnicate=1'"},
      {{"-x"}, "unknown option '-x'"},
      {{"-hh"}, "unknown option '-hh'"},
      {{"-h=1"}, "unknown option '-h=1'"},
      {{"--lev\x1b[2J"}, "unknown option '--lev\\x1B[2J'"},
      {{"--level"}, "--level: missing value (1 to 999)"},
      {{"--start"}, "--start: missing value (0 to 999)"},
      {{"--seed"}, "--seed: missing value (0 to 18446744073709551615)"},
      {{"--output"}, "--output: missing value (a file name)"},
      {{"--level", "abc"}, "--level: 'abc' is not a whole number (1 to 999)"},
      {{"--level", ""}, "--level: '' is not a whole number (1 to 999)"},
      {{"--level", "2.5"}, "--level: '2.5' is not a whole number (1 to 999)"},
      {{"--level", "\x07"}, "--level: '\\x07' is not a whole number (1 to 999)"},
      {{"--level", "0"}, "--level: 0 is out of range (1 to 999)"},
      {{"--level", "1000"}, "--level: 1000 is out of range (1 to 999)"},
      {{"--level", "99999999999999999999999"},
       "--level: 99999999999999999999999 is out of range (1 to 999)"},
      {{"--start", "-"}, "--start: '-' is not a whole number (0 to 999)"},
      {{"--start", "-1"}, "--start: -1 is out of range (0 to 999)"},
      {{"--start", "-0"}, "--start: -0 is out of range (0 to 999)"},
      {{"--start=1000"}, "--start: 1000 is out of range (0 to 999)"},
      {{"--seed", "18446744073709551616"},
       "--seed: 18446744073709551616 is out of range (0 to 18446744073709551615)"},
      {{"--seed", "-1"}, "--seed: -1 is out of range (0 to 18446744073709551615)"},
      {{"--output="}, "--output: empty file name"},
      {{"--output", ""}, "--output: empty file name"},
      {{"--utf8=yes"}, "--utf8 takes no value"},
      {{"--help="}, "--help takes no value"},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.args);
    // Each message is also the case's label, so a line that wrongly parses shows which refusal was
    // expected.
    EXPECT_FALSE(p.ok) << c.error;
    EXPECT_EQ(p.error, c.error);
  }
}

// Checks each table entry against CliUsage(): its name appears once in the table, it has a
// handler, and its usage appears exactly once.
TEST(CliOptionsTest, HelpShowsEveryOptionOfTheTableOnce) {
  const std::string usage = CliUsage();
  std::set<std::string> names;
  for (const CliOption& option : CliOptionTable()) {
    EXPECT_TRUE(names.insert(option.name).second) << "twice in the table: " << option.name;
    EXPECT_NE(option.handler, nullptr) << option.name;
    // Each option's line in the usage text is two spaces, the usage, and at least one space before
    // its help.
    const std::string line = "  " + option.usage + " ";
    const std::size_t at = usage.find(line);
    ASSERT_NE(at, std::string::npos) << option.name;
    // Searching again from one past the first match finds any second copy of the line.
    EXPECT_EQ(usage.find(line, at + 1), std::string::npos) << option.name;
    // Its first help line sits on the same line.
    const std::string first_help = option.help.substr(0, option.help.find('\n'));
    // Only spaces may lie between the usage and its first help line. When the help has no '\n',
    // substr takes it whole.
    EXPECT_EQ(usage.find(first_help, at), usage.find_first_not_of(' ', at + line.size()))
        << option.name;
  }
  // The help text must show each number's range and its default.
  EXPECT_NE(usage.find("number of cuts asked for, 1 to 999 (default 2)"), std::string::npos);
  EXPECT_NE(usage.find("bytes kept in front, 0 to 999 (default 1)"), std::string::npos);
}

}  // namespace
}  // namespace ts
