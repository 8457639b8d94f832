// The command's access to the operating system: its standard streams, the
// files it reads and the file it writes. Everything title-scramble asks of
// the system goes through these functions; FileSystemPosix.cpp is the POSIX
// side, and a side for another system implements the same declarations in
// a file of its own (nothing else in src/cli includes a system header).
//
// File names are UTF-8, as given on the command line. A failure is a false
// return with *error set to the system's reason ("No such file or
// directory"); the caller puts the name in front. The functions never
// print.
#ifndef TS_CLI_FILESYSTEM_H_
#define TS_CLI_FILESYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ts {

// An open file or standard stream: a descriptor on POSIX. Plain value;
// whoever opened it closes it (CloseOsFile), the standard streams stay open.
struct OsFile {
  std::intptr_t handle = -1;
};

// What tells two names of one file apart from two files: device and inode
// on POSIX.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  bool regular = false;  // a plain file (not a folder, device or pipe)
};

inline bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.volume == b.volume && a.index == b.index;
}

OsFile StandardInputFile();
OsFile StandardOutputFile();
OsFile StandardErrorFile();

// Opens `name` for reading. A folder is refused with the system's reason
// for reading one ("Is a directory").
bool OpenForReading(const std::string& name, OsFile* file, std::string* error);

// Opens `name` for writing, created when missing and emptied when not.
bool OpenForWriting(const std::string& name, OsFile* file, std::string* error);

// Reads up to `size` bytes into `buffer`; *got is 0 at the end of the file.
bool ReadSome(OsFile file, char* buffer, std::size_t size, std::size_t* got, std::string* error);

// Writes every byte of `bytes`.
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
