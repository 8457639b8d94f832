// The command's access to the operating system: its arguments, its standard
// streams, the files it reads and the file it writes (replaced safely:
// OutputFile). Everything title-scramble asks of the system goes through
// these functions; FileSystemPosix.cpp is the POSIX side,
// FileSystemWindows.cpp the Windows side (nothing else in src/cli includes a
// system header).
//
// File names are UTF-8, as given on the command line (on Windows, where names
// are UTF-16, a name converts both ways without loss, a lone surrogate
// included). Bytes are read and written as they are: no system translates
// line ends or stops at a Ctrl+Z. A failure is a false return with *error
// set to the system's reason ("No such file or directory"); the caller puts
// the name in front. The functions never print.
#ifndef TS_CLI_FILESYSTEM_H_
#define TS_CLI_FILESYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ts {

// An open file or standard stream: a descriptor on POSIX, a HANDLE on
// Windows. Plain value; whoever opened it closes it (CloseOsFile), the
// standard streams stay open.
struct OsFile {
  std::intptr_t handle = -1;
};

// What tells two names of one file apart from two files: device and inode
// on POSIX, volume serial number and file index on Windows.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  bool regular = false;  // a plain file (not a folder, device or pipe)
};

inline bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.volume == b.volume && a.index == b.index;
}

// The process's arguments, argv[0] included, as UTF-8: `argv` itself on
// POSIX; on Windows the UTF-16 command line, so that any name gets through.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// The file names a name given on the command line stands for. On POSIX the
// shell has expanded wildcards already: the name itself. On Windows, where
// programs expand their own, a name whose last part holds "*" or "?" stands
// for the files (not folders) it matches, in name order, or for itself when
// it matches none.
std::vector<std::string> ExpandFileName(const std::string& name);

// The dictionary word mode reads when --dict names none. On POSIX the word
// list fixed at build time (kDefaultDictionaryPath, ScrambleSettings.h). On
// Windows dict.txt in the folder of the running program, where the Windows
// package puts it beside both programs ("dict.txt" in the current folder
// when the system cannot tell the program's file).
std::string DefaultDictionaryPath();

OsFile StandardInputFile();
OsFile StandardOutputFile();
OsFile StandardErrorFile();

// Opens `name` for reading. A folder is refused with the system's reason
// for reading one ("Is a directory").
bool OpenForReading(const std::string& name, OsFile* file, std::string* error);

// Opens `name` for writing, created when missing and emptied when not.
bool OpenForWriting(const std::string& name, OsFile* file, std::string* error);

// The file that receives a run's results. A regular file, or a name that
// does not exist yet, is written as a new temporary file in the target's
// folder, which takes the target's place only in CommitOutput: until then,
// and after any failure, the target keeps its old content, and after a
// crash or a power loss it holds either the whole old or the whole new
// content. A device or a FIFO is written directly, and so is a file that
// is open already and named as such (/dev/stdout, /dev/fd/N, /proc/PID/fd/N
// on POSIX): through the process's own descriptor where it is one, so that
// a shell's redirection gets what standard output would, else at its end.
struct OutputFile {
  OsFile file;
  std::string temp;    // the temporary file; empty when written directly
  std::string target;  // the file it replaces (symbolic links followed)
};

// Makes `name` ready to receive results. An existing file's mode and, where
// the system allows, its owner and extended attributes (its ACL among them)
// carry over to the new file (FileMetadata.h; on Windows its attributes and
// security); a symbolic link stays and the file it leads to is replaced. A
// folder is refused ("Is a directory"). When it fails, nothing is left
// behind.
//
// From BeginOutput to CommitOutput or AbandonOutput, a request to stop the
// process (SIGINT, SIGTERM, SIGHUP on POSIX, and SIGPIPE from a write to a
// pipe nobody reads; Ctrl+C, Ctrl+Break or a closed console on Windows)
// removes the temporary file and then ends the process as the request
// would have. One output at a time.
bool BeginOutput(const std::string& name, OutputFile* output, std::string* error);

// Flushes the new file to disk, puts it in the target's place and flushes
// the folder. When it fails, the temporary file is removed and the target
// is as it was (unless only the flush of the folder failed).
bool CommitOutput(OutputFile* output, std::string* error);

// Closes the file and removes a temporary file; the target is as it was.
void AbandonOutput(OutputFile* output);

// Reads up to `size` bytes into `buffer`; *got is 0 at the end of the file.
bool ReadSome(OsFile file, char* buffer, std::size_t size, std::size_t* got, std::string* error);

// Writes every byte of `bytes`. On Windows, text written to the standard
// error of a console shows as the UTF-8 it is, whatever the console's code
// page.
bool WriteAll(OsFile file, std::string_view bytes, std::string* error);

// Closes a file that Open... gave.
bool CloseOsFile(OsFile file, std::string* error);

// The identity of an open file; false when the system cannot tell it.
bool IdentifyFile(OsFile file, FileIdentity* identity);

// The identity of the file `name` names (through symbolic links); false
// when there is none.
bool IdentifyPath(const std::string& name, FileIdentity* identity);

}  // namespace ts

#endif  // TS_CLI_FILESYSTEM_H_
