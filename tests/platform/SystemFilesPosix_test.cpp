// The system's files on POSIX (SystemFiles.h, SystemFilesPosix.cpp)
// through the FileSystem interface, on a real disk: bytes read and written
// as they are; the system's reasons for what it refuses, also to a user
// other than root (a child process of uid 65534); the safe replacement's
// old content kept until the commit and nothing left behind; a FIFO
// written in place; a full disk; a file mapped whole and its bytes kept
// while held; identities through links; the missing folders of a name.
// What only the whole command shows (an output named by a descriptor,
// owner, extended attributes and ACLs of a replaced output) is in
// tests/cli/CommandOnDisk_test.cpp, who may open the temporary file in
// OutputRights_test.cpp.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AsAnotherUser.h"
#include "ReplaceThrough.h"
#include "cli/CliTestSupport.h"
#include "platform/SystemFiles.h"

namespace ts {
namespace {

namespace fs = std::filesystem;
using test::AsNobody;
using test::kNobody;
using test::NamesIn;
using test::ReadWhole;

// n bytes of every value, NUL, CR, LF and Ctrl+Z among them.
std::string Bytes(std::size_t n) {
  std::string bytes(n, '\0');
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i * 131 + (i >> 16));
  return bytes;
}

// The whole file `name` read through `files`; "failed: REASON" when it
// cannot be.
std::string ReadThrough(SystemFiles& files, const std::string& name) {
  OsFile file;
  FileError error;
  if (!files.OpenForReading(name, &file, &error)) return "failed: " + error.reason;
  std::string bytes;
  char buffer[65536];
  std::size_t got = 0;
  while (files.ReadSome(file, buffer, sizeof buffer, &got, &error) && got > 0) {
    bytes.append(buffer, got);
  }
  files.CloseOsFile(file, &error);
  return bytes;
}

class SystemFilesPosixTest : public test::TempFolderTest {
 protected:
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // The replacement of `name` with `bytes` (ReplaceThrough.h).
  std::string Replace(const std::string& name, const std::string& bytes, bool commit = true) {
    return test::ReplaceThrough(files_, name, bytes, commit);
  }

