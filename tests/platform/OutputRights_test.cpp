// Who may open the system's safe replacement (SystemFiles::BeginOutput to
// CommitOutput) on Linux: a user whom the replaced file shuts out never
// opens its temporary file, watched by a process of that user; a new file
// gets the rights a shell's redirection gives it, its folder's default ACL
// included; a target in a folder deeper than PATH_MAX, named relative to
// it, is replaced. POSIX only.
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ReplaceThrough.h"
#include "cli/CliTestSupport.h"
#include "platform/SystemFiles.h"
#include "support/ExtendedAttributes.h"

namespace ts {
namespace {

namespace fs = std::filesystem;
using test::AclEntry;
using test::Attribute;
using test::ReadWhole;
using test::SetAttribute;

constexpr uid_t kNobody = 65534;
constexpr gid_t kStaff = 4242;  // a group of the test's own, named nowhere

// Replaces `name` with `bytes` through the system's replacement; the
// reason of a failure, empty on success.
std::string Replace(const std::string& name, const std::string& bytes) {
  SystemFiles files;
  return test::ReplaceThrough(files, name, bytes);
}

// A process of user `uid` with the groups `groups` (the first its own)
// that watches `folder` for new files and tries to open each one for
// reading, again and again until it is gone or opened.
class Watcher {
 public:
  Watcher(const fs::path& folder, uid_t uid, const std::vector<gid_t>& groups) {
    int ready[2], stop[2], result[2];
    if (pipe(ready) != 0 || pipe(stop) != 0 || pipe(result) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(stop[1]);
      close(result[0]);
      Watch(folder, uid, groups, ready[1], stop[0], result[1]);
    }
    close(ready[1]);
    close(stop[0]);
    close(result[1]);
    stop_ = stop[1];
    result_ = result[0];
    char byte = 0;
    watching_ = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
  }
  ~Watcher() {
    if (stop_ >= 0) close(stop_);
    if (result_ >= 0) close(result_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  Watcher(const Watcher&) = delete;
  Watcher& operator=(const Watcher&) = delete;

  // Whether it runs as that user and watches the folder.
  bool watching() const { return watching_; }

  // Ends it; how many new files it saw and how many it opened.
  void Stop(int* seen, int* opened) {
    close(stop_);
    stop_ = -1;
    int counts[2] = {-1, -1};
    if (read(result_, counts, sizeof counts) != sizeof counts) counts[0] = counts[1] = -1;
    *seen = counts[0];
    *opened = counts[1];
  }

 private:
  [[noreturn]] static void Watch(const fs::path& folder, uid_t uid,
                                 const std::vector<gid_t>& groups, int ready, int stop,
                                 int result) {
    if (setgroups(groups.size(), groups.data()) != 0 ||
        setresgid(groups[0], groups[0], groups[0]) != 0 || setresuid(uid, uid, uid) != 0) {
      _exit(120);
    }
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, folder.c_str(), IN_CREATE) < 0) _exit(121);
    if (write(ready, "r", 1) != 1) _exit(122);
    int counts[2] = {0, 0};
    for (bool stopping = false;;) {
      alignas(inotify_event) char events[4096];
      const ssize_t n = read(watch, events, sizeof events);
      if (n <= 0 && stopping) break;
      if (n <= 0) {
        struct pollfd waits[2] = {{watch, POLLIN, 0}, {stop, POLLIN, 0}};
        poll(waits, 2, -1);
        stopping = waits[1].revents != 0;
        continue;
      }
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        if (event->len == 0) continue;  // not a file's (a lost event)
        ++counts[0];
        const std::string path = (folder / event->name).string();
        for (int tries = 0; tries < 20000; ++tries) {
          const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
          if (fd >= 0) {
            ++counts[1];
            close(fd);
            break;
          }
          if (errno == ENOENT) break;
        }
      }
    }
    _exit(write(result, counts, sizeof counts) == sizeof counts ? 0 : 123);
  }

