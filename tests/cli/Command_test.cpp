// The whole command run in-process over files standing in for its three
// streams: the exit code, the results and the message of each way a run
// ends, and what an --output target looks like afterwards.
#include "cli/Command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "CommandRunner.h"
#include "support/ExtendedAttributes.h"

namespace ts {
namespace {

namespace fs = std::filesystem;
using test::NamesIn;
using test::ReadWhole;

using Ran = test::CommandRun;
using test::AclEntry;
using test::Attribute;
using test::SetAttribute;

// An ACL that gives user 1234 read and write besides the owner: owner rw,
// user 1234 rw, owning group r, mask rw, others nothing.
const std::vector<AclEntry> kSharedAcl = {{AclEntry::kUserObj, 6},
                                          {AclEntry::kUser, 6, 1234},
                                          {AclEntry::kGroupObj, 4},
                                          {AclEntry::kMask, 6},
                                          {AclEntry::kOther, 0}};

class CommandTest : public test::CommandRunner {
 protected:
  // The names in the test folder besides the three streams' files.
  std::set<std::string> Left() {
    std::set<std::string> names = NamesIn(dir_);
    for (const char* stream : {"stdin.bin", "stdout.bin", "stderr.bin"}) names.erase(stream);
    return names;
  }
  // Mounts a file system of `type` (with mount's -o `options`, if any) on a
  // new folder `name` of the test folder; false where mounting is not
  // allowed. Unmount it with Unmount.
  bool Mount(const std::string& name, const std::string& type, const std::string& options,
             fs::path* disk) {
    *disk = dir_ / name;
    fs::create_directory(*disk);
    const std::string how = options.empty() ? "" : " -o " + options;
    const std::string command =
        "mount -t " + type + how + " " + type + " '" + disk->string() + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
  }
  static void Unmount(const fs::path& disk) {
    std::system(("umount '" + disk.string() + "'").c_str());
  }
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
  EXPECT_EQ(Left(), (std::set<std::string>{"in.txt", "out.txt"}));

  Ran to_device = Run({"--output", "/dev/null", in});
  EXPECT_EQ(to_device.status, kExitSuccess) << to_device.err;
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
  for (const char* option : {"--help", "--version"}) {
    const Ran full = Run({option}, "", "/dev/full");
    EXPECT_EQ(full.status, kExitFailure) << option;
    EXPECT_EQ(full.err, "title-scramble: standard output: No space left on device\n") << option;
  }
}

TEST_F(CommandTest, EveryWayARunFailsHasItsCodeAndMessage) {
  const std::string title = File("title.txt", "title\r\n");
  const std::string folder = dir_.string();
  const std::string missing = (dir_ / "nope.txt").string();
  const std::string stdin_path = (dir_ / "stdin.bin").string();
  const std::string odd_name = (dir_ / "a\x1b[2Jb\x07.txt").string();
  const std::string odd_shown = (dir_ / "a\\x1B[2Jb\\x07.txt").string();
  const std::string c1_name = (dir_ /
                               "a\xC2\x9B"
                               "2Jb\x9B"
                               "2J.txt")
                                  .string();
  const std::string c1_shown = (dir_ / "a\\xC2\\x9B2Jb\\x9B2J.txt").string();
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
  };
  for (const Case& c : cases) {
    Ran r = Run(c.args, "", c.stdout_path);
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
  const std::string missing = (dir_ / "nope.txt").string();
  const std::string empty = File("empty.txt", "no words here\n");
  const std::string out = (dir_ / "out.txt").string();
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"--dict", missing, title}, "title-scramble: " + missing + ": No such file or directory\n"},
      {{"--words", "--dict", dir_.string(), title},
       "title-scramble: " + dir_.string() + ": Is a directory\n"},
      {{"--words", "--dict=" + empty, title},
       "title-scramble: " + empty +
           ": no dictionary words in it (one word a line: word frequency [tag])\n"},
      {{"--keep", missing, title}, "title-scramble: " + missing + ": No such file or directory\n"},
      {{"--keep", missing, "--output", out, title},
       "title-scramble: " + missing + ": No such file or directory\n"},
  };
  for (const Case& c : cases) {
    Ran r = Run(c.args);
    EXPECT_EQ(r.status, kExitUsage) << c.args[1];
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(Run({"--dict", ""}).status, kExitUsage);
  EXPECT_EQ(Run({"--keep", ""}).status, kExitUsage);
}

TEST_F(CommandTest, AFailedInputKeepsTheOutputFileAsItWas) {
  const std::string out = File("out.txt", "old results\r\n");
  const std::string ok = File("ok.txt", "a");
  for (const std::string& bad : {(dir_ / "nope.txt").string(), dir_.string(), out}) {
    Ran r = Run({"--output", out, ok, bad});
    EXPECT_EQ(r.status, kExitFailure) << bad;
    EXPECT_EQ(ReadWhole(out), "old results\r\n") << bad;
    EXPECT_EQ(Left(), (std::set<std::string>{"ok.txt", "out.txt"})) << bad;
  }
}

