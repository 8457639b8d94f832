// The whole command run in-process over the system's files on a real disk,
// for what only a real kernel shows: an --output named by a descriptor the
// process holds, the mode, owner and links of a replaced output, its
// extended attributes and ACL, a file system without attributes (ramfs)
// and a full one (tmpfs), mounted for the test where that is allowed.
// Linux only; the rest of the command's in-process tests run over files in
// memory (Command_test.cpp).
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

#include "CliTestSupport.h"
#include "CommandRunner.h"
#include "platform/SystemFiles.h"
#include "support/CommandRun.h"
#include "support/ExtendedAttributes.h"

namespace ts {
namespace {

namespace fs = std::filesystem;
using test::CommandRun;
using test::NamesIn;
using test::ReadWhole;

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

class CommandOnDiskTest : public test::TempFolderTest {
 protected:
  // RunCommand with `args`, `input` as standard input (a file of the test
  // folder) and standard output written to a file of the test folder, read
  // back into the result.
  CommandRun Run(const std::vector<std::string>& args, const std::string& input = "") {
    const std::string in_path = File("stdin.bin", input);
    const std::string out_path = (dir_ / "stdout.bin").string();
    const std::string err_path = (dir_ / "stderr.bin").string();
    CommandStreams streams;
    streams.files = &system_;
    FileError error;
    EXPECT_TRUE(system_.OpenForReading(in_path, &streams.in, &error)) << error.reason;
    EXPECT_TRUE(system_.OpenForWriting(out_path, &streams.out, &error)) << error.reason;
    EXPECT_TRUE(system_.OpenForWriting(err_path, &streams.err, &error)) << error.reason;
    CommandRun r;
    r.status = test::RunCommandLine(args, streams);
    for (OsFile f : {streams.in, streams.out, streams.err}) system_.CloseOsFile(f, &error);
    r.out = ReadWhole(out_path);
    r.err = ReadWhole(err_path);
    return r;
  }

  // The names in the test folder besides the three streams' files.
  std::set<std::string> Left() {
    std::set<std::string> names = NamesIn(dir_);
    for (const char* stream : {"stdin.bin", "stdout.bin", "stderr.bin"}) names.erase(stream);
    return names;
  }
  SystemFiles system_;
};

// An output named by a descriptor the process holds (-o /dev/stdout in a
// script whose output goes to a file) is written through that descriptor:
// the file keeps what was written before, and what is written after lands
// in it too, where replacing the file lost the first and hid the second.
TEST_F(CommandOnDiskTest, AnOutputNamedByAnOpenDescriptorIsWrittenThroughIt) {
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
    const CommandRun r = Run({"--start", "999", "--output", "/dev/fd/" + std::to_string(fd), in});
    EXPECT_EQ(r.status, kExitSuccess) << c.what << ": " << r.err;
    EXPECT_EQ(::write(fd, "footer\n", 7), 7);
    ::close(fd);
    EXPECT_EQ(ReadWhole(log), c.expected) << c.what;
    EXPECT_EQ(Left(), (std::set<std::string>{"in.txt", "log.txt"})) << c.what;
  }
}

TEST_F(CommandOnDiskTest, AReplacedOutputKeepsItsModeAndItsLinks) {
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
TEST_F(CommandOnDiskTest, AReplacedOutputKeepsItsExtendedAttributesAndItsAcl) {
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
TEST_F(CommandOnDiskTest, AReplacedOutputWithoutAnAclTakesNoneFromItsFolder) {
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
TEST_F(CommandOnDiskTest, AnOutputOnAFileSystemWithoutAttributesIsReplaced) {
  fs::path disk;
  if (!Mount("disk", "ramfs", "", &disk)) GTEST_SKIP() << "cannot mount a ramfs here";
  const std::string out = (disk / "out.txt").string();
  test::WriteWhole(out, "old results\r\n");
  fs::permissions(out, fs::perms(0604));
  const int refused = SetAttribute(out, "user.xdg.tags", "seller");
  const CommandRun r = Run({"--start", "999", "--output", out, File("in.txt", "new\r\n")});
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
TEST_F(CommandOnDiskTest, AFullDiskKeepsTheOldOutput) {
  fs::path disk;
  if (!Mount("disk", "tmpfs", "size=64k", &disk)) GTEST_SKIP() << "cannot mount a tmpfs here";
  const std::string out = (disk / "out.txt").string();
  test::WriteWhole(out, "old results\r\n");
  std::string titles;
  while (titles.size() < 300000) titles += "a title that fills the disk\r\n";
  CommandRun r = Run({"--start", "999", "--output", out, File("in.txt", titles)});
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
