// What the safe replacement (FileSystem.h: CommitOutput) makes of each
// answer of the system while it flushes the new file, closes it and
// flushes the folder: the one policy of the command's --output and of both
// windows' export. Each answer is an errno value (0 for success); plain
// functions, so that the table is tested as it stands
// (tests/platform/SyncPolicy_test.cpp). On Windows, FlushFileBuffers has
// no such cases: any failure fails, and NTFS logs its folder changes.
#ifndef TS_PLATFORM_SYNCPOLICY_H_
#define TS_PLATFORM_SYNCPOLICY_H_

#include <cerrno>

namespace ts {

enum class SyncAnswer {
  kDone,    // go on: the step is done, or is as done as it can be
  kRetry,   // ask again
  kFailed,  // stop: the replacement fails with this reason
};

// fsync of the new file, before the rename.
//  - EINTR: a signal came before the flush ended; nothing is known of the
//    data yet, so ask again.
//  - EINVAL, ENOTSUP (EOPNOTSUPP): the file system cannot flush a file at
//    all (some FUSE and network mounts). The data is as safe as that file
//    system makes anything, and refusing would make every output there
//    fail; the rename still replaces the old content all at once.
//  - anything else (EIO, ENOSPC, EDQUOT, ...): the data may not be on the
//    disk, so the target keeps its old content.
inline SyncAnswer FileSyncAnswer(int error) {
  switch (error) {
    case 0:
    case EINVAL:
    case ENOTSUP:
#if defined(EOPNOTSUPP) && EOPNOTSUPP != ENOTSUP
    case EOPNOTSUPP:
#endif
      return SyncAnswer::kDone;
    case EINTR:
      return SyncAnswer::kRetry;
    default:
      return SyncAnswer::kFailed;
  }
}

// close of the new file, after its flush.
//  - EINTR: on Linux the descriptor is closed all the same (and another
//    thread may already have its number), so it is never closed again; the
//    data was flushed before, so the step counts as done.
//  - anything else (EIO, and ENOSPC or EDQUOT where a network file system
//    writes at close): the data may be lost, so the target stays.
inline SyncAnswer CloseAnswer(int error) {
  return error == 0 || error == EINTR ? SyncAnswer::kDone : SyncAnswer::kFailed;
}

// Opening the folder to flush it, and fsync of the folder after the
// rename. The new content is in place by then; a failure only says that
// the rename may not outlast a power loss, and is reported.
//  - EINTR: ask again.
//  - EINVAL, ENOTSUP (EOPNOTSUPP), EROFS: the file system cannot flush a
//    folder (a folder's descriptor on some FUSE, network and virtual file
//    systems answers so): nothing more can be done, and the rename is as
//    durable as that file system makes it.
//  - anything else (EIO, or EACCES when the folder cannot be opened):
//    reported.
inline SyncAnswer FolderSyncAnswer(int error) {
  switch (error) {
    case 0:
    case EINVAL:
    case ENOTSUP:
#if defined(EOPNOTSUPP) && EOPNOTSUPP != ENOTSUP
    case EOPNOTSUPP:
#endif
    case EROFS:
      return SyncAnswer::kDone;
    case EINTR:
      return SyncAnswer::kRetry;
    default:
      return SyncAnswer::kFailed;
  }
}

}  // namespace ts

#endif  // TS_PLATFORM_SYNCPOLICY_H_
