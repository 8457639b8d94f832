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
