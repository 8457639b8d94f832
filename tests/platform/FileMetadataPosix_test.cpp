// What a new file takes over from the file it replaces (FileMetadata.h,
// FileMetadataPosix.cpp), called as the safe replacement calls it: on a
// file made owner-only beside the target. The owner before the mode, so
// that set-id bits stay; a user who may not give a file away keeps it but
// passes on a group it belongs to; a file that user may write but not read
// still gives its ACL and group bits; other attributes one by one; a
// target that cannot be examined leaves the new file as it was made. The
// same through the whole command (mode, owner, user.* attributes, an ACL
// and its mask, a folder's default ACL, a file system without attributes)
// is in tests/cli/CommandOnDisk_test.cpp. Linux.
#include "platform/FileMetadata.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "AsAnotherUser.h"
#include "cli/CliTestSupport.h"
#include "support/ExtendedAttributes.h"

namespace ts {
namespace {

namespace fs = std::filesystem;
using test::AclEntry;
using test::Attribute;
using test::kNobody;
using test::SetAttribute;

constexpr gid_t kStaff = 4242;  // a group of the test's own, named nowhere
constexpr uid_t kOther = 4321;  // a user of the test's own

// The owner, group and mode of an open file: "uid:gid 0mode".
std::string OwnerAndMode(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::strerror(errno);
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
  return std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) + " " + mode;
}

class FileMetadataPosixTest : public test::TempFolderTest {
 protected:
  void SetUp() override {
    test::TempFolderTest::SetUp();
    fs::permissions(dir_, fs::perms(0777));
  }

  // Makes "new" beside `target` as the replacement makes it (owner-only),
  // carries the target's metadata over to it and answers its owner and
  // mode; `fd_out` gets it open when set, else it is closed.
  std::string CarriedOver(const std::string& target, int* fd_out = nullptr) const {
    const int folder = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return std::string("folder: ") + std::strerror(errno);
    ::unlinkat(folder, "new", 0);
    const int fd = ::openat(folder, "new", O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      ::close(folder);
      return std::string("new: ") + std::strerror(errno);
    }
    CarryOverMetadata(folder, target, fd);
    ::close(folder);
    std::string answer = OwnerAndMode(fd);
    if (fd_out != nullptr) {
      *fd_out = fd;
    } else {
      ::close(fd);
    }
    return answer;
  }

  std::string New() const { return (dir_ / "new").string(); }
};

// The owner first, then the mode: giving a file away clears its set-id
// bits, so a mode set before the owner would lose them.
TEST_F(FileMetadataPosixTest, TheOwnerThenTheModeSoThatSetIdBitsStay) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file away";
  const struct {
    uid_t uid;
    gid_t gid;
    unsigned mode;
  } cases[] = {{kNobody, kStaff, 06750},
               {kNobody, kStaff, 04755},
               {kOther, kStaff, 02770},
               {kOther, kOther, 0644},
               {0, 0, 0640},
               {kNobody, 0, 01777},
               {0, kStaff, 0},
               {kOther, kNobody, 0600}};
  for (const auto& c : cases) {
    char expected[32];
    std::snprintf(expected, sizeof expected, "%u:%u %04o", static_cast<unsigned>(c.uid),
                  static_cast<unsigned>(c.gid), c.mode);
    SCOPED_TRACE(expected);
    const std::string target = File("target", "old");
    ASSERT_EQ(::chown(target.c_str(), c.uid, c.gid), 0);
    ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
    EXPECT_EQ(CarriedOver("target"), expected);
  }
}

// A user may not give a file away: the new file stays its own, with the
// target's group where the user belongs to it, else its own group.
TEST_F(FileMetadataPosixTest, AUserKeepsTheFileButPassesOnAGroupItBelongsTo) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to start a process of another user";
  const std::string shared = File("shared", "old");
  ASSERT_EQ(::chown(shared.c_str(), kOther, kStaff), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 0664), 0);
  const std::string foreign = File("foreign", "old");
  ASSERT_EQ(::chown(foreign.c_str(), kOther, kOther), 0);
  ASSERT_EQ(::chmod(foreign.c_str(), 0666), 0);
  const std::string answer = test::AsAnotherUser(kNobody, {kNobody, kStaff}, [&] {
    std::string shared_answer = CarriedOver("shared");
    std::string foreign_answer = CarriedOver("foreign");
    return shared_answer + "\n" + foreign_answer.substr(0, foreign_answer.find(' '));
  });
  EXPECT_EQ(answer, "65534:4242 0664\n65534:65534");
}

// A file its owner may write but not read is examined through its place
// in the file system: its ACL and so its group bits still carry over,
// where owner-only bits would shut out the colleague its ACL admits.
TEST_F(FileMetadataPosixTest, AFileThatMayBeWrittenButNotReadStillGivesItsAcl) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to start a process of another user";
  const std::string target = File("target", "old");
  const std::vector<AclEntry> acl = {{AclEntry::kUserObj, 2},
                                     {AclEntry::kUser, 6, 1234},
                                     {AclEntry::kGroupObj, 2},
                                     {AclEntry::kMask, 6},
                                     {AclEntry::kOther, 0}};
  if (SetAttribute(target, test::kAccessAcl, test::EncodeAcl(acl)) != 0) {
    GTEST_SKIP() << "no ACLs on this file system";
  }
  ASSERT_EQ(::chown(target.c_str(), kNobody, kNobody), 0);
  const std::string answer = test::AsNobody([&] {
    int fd = -1;
    std::string owner = CarriedOver("target", &fd);
    if (fd >= 0) ::close(fd);
    return owner;
  });
  EXPECT_EQ(answer, "65534:65534 0260");
  const std::optional<std::string> copied = Attribute(New(), test::kAccessAcl);
  ASSERT_TRUE(copied.has_value());
  EXPECT_EQ(test::DecodeAcl(*copied), acl);
}

// Other attributes come one by one: desktop metadata (user.*) and, for
// root, trusted.*; a target without an ACL leaves none on the new file.
TEST_F(FileMetadataPosixTest, OtherAttributesCarryOverOneByOne) {
  const std::string target = File("target", "old");
  if (SetAttribute(target, "user.xdg.origin.url", "https://example.com/a") != 0) {
    GTEST_SKIP() << "no user attributes on this file system";
  }
  ASSERT_EQ(SetAttribute(target, "user.empty", ""), 0);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(SetAttribute(target, "trusted.ts.note", "kept"), 0);
  }
  ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
  const std::string own = std::to_string(geteuid()) + ":" + std::to_string(getegid());
  EXPECT_EQ(CarriedOver("target"), own + " 0644");
  EXPECT_EQ(Attribute(New(), "user.xdg.origin.url"), "https://example.com/a");
  EXPECT_EQ(Attribute(New(), "user.empty"), "");
  if (root) {
    EXPECT_EQ(Attribute(New(), "trusted.ts.note"), "kept");
  }
  EXPECT_EQ(Attribute(New(), test::kAccessAcl), std::nullopt);
}

// Nothing to examine (the name is gone, or names nothing): the new file
// stays as it was made, owner-only.
TEST_F(FileMetadataPosixTest, ATargetThatCannotBeExaminedLeavesTheNewFileAsMade) {
  const std::string own = std::to_string(geteuid()) + ":" + std::to_string(getegid());
  EXPECT_EQ(CarriedOver("missing"), own + " 0600");
  fs::create_symlink("missing", dir_ / "dangling");
  EXPECT_EQ(CarriedOver("dangling"), own + " 0600");
}

}  // namespace
}  // namespace ts