// An output named by a descriptor the process holds (-o /dev/stdout in a
// script whose output goes to a file) is written through that descriptor:
// the file keeps what was written before, and what is written after lands
// in it too, where replacing the file lost the first and hid the second.
TEST_F(CommandTest, AnOutputNamedByAnOpenDescriptorIsWrittenThroughIt) {
  const std::string in = File("in.txt", "new\r\n");
  const struct {
    const char* what;
    int flags;  // how the descriptor was opened, as by "> log" and ">> log"
    std::string old;
    std::string expected;
  } cases[] = {
      {"written", O_WRONLY | O_TRUNC, "", "header\nnew\r\nfooter\n"},
      {"appended", O_WRONLY | O_APPEND, "old\n", "old\nheader\nnew\r\nfooter\n"},
  };
  for (const auto& c : cases) {
    const std::string log = File("log.txt", c.old);
    const int fd = ::open(log.c_str(), c.flags | O_CLOEXEC);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    ASSERT_EQ(::write(fd, "header\n", 7), 7);
    const Ran r = Run({"--start", "999", "--output", "/dev/fd/" + std::to_string(fd), in});
    EXPECT_EQ(r.status, kExitSuccess) << c.what << ": " << r.err;
    EXPECT_EQ(::write(fd, "footer\n", 7), 7);
    ::close(fd);
    EXPECT_EQ(ReadWhole(log), c.expected) << c.what;
    EXPECT_EQ(Left(), (std::set<std::string>{"in.txt", "log.txt"})) << c.what;
  }
}

