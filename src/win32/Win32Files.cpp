/*
 * Implements the window's FormFiles on Windows over the free functions of cli/FileSystem.h. Names
 * arrive as UTF-16 and are converted to UTF-8 for those functions, and their UTF-8 error text is
 * converted back. ReadFile streams a file through a 1 MiB buffer into the caller's callback.
 * ReplaceFile refuses a read-only target, then writes through BeginOutput, WriteAll and
 * CommitOutput. MakeFolders walks a path past its root, creating each folder prefix. Each failure
 * fills the FileFailure with its step and reason and returns false.
 */
#include "win32/Win32Files.h"

#include "win32/WindowsApi.h"

#include <string>

#include "cli/FileNames.h"
#include "cli/FileSystem.h"

namespace ts {
namespace {

// Returns false so that callers can return its result directly.
bool Failed(FileStep step, const std::string& reason, FileFailure* failure) {
  failure->step = step;
  failure->reason = NameToUtf16(reason);  // UTF-8, as FileSystem.h gives its text
  return false;
}

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// Where the part of a path that names folders begins: after "C:\", after
// "\\server\share\", after "\\?\C:\".
std::size_t RootLength(std::u16string_view path) {
  // Examples: "C:\a" gives 3, "\\?\C:\x" gives 7, "\a" gives 1 and "a\b" gives 0.
  std::size_t at = 0;
  if (path.substr(0, 4) == u"\\\\?\\") at = 4;
  if (path.size() >= at + 2 && path[at + 1] == u':') {
    at += 2;
    if (at < path.size() && IsSeparator(path[at])) ++at;
    return at;
  }
  // For "\\server\share\x" the loop counts the bars after "server" and after "share" and stops at
  // 15, the index of 'x'.
  if (at == 0 && path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    // \\server\share\ .
    int parts = 0;
    at = 2;
    while (at < path.size() && parts < 2) {
      if (IsSeparator(path[at])) ++parts;
      ++at;
    }
    return at;
  }
  if (at < path.size() && IsSeparator(path[at])) ++at;
  return at;
}

// Whether `name` is an existing file (through links) marked read-only.
bool IsReadOnlyFile(const std::u16string& name) {
  // Only attribute access is asked for, with full sharing, so a file that is open elsewhere can
  // still be checked. The backup-semantics flag also lets folders open, and links are followed to
  // their target.
  HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(name.c_str()), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // A name that cannot be opened counts as not read-only, leaving BeginOutput to report on it.
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool read_only = GetFileInformationByHandle(h, &info) &&
                         (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 &&
                         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  CloseHandle(h);
  return read_only;
}

}  // namespace

bool Win32Files::IsFile(std::u16string_view name) {
  FileIdentity identity;
  return IdentifyPath(NameToUtf8(name), &identity) && identity.regular;
}

bool Win32Files::ReadFile(std::u16string_view name,
                          const std::function<void(std::string_view)>& take, FileFailure* failure) {
  OsFile file;
  std::string error;
  if (!OpenForReading(NameToUtf8(name), &file, &error)) {
    return Failed(FileStep::kOpen, error, failure);
  }
  // A single 1 MiB buffer is reused for every piece, so each view handed to `take` is valid only
  // during that call.
  std::string buffer(std::size_t{1} << 20, '\0');
  for (;;) {
    std::size_t got = 0;
    if (!ReadSome(file, buffer.data(), buffer.size(), &got, &error)) {
      CloseOsFile(file, &error);
      return Failed(FileStep::kRead, error, failure);
    }
    // A read of zero bytes marks the end of the file.
    if (got == 0) break;
    take(std::string_view(buffer.data(), got));
  }
  CloseOsFile(file, &error);
  return true;
}

void Win32Files::MakeFolders(std::u16string_view name) {
  const std::u16string path(name);
  // For "C:\a\b\f.txt" the root is 3, and the bars at 4 and 6 create "C:\a" and then "C:\a\b". The
  // final name gets no folder because no bar follows it.
  for (std::size_t at = RootLength(path); at < path.size(); ++at) {
    if (!IsSeparator(path[at])) continue;
    const std::u16string folder = path.substr(0, at);
    // A doubled separator yields a prefix ending in a separator, and that prefix is skipped. The
    // result of CreateDirectoryW is not checked, so folders that already exist pass through.
    if (!folder.empty() && !IsSeparator(folder.back())) {
      CreateDirectoryW(reinterpret_cast<const wchar_t*>(folder.c_str()), nullptr);
    }
  }
}

bool Win32Files::ReplaceFile(std::u16string_view name, std::string_view bytes,
                             FileFailure* failure) {
  OutputFile output;
  std::string error;
  // A read-only file is not replaced, as Windows keeps it from being
  // deleted or written (whatever a file system underneath would allow).
  if (IsReadOnlyFile(std::u16string(name))) {
    return Failed(FileStep::kCreate, "Permission denied", failure);
  }
  if (!BeginOutput(NameToUtf8(name), &output, &error)) {
    return Failed(FileStep::kCreate, error, failure);
  }
  if (!WriteAll(output.file, bytes, &error)) {
    // A failed write drops the new output before the step is reported.
    AbandonOutput(&output);
    return Failed(FileStep::kWrite, error, failure);
  }
  if (!CommitOutput(&output, &error)) return Failed(FileStep::kWrite, error, failure);
  return true;
}

// Only '/' is rewritten, and the rest of the name is kept as given.
std::u16string Win32Files::DisplayName(std::u16string_view name) {
  std::u16string shown(name);
  for (char16_t& c : shown) {
    if (c == u'/') c = u'\\';
  }
  return shown;
}

}  // namespace ts
