// The POSIX side of FileMetadata.h.
#include "platform/FileMetadata.h"

#include <fcntl.h>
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

// The replaced file, open to be examined: for reading where the process
// may, else (a file it may write but not read) only as a place in the file
// system, whose attributes are then read through its name in /proc.
class ReplacedFile {
 public:
  ReplacedFile(int folder, const char* name)
      : fd_(::openat(folder, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {
#ifdef O_PATH
    if (fd_ < 0 && errno == EACCES) {
      fd_ = ::openat(folder, name, O_PATH | O_CLOEXEC);
      if (fd_ >= 0) by_name_ = "/proc/self/fd/" + std::to_string(fd_);
    }
#endif
  }
  ~ReplacedFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  ReplacedFile(const ReplacedFile&) = delete;
  ReplacedFile& operator=(const ReplacedFile&) = delete;

  bool Stat(struct stat* st) const { return fd_ >= 0 && ::fstat(fd_, st) == 0; }

#ifdef __linux__
  ssize_t ListAttributes(char* buffer, std::size_t size) const {
    return by_name_.empty() ? ::flistxattr(fd_, buffer, size)
                            : ::listxattr(by_name_.c_str(), buffer, size);
  }
  ssize_t GetAttribute(const char* name, char* buffer, std::size_t size) const {
    return by_name_.empty() ? ::fgetxattr(fd_, name, buffer, size)
                            : ::getxattr(by_name_.c_str(), name, buffer, size);
  }
#endif

 private:
  int fd_;
  std::string by_name_;  // empty when fd_ is open for reading
};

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

bool ReadAttribute(const ReplacedFile& old, const char* name, std::string* value) {
  return QueryWhole(
      [&old, name](char* buffer, std::size_t size) { return old.GetAttribute(name, buffer, size); },
      value);
}

// Calls `visit` with each name of a list of attribute names (each ends
// with a NUL).
template <typename Visit>
void ForEachName(const std::string& names, const Visit& visit) {
  for (std::size_t at = 0; at < names.size();) {
    const char* name = names.c_str() + at;
    at += std::strlen(name) + 1;
    visit(name);
  }
}

// Gives the new file the access ACL of the old one, or none where the old
// one has none. `names` lists the old file's attributes, when `listed`;
// else `list_error` says why not. False when the new file may lack an
// entry of the old file's ACL.
bool CarryOverAcl(const ReplacedFile& old, bool listed, const std::string& names, int list_error,
                  int fd) {
  bool has_acl = false;
  ForEachName(names, [&has_acl](const char* name) {
    has_acl = has_acl || std::strcmp(name, kAccessAcl) == 0;
  });
  if (has_acl) {
    std::string acl;
    if (ReadAttribute(old, kAccessAcl, &acl) &&
        ::fsetxattr(fd, kAccessAcl, acl.data(), acl.size(), 0) == 0) {
      return true;
    }
  } else if (listed || list_error == ENOTSUP) {
    // Without attributes (ENOTSUP) the file system has no ACLs: the new
    // file, beside the old one, has none either.
    if (::fremovexattr(fd, kAccessAcl) == 0 || errno == ENODATA || errno == ENOTSUP) return true;
  }
  // The folder's entries that the new file took stay masked out (it was
  // made owner-only) or go.
  if (::fremovexattr(fd, kAccessAcl) != 0) {
    // ENODATA: it has none.
  }
  return false;
}

// Copies every attribute in `names` but the access ACL.
void CopyOtherAttributes(const ReplacedFile& old, const std::string& names, int fd) {
  ForEachName(names, [&old, fd](const char* name) {
    if (std::strcmp(name, kAccessAcl) == 0) return;
    std::string value;
    if (ReadAttribute(old, name, &value) &&
        ::fsetxattr(fd, name, value.data(), value.size(), 0) != 0) {
      // Refused (not the process's to set, or not on this file system):
      // the new file goes without it.
    }
  });
}

#endif  // __linux__

}  // namespace

void CarryOverMetadata(int folder, const std::string& name, int fd) {
  const ReplacedFile old(folder, name.c_str());
  struct stat st {};
  if (!old.Stat(&st)) return;
  KeepOwner(fd, st);
  mode_t mode = st.st_mode & 07777;
#ifdef __linux__
  std::string names;
  const bool listed = QueryWhole(
      [&old](char* buffer, std::size_t size) { return old.ListAttributes(buffer, size); }, &names);
  const int list_error = listed ? 0 : errno;
  if (!listed) names.clear();
  if (!CarryOverAcl(old, listed, names, list_error, fd)) mode &= S_IRWXU;
#endif
  ::fchmod(fd, mode);
#ifdef __linux__
  CopyOtherAttributes(old, names, fd);
#endif
}

}  // namespace ts