  SystemFiles files_;
};

TEST_F(SystemFilesPosixTest, ReadsAndWritesEveryByteAsItIs) {
  const mode_t mask = ::umask(027);
  for (const std::size_t size :
       {std::size_t{0}, std::size_t{1}, std::size_t{65537}, std::size_t{3} << 20}) {
    SCOPED_TRACE(size);
    const std::string name = Path("file.bin");
    OsFile file;
    FileError error;
    ASSERT_TRUE(files_.OpenForWriting(name, &file, &error)) << error.reason;
    ASSERT_TRUE(files_.WriteAll(file, Bytes(size), &error)) << error.reason;
    ASSERT_TRUE(files_.CloseOsFile(file, &error)) << error.reason;
    EXPECT_TRUE(ReadWhole(name) == Bytes(size));
    EXPECT_TRUE(ReadThrough(files_, name) == Bytes(size));
  }
  ::umask(mask);
  // A new file gets 0666 less the umask; an existing one is emptied.
  EXPECT_EQ(fs::status(Path("file.bin")).permissions(), fs::perms(0640));
  OsFile file;
  FileError error;
  ASSERT_TRUE(files_.OpenForWriting(Path("file.bin"), &file, &error));
  ASSERT_TRUE(files_.WriteText(file, "\xE6\x96\xB0\r\n", &error));
  ASSERT_TRUE(files_.CloseOsFile(file, &error));
  EXPECT_EQ(ReadWhole(Path("file.bin")), "\xE6\x96\xB0\r\n");
}

TEST_F(SystemFilesPosixTest, RefusalsGiveTheSystemsNumberAndReason) {
  File("plain.txt", "x");
  fs::create_directory(dir_ / "folder");
  const struct {
    const char* what;
    std::string name;
    bool write;
    int code;
    const char* reason;
  } cases[] = {
      {"a missing file", Path("none.txt"), false, ENOENT, "No such file or directory"},
      {"a missing folder", Path("none/a.txt"), true, ENOENT, "No such file or directory"},
      {"a folder read", Path("folder"), false, EISDIR, "Is a directory"},
      {"a folder written", Path("folder"), true, EISDIR, "Is a directory"},
      {"a file as a folder", Path("plain.txt/a.txt"), false, ENOTDIR, "Not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OsFile file;
    FileError error;
    const bool opened = c.write ? files_.OpenForWriting(c.name, &file, &error)
                                : files_.OpenForReading(c.name, &file, &error);
    EXPECT_FALSE(opened);
    EXPECT_EQ(error.code, c.code);
    EXPECT_EQ(error.reason, c.reason);
    std::shared_ptr<const FileBytes> bytes;
    if (!c.write) {
      error = FileError();
      EXPECT_FALSE(files_.MapWholeFile(c.name, &bytes, &error));
      EXPECT_EQ(error.code, c.code);
    }
  }
  EXPECT_EQ(NamesIn(dir_), (std::set<std::string>{"plain.txt", "folder"}));
}

// Root reads and writes whatever it likes: what a user is refused, a child
// of uid 65534 meets. The replacement refuses a file that user may not
// write although the folder would let it replace the file, and leaves
// nothing behind.
TEST_F(SystemFilesPosixTest, AUserMeetsTheRefusalsOfItsRights) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to start a process of another user";
  fs::permissions(dir_, fs::perms(0777));
  const std::string secret = File("secret.txt", "root's");
  fs::permissions(secret, fs::perms(0600));
  const std::string others = File("others.txt", "root's, readable");
  fs::permissions(others, fs::perms(0644));
  const std::string own_read_only = File("own.txt", "nobody's");
  ASSERT_EQ(::chown(own_read_only.c_str(), kNobody, kNobody), 0);
  fs::permissions(own_read_only, fs::perms(0444));
  fs::create_directory(dir_ / "closed");
  fs::permissions(dir_ / "closed", fs::perms(0700));

  const std::string answer = AsNobody([&] {
    SystemFiles files;
    std::string out;
    const auto note = [&](const char* what, bool ok, const FileError& error) {
      out += std::string(what) + ": " +
             (ok ? "ok" : std::to_string(error.code) + " " + error.reason) + "\n";
    };
    OsFile file;
    FileError error;
    note("read secret", files.OpenForReading(secret, &file, &error), error);
    std::shared_ptr<const FileBytes> bytes;
    note("map secret", files.MapWholeFile(secret, &bytes, &error), error);
    note("write others", files.OpenForWriting(others, &file, &error), error);
    OutputFile output;
    note("replace others", files.BeginOutput(others, &output, &error), error);
    note("replace own read-only", files.BeginOutput(own_read_only, &output, &error), error);
    note("replace in closed",
         files.BeginOutput((dir_ / "closed" / "new.txt").string(), &output, &error), error);
    FileIdentity identity;
    out += std::string("identify in closed: ") +
           (files.IdentifyPath((dir_ / "closed").string(), &identity) ? "ok" : "no") + "\n";
    return out;
  });
  EXPECT_EQ(answer,
            "read secret: 13 Permission denied\n"
            "map secret: 13 Permission denied\n"
            "write others: 13 Permission denied\n"
            "replace others: 13 Permission denied\n"
            "replace own read-only: 13 Permission denied\n"
            "replace in closed: 13 Permission denied\n"
            "identify in closed: ok\n");
  EXPECT_EQ(ReadWhole(others), "root's, readable");
  EXPECT_EQ(ReadWhole(own_read_only), "nobody's");
  EXPECT_EQ(NamesIn(dir_),
            (std::set<std::string>{"secret.txt", "others.txt", "own.txt", "closed"}));
  EXPECT_TRUE(fs::is_empty(dir_ / "closed"));
}

// Until the commit the target keeps its old content and the new one is a
// file of its own beside it; the commit puts a new file in its place; an
// abandoned replacement leaves the target as it was, a new name absent.
TEST_F(SystemFilesPosixTest, AReplacementKeepsTheOldContentUntilItsCommit) {
  const std::string target = File("out.txt", "old");
  FileIdentity before;
  ASSERT_TRUE(files_.IdentifyPath(target, &before));

  OutputFile output;
  FileError error;
  ASSERT_TRUE(files_.BeginOutput(target, &output, &error)) << error.reason;
  EXPECT_EQ(output.target, target);
  ASSERT_FALSE(output.temp.empty());
  EXPECT_EQ(fs::path(output.temp).parent_path(), dir_);
  ASSERT_TRUE(files_.WriteAll(output.file, Bytes(100000), &error));
  EXPECT_EQ(ReadWhole(target), "old");
  EXPECT_EQ(NamesIn(dir_).size(), 2u);
  ASSERT_TRUE(files_.CommitOutput(&output, &error)) << error.reason;
  EXPECT_TRUE(ReadWhole(target) == Bytes(100000));
  EXPECT_EQ(NamesIn(dir_), (std::set<std::string>{"out.txt"}));
  FileIdentity after;
  ASSERT_TRUE(files_.IdentifyPath(target, &after));
  EXPECT_FALSE(SameFile(before, after)) << "written in place";

  EXPECT_EQ(Replace(target, "abandoned", false), "");
  EXPECT_TRUE(ReadWhole(target) == Bytes(100000));
  EXPECT_EQ(Replace(Path("new.txt"), "abandoned", false), "");
  EXPECT_EQ(NamesIn(dir_), (std::set<std::string>{"out.txt"}));
  EXPECT_EQ(Replace(Path("new.txt"), "made"), "");
  EXPECT_EQ(ReadWhole(Path("new.txt")), "made");

  EXPECT_EQ(Replace(dir_.string(), "x"), "begin: Is a directory");
  EXPECT_EQ(Replace(Path("none/out.txt"), "x"), "begin: No such file or directory");
  EXPECT_EQ(NamesIn(dir_), (std::set<std::string>{"out.txt", "new.txt"}));
}

// A FIFO is written in place: its reader gets the bytes, and no file is
// made beside it.
TEST_F(SystemFilesPosixTest, AFifoIsWrittenInPlace) {
  const std::string fifo = Path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0) << std::strerror(errno);
  OutputFile output;
  FileError error;
  ASSERT_TRUE(files_.BeginOutput(fifo, &output, &error)) << error.reason;
  EXPECT_TRUE(output.temp.empty());
  ASSERT_TRUE(files_.WriteAll(output.file, "through\n", &error));
  ASSERT_TRUE(files_.CommitOutput(&output, &error)) << error.reason;
  char buffer[64] = {};
  EXPECT_EQ(::read(reader, buffer, sizeof buffer), 8);
  EXPECT_STREQ(buffer, "through\n");
  ::close(reader);
  EXPECT_EQ(NamesIn(dir_), (std::set<std::string>{"fifo"}));
  FileIdentity identity;
  ASSERT_TRUE(files_.IdentifyPath(fifo, &identity));
  EXPECT_FALSE(identity.regular);
  EXPECT_FALSE(identity.folder);
}

