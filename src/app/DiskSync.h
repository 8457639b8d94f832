// Platform edge of the window's file saving: the steps of a safe file
// replacement that Qt's file classes either do not offer or do without
// reporting a result. This header and its two sources, DiskSync_posix.cpp
// and DiskSync_windows.cpp, are the only places in src/app that call the
// operating system directly; the rest of the window reaches files through
// Qt. They use no Qt, so each side builds on its own platform.
//
// Every routine works on a file that the caller has open through Qt:
// `handle` is the C run-time file descriptor that QFileDevice::handle()
// gives. A returned error_code is empty on success; otherwise it holds the
// system's error and message() the system's reason (in the language of the
// process's locale, where the system has a translation).
#ifndef TS_APP_DISKSYNC_H_
#define TS_APP_DISKSYNC_H_

#include <string>
#include <system_error>

namespace ts {

// Waits until the data written through `handle` is on the disk (fsync;
// FlushFileBuffers on Windows).
std::error_code SyncFileToDisk(int handle);

// Makes the entries of `folder` durable, so that a file renamed into it
// stays renamed after a power loss. `folder` is in the encoding of file
// names (QFile::encodeName). A file system that cannot sync a folder counts
// as done. On Windows there is nothing to do: NTFS logs its folder changes.
std::error_code SyncFolderToDisk(const std::string& folder);

// Gives the file behind `handle` what it keeps of the file `replaced` that
// it is about to replace (a path in the encoding of file names, links
// followed): its owner and group where the process may, its mode, and its
// extended attributes, its ACL among them, where the process and the file
// system allow (CarryOverMetadata, cli/FileMetadata.h, the same step as the
// command's). Silently less where they do not, and nothing on Windows,
// where QSaveFile keeps what the system keeps.
void KeepMetadata(int handle, const std::string& replaced);

}  // namespace ts

#endif  // TS_APP_DISKSYNC_H_
