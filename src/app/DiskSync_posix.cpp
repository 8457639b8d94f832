// The POSIX side of DiskSync.h.
#include "app/DiskSync.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ts {
namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

// A folder that its file system cannot sync.
bool SyncNotSupported(int error) { return error == EINVAL || error == ENOTSUP || error == EROFS; }

}  // namespace

std::error_code SyncFileToDisk(int handle) {
  while (::fsync(handle) != 0) {
    if (errno != EINTR) return LastError();
  }
  return {};
}

std::error_code SyncFolderToDisk(const std::string& folder) {
  int fd = -1;
  do {
    fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return LastError();
  std::error_code result;
  while (::fsync(fd) != 0) {
    if (errno == EINTR) continue;
    if (!SyncNotSupported(errno)) result = LastError();
    break;
  }
  ::close(fd);
  return result;
}

void KeepOwner(int handle, unsigned owner, unsigned group) {
  struct stat now {};
  if (::fstat(handle, &now) != 0) return;
  if (now.st_uid == owner && now.st_gid == group) return;
  if (::fchown(handle, static_cast<uid_t>(owner), static_cast<gid_t>(group)) == 0) return;
  // Only root may give a file away; the owner may still pass on the group.
  if (now.st_gid != group &&
      ::fchown(handle, static_cast<uid_t>(-1), static_cast<gid_t>(group)) != 0) {
    return;  // not allowed either: the new file stays the process's
  }
}

}  // namespace ts
