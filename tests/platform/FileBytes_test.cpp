// A whole file read into memory (ReadFileBytes of FileBytes.h, also what
// FileSystem::MapWholeFile does by default), over files in memory: every
// byte of files of every size around the reads of 1 MiB, however few bytes
// each read hands over; the bytes outlive the file system; a failure to
// open, to read or to close is a false return with the first failure's
// reason, and the file is closed whatever happens. The system's mapping is
// in SystemFilesPosix_test.cpp.
#include "platform/FileBytes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/FileSystem.h"
#include "support/MemoryFileSystem.h"

namespace ts {
namespace {

using test::MemoryFileSystem;

// n bytes of every value, NUL, CR, LF and Ctrl+Z among them.
std::string Bytes(std::size_t n) {
  std::string bytes(n, '\0');
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i * 131 + (i >> 16));
  return bytes;
}

// Files in memory whose closes fail with EIO once `fail_close` is set.
class ClosesFail : public MemoryFileSystem {
 public:
  bool fail_close = false;
  bool CloseOsFile(OsFile file, FileError* error) override {
    const bool closed = MemoryFileSystem::CloseOsFile(file, error);
    if (!fail_close || !closed) return closed;
    error->code = EIO;
    error->reason = Reason(EIO);
    return false;
  }
};

TEST(FileBytesTest, HoldsEveryByteOfFilesOfEverySize) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  const struct {
    std::size_t size;
    std::size_t piece;  // the most one read hands over
  } cases[] = {{0, kMiB},     {1, kMiB},        {kMiB - 1, kMiB},
               {kMiB, kMiB},  {kMiB + 1, kMiB}, {3 * kMiB + 5, kMiB},
               {70000, 4096}, {kMiB + 3, 1000}, {5, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " bytes in reads of " + std::to_string(c.piece));
    std::shared_ptr<const FileBytes> held;
    {
      MemoryFileSystem files;
      files.read_piece = c.piece;
      files.AddFile("/d/file.bin", Bytes(c.size));
      FileError error;
      ASSERT_TRUE(ReadFileBytes(files, "/d/file.bin", &held, &error)) << error.reason;
      EXPECT_EQ(files.OpenFiles(), 0);
      // The default mapping is the same reading.
      std::shared_ptr<const FileBytes> mapped;
      ASSERT_TRUE(files.MapWholeFile("/d/file.bin", &mapped, &error)) << error.reason;
      EXPECT_TRUE(mapped->bytes() == held->bytes());
    }  // the file system is gone; the bytes stay
    ASSERT_EQ(held->bytes().size(), c.size);
    EXPECT_TRUE(held->bytes() == Bytes(c.size));
  }
}

TEST(FileBytesTest, AFailureGivesTheFirstReasonAndClosesTheFile) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  const struct {
    const char* name;
    const char* file;
    MemoryFileSystem::Fault fault;
    bool fail_close;
    int code;
  } cases[] = {
      {"missing", "/d/none.txt", {}, false, ENOENT},
      {"a folder", "/d", {}, false, EISDIR},
      {"open refused",
       "/d/file.bin",
       {MemoryFileSystem::Step::kOpen, "/d/file.bin", 0, EACCES},
       false,
       EACCES},
      {"read fails at once",
       "/d/file.bin",
       {MemoryFileSystem::Step::kRead, "", 0, EIO},
       false,
       EIO},
      {"read fails after a MiB",
       "/d/file.bin",
       {MemoryFileSystem::Step::kRead, "", kMiB + 7, EIO},
       false,
       EIO},
      {"close fails", "/d/file.bin", {}, true, EIO},
      {"read and close fail",
       "/d/file.bin",
       {MemoryFileSystem::Step::kRead, "", 100, EFBIG},
       true,
       EFBIG},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClosesFail files;
    files.AddFile("/d/file.bin", Bytes(2 * kMiB));
    if (c.fault.code != 0) files.Inject(c.fault);
    files.fail_close = c.fail_close;
    std::shared_ptr<const FileBytes> held;
    FileError error;
    EXPECT_FALSE(ReadFileBytes(files, c.file, &held, &error));
    EXPECT_EQ(error.code, c.code);
    EXPECT_EQ(error.reason, MemoryFileSystem::Reason(c.code));
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(files.OpenFiles(), 0);
  }
}

}  // namespace
}  // namespace ts
