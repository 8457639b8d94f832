// The whole command in-process over files in memory (MemoryFileSystem.h):
// every way a run fails, with its code and message, and every fault of the
// disk at each step of the safe replacement of an --output file, which
// keeps the old content and leaves nothing behind. Runs in the Windows
// build too.
#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "support/MemoryFileSystem.h"

namespace ts {
namespace {

using test::MemoryFileSystem;
using Step = MemoryFileSystem::Step;

struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

class CommandFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files_.AddFolder("/d");
    files_.AddDevice("/dev/full", /*full=*/true);
    files_.AddDevice("/dev/null");
  }

  Ran Run(std::vector<std::string> args, const std::string& input = "") {
    CommandStreams streams{files_.Stream(input), files_.Stream(), files_.Stream(), &files_};
    args.insert(args.begin(), "title-scramble");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    Ran r;
    r.status = RunCommand(static_cast<int>(args.size()), argv.data(), streams);
    r.out = files_.Written(streams.out);
    r.err = files_.Written(streams.err);
    EXPECT_EQ(files_.OpenFiles(), 0) << "a file left open";
    return r;
  }

  MemoryFileSystem files_;
};

TEST_F(CommandFaultsTest, EveryWayARunFailsHasItsCodeAndMessage) {
  files_.AddFile("/d/title.txt", "title\r\n");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {"missing input",
       {"/d/title.txt", "/d/nope.txt"},
       kExitFailure,
       "title-scramble: /d/nope.txt: No such file or directory\n"},
      {"input is a folder", {"/d"}, kExitFailure, "title-scramble: /d: Is a directory\n"},
      {"output is an input",
       {"--output", "/d/title.txt", "/d/title.txt"},
       kExitFailure,
       "title-scramble: /d/title.txt: the output file is also an input\n"},
      {"output is a folder",
       {"--output", "/d", "/d/title.txt"},
       kExitFailure,
       "title-scramble: /d: Is a directory\n"},
      {"output in a missing folder",
       {"--output", "/d/nope/out.txt", "/d/title.txt"},
       kExitFailure,
       "title-scramble: /d/nope/out.txt: No such file or directory\n"},
      {"output on a full device",
       {"--output", "/dev/full", "/d/title.txt"},
       kExitFailure,
       "title-scramble: /dev/full: No space left on device\n"},
      {"a missing dictionary",
       {"--words", "--dict", "/d/nope.txt", "/d/title.txt"},
       kExitUsage,
       "title-scramble: /d/nope.txt: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    const Ran r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_EQ(files_.Bytes("/d/title.txt"), "title\r\n") << c.what;
    EXPECT_EQ(files_.NamesIn("/d"), std::set<std::string>{"title.txt"}) << c.what;
  }
}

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
    const Ran r = Run({"--start", "999", "--output", "/d/out.txt", "/d/in.txt"});
    EXPECT_EQ(r.status, kExitFailure) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(files_.Bytes("/d/out.txt"), "old results\r\n") << c.what;
    EXPECT_EQ(files_.NamesIn("/d"), (std::set<std::string>{"in.txt", "out.txt"})) << c.what;
  }
  // Only the folder's flush failed: the results are in place, and the run
  // says the rename may not last.
  files_.ClearFaults();
  files_.Inject({Step::kSyncFolder, "/d/out.txt", 0, EIO});
  const Ran r = Run({"--start", "999", "--output", "/d/out.txt", "/d/in.txt"});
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
  const Ran locked = Run({"--output", "/d/locked.txt", "/d/in.txt"});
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