  pid_t pid_ = -1;
  int stop_ = -1;
  int result_ = -1;
  bool watching_ = false;
};

class OutputRightsTest : public test::TempFolderTest {};

// The user shut out is nobody: by a named entry of the target's ACL that
// overrides the group bits which admit it, or by the target's mode where
// the folder's default ACL (which a file made there takes) admits it.
TEST_F(OutputRightsTest, AUserTheTargetShutsOutNeverOpensItsTemporaryFile) {
  if (geteuid() != 0) GTEST_SKIP() << "starting a process of another user needs root";
  const std::vector<AclEntry> nobody_shut_out = {{AclEntry::kUserObj, 6},
                                                 {AclEntry::kUser, 0, kNobody},
                                                 {AclEntry::kGroupObj, 4},
                                                 {AclEntry::kMask, 4},
                                                 {AclEntry::kOther, 0}};
  const std::vector<AclEntry> nobody_admitted = {{AclEntry::kUserObj, 7},
                                                 {AclEntry::kUser, 5, kNobody},
                                                 {AclEntry::kGroupObj, 5},
                                                 {AclEntry::kMask, 5},
                                                 {AclEntry::kOther, 0}};
  const struct {
    const char* what;
    std::vector<gid_t> nobody_groups;
    const std::vector<AclEntry>* file_acl;    // the target's, or none
    const std::vector<AclEntry>* folder_acl;  // the folder's default, or none
  } cases[] = {
      {"a named entry of the target's ACL", {kStaff}, &nobody_shut_out, nullptr},
      {"the target's mode, the folder's default ACL admitting",
       {kNobody},
       nullptr,
       &nobody_admitted},
  };
  constexpr int kRuns = 150;
  fs::permissions(dir_, fs::perms(0711));
  for (const auto& c : cases) {
    const fs::path folder = dir_ / "shared";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms(0755));
    const std::string out = (folder / "out.txt").string();
    test::WriteWhole(out, "old results\r\n");
    ASSERT_EQ(chown(out.c_str(), 0, kStaff), 0);
    fs::permissions(out, fs::perms(0640));
    if (c.file_acl != nullptr) {
      if (const int err = SetAttribute(out, test::kAccessAcl, test::EncodeAcl(*c.file_acl))) {
        GTEST_SKIP() << "no ACLs on " << dir_ << ": " << std::strerror(err);
      }
    }
    if (c.folder_acl != nullptr) {
      if (const int err = SetAttribute(folder, test::kDefaultAcl, test::EncodeAcl(*c.folder_acl))) {
        GTEST_SKIP() << "no ACLs on " << dir_ << ": " << std::strerror(err);
      }
    }
    const std::optional<std::string> acl = Attribute(out, test::kAccessAcl);

    Watcher watcher(folder, kNobody, c.nobody_groups);
    ASSERT_TRUE(watcher.watching()) << c.what;
    for (int run = 0; run < kRuns; ++run) {
      ASSERT_EQ(Replace(out, "results " + std::to_string(run) + "\r\n"), "") << c.what;
    }
    int seen = 0;
    int opened = 0;
    watcher.Stop(&seen, &opened);
    std::printf("%s: %d of %d temporary files opened\n", c.what, opened, seen);
    EXPECT_EQ(seen, kRuns) << c.what << ": every temporary file seen";
    EXPECT_EQ(opened, 0) << c.what;

    struct stat st {};
    ASSERT_EQ(stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << c.what;
    EXPECT_EQ(st.st_gid, kStaff) << c.what;
    EXPECT_EQ(Attribute(out, test::kAccessAcl), acl) << c.what;
    EXPECT_EQ(ReadWhole(out), "results " + std::to_string(kRuns - 1) + "\r\n") << c.what;
    EXPECT_EQ(test::NamesIn(folder), std::set<std::string>{"out.txt"}) << c.what;
    fs::remove_all(folder);
  }
}

// The mode and the ACL of a new file, as `sh -c 'echo > FILE'` makes it
// under the same umask: 0666 less the umask, or in a folder with a default
// ACL that ACL with the mask a creation with 0666 leaves (rw-, so that a
// named user keeps writing).
TEST_F(OutputRightsTest, ANewFileGetsTheRightsAShellRedirectionGivesIt) {
  const fs::path plain = dir_ / "plain";
  const fs::path shared = dir_ / "shared";
  fs::create_directory(plain);
  fs::create_directory(shared);
  const std::vector<AclEntry> inherited = {{AclEntry::kUserObj, 7},
                                           {AclEntry::kUser, 7, 1234},
                                           {AclEntry::kGroupObj, 5},
                                           {AclEntry::kMask, 7},
                                           {AclEntry::kOther, 5}};
  const int acl_error = SetAttribute(shared, test::kDefaultAcl, test::EncodeAcl(inherited));
  std::vector<fs::path> folders = {plain};
  if (acl_error == 0) folders.push_back(shared);

  const struct stat none {};
  const auto rights = [](const fs::path& file, struct stat* st) {
    EXPECT_EQ(stat(file.c_str(), st), 0) << file;
    return Attribute(file.string(), test::kAccessAcl);
  };
  for (const mode_t mask : {022, 077, 002, 0}) {
    for (const fs::path& folder : folders) {
      char umask_shown[8];
      std::snprintf(umask_shown, sizeof umask_shown, "%03o", static_cast<unsigned>(mask));
      const std::string where = folder.filename().string() + ", umask " + umask_shown;
      const mode_t was = umask(mask);
      const int shell = std::system(("echo > '" + (folder / "shell.txt").string() + "'").c_str());
      const std::string replaced = Replace((folder / "ours.txt").string(), "results\r\n");
      umask(was);
      ASSERT_EQ(shell, 0) << where;
      ASSERT_EQ(replaced, "") << where;
      struct stat theirs = none;
      struct stat ours = none;
      const std::optional<std::string> their_acl = rights(folder / "shell.txt", &theirs);
      const std::optional<std::string> our_acl = rights(folder / "ours.txt", &ours);
      EXPECT_EQ(ours.st_mode & 07777, theirs.st_mode & 07777) << where;
      EXPECT_EQ(our_acl, their_acl) << where;
      if (folder == plain) {
        EXPECT_EQ(ours.st_mode & 07777, 0666u & ~mask) << where;
        EXPECT_EQ(our_acl, std::nullopt) << where;
      } else {
        ASSERT_TRUE(our_acl.has_value()) << where;
        const std::vector<AclEntry> got = test::DecodeAcl(*our_acl);
        EXPECT_NE(std::find(got.begin(), got.end(), AclEntry{AclEntry::kMask, 6}), got.end())
            << where << ": the mask is rw-";
      }
      EXPECT_EQ(ReadWhole(folder / "ours.txt"), "results\r\n") << where;
      fs::remove(folder / "shell.txt");
      fs::remove(folder / "ours.txt");
    }
  }
  if (acl_error != 0) {
    GTEST_SKIP() << "checked without a default ACL; no ACLs on " << dir_ << ": "
                 << std::strerror(acl_error);
  }
}

// A folder deeper than PATH_MAX, made and entered a part at a time, and
// removed by `rm -rf`, which walks it by descriptors.
class DeepFolder {
 public:
  explicit DeepFolder(const fs::path& under) : under_(under) {
    back_ = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (back_ < 0 || chdir(under.c_str()) != 0) return;
    for (std::size_t depth = 0; depth <= PATH_MAX; depth += kPart.size() + 1) {
      if (mkdir(kPart.c_str(), 0700) != 0 || chdir(kPart.c_str()) != 0) return;
    }
    entered_ = true;
  }
  ~DeepFolder() {
    if (back_ >= 0 && fchdir(back_) == 0) {
      const std::string remove = "rm -rf '" + (under_ / kPart).string() + "'";
      EXPECT_EQ(std::system(remove.c_str()), 0);
    }
    if (back_ >= 0) close(back_);
  }
  DeepFolder(const DeepFolder&) = delete;
  DeepFolder& operator=(const DeepFolder&) = delete;