TEST_F(CommandTest, AReplacedOutputKeepsItsModeAndItsLinks) {
  const std::string in = File("in.txt", "new\r\n");
  const std::string plain = File("plain.txt", "old");
  fs::permissions(plain, fs::perms(0640));
  ASSERT_EQ(Run({"--start", "999", "--output", plain, in}).status, kExitSuccess);
  EXPECT_EQ(ReadWhole(plain), "new\r\n");
  EXPECT_EQ(fs::status(plain).permissions(), fs::perms(0640));
  if (geteuid() == 0) {  // only root may give a file away
    ASSERT_EQ(chown(plain.c_str(), 1234, 4321), 0);
    ASSERT_EQ(Run({"--output", plain, in}).status, kExitSuccess);
    struct stat st {};
    ASSERT_EQ(stat(plain.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 4321u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
  }

  // A link stays a link; the file it leads to is replaced, also when it
  // does not exist yet.
  const std::string real = File("real.txt", "old");
  fs::create_symlink("real.txt", dir_ / "link.txt");
  fs::create_symlink("later.txt", dir_ / "dangling.txt");
  for (const char* link : {"link.txt", "dangling.txt"}) {
    ASSERT_EQ(Run({"--start", "999", "--output", (dir_ / link).string(), in}).status, kExitSuccess);
    EXPECT_TRUE(fs::is_symlink(dir_ / link)) << link;
    EXPECT_EQ(ReadWhole(dir_ / link), "new\r\n") << link;
  }
  EXPECT_EQ(ReadWhole(real), "new\r\n");
  EXPECT_EQ(ReadWhole(dir_ / "later.txt"), "new\r\n");

  // A new file gets the mode a new file gets.
  const mode_t mask = umask(022);
  ASSERT_EQ(Run({"--output", (dir_ / "fresh.txt").string(), in}).status, kExitSuccess);
  umask(mask);
  EXPECT_EQ(fs::status(dir_ / "fresh.txt").permissions(), fs::perms(0644));
  EXPECT_EQ(Left(), (std::set<std::string>{"in.txt", "plain.txt", "real.txt", "link.txt",
                                           "dangling.txt", "later.txt", "fresh.txt"}));
}

// The extended attributes of a replaced output stay with its name: desktop
// metadata (user.*) and a POSIX ACL that shares the file with a colleague,
// its named entry and its mask intact although the mode is set too.
TEST_F(CommandTest, AReplacedOutputKeepsItsExtendedAttributesAndItsAcl) {
  const std::string in = File("in.txt", "new\r\n");
  const std::string out = File("out.txt", "old results\r\n");
  fs::permissions(out, fs::perms(0640));
  const std::string url = "https://shop.example/export?id=7";
  if (const int err = SetAttribute(out, "user.xdg.origin.url", url); err != 0) {
    GTEST_SKIP() << "no user attributes on " << dir_ << ": " << std::strerror(err);
  }
  ASSERT_EQ(SetAttribute(out, "user.xdg.tags", "seller,spring"), 0);
  ASSERT_EQ(SetAttribute(out, "user.empty", ""), 0);
  if (const int err = SetAttribute(out, test::kAccessAcl, test::EncodeAcl(kSharedAcl)); err != 0) {
    GTEST_SKIP() << "no ACLs on " << dir_ << ": " << std::strerror(err);
  }
  struct stat before {};
  ASSERT_EQ(stat(out.c_str(), &before), 0);
  ASSERT_EQ(before.st_mode & 07777, 0660u);  // the group bits show the mask

  for (int run = 0; run < 2; ++run) {  // the second replaces a replaced file
    ASSERT_EQ(stat(out.c_str(), &before), 0);
    ASSERT_EQ(Run({"--start", "999", "--output", out, in}).status, kExitSuccess);
    EXPECT_EQ(ReadWhole(out), "new\r\n");
    struct stat after {};
    ASSERT_EQ(stat(out.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "a new file took the old one's place";
    EXPECT_EQ(after.st_mode & 07777, 0660u);
    EXPECT_EQ(Attribute(out, "user.xdg.origin.url"), url);
    EXPECT_EQ(Attribute(out, "user.xdg.tags"), "seller,spring");
    EXPECT_EQ(Attribute(out, "user.empty"), "");
    const std::optional<std::string> acl = Attribute(out, test::kAccessAcl);
    ASSERT_TRUE(acl.has_value());
    EXPECT_EQ(test::DecodeAcl(*acl), kSharedAcl);
  }
  EXPECT_EQ(Left(), (std::set<std::string>{"in.txt", "out.txt"}));
}

// A folder's default ACL is for files made in it. A replaced output without
// an ACL of its own stays without one, so that the rewrite grants no one
// access that the file did not give before.
TEST_F(CommandTest, AReplacedOutputWithoutAnAclTakesNoneFromItsFolder) {
  const std::string in = File("in.txt", "new\r\n");
  const fs::path shared = dir_ / "shared";
  fs::create_directory(shared);
  const std::string out = (shared / "out.txt").string();
  test::WriteWhole(out, "old");
  fs::permissions(out, fs::perms(0640));
  const std::vector<AclEntry> inherited = {{AclEntry::kUserObj, 7},
                                           {AclEntry::kUser, 7, 1234},
                                           {AclEntry::kGroupObj, 5},
                                           {AclEntry::kMask, 7},
                                           {AclEntry::kOther, 5}};
  if (const int err = SetAttribute(shared, test::kDefaultAcl, test::EncodeAcl(inherited));
      err != 0) {
    GTEST_SKIP() << "no ACLs on " << dir_ << ": " << std::strerror(err);
  }

  ASSERT_EQ(Run({"--start", "999", "--output", out, in}).status, kExitSuccess);
  EXPECT_EQ(ReadWhole(out), "new\r\n");
  EXPECT_EQ(Attribute(out, test::kAccessAcl), std::nullopt);
  EXPECT_EQ(fs::status(out).permissions(), fs::perms(0640));
  // A new file does take the folder's ACL, as any file made there does.
  const std::string fresh = (shared / "fresh.txt").string();
  ASSERT_EQ(Run({"--output", fresh, in}).status, kExitSuccess);
  EXPECT_NE(Attribute(fresh, test::kAccessAcl), std::nullopt);
}

// A file system without extended attributes (ramfs, mounted for the test;
// skipped where mounting is not allowed) still takes the output.
TEST_F(CommandTest, AnOutputOnAFileSystemWithoutAttributesIsReplaced) {
  fs::path disk;
  if (!Mount("disk", "ramfs", "", &disk)) GTEST_SKIP() << "cannot mount a ramfs here";
  const std::string out = (disk / "out.txt").string();
  test::WriteWhole(out, "old results\r\n");
  fs::permissions(out, fs::perms(0604));
  const int refused = SetAttribute(out, "user.xdg.tags", "seller");
  const Ran r = Run({"--start", "999", "--output", out, File("in.txt", "new\r\n")});
  const std::string got = ReadWhole(out);
  const fs::perms mode = fs::status(out).permissions();
  const std::set<std::string> left = NamesIn(disk);
  Unmount(disk);
  EXPECT_EQ(refused, ENOTSUP);
  EXPECT_EQ(r.status, kExitSuccess) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(got, "new\r\n");
  EXPECT_EQ(mode, fs::perms(0604));
  EXPECT_EQ(left, std::set<std::string>{"out.txt"});
}

// A full disk: a small tmpfs mounted for the test (skipped where mounting
// is not allowed).
TEST_F(CommandTest, AFullDiskKeepsTheOldOutput) {
  fs::path disk;
  if (!Mount("disk", "tmpfs", "size=64k", &disk)) GTEST_SKIP() << "cannot mount a tmpfs here";
  const std::string out = (disk / "out.txt").string();
  test::WriteWhole(out, "old results\r\n");
  std::string titles;
  while (titles.size() < 300000) titles += "a title that fills the disk\r\n";
  Ran r = Run({"--start", "999", "--output", out, File("in.txt", titles)});
  const std::set<std::string> left = NamesIn(disk);
  const std::string kept = ReadWhole(out);
  Unmount(disk);
  EXPECT_EQ(r.status, kExitFailure);
  EXPECT_EQ(r.err, "title-scramble: " + out + ": No space left on device\n");
  EXPECT_EQ(kept, "old results\r\n");
  EXPECT_EQ(left, std::set<std::string>{"out.txt"});
}

}  // namespace
}  // namespace ts
