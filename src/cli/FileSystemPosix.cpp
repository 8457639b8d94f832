// The POSIX side of FileSystem.h.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/FileSystem.h"

namespace ts {

namespace {

int Fd(OsFile file) { return static_cast<int>(file.handle); }

bool Fail(int err, std::string* error) {
  *error = std::strerror(err);
  return false;
}

FileIdentity FromStat(const struct stat& st) {
  FileIdentity id;
  id.volume = static_cast<std::uint64_t>(st.st_dev);
  id.index = static_cast<std::uint64_t>(st.st_ino);
  id.regular = S_ISREG(st.st_mode);
  return id;
}

}  // namespace

OsFile StandardInputFile() { return OsFile{STDIN_FILENO}; }
OsFile StandardOutputFile() { return OsFile{STDOUT_FILENO}; }
OsFile StandardErrorFile() { return OsFile{STDERR_FILENO}; }

bool OpenForReading(const std::string& name, OsFile* file, std::string* error) {
  // Opening a folder read-only succeeds on POSIX, so fstat is what refuses it with EISDIR. If
  // fstat itself fails, the descriptor is returned as opened.
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(errno, error);
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return Fail(EISDIR, error);
  }
  file->handle = fd;
  return true;
}

bool OpenForWriting(const std::string& name, OsFile* file, std::string* error) {
  // Mode 0666 is narrowed by the process's umask for a newly created file. O_TRUNC empties an
  // existing one.
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return Fail(errno, error);
  file->handle = fd;
  return true;
}

bool ReadSome(OsFile file, char* buffer, std::size_t size, std::size_t* got, std::string* error) {
  // A read cut off by a signal (EINTR) is retried. A return of 0 reaches the caller as *got == 0,
  // the end of the file.
  for (;;) {
    const ssize_t n = ::read(Fd(file), buffer, size);
    if (n >= 0) {
      *got = static_cast<std::size_t>(n);
      return true;
    }
    if (errno != EINTR) return Fail(errno, error);
  }
}

bool WriteAll(OsFile file, std::string_view bytes, std::string* error) {
  std::size_t done = 0;
  // write may take fewer bytes than offered, so the loop resumes at `done` until every byte is
  // out. EINTR retries from the same place.
  while (done < bytes.size()) {
    const ssize_t n = ::write(Fd(file), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(errno, error);
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool CloseOsFile(OsFile file, std::string* error) {
  // An EINTR from close counts as closed and is not retried, because the descriptor's state after
  // it is unspecified.
  if (::close(Fd(file)) != 0 && errno != EINTR) return Fail(errno, error);
  return true;
}

bool IdentifyFile(OsFile file, FileIdentity* identity) {
  struct stat st {};
  if (::fstat(Fd(file), &st) != 0) return false;
  *identity = FromStat(st);
  return true;
}

bool IdentifyPath(const std::string& name, FileIdentity* identity) {
  struct stat st {};
  // stat follows symbolic links, so the identity is that of the file a link leads to.
  if (::stat(name.c_str(), &st) != 0) return false;
  *identity = FromStat(st);
  return true;
}

}  // namespace ts
