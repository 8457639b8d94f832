// The POSIX side of SystemFiles.h and Program.h.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "platform/FileMetadata.h"
#include "platform/Program.h"
#include "platform/SyncPolicy.h"
#include "platform/SystemFiles.h"

#ifndef TS_DEFAULT_DICTIONARY
#define TS_DEFAULT_DICTIONARY "/usr/lib/python3/dist-packages/jieba/dict.txt"
#endif

namespace ts {

namespace {

int Fd(OsFile file) { return static_cast<int>(file.handle); }

bool Fail(int err, FileError* error) {
  *error = {err, std::strerror(err)};
  return false;
}

FileIdentity FromStat(const struct stat& st) {
  FileIdentity id;
  id.volume = static_cast<std::uint64_t>(st.st_dev);
  id.index = static_cast<std::uint64_t>(st.st_ino);
  id.regular = S_ISREG(st.st_mode);
  id.folder = S_ISDIR(st.st_mode);
  return id;
}

// The temporary output file, for the signal handler: its folder's
// descriptor and its name there, plain values that the handler can read at
// any moment. The name is empty when there is none.
int g_temp_folder = -1;
char g_temp_name[NAME_MAX + 1];

// The requests to stop, and SIGPIPE: a message written to a standard error
// that nobody reads any more (a pipe into a command that has ended) ends
// the process as well.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

void RemoveTempAndStop(int sig) {
  if (g_temp_name[0] != '\0') ::unlinkat(g_temp_folder, g_temp_name, 0);
  // The handler was reset on entry (SA_RESETHAND): the signal, delivered
  // again once this returns, ends the process as it would have.
  ::raise(sig);
}

// Handles the stop signals that are not ignored (a run started with them
// ignored keeps ignoring them). Once per process.
void HandleStopSignals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int sig : kStopSignals) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = RemoveTempAndStop;
    sigemptyset(&action.sa_mask);
    for (int other : kStopSignals) sigaddset(&action.sa_mask, other);
    action.sa_flags = SA_RESETHAND;
    ::sigaction(sig, &action, nullptr);
  }
}

// Blocks the stop signals while alive, so that the temporary file and the
// handler's record of it change together.
class StopSignalsBlocked {
 public:
  StopSignalsBlocked() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kStopSignals) sigaddset(&set, sig);
    ::sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~StopSignalsBlocked() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }
  StopSignalsBlocked(const StopSignalsBlocked&) = delete;
  StopSignalsBlocked& operator=(const StopSignalsBlocked&) = delete;

 private:
  sigset_t old_;
};

std::string Folder(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The last part of `path`: its name in its Folder.
std::string Leaf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The file `name` leads to through symbolic links, also when the last link
// leads nowhere yet.
bool FollowLinks(const std::string& name, std::string* path, FileError* error) {
  *path = name;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path->c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path->c_str(), link.data(), link.size());
    if (n < 0) return Fail(errno, error);
    link.resize(static_cast<std::size_t>(n));
    *path = !link.empty() && link[0] == '/' ? link : Folder(*path) + "/" + link;
  }
  return Fail(ELOOP, error);
}

// Whether `name` leads, through symbolic links, to a link in a process's
// folder of open files (/dev/stdout, /dev/fd/N and /proc/PID/fd/N do): a
// file already open, such as a shell's redirection. *own_fd gets N where
// the process is this one, else -1.
bool NamesAnOpenFile(const std::string& name, int* own_fd) {
  *own_fd = -1;
  std::string path = name;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
    char folder[PATH_MAX + 1];
    if (::realpath(Folder(path).c_str(), folder) != nullptr) {
      const std::string_view f = folder;
      if (f.starts_with("/proc/") && f.ends_with("/fd")) {
        const std::string own = "/proc/" + std::to_string(::getpid()) + "/fd";
        const std::string number = path.substr(path.rfind('/') + 1);
        if (f == own && !number.empty() && number.size() < 10 &&
            number.find_first_not_of("0123456789") == std::string::npos) {
          *own_fd = std::stoi(number);
        }
        return true;
      }
    }
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n < 0) return false;
    link.resize(static_cast<std::size_t>(n));
    if (link.empty() || link[0] != '/') link.insert(0, Folder(path).append("/"));
    path = std::move(link);
  }
  return false;
}

