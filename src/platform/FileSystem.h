// The file system as the command and the window logic see it: the files
// they read and the file they write (replaced safely: OutputFile), behind
// one interface, so that a test can hand them files in memory
// (tests/support/MemoryFileSystem.h) and the programs hand them the
// system's (platform/SystemFiles.h).
//
// File names are UTF-8, as given on the command line (on Windows, where names
// are UTF-16, a name converts both ways without loss, a lone surrogate
// included). Bytes are read and written as they are: no system translates
// line ends or stops at a Ctrl+Z. A failure is a false return with *error
// set to the system's number and reason ("No such file or directory"); the
// caller puts the name in front. The functions never print.
#ifndef TS_PLATFORM_FILESYSTEM_H_
#define TS_PLATFORM_FILESYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileBytes.h"

namespace ts {

// An open file or standard stream: a descriptor on POSIX, a HANDLE on
// Windows, a number of its own in memory. Plain value; whoever opened it
// closes it (CloseOsFile), the standard streams stay open.
struct OsFile {
  std::intptr_t handle = -1;
};

// Why a call failed: the system's number for it (errno on POSIX, the
// Win32 error code on Windows) and its reason as the platform words it
// (UTF-8).
struct FileError {
  int code = 0;
  std::string reason;
};

// What tells two names of one file apart from two files: device and inode
// on POSIX, volume serial number and file index on Windows.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  bool regular = false;  // a plain file (not a folder, device or pipe)
  bool folder = false;
};

inline bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.volume == b.volume && a.index == b.index;
}

// The file that receives a run's results or an export. A regular file, or
// a name that does not exist yet, is written as a new temporary file in
// the target's folder, which takes the target's place only in
// CommitOutput: until then, and after any failure, the target keeps its
// old content, and after a crash or a power loss it holds either the whole
// old or the whole new content. A device or a FIFO is written directly,
// and so is a file that is open already and named as such (/dev/stdout,
// /dev/fd/N, /proc/PID/fd/N on POSIX): through the process's own
// descriptor where it is one, so that a shell's redirection gets what
// standard output would, else at its end.
struct OutputFile {
  OsFile file;
  std::string temp;    // the temporary file; empty when written directly
  std::string target;  // the file it replaces (symbolic links followed)
  OsFile folder;       // POSIX: the folder of both, open while `temp` is set
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The file names a name given on the command line stands for. On POSIX
  // the shell has expanded wildcards already: the name itself. On Windows,
  // where programs expand their own, a name whose last part holds "*" or
  // "?" stands for the files (not folders) it matches, in name order, or
  // for itself when it matches none.
  virtual std::vector<std::string> ExpandFileName(const std::string& name) = 0;

  // Opens `name` for reading. A folder is refused with the system's reason
  // for reading one ("Is a directory").
  virtual bool OpenForReading(const std::string& name, OsFile* file, FileError* error) = 0;

  // Opens `name` for writing, created when missing and emptied when not.
  virtual bool OpenForWriting(const std::string& name, OsFile* file, FileError* error) = 0;

  // Makes `name` ready to receive results (OutputFile). An existing file's
  // mode and, where the system allows, its owner and extended attributes
  // (its ACL among them) carry over to the new file (FileMetadata.h; on
  // Windows its attributes and security), which nobody that file shuts out
  // may open at any moment; a new name's file gets the rights that any
  // file made there gets (on POSIX 0666 less the umask, or the folder's
  // default ACL). A symbolic link stays and the file it leads to is
  // replaced. On POSIX the folder is opened once and the files are named
  // relative to it, so that a folder deeper than PATH_MAX, named
  // relative to the process's, works. A folder is refused ("Is a directory"),
  // and so is an existing file that the process may not write ("Permission
  // denied": read-only, or another's that only the folder's rights would
  // let it replace). When it fails, nothing is left behind.
  //
  // From BeginOutput to CommitOutput or AbandonOutput, a request to stop the
  // process (SIGINT, SIGTERM, SIGHUP on POSIX, and SIGPIPE from a write to a
  // pipe nobody reads; Ctrl+C, Ctrl+Break or a closed console on Windows)
  // removes the temporary file and then ends the process as the request
  // would have. One output at a time.
  virtual bool BeginOutput(const std::string& name, OutputFile* output, FileError* error) = 0;

  // Flushes the new file to disk, puts it in the target's place and flushes
  // the folder (SyncPolicy.h says which answers of the system count as
  // flushed). When it fails, the temporary file is removed and the target
  // is as it was (unless only the flush of the folder failed).
  virtual bool CommitOutput(OutputFile* output, FileError* error) = 0;

  // Closes the file and removes a temporary file; the target is as it was.
  virtual void AbandonOutput(OutputFile* output) = 0;

  // Reads up to `size` bytes into `buffer`; *got is 0 at the end of the file.
  virtual bool ReadSome(OsFile file, char* buffer, std::size_t size, std::size_t* got,
                        FileError* error) = 0;

  // Writes every byte of `bytes`. On Windows, text written to the standard
  // error of a console shows as the UTF-8 it is, whatever the console's
  // code page.
  virtual bool WriteAll(OsFile file, std::string_view bytes, FileError* error) = 0;

  // Writes text in UTF-8 that is not results (--help, --version): on
  // Windows, to a console, as the characters it is, whatever the console's
  // code page (the results stay bytes in theirs); anywhere else as WriteAll.
  virtual bool WriteText(OsFile file, std::string_view utf8, FileError* error) = 0;

  // The whole file `name` as bytes that stay valid while *bytes is held:
  // mapped read-only where the system can, else read (ReadFileBytes, what
  // this default does). A folder is refused as OpenForReading refuses it.
  virtual bool MapWholeFile(const std::string& name, std::shared_ptr<const FileBytes>* bytes,
                            FileError* error) {
    return ReadFileBytes(*this, name, bytes, error);
  }

  // Closes a file that Open... gave.
  virtual bool CloseOsFile(OsFile file, FileError* error) = 0;

  // The identity of an open file; false when the system cannot tell it.
  virtual bool IdentifyFile(OsFile file, FileIdentity* identity) = 0;

  // The identity of the file `name` names (through symbolic links); false
  // when there is none.
  virtual bool IdentifyPath(const std::string& name, FileIdentity* identity) = 0;

  // Makes the missing folders on the way to the file `name` (not `name`
  // itself); the outcome is not checked: a folder still missing makes the
  // next step fail with its own reason.
  virtual void MakeFolders(const std::string& name) = 0;

  // `name` as a message shows it: with the platform's folder separators.
  virtual std::string DisplayName(const std::string& name) = 0;
};

}  // namespace ts

#endif  // TS_PLATFORM_FILESYSTEM_H_
