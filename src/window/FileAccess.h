// FileAccess: the window's files (FormFiles, FormLogic.h has the contract
// of each call) over the platform's file system (platform/FileSystem.h),
// the one FormFiles of both windows. Names are the dialogs' UTF-16 paths,
// converted to the platform's UTF-8 names (platform/FileNames.h).
//
// Reading goes piece by piece, so a large title file is never held whole
// as bytes. Replacing a file is the platform's safe replacement, the same
// as the command's --output (BeginOutput, CommitOutput): a new file beside
// the old one that takes the old file's mode and, where allowed, its owner
// and extended attributes (on Windows its attributes and security), flushed
// to the disk and only then renamed over the old one, the folder flushed
// after. A failure up to the rename removes the new file and leaves the old
// one as it was. A symbolic link stays and the file at the end of its chain
// is replaced; a device or FIFO is written in place; a file the process
// may not write (read-only) is refused. The missing folders on the way to a
// name are made by the platform (MakeFolders).
//
// Reasons are the platform's, unless the toolkit words them (Wording): the
// Qt window gives Qt's wording and its translation.
#ifndef TS_WINDOW_FILEACCESS_H_
#define TS_WINDOW_FILEACCESS_H_

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"
#include "window/FormLogic.h"

namespace ts {

class FileAccess : public FormFiles {
 public:
  // The reason a failure of `step` on `name` shows: the toolkit's wording
  // of the system's error.
  using Wording = std::function<std::u16string(FileStep step, const FileError& error,
                                               std::u16string_view name)>;

  // `files` must outlive this. Without a wording, a reason is the
  // platform's (error.reason).
  explicit FileAccess(FileSystem& files, Wording wording = {});

  bool IsFile(std::u16string_view name) override;
  // An existing name that is neither a file nor a folder.
  bool IsDevice(std::u16string_view name) override;
  bool ReadFile(std::u16string_view name, const std::function<void(std::string_view)>& take,
                FileFailure* failure) override;
  void MakeFolders(std::u16string_view name) override;
  bool ReplaceFile(std::u16string_view name, std::string_view bytes, FileFailure* failure) override;
  // With the platform's folder separators (FileSystem::DisplayName).
  std::u16string DisplayName(std::u16string_view name) override;
  // By the files' identities (FileSystem::IdentifyPath, SameFile of
  // FileSystem.h): device and inode, volume and file index on Windows.
  bool SameFile(std::u16string_view a, std::u16string_view b) override;
  // Mapped (FileSystem::MapWholeFile); a file that cannot be mapped is
  // read as ReadFile reads it, so that a failure has ReadFile's step and
  // wording.
  bool MapFile(std::u16string_view name, std::string_view* bytes,
               std::shared_ptr<const void>* owner, FileFailure* failure) override;

 private:
  bool Failed(FileStep step, const FileError& error, std::u16string_view name,
              FileFailure* failure) const;

  FileSystem& files_;
  Wording wording_;
};

}  // namespace ts

#endif  // TS_WINDOW_FILEACCESS_H_