// Opens the open file that `name` names (NamesAnOpenFile) for writing:
// this process's own descriptor `own_fd` again where it is one that writes,
// so that the results go where writing to it puts them (after what was
// written through it, appending where it appends); else at the file's end.
bool OpenOpenFile(const std::string& name, int own_fd, OsFile* file, FileError* error) {
  const int flags = own_fd >= 0 ? ::fcntl(own_fd, F_GETFL) : -1;
  if (flags >= 0 && (flags & O_ACCMODE) != O_RDONLY) {
    const int fd = ::fcntl(own_fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return Fail(errno, error);
    file->handle = fd;
    return true;
  }
  const int fd = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return Fail(errno, error);
  file->handle = fd;
  return true;
}

// Opens the folder `path` for the whole replacement: for reading, so that
// it can be flushed, or where the process may not read it (a folder it may
// only enter and write), only as a place to name files in (O_PATH); its
// flush then opens it for reading, and fails with that reason, once the
// new content is in place.
int OpenFolder(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#ifdef O_PATH
  if (fd < 0 && errno == EACCES) return ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
#endif
  return fd;
}

// Makes a file of a new name, ".title-scramble." and six letters or digits
// of the system's random source, in the folder open as `folder`, with
// `mode` as open(2) takes it (less the umask, or within the folder's
// default ACL); its descriptor and *name, or -1 with errno set.
int MakeTempFile(int folder, mode_t mode, std::string* name) {
  static constexpr char kSymbols[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int tries = 0; tries < 100; ++tries) {
    *name = ".title-scramble.";
    for (int i = 0; i < 6; ++i) {
      name->push_back(kSymbols[::arc4random_uniform(sizeof kSymbols - 1)]);
    }
    const int fd = ::openat(folder, name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;  // errno is EEXIST
}

// Flushes the folder open as `folder` (OpenFolder): 0, or the errno that
// FolderSyncAnswer fails.
int FlushFolder(int folder) {
  SyncAnswer answer;
  int readable = folder;
#ifdef O_PATH
  if (const int flags = ::fcntl(folder, F_GETFL); flags >= 0 && (flags & O_PATH) != 0) {
    while ((answer = FolderSyncAnswer(
                (readable = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) >= 0
                    ? 0
                    : errno)) == SyncAnswer::kRetry) {
    }
    if (readable < 0) return answer == SyncAnswer::kDone ? 0 : errno;
  }
#endif
  while ((answer = FolderSyncAnswer(::fsync(readable) == 0 ? 0 : errno)) == SyncAnswer::kRetry) {
  }
  const int err = answer == SyncAnswer::kDone ? 0 : errno;
  if (readable != folder) ::close(readable);
  return err;
}

// Forgets the temporary file of `output` (removed or renamed) and closes
// its folder.
void EndOutput(OutputFile* output) {
  g_temp_name[0] = '\0';
  g_temp_folder = -1;
  if (output->folder.handle >= 0) ::close(Fd(output->folder));
  *output = OutputFile();
}

}  // namespace

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

std::vector<std::string> SystemFiles::ExpandFileName(const std::string& name) { return {name}; }

std::string ProgramFolder() {
  std::string self(PATH_MAX, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size());
  if (n <= 0) return {};
  self.resize(static_cast<std::size_t>(n));
  return self.substr(0, self.rfind('/') + 1);
}

std::string DefaultDictionaryPath() { return TS_DEFAULT_DICTIONARY; }

std::string DefaultWordImagePath() {
  const std::string folder = ProgramFolder();
  return folder.empty() ? folder : folder + "../share/title-scrambler/words.img";
}

std::string UserInterfaceLanguage() { return {}; }

OsFile StandardInputFile() { return OsFile{STDIN_FILENO}; }
OsFile StandardOutputFile() { return OsFile{STDOUT_FILENO}; }
OsFile StandardErrorFile() { return OsFile{STDERR_FILENO}; }

bool SystemFiles::OpenForReading(const std::string& name, OsFile* file, FileError* error) {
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

namespace {

// A file mapped read-only, unmapped with its last owner.
class MappedBytes final : public FileBytes {
 public:
  MappedBytes(void* address, std::size_t size) : address_(address), size_(size) {
    bytes_ = std::string_view(static_cast<const char*>(address), size);
  }
  ~MappedBytes() override { ::munmap(address_, size_); }
  MappedBytes(const MappedBytes&) = delete;
  MappedBytes& operator=(const MappedBytes&) = delete;

 private:
  void* address_;
  std::size_t size_;
};

}  // namespace

bool SystemFiles::MapWholeFile(const std::string& name, std::shared_ptr<const FileBytes>* bytes,
                               FileError* error) {
  OsFile file;
  if (!OpenForReading(name, &file, error)) return false;
  const int fd = static_cast<int>(file.handle);
  struct stat st {};
  void* address = MAP_FAILED;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
      static_cast<std::uint64_t>(st.st_size) <= SIZE_MAX) {
    // Populated at once: the callers read every byte (a checksum), and one
    // request costs less than a fault for every few pages.
    address = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ,
                     MAP_PRIVATE | MAP_POPULATE, fd, 0);
  }
  ::close(fd);
  if (address == MAP_FAILED) return ReadFileBytes(*this, name, bytes, error);
  *bytes = std::make_shared<const MappedBytes>(address, static_cast<std::size_t>(st.st_size));
  return true;
}

bool SystemFiles::OpenForWriting(const std::string& name, OsFile* file, FileError* error) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return Fail(errno, error);
  file->handle = fd;
  return true;
}

