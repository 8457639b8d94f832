#include "win32/Win32Files.h"

#include "win32/WindowsApi.h"

#include <cstdint>
#include <string>

#include "cli/FileSystem.h"

namespace ts {
namespace {

// The UTF-8 form FileSystem.h takes for a Windows name: code point by code
// point, a lone surrogate in the three bytes UTF-8 would give it, so that
// every name gets through unchanged.
std::string NameBytes(std::u16string_view name) {
  std::string out;
  out.reserve(name.size() * 3);
  for (std::size_t i = 0; i < name.size(); ++i) {
    std::uint32_t c = name[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < name.size() && name[i + 1] >= 0xDC00 &&
        name[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (name[i + 1] - 0xDC00u);
      ++i;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | c >> 6));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | c >> 12));
      out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | c >> 18));
      out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::u16string ReasonText(const std::string& utf8) {
  std::u16string text;
  text.reserve(utf8.size());
  // The reasons are the system's text in UTF-8.
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (n <= 0) return text;
  text.resize(static_cast<std::size_t>(n));
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                      reinterpret_cast<wchar_t*>(text.data()), n);
  return text;
}

bool Failed(FileStep step, const std::string& reason, FileFailure* failure) {
  failure->step = step;
  failure->reason = ReasonText(reason);
  return false;
}

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// Where the part of a path that names folders begins: after "C:\", after
// "\\server\share\", after "\\?\C:\".
std::size_t RootLength(std::u16string_view path) {
  std::size_t at = 0;
  if (path.substr(0, 4) == u"\\\\?\\") at = 4;
  if (path.size() >= at + 2 && path[at + 1] == u':') {
    at += 2;
    if (at < path.size() && IsSeparator(path[at])) ++at;
    return at;
  }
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
  HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(name.c_str()), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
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
  return IdentifyPath(NameBytes(name), &identity) && identity.regular;
}

bool Win32Files::ReadFile(std::u16string_view name,
                          const std::function<void(std::string_view)>& take, FileFailure* failure) {
  OsFile file;
  std::string error;
  if (!OpenForReading(NameBytes(name), &file, &error)) {
    return Failed(FileStep::kOpen, error, failure);
  }
  std::string buffer(std::size_t{1} << 20, '\0');
  for (;;) {
    std::size_t got = 0;
    if (!ReadSome(file, buffer.data(), buffer.size(), &got, &error)) {
      CloseOsFile(file, &error);
      return Failed(FileStep::kRead, error, failure);
    }
    if (got == 0) break;
    take(std::string_view(buffer.data(), got));
  }
  CloseOsFile(file, &error);
  return true;
}

void Win32Files::MakeFolders(std::u16string_view name) {
  const std::u16string path(name);
  for (std::size_t at = RootLength(path); at < path.size(); ++at) {
    if (!IsSeparator(path[at])) continue;
    const std::u16string folder = path.substr(0, at);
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
  if (!BeginOutput(NameBytes(name), &output, &error)) {
    return Failed(FileStep::kCreate, error, failure);
  }
  if (!WriteAll(output.file, bytes, &error)) {
    AbandonOutput(&output);
    return Failed(FileStep::kWrite, error, failure);
  }
  if (!CommitOutput(&output, &error)) return Failed(FileStep::kWrite, error, failure);
  return true;
}

std::u16string Win32Files::DisplayName(std::u16string_view name) {
  std::u16string shown(name);
  for (char16_t& c : shown) {
    if (c == u'/') c = u'\\';
  }
  return shown;
}

}  // namespace ts
