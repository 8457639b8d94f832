// The window's file access on Windows (FormFiles over the system): names
// are the dialogs' UTF-16 paths; reading and the safe replacement of a file
// are the command's (cli/FileSystem.h: a new file beside the old one,
// flushed with FlushFileBuffers and put in its place with ReplaceFileW,
// keeping the old file's attributes and security); the missing folders of
// a path are made one by one with CreateDirectoryW. A file marked read-only
// is not replaced ("Permission denied"), as Windows keeps it from being
// written or deleted, whatever the file system below allows (under wine,
// Linux lets root rename over it). Reasons for a failure
// are the system's as FileSystem.h words them ("No such file or
// directory", "Permission denied", ...).
#ifndef TS_WIN32_WIN32FILES_H_
#define TS_WIN32_WIN32FILES_H_

#include <string>
#include <string_view>

#include "window/FormLogic.h"

namespace ts {

class Win32Files : public FormFiles {
 public:
  bool IsFile(std::u16string_view name) override;
  bool ReadFile(std::u16string_view name, const std::function<void(std::string_view)>& take,
                FileFailure* failure) override;
  void MakeFolders(std::u16string_view name) override;
  bool ReplaceFile(std::u16string_view name, std::string_view bytes, FileFailure* failure) override;
  // Forward slashes shown as backslashes.
  std::u16string DisplayName(std::u16string_view name) override;
};

}  // namespace ts

#endif  // TS_WIN32_WIN32FILES_H_