bool SystemFiles::BeginOutput(const std::string& name, OutputFile* output, FileError* error) {
  *output = OutputFile();
  struct stat st {};
  const bool exists = ::stat(name.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return Fail(EISDIR, error);
  if (exists && !S_ISREG(st.st_mode)) {
    // A device, a FIFO or a socket: written as it is.
    output->target = name;
    return OpenForWriting(name, &output->file, error);
  }
  if (int own_fd = -1; exists && NamesAnOpenFile(name, &own_fd)) {
    // A file already open (-o /dev/stdout with a redirection to a file):
    // replacing it would lose what it held and leave its holders writing
    // to a removed file.
    output->target = name;
    return OpenOpenFile(name, own_fd, &output->file, error);
  }

  // A file the process may not write itself (read-only, or another's that
  // only the folder's rights would let it replace) is refused, as a shell's
  // redirection refuses it.
  if (exists && ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0) {
    return Fail(errno, error);
  }
  std::string target;
  if (!FollowLinks(name, &target, error)) return false;
  const int folder = OpenFolder(Folder(target));
  if (folder < 0) return Fail(errno, error);

  HandleStopSignals();
  StopSignalsBlocked blocked;
  // Owner-only until FileMetadata.h has given it every right of the file
  // it replaces; a new name's file is born with its final rights.
  std::string temp;
  const int fd = MakeTempFile(folder, exists ? 0600 : 0666, &temp);
  if (fd < 0) {
    const int err = errno;
    ::close(folder);
    return Fail(err, error);
  }
  g_temp_folder = folder;
  std::memcpy(g_temp_name, temp.c_str(), temp.size() + 1);
  if (exists) CarryOverMetadata(folder, Leaf(target), fd);
  output->file.handle = fd;
  output->folder.handle = folder;
  output->temp = Folder(target) + "/" + temp;
  output->target = target;
  return true;
}

bool SystemFiles::CommitOutput(OutputFile* output, FileError* error) {
  if (output->temp.empty()) {
    const bool closed = CloseOsFile(output->file, error);
    *output = OutputFile();
    return closed;
  }
  const int fd = Fd(output->file);
  SyncAnswer answer;
  while ((answer = FileSyncAnswer(::fsync(fd) == 0 ? 0 : errno)) == SyncAnswer::kRetry) {
  }
  if (answer == SyncAnswer::kFailed) {
    Fail(errno, error);
    AbandonOutput(output);
    return false;
  }
  output->file = OsFile();
  if (CloseAnswer(::close(fd) == 0 ? 0 : errno) == SyncAnswer::kFailed) {
    Fail(errno, error);
    AbandonOutput(output);
    return false;
  }
  const int folder = Fd(output->folder);
  {
    StopSignalsBlocked blocked;
    const std::string temp = Leaf(output->temp);
    if (::renameat(folder, temp.c_str(), folder, Leaf(output->target).c_str()) != 0) {
      Fail(errno, error);
      ::unlinkat(folder, temp.c_str(), 0);
      EndOutput(output);
      return false;
    }
    g_temp_name[0] = '\0';
  }
  const int err = FlushFolder(folder);
  EndOutput(output);
  return err == 0 || Fail(err, error);
}

void SystemFiles::AbandonOutput(OutputFile* output) {
  if (output->file.handle >= 0) ::close(Fd(output->file));
  if (!output->temp.empty()) {
    StopSignalsBlocked blocked;
    ::unlinkat(Fd(output->folder), Leaf(output->temp).c_str(), 0);
    EndOutput(output);
  }
  *output = OutputFile();
}

bool SystemFiles::ReadSome(OsFile file, char* buffer, std::size_t size, std::size_t* got,
                           FileError* error) {
  for (;;) {
    const ssize_t n = ::read(Fd(file), buffer, size);
    if (n >= 0) {
      *got = static_cast<std::size_t>(n);
      return true;
    }
    if (errno != EINTR) return Fail(errno, error);
  }
}

bool SystemFiles::WriteAll(OsFile file, std::string_view bytes, FileError* error) {
  std::size_t done = 0;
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

bool SystemFiles::WriteText(OsFile file, std::string_view utf8, FileError* error) {
  return WriteAll(file, utf8, error);
}

bool SystemFiles::CloseOsFile(OsFile file, FileError* error) {
  if (::close(Fd(file)) != 0 && errno != EINTR) return Fail(errno, error);
  return true;
}

bool SystemFiles::IdentifyFile(OsFile file, FileIdentity* identity) {
  struct stat st {};
  if (::fstat(Fd(file), &st) != 0) return false;
  *identity = FromStat(st);
  return true;
}

void SystemFiles::MakeFolders(const std::string& name) {
  for (std::size_t slash = name.find('/', 1); slash != std::string::npos;
       slash = name.find('/', slash + 1)) {
    if (name[slash - 1] == '/') continue;
    ::mkdir(name.substr(0, slash).c_str(), 0777);  // an existing one answers EEXIST
  }
}

std::string SystemFiles::DisplayName(const std::string& name) { return name; }

bool SystemFiles::IdentifyPath(const std::string& name, FileIdentity* identity) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return false;
  *identity = FromStat(st);
  return true;
}

}  // namespace ts
