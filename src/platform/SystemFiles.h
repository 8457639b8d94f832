// The system's files (FileSystem.h): SystemFilesPosix.cpp is the POSIX
// side, SystemFilesWindows.cpp the Windows side (UTF-16 names, wildcards
// expanded by the program, ReplaceFileW/MoveFileExW for the replacement,
// Ctrl+C through a console handler), picked in src/platform/CMakeLists.txt.
// Reasons are the system's: strerror in the process's locale on POSIX,
// on Windows POSIX wording for the failures a user meets most, else the
// system's message.
#ifndef TS_PLATFORM_SYSTEMFILES_H_
#define TS_PLATFORM_SYSTEMFILES_H_

#include "platform/FileSystem.h"

namespace ts {

class SystemFiles final : public FileSystem {
 public:
  std::vector<std::string> ExpandFileName(const std::string& name) override;
  bool OpenForReading(const std::string& name, OsFile* file, FileError* error) override;
  bool OpenForWriting(const std::string& name, OsFile* file, FileError* error) override;
  bool BeginOutput(const std::string& name, OutputFile* output, FileError* error) override;
  bool CommitOutput(OutputFile* output, FileError* error) override;
  void AbandonOutput(OutputFile* output) override;
  bool ReadSome(OsFile file, char* buffer, std::size_t size, std::size_t* got,
                FileError* error) override;
  bool WriteAll(OsFile file, std::string_view bytes, FileError* error) override;
  bool WriteText(OsFile file, std::string_view utf8, FileError* error) override;
  // A regular file is mapped (mmap, MapViewOfFile); anything else, and a
  // file the system will not map, is read (ReadFileBytes).
  bool MapWholeFile(const std::string& name, std::shared_ptr<const FileBytes>* bytes,
                    FileError* error) override;
  bool CloseOsFile(OsFile file, FileError* error) override;
  bool IdentifyFile(OsFile file, FileIdentity* identity) override;
  bool IdentifyPath(const std::string& name, FileIdentity* identity) override;
  void MakeFolders(const std::string& name) override;
  std::string DisplayName(const std::string& name) override;
};

}  // namespace ts

#endif  // TS_PLATFORM_SYSTEMFILES_H_