// A disk that fills up during the write: the write fails with the
// system's reason, and abandoning it leaves the old content and nothing
// else.
TEST_F(SystemFilesPosixTest, AFullDiskFailsTheWriteAndKeepsTheOldContent) {
  fs::path disk;
  if (geteuid() != 0 || !Mount("small", "tmpfs", "size=256k", &disk)) {
    GTEST_SKIP() << "cannot mount a tmpfs here";
  }
  const std::string target = (disk / "out.txt").string();
  test::WriteWhole(target, "old");
  EXPECT_EQ(Replace(target, Bytes(1 << 20)), "write: No space left on device");
  EXPECT_EQ(ReadWhole(target), "old");
  EXPECT_EQ(NamesIn(disk), (std::set<std::string>{"out.txt"}));
  Unmount(disk);
}

// A regular file is mapped whole; the bytes stay as they were while they
// are held, after the file is replaced and removed. An empty file, and a
// file whose size the system does not tell (/proc), are read.
TEST_F(SystemFilesPosixTest, AMappedFileKeepsItsBytesWhileTheyAreHeld) {
  const std::string name = File("words.img", Bytes(200000));
  std::shared_ptr<const FileBytes> held;
  FileError error;
  ASSERT_TRUE(files_.MapWholeFile(name, &held, &error)) << error.reason;
  EXPECT_EQ(Replace(name, "replaced"), "");
  fs::remove(name);
  EXPECT_TRUE(held->bytes() == Bytes(200000));

  const std::string empty = File("empty.img", "");
  std::shared_ptr<const FileBytes> none;
  ASSERT_TRUE(files_.MapWholeFile(empty, &none, &error)) << error.reason;
  EXPECT_EQ(none->bytes().size(), 0u);

  std::shared_ptr<const FileBytes> status;
  ASSERT_TRUE(files_.MapWholeFile("/proc/self/status", &status, &error)) << error.reason;
  EXPECT_EQ(status->bytes().rfind("Name:", 0), 0u);
  EXPECT_NE(status->bytes().find("\nPid:"), std::string::npos);
}

