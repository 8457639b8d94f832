// The Windows side of DiskSync.h.
#include "app/DiskSync.h"

#include <io.h>
#include <windows.h>

namespace ts {

std::error_code SyncFileToDisk(int handle) {
  // Maps the C run-time descriptor to its native handle; -1 means it is not open.
  const intptr_t native = _get_osfhandle(handle);
  if (native == -1) return {ERROR_INVALID_HANDLE, std::system_category()};
  if (!FlushFileBuffers(reinterpret_cast<HANDLE>(native))) {
    // GetLastError is read at once so no other call can replace it.
    return {static_cast<int>(GetLastError()), std::system_category()};
  }
  return {};
}

std::error_code SyncFolderToDisk(const std::string& /*folder*/) { return {}; }

void KeepMetadata(int /*handle*/, const std::string& /*replaced*/) {}

}  // namespace ts
