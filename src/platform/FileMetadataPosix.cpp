// The POSIX side of FileMetadata.h.
#include "platform/FileMetadata.h"

#include <sys/stat.h>
#include <unistd.h>

#ifdef __linux__
#include <sys/xattr.h>
#endif

#include <cerrno>
#include <cstring>

namespace ts {
namespace {

void KeepOwner(int fd, const struct stat& old) {
  struct stat now {};
  if (::fstat(fd, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid) return;
  if (::fchown(fd, old.st_uid, old.st_gid) == 0) return;
  if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    // Not allowed either: the new file stays the process's.
  }
}

#ifdef __linux__

constexpr char kAccessAcl[] = "system.posix_acl_access";

// Calls `query` (listxattr or getxattr over one file, given a buffer and
// its size) until the buffer holds the whole answer: the list or the value
// may grow between asking for the size and asking for the bytes.
template <typename Query>
bool QueryWhole(const Query& query, std::string* answer) {
  for (int tries = 0; tries < 8; ++tries) {
    const ssize_t size = query(nullptr, 0);
    if (size < 0) return false;
    answer->assign(static_cast<std::size_t>(size), '\0');
    const ssize_t got = query(answer->data(), answer->size());
    if (got >= 0) {
      answer->resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
  return false;
}

void CopyAttributes(const char* replaced, int fd) {
  std::string names;  // each name ends with a NUL
  const bool listed = QueryWhole(
      [replaced](char* buffer, std::size_t size) { return ::listxattr(replaced, buffer, size); },
      &names);
  if (!listed) {
    // A file system without extended attributes answers ENOTSUP: then the
    // old file has none, and the new file, beside it, none either.
    return;
  }
  bool has_acl = false;
  for (std::size_t at = 0; at < names.size();) {
    const char* name = names.c_str() + at;
    at += std::strlen(name) + 1;
    if (std::strcmp(name, kAccessAcl) == 0) has_acl = true;
    std::string value;
    const bool read = QueryWhole(
        [replaced, name](char* buffer, std::size_t size) {
          return ::getxattr(replaced, name, buffer, size);
        },
        &value);
    if (read && ::fsetxattr(fd, name, value.data(), value.size(), 0) != 0) {
      // Refused (not the process's to set, or not on this file system):
      // the new file goes without it.
    }
  }
  if (!has_acl && ::fremovexattr(fd, kAccessAcl) != 0) {
    // ENODATA, the usual answer: the new file has none either.
  }
}

#endif  // __linux__

}  // namespace

void CarryOverMetadata(const std::string& replaced, int fd) {
  struct stat old {};
  if (::stat(replaced.c_str(), &old) != 0) return;
  KeepOwner(fd, old);
  ::fchmod(fd, old.st_mode & 07777);
#ifdef __linux__
  CopyAttributes(replaced.c_str(), fd);
#endif
}

}  // namespace ts
