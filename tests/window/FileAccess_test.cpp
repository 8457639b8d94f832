// The windows' file access (FileAccess.h) over files in memory: each step
// a fault strikes gives its FileStep and the system's reason, the old file
// keeps its bytes on every fault of an export, links, modes and missing
// folders are handled as the platform handles them, two names are one file
// by identity, and a toolkit's wording replaces the reason.
#include "window/FileAccess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>

#include "support/MemoryFileSystem.h"

namespace ts {
namespace {

using test::MemoryFileSystem;
using Step = MemoryFileSystem::Step;

// Every piece ReadFile hands over is appended, so the bytes delivered before a failure are
// returned too, while *ok carries ReadFile's own result.
std::string ReadAll(FileAccess& access, const std::u16string& name, FileFailure* failure,
                    bool* ok) {
  std::string bytes;
  *ok = access.ReadFile(
      name, [&](std::string_view piece) { bytes.append(piece); }, failure);
  return bytes;
}

TEST(FileAccessTest, ReadsAFileInPiecesAndSaysWhichStepFailed) {
  MemoryFileSystem files;
  // Reads come back in small pieces, so the test proves ReadFile joins several of them, even
  // across the multi-byte characters of the file below.
  files.read_piece = 3;
  files.AddFile("/d/titles.txt", "新一\r\n新二\r\n");
  files.AddFolder("/d/folder");
  FileAccess access(files);
  EXPECT_TRUE(access.IsFile(u"/d/titles.txt"));
  EXPECT_FALSE(access.IsFile(u"/d/folder"));
  EXPECT_FALSE(access.IsFile(u"/d/missing.txt"));
  // Only what is neither a file nor a folder is a device.
  files.AddDevice("/d/fifo.txt");
  files.AddLink("/d/to-fifo.txt", "/d/fifo.txt");
  EXPECT_TRUE(access.IsDevice(u"/d/fifo.txt"));
  EXPECT_TRUE(access.IsDevice(u"/d/to-fifo.txt"));
  for (const char16_t* name : {u"/d/titles.txt", u"/d/folder", u"/d/missing.txt"}) {
    EXPECT_FALSE(access.IsDevice(name));
  }

  FileFailure failure;
  bool ok = false;
  EXPECT_EQ(ReadAll(access, u"/d/titles.txt", &failure, &ok), "新一\r\n新二\r\n");
  EXPECT_TRUE(ok);

  ReadAll(access, u"/d/missing.txt", &failure, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(failure.step, FileStep::kOpen);
  EXPECT_EQ(failure.reason, u"No such file or directory");

  // The fault strikes reads of this one file at byte 4, and only the 4 bytes before it must reach
  // the callback.
  files.Inject({Step::kRead, "/d/titles.txt", 4, EIO});
  EXPECT_EQ(ReadAll(access, u"/d/titles.txt", &failure, &ok).size(), 4u);  // up to the fault
  EXPECT_FALSE(ok);
  EXPECT_EQ(failure.step, FileStep::kRead);
  EXPECT_EQ(failure.reason, u"Input/output error");
  // No file is left open, not even after a read that failed halfway.
  EXPECT_EQ(files.OpenFiles(), 0);
}

// SameFile resolves links and ".." and compares identity, so equal bytes in two files never make
// them one.
TEST(FileAccessTest, TwoNamesAreOneFileByIdentityNotBySpelling) {
  MemoryFileSystem files;
  files.AddFile("/d/data/dict.txt", "新款 1000\n");
  files.AddFile("/d/copy.txt", "新款 1000\n");  // the same bytes, another file
  files.AddLink("/d/dict-link.txt", "data/dict.txt");
  FileAccess access(files);
  EXPECT_TRUE(access.SameFile(u"/d/data/dict.txt", u"/d/data/dict.txt"));
  EXPECT_TRUE(access.SameFile(u"/d/dict-link.txt", u"/d/data/dict.txt"));
  EXPECT_TRUE(access.SameFile(u"/d/data/../data/dict.txt", u"/d/dict-link.txt"));
  EXPECT_FALSE(access.SameFile(u"/d/copy.txt", u"/d/data/dict.txt"));
  // A name that does not exist is no file, not even the same missing one.
  EXPECT_FALSE(access.SameFile(u"/d/missing.txt", u"/d/missing.txt"));
  EXPECT_FALSE(access.SameFile(u"/d/missing.txt", u"/d/data/dict.txt"));
}

TEST(FileAccessTest, AnExportKeepsTheOldFileOnEveryFault) {
  struct Case {
    const char* what;
    MemoryFileSystem::Fault fault;
    FileStep step;
    std::u16string reason;
  };
  // Each row faults one step of the replacement. A failed flush or rename is reported as
  // FileStep::kWrite, with the system's reason for that errno.
  const Case cases[] = {
      {"no new file",
       {Step::kCreate, "/d/out.txt", 0, EACCES},
       FileStep::kCreate,
       u"Permission denied"},
      {"full disk",
       {Step::kWrite, "/d/out.txt", 5, ENOSPC},
       FileStep::kWrite,
       u"No space left on device"},
      {"flush fails", {Step::kSync, "/d/out.txt", 0, EIO}, FileStep::kWrite, u"Input/output error"},
      {"rename fails",
       {Step::kRename, "/d/out.txt", 0, EXDEV},
       FileStep::kWrite,
       u"Invalid cross-device link"},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files;
    // The old file starts with mode 0640 and its own bytes, which every fault must leave
    // untouched.
    files.AddFile("/d/out.txt", "old titles\r\n", 0640);
    files.Inject(c.fault);
    FileAccess access(files);
    FileFailure failure;
    EXPECT_FALSE(access.ReplaceFile(u"/d/out.txt", "new titles\r\n", &failure)) << c.what;
    EXPECT_EQ(failure.step, c.step) << c.what;
    EXPECT_EQ(failure.reason, c.reason) << c.what;
    EXPECT_EQ(files.Bytes("/d/out.txt"), "old titles\r\n") << c.what;
    // Only out.txt is left in the folder, so no temporary or partial file outlives a failed
    // export.
    EXPECT_EQ(files.NamesIn("/d"), std::set<std::string>{"out.txt"}) << c.what;
    EXPECT_EQ(files.OpenFiles(), 0) << c.what;
  }
}

TEST(FileAccessTest, AnExportReplacesThroughLinksKeepsTheModeAndMakesFolders) {
  MemoryFileSystem files;
  files.AddFile("/d/real/out.txt", "old", 0600);
  files.AddLink("/d/link.txt", "real/out.txt");
  files.AddFile("/d/locked.txt", "kept", 0444);
  files.AddFolder("/d/folder.txt");
  FileAccess access(files);
  FileFailure failure;
  ASSERT_TRUE(access.ReplaceFile(u"/d/link.txt", "new", &failure));
  // The new bytes go to the link's target while the link itself stays a link.
  EXPECT_TRUE(files.IsLink("/d/link.txt"));
  EXPECT_EQ(files.Bytes("/d/real/out.txt"), "new");
  // Mode 0600 survives the replacement instead of being reset to a default.
  EXPECT_EQ(files.Mode("/d/real/out.txt"), 0600u);

  // A read-only (0444) file fails at FileStep::kCreate with "Permission denied" and keeps its
  // bytes.
  EXPECT_FALSE(access.ReplaceFile(u"/d/locked.txt", "new", &failure));
  EXPECT_EQ(failure.step, FileStep::kCreate);
  EXPECT_EQ(failure.reason, u"Permission denied");
  EXPECT_EQ(files.Bytes("/d/locked.txt"), "kept");
  // A folder of the target's name gives the reason "Is a directory".
  EXPECT_FALSE(access.ReplaceFile(u"/d/folder.txt", "new", &failure));
  EXPECT_EQ(failure.reason, u"Is a directory");

  // MakeFolders takes the last component as the file's own name, so it creates the folders above
  // it and not a folder named out.txt.
  access.MakeFolders(u"/d/new/上新/out.txt");
  EXPECT_TRUE(files.IsFolder("/d/new/上新"));
  EXPECT_FALSE(files.IsFolder("/d/new/上新/out.txt"));
  ASSERT_TRUE(access.ReplaceFile(u"/d/new/上新/out.txt", "a\r\n", &failure));
  EXPECT_EQ(files.Bytes("/d/new/上新/out.txt"), "a\r\n");
}

TEST(FileAccessTest, AToolkitWordsTheReason) {
  MemoryFileSystem files;
  // The wording function receives the step, the error and the name, and its return value becomes
  // failure.reason unchanged.
  FileAccess access(files, [](FileStep step, const FileError& error, std::u16string_view name) {
    return std::u16string(name) + (step == FileStep::kOpen ? u" open " : u" ? ") +
           (error.code == ENOENT ? u"ENOENT" : u"other");
  });
  FileFailure failure;
  bool ok = true;
  ReadAll(access, u"/missing", &failure, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(failure.reason, u"/missing open ENOENT");
}

}  // namespace
}  // namespace ts
