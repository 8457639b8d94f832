/*
 * Adapts the window logic's FormFiles calls to a FileSystem object, converting each UTF-16 name to
 * UTF-8 first. ReadFile streams a file in 1 MiB pieces. MapFile maps the whole file and, when
 * mapping fails, falls back to the base FormFiles::MapFile. ReplaceFile goes through BeginOutput,
 * WriteAll and CommitOutput. Every failure passes through Failed, which words the reason with the
 * Wording when one was given.
 */
#include "window/FileAccess.h"

#include <string>
#include <utility>

#include "platform/FileNames.h"

namespace ts {

FileAccess::FileAccess(FileSystem& files, Wording wording)
    : files_(files), wording_(std::move(wording)) {}

bool FileAccess::Failed(FileStep step, const FileError& error, std::u16string_view name,
                        FileFailure* failure) const {
  failure->step = step;
  // UTF-8, as FileSystem.h gives its text.
  failure->reason = wording_ ? wording_(step, error, name) : NameToUtf16(error.reason);
  return false;
}

bool FileAccess::IsFile(std::u16string_view name) {
  FileIdentity identity;
  // A name that cannot be identified counts as no file.
  return files_.IdentifyPath(NameToUtf8(name), &identity) && identity.regular;
}

bool FileAccess::IsDevice(std::u16string_view name) {
  FileIdentity identity;
  // Both a failure to identify and a folder give false.
  return files_.IdentifyPath(NameToUtf8(name), &identity) && !identity.regular && !identity.folder;
}

bool FileAccess::SameFile(std::u16string_view a, std::u16string_view b) {
  FileIdentity first;
  FileIdentity second;
  // Both names must be identified before their identities are compared.
  return files_.IdentifyPath(NameToUtf8(a), &first) &&
         files_.IdentifyPath(NameToUtf8(b), &second) && ::ts::SameFile(first, second);
}

bool FileAccess::ReadFile(std::u16string_view name,
                          const std::function<void(std::string_view)>& take, FileFailure* failure) {
  OsFile file;
  FileError error;
  if (!files_.OpenForReading(NameToUtf8(name), &file, &error)) {
    return Failed(FileStep::kOpen, error, name, failure);
  }
  std::string buffer(std::size_t{1} << 20, '\0');
  for (;;) {
    std::size_t got = 0;
    if (!files_.ReadSome(file, buffer.data(), buffer.size(), &got, &error)) {
      // A separate error object keeps a close failure from overwriting the read error being
      // reported.
      FileError ignored;
      files_.CloseOsFile(file, &ignored);
      return Failed(FileStep::kRead, error, name, failure);
    }
    if (got == 0) break;
    take(std::string_view(buffer.data(), got));
  }
  files_.CloseOsFile(file, &error);
  return true;
}

bool FileAccess::MapFile(std::u16string_view name, std::string_view* bytes,
                         std::shared_ptr<const void>* owner, FileFailure* failure) {
  std::shared_ptr<const FileBytes> mapped;
  FileError error;
  if (!files_.MapWholeFile(NameToUtf8(name), &mapped, &error)) {
    // The mapping error is dropped, and whatever failure the base call reports is the one shown.
    return FormFiles::MapFile(name, bytes, owner, failure);
  }
  *bytes = mapped->bytes();
  *owner = std::move(mapped);
  return true;
}

void FileAccess::MakeFolders(std::u16string_view name) { files_.MakeFolders(NameToUtf8(name)); }

bool FileAccess::ReplaceFile(std::u16string_view name, std::string_view bytes,
                             FileFailure* failure) {
  OutputFile output;
  FileError error;
  if (!files_.BeginOutput(NameToUtf8(name), &output, &error)) {
    return Failed(FileStep::kCreate, error, name, failure);
  }
  if (!files_.WriteAll(output.file, bytes, &error)) {
    // The new file is dropped before the failure is reported.
    files_.AbandonOutput(&output);
    return Failed(FileStep::kWrite, error, name, failure);
  }
  if (!files_.CommitOutput(&output, &error)) return Failed(FileStep::kWrite, error, name, failure);
  return true;
}

std::u16string FileAccess::DisplayName(std::u16string_view name) {
  return NameToUtf16(files_.DisplayName(NameToUtf8(name)));
}

}  // namespace ts
