// The whole command in-process over files in memory (CommandRunner.h):
// every fault of the disk at each step of the safe replacement of an
// --output file, which keeps the old content and leaves nothing behind,
// and the mode and links of a replaced output. Runs in the Windows build
// too.
#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "CommandRunner.h"
#include "cli/Command.h"
#include "support/MemoryFileSystem.h"

namespace ts {
namespace {

using test::MemoryFileSystem;
using Step = MemoryFileSystem::Step;

using test::CommandRun;
using CommandFaultsTest = test::MemoryCommandTest;

// A fault of the disk at each step of writing and replacing the output,
// and a read error of an input: the old output keeps its bytes, no
// temporary file is left, and the message names the output (or the
// input) and the system's reason.
TEST_F(CommandFaultsTest, AFaultAtAnyStepKeepsTheOldOutput) {
  std::string titles;
  while (titles.size() < 200000) titles += "a title for the results\r\n";
  files_.AddFile("/d/in.txt", titles);
  struct Case {
    const char* what;
    MemoryFileSystem::Fault fault;
    std::string err;
  };
  const Case cases[] = {
      {"no temporary file",
       {Step::kCreate, "/d/out.txt", 0, EACCES},
       "title-scramble: /d/out.txt: Permission denied\n"},
      {"full disk at the first byte",
       {Step::kWrite, "/d/out.txt", 0, ENOSPC},
       "title-scramble: /d/out.txt: No space left on device\n"},
      {"full disk after 100000 bytes",
       {Step::kWrite, "/d/out.txt", 100000, ENOSPC},
       "title-scramble: /d/out.txt: No space left on device\n"},
      {"flush fails",
       {Step::kSync, "/d/out.txt", 0, EIO},
       "title-scramble: /d/out.txt: Input/output error\n"},
      {"rename fails",
       {Step::kRename, "/d/out.txt", 0, EXDEV},
       "title-scramble: /d/out.txt: Invalid cross-device link\n"},
      {"input read error after 70000 bytes",
       {Step::kRead, "/d/in.txt", 70000, EIO},
       "title-scramble: /d/in.txt: Input/output error\n"},
  };
  for (const Case& c : cases) {
    files_.AddFile("/d/out.txt", "old results\r\n", 0640);
    files_.ClearFaults();
    files_.Inject(c.fault);
    const CommandRun r = Run({"--start", "999", "--output", "/d/out.txt", "/d/in.txt"});
    EXPECT_EQ(r.status, kExitFailure) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(files_.Bytes("/d/out.txt"), "old results\r\n") << c.what;
    EXPECT_EQ(files_.NamesIn("/d"), (std::set<std::string>{"in.txt", "out.txt"})) << c.what;
  }
  // Only the folder's flush failed: the results are in place, and the run
  // says the rename may not last.
  files_.ClearFaults();
  files_.Inject({Step::kSyncFolder, "/d/out.txt", 0, EIO});
  const CommandRun r = Run({"--start", "999", "--output", "/d/out.txt", "/d/in.txt"});
  EXPECT_EQ(r.status, kExitFailure);
  EXPECT_EQ(r.err, "title-scramble: /d/out.txt: Input/output error\n");
  EXPECT_EQ(files_.Bytes("/d/out.txt"), titles);
}

// --csv reads and writes record by record, so by the time a fault late in
// a large file is found most results are written: to the temporary file of
// --output, which the failure removes. The input is read to its end first,
// so a read error comes before a fault of the file, and that before a
// failed write, as when the file was read whole.
TEST_F(CommandFaultsTest, ACsvFaultLateInALargeFileKeepsTheOldOutput) {
  std::string rows = "id,title,price\r\n";
  std::int64_t lines = 1;
  while (rows.size() < 5'000'000) {
    rows += "1000,a title of the row,\"9,9\"\r\n";
    ++lines;
  }
  const std::string late = std::to_string(lines + 1);
  files_.AddFile("/d/open.csv", rows + "1,\"never closed\r\n");
  files_.AddFile("/d/short.csv", rows + "1\r\n2,x,3\r\n");
  files_.AddFile("/d/early.csv", "id,title\r\n1\r\n" + rows);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::vector<MemoryFileSystem::Fault> faults;
    std::string err;
  };
  const Case cases[] = {
      {"an open quote at the end",
       {"--csv", "2", "-o", "/d/out.csv", "/d/open.csv"},
       {},
       "title-scramble: /d/open.csv:" + late +
           ": a quoted field is not closed before the end of the file\n"},
      {"a short row late in the file",
       {"--csv", "title", "-o", "/d/out.csv", "/d/short.csv"},
       {},
       "title-scramble: /d/short.csv:" + late + ": the row has 1 field, so no column 2\n"},
      {"a read error after the results began, before the fault",
       {"--csv", "2", "-o", "/d/out.csv", "/d/open.csv"},
       {{Step::kRead, "/d/open.csv", 4'000'000, EIO}},
       "title-scramble: /d/open.csv: Input/output error\n"},
      {"a read error after an early fault",
       {"--csv", "2", "-o", "/d/out.csv", "/d/early.csv"},
       {{Step::kRead, "/d/early.csv", 4'000'000, EIO}},
       "title-scramble: /d/early.csv: Input/output error\n"},
      {"a full disk before the fault is found",
       {"--csv", "2", "-o", "/d/out.csv", "/d/short.csv"},
       {{Step::kWrite, "/d/out.csv", 100'000, ENOSPC}},
       "title-scramble: /d/short.csv:" + late + ": the row has 1 field, so no column 2\n"},
  };
  for (const Case& c : cases) {
    files_.AddFile("/d/out.csv", "old results\r\n", 0640);
    files_.ClearFaults();
    for (const MemoryFileSystem::Fault& fault : c.faults) files_.Inject(fault);
    const CommandRun r = Run(c.args);
    EXPECT_EQ(r.status, kExitFailure) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(files_.Bytes("/d/out.csv"), "old results\r\n") << c.what;
    EXPECT_EQ(files_.NamesIn("/d"),
              (std::set<std::string>{"open.csv", "short.csv", "early.csv", "out.csv"}))
        << c.what;
  }
  files_.ClearFaults();

  // Results longer than --max-bytes fail nothing: the file is replaced (a
  // start beyond every title keeps each) and the run exits with 3.
  files_.AddFile("/d/good.csv", rows);
  const CommandRun longer =
      Run({"--csv", "2", "--max-bytes", "5", "-s", "999", "-o", "/d/out.csv", "/d/good.csv"});
  EXPECT_EQ(longer.status, kExitTooLong);
  EXPECT_EQ(files_.Bytes("/d/out.csv"), rows);

  // A fault in the first results writes nothing to standard output either.
  files_.AddFile("/d/first.csv", rows.substr(0, 1'000'000) + "1,\"open");
  const CommandRun first = Run({"--csv", "2", "/d/first.csv"});
  EXPECT_EQ(first.status, kExitFailure);
  EXPECT_EQ(first.out, "");
}

TEST_F(CommandFaultsTest, AReplacedOutputKeepsItsModeAndItsLinks) {
  files_.AddFile("/d/in.txt", "new\r\n");
  files_.AddFile("/d/plain.txt", "old", 0640);
  ASSERT_EQ(Run({"--start", "999", "--output", "/d/plain.txt", "/d/in.txt"}).status, kExitSuccess);
  EXPECT_EQ(files_.Bytes("/d/plain.txt"), "new\r\n");
  EXPECT_EQ(files_.Mode("/d/plain.txt"), 0640u);

  files_.AddFile("/d/real.txt", "old");
  files_.AddLink("/d/link.txt", "real.txt");
  files_.AddLink("/d/dangling.txt", "later.txt");
  for (const char* link : {"/d/link.txt", "/d/dangling.txt"}) {
    ASSERT_EQ(Run({"--start", "999", "--output", link, "/d/in.txt"}).status, kExitSuccess);
    EXPECT_TRUE(files_.IsLink(link)) << link;
    EXPECT_EQ(files_.Bytes(link), "new\r\n") << link;
  }
  EXPECT_EQ(files_.Bytes("/d/later.txt"), "new\r\n");

  // A read-only target is refused, as a shell's redirection refuses it.
  files_.AddFile("/d/locked.txt", "kept", 0444);
  const CommandRun locked = Run({"--output", "/d/locked.txt", "/d/in.txt"});
  EXPECT_EQ(locked.status, kExitFailure);
  EXPECT_EQ(locked.err, "title-scramble: /d/locked.txt: Permission denied\n");
  EXPECT_EQ(files_.Bytes("/d/locked.txt"), "kept");

  // A new file gets the mode a new file gets.
  files_.umask = 022;
  ASSERT_EQ(Run({"--output", "/d/fresh.txt", "/d/in.txt"}).status, kExitSuccess);
  EXPECT_EQ(files_.Mode("/d/fresh.txt"), 0644u);
  EXPECT_EQ(files_.NamesIn("/d"),
            (std::set<std::string>{"in.txt", "plain.txt", "real.txt", "link.txt", "dangling.txt",
                                   "later.txt", "locked.txt", "fresh.txt"}));
}

}  // namespace
}  // namespace ts
