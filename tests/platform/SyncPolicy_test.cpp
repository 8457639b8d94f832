// The one flush policy of the safe replacement: which answers of the
// system count as flushed, which are asked again and which fail the
// replacement, for the new file, its close and its folder.
#include "platform/SyncPolicy.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace ts {
namespace {

constexpr SyncAnswer kDone = SyncAnswer::kDone;
constexpr SyncAnswer kRetry = SyncAnswer::kRetry;
constexpr SyncAnswer kFailed = SyncAnswer::kFailed;

TEST(SyncPolicyTest, EachAnswerOfTheSystemIsDecidedOnce) {
  struct Case {
    int error;
    const char* name;
    SyncAnswer file;    // fsync of the new file
    SyncAnswer close;   // its close
    SyncAnswer folder;  // opening and fsync of the folder
  };
  const Case cases[] = {
      {0, "success", kDone, kDone, kDone},
      {EINTR, "EINTR", kRetry, kDone, kRetry},
      {EINVAL, "EINVAL", kDone, kFailed, kDone},
      {ENOTSUP, "ENOTSUP", kDone, kFailed, kDone},
      {EOPNOTSUPP, "EOPNOTSUPP", kDone, kFailed, kDone},
      {EROFS, "EROFS", kFailed, kFailed, kDone},
      {EIO, "EIO", kFailed, kFailed, kFailed},
      {ENOSPC, "ENOSPC", kFailed, kFailed, kFailed},
#ifdef EDQUOT  // not in every C library (mingw-w64 has none)
      {EDQUOT, "EDQUOT", kFailed, kFailed, kFailed},
#endif
      {EACCES, "EACCES", kFailed, kFailed, kFailed},
      {EBADF, "EBADF", kFailed, kFailed, kFailed},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileSyncAnswer(c.error), c.file) << c.name;
    EXPECT_EQ(CloseAnswer(c.error), c.close) << c.name;
    EXPECT_EQ(FolderSyncAnswer(c.error), c.folder) << c.name;
  }
}

}  // namespace
}  // namespace ts