  // Whether the process's folder is the deepest one now.
  bool entered() const { return entered_; }

 private:
  const std::string kPart = std::string(200, 'd');
  fs::path under_;
  int back_ = -1;
  bool entered_ = false;
};

// An existing file (its mode kept), one behind a link (the link kept) and a
// new one, all named relative to the process's folder.
TEST_F(OutputRightsTest, ATargetInAFolderDeeperThanPathMaxIsReplaced) {
  DeepFolder deep(dir_);
  ASSERT_TRUE(deep.entered()) << std::strerror(errno);
  char where[PATH_MAX];
  ASSERT_EQ(getcwd(where, sizeof where), nullptr) << "the folder is deeper than PATH_MAX";

  test::WriteWhole("out.txt", "old results\r\n");
  fs::permissions("out.txt", fs::perms(0604));
  test::WriteWhole("real.txt", "old results\r\n");
  fs::create_symlink("real.txt", "link.txt");
  for (const char* name : {"out.txt", "link.txt", "fresh.txt"}) {
    EXPECT_EQ(Replace(name, "results\r\n"), "") << name;
    EXPECT_EQ(ReadWhole(name), "results\r\n") << name;
  }
  EXPECT_EQ(fs::status("out.txt").permissions(), fs::perms(0604));
  EXPECT_TRUE(fs::is_symlink("link.txt"));
  EXPECT_EQ(ReadWhole("real.txt"), "results\r\n");
  EXPECT_EQ(test::NamesIn("."),
            (std::set<std::string>{"out.txt", "real.txt", "link.txt", "fresh.txt"}));
}

}  // namespace
}  // namespace ts
