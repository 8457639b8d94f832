// QtFiles: the window's files through Qt, the FormFiles of the Qt window
// (window/FormLogic.h has the contract of each call).
//
// Reading goes piece by piece through QFile, so a large title file is never
// held whole as bytes. Replacing a file is safe: the bytes go to a new file
// beside the old one (QSaveFile, never written into the old file), which
// takes the old file's mode and, where allowed, its owner and extended
// attributes, its ACL among them (DiskSync.h KeepMetadata); it is flushed to
// the disk (DiskSync.h) and only then renamed over the old file, and the
// folder is flushed after the rename. A failure at any point up to the
// rename removes the new file and leaves the old one as it was; a failure
// to flush the folder is reported too (the new file is then in place but
// may not outlast a power loss). A symbolic link stays and the file at the
// end of its chain is replaced; a device or FIFO is written in place.
// Reasons are Qt's (its translation) or the system's (strerror in the
// process's locale).
#ifndef TS_APP_FILEACCESS_H_
#define TS_APP_FILEACCESS_H_

#include "window/FormLogic.h"

namespace ts {

class QtFiles : public FormFiles {
 public:
  bool IsFile(std::u16string_view name) override;
  bool ReadFile(std::u16string_view name, const std::function<void(std::string_view)>& take,
                FileFailure* failure) override;
  void MakeFolders(std::u16string_view name) override;
  bool ReplaceFile(std::u16string_view name, std::string_view bytes, FileFailure* failure) override;
  // With the platform's folder separators (QDir::toNativeSeparators).
  std::u16string DisplayName(std::u16string_view name) override;
};

}  // namespace ts

#endif  // TS_APP_FILEACCESS_H_
