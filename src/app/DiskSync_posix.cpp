// The POSIX side of DiskSync.h.
#include "app/DiskSync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "cli/FileMetadata.h"

namespace ts {
namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

// A folder that its file system cannot sync.
bool SyncNotSupported(int error) { return error == EINVAL || error == ENOTSUP || error == EROFS; }

}  // namespace

std::error_code SyncFileToDisk(int handle) {
  // Retried only while a signal interrupts it (EINTR); any other failure is returned.
  while (::fsync(handle) != 0) {
    if (errno != EINTR) return LastError();
  }
  return {};
}

std::error_code SyncFolderToDisk(const std::string& folder) {
  int fd = -1;
  do {
    // O_DIRECTORY makes this fail for anything but a folder; an interrupted open is retried.
    fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return LastError();
  std::error_code result;
  while (::fsync(fd) != 0) {
    if (errno == EINTR) continue;
    // An unsupported folder sync leaves result empty, so it counts as done; the descriptor is
    // closed on every path.
    if (!SyncNotSupported(errno)) result = LastError();
    break;
  }
  ::close(fd);
  return result;
}

void KeepMetadata(int handle, const std::string& replaced) { CarryOverMetadata(replaced, handle); }

}  // namespace ts