TEST_F(SystemFilesPosixTest, NamesOfOneFileShareItsIdentity) {
  const std::string file = File("a.txt", "a");
  const std::string other = File("b.txt", "a");
  fs::create_hard_link(file, dir_ / "hard.txt");
  fs::create_symlink("a.txt", dir_ / "soft.txt");
  fs::create_directory(dir_ / "sub");
  FileIdentity a, b, hard, soft, dotted, folder;
  ASSERT_TRUE(files_.IdentifyPath(file, &a));
  ASSERT_TRUE(files_.IdentifyPath(other, &b));
  ASSERT_TRUE(files_.IdentifyPath(Path("hard.txt"), &hard));
  ASSERT_TRUE(files_.IdentifyPath(Path("soft.txt"), &soft));
  ASSERT_TRUE(files_.IdentifyPath(Path("sub/../a.txt"), &dotted));
  ASSERT_TRUE(files_.IdentifyPath(Path("sub"), &folder));
  EXPECT_TRUE(SameFile(a, hard));
  EXPECT_TRUE(SameFile(a, soft));
  EXPECT_TRUE(SameFile(a, dotted));
  EXPECT_FALSE(SameFile(a, b));
  EXPECT_TRUE(a.regular);
  EXPECT_FALSE(a.folder);
  EXPECT_TRUE(folder.folder);
  EXPECT_FALSE(folder.regular);

  OsFile open;
  FileError error;
  ASSERT_TRUE(files_.OpenForReading(Path("soft.txt"), &open, &error));
  FileIdentity of_open;
  ASSERT_TRUE(files_.IdentifyFile(open, &of_open));
  files_.CloseOsFile(open, &error);
  EXPECT_TRUE(SameFile(of_open, a));
  FileIdentity missing;
  EXPECT_FALSE(files_.IdentifyPath(Path("none.txt"), &missing));
  fs::create_symlink("none.txt", dir_ / "dangling.txt");
  EXPECT_FALSE(files_.IdentifyPath(Path("dangling.txt"), &missing));
}

// The missing folders on the way to a name are made, the name itself is
// not; doubled slashes and folders already there change nothing; names
// are shown and expanded as given (the shell has expanded wildcards).
TEST_F(SystemFilesPosixTest, MakesTheMissingFoldersOnTheWayToAName) {
  fs::create_directory(dir_ / "there");
  files_.MakeFolders(Path("there/new//deeper/out.txt"));
  EXPECT_TRUE(fs::is_directory(dir_ / "there" / "new" / "deeper"));
  EXPECT_FALSE(fs::exists(dir_ / "there" / "new" / "deeper" / "out.txt"));
  files_.MakeFolders(Path("there/new/deeper/out.txt"));
  EXPECT_EQ(Replace(Path("there/new/deeper/out.txt"), "x"), "");

  File("plain", "");
  files_.MakeFolders(Path("plain/sub/out.txt"));  // a file on the way: left as it is
  EXPECT_TRUE(fs::is_regular_file(dir_ / "plain"));

  EXPECT_EQ(files_.ExpandFileName("*.txt"), (std::vector<std::string>{"*.txt"}));
  EXPECT_EQ(files_.DisplayName("a\\b/c.txt"), "a\\b/c.txt");
}

}  // namespace
}  // namespace ts
