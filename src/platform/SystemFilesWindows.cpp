// The Windows side of SystemFiles.h and Program.h, over the Win32 API: handles instead of
// the C run-time's descriptors, so no stream is in text mode; UTF-16 names.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>

#include "platform/FileNames.h"
#include "platform/Program.h"
#include "platform/SystemFiles.h"

namespace ts {

namespace {

// An OsFile holds the HANDLE's bits.
// NOLINTNEXTLINE(performance-no-int-to-ptr)
HANDLE Handle(OsFile file) { return reinterpret_cast<HANDLE>(file.handle); }
OsFile FromHandle(HANDLE h) { return OsFile{reinterpret_cast<std::intptr_t>(h)}; }

// Names in the system's wchar_t, UTF-16 as char16_t is (FileNames.h).
std::wstring Wide(std::string_view utf8) {
  const std::u16string name = NameToUtf16(utf8);
  return std::wstring(name.begin(), name.end());
}

std::string Narrow(std::wstring_view wide) {
  return NameToUtf8(
      std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

// The reason for a failure, worded as on POSIX for the failures a user
// meets most, else as the system words it.
std::string Reason(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE:
      return "No such file or directory";
    case ERROR_ACCESS_DENIED:
      return "Permission denied";
    case ERROR_DIRECTORY:
      return "Is a directory";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "No space left on device";
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return "Broken pipe";
    default:
      break;
  }
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason = n > 0 ? Narrow(std::wstring_view(text, n)) : std::string();
  if (text != nullptr) LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == ' ' || reason.back() == '.')) {
    reason.pop_back();
  }
  return reason.empty() ? "Windows error " + std::to_string(code) : reason;
}

bool Fail(DWORD code, FileError* error) {
  *error = {static_cast<int>(code), Reason(code)};
  return false;
}

bool IsFolder(const std::wstring& name) {
  const DWORD attributes = GetFileAttributesW(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool HasWildcard(std::wstring_view part) { return part.find_first_of(L"*?") != part.npos; }

// True when `file` is a console: text written to it goes through the
// console's own wide-character call.
bool IsConsole(HANDLE file) {
  DWORD mode = 0;
  return GetFileType(file) == FILE_TYPE_CHAR && GetConsoleMode(file, &mode) != 0;
}

bool WriteConsoleText(HANDLE console, std::string_view utf8, FileError* error) {
  const std::wstring text = Wide(utf8);
  std::size_t done = 0;
  while (done < text.size()) {
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1 << 14));
    DWORD wrote = 0;
    if (!WriteConsoleW(console, text.data() + done, chunk, &wrote, nullptr)) {
      return Fail(GetLastError(), error);
    }
    done += wrote;
  }
  return true;
}

// The temporary output file, for the console's stop handler (Ctrl+C,
// Ctrl+Break, a closed console window), which runs on a thread of its own.
SRWLOCK g_temp_lock = SRWLOCK_INIT;
std::wstring* g_temp = nullptr;  // guarded by g_temp_lock; null when none

class TempLocked {
 public:
  TempLocked() { AcquireSRWLockExclusive(&g_temp_lock); }
  ~TempLocked() { ReleaseSRWLockExclusive(&g_temp_lock); }
  TempLocked(const TempLocked&) = delete;
  TempLocked& operator=(const TempLocked&) = delete;
};

// Removes the temporary file, then lets the default handling end the
// process. The file is open with FILE_SHARE_DELETE, so it goes as soon as
// the process lets go of it.
BOOL WINAPI RemoveTempAndStop(DWORD /*event*/) {
  TempLocked locked;
  if (g_temp != nullptr) DeleteFileW(g_temp->c_str());
  return FALSE;
}

void HandleStopRequests() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  SetConsoleCtrlHandler(RemoveTempAndStop, TRUE);
}

// The folder part of a path, "." for a bare name.
std::wstring Folder(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) {
    return path.size() >= 2 && path[1] == L':' ? path.substr(0, 2) : L".";
  }
  if (slash == 0 || (slash == 2 && path[1] == L':')) return path.substr(0, slash + 1);
  return path.substr(0, slash);
}

// The file `handle` is, through symbolic links, as a path; `fallback` when
// the system cannot tell.
std::wstring FinalPath(HANDLE handle, const std::wstring& fallback) {
  std::wstring path(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    const DWORD n = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                              FILE_NAME_NORMALIZED);
    if (n == 0) return fallback;
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(n + 1);
  }
  return fallback;
}

// Creates a new file with an unused name in `folder`.
HANDLE CreateTemp(const std::wstring& folder, std::wstring* name, DWORD* code) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const unsigned long long salt = GetTickCount64() ^
                                    (static_cast<unsigned long long>(GetCurrentProcessId()) << 20) ^
                                    (++counter * 0x9E3779B97F4A7C15ULL);
    *name = folder;
    name->append(L"\\.title-scramble.");
    for (int shift = 44; shift >= 0; shift -= 4)
      name->push_back(L"0123456789abcdef"[salt >> shift & 0xF]);
    name->append(L".tmp");
    HANDLE h = CreateFileW(name->c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                           nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) return h;
    *code = GetLastError();
    if (*code != ERROR_FILE_EXISTS && *code != ERROR_ALREADY_EXISTS) return h;
  }
  return INVALID_HANDLE_VALUE;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Where the part of a path that names folders begins: after "C:\", after
// "\\server\share\", after "\\?\C:\".
std::size_t RootLength(std::wstring_view path) {
  std::size_t at = 0;
  if (path.substr(0, 4) == L"\\\\?\\") at = 4;
  if (path.size() >= at + 2 && path[at + 1] == L':') {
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

}  // namespace

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> args;
  args.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) args.push_back(Narrow(wide[i]));
  LocalFree(wide);
  return args;
}

std::vector<std::string> SystemFiles::ExpandFileName(const std::string& name) {
  const std::wstring pattern = Wide(name);
  const std::size_t slash = pattern.find_last_of(L"\\/:");
  const std::size_t part = slash == std::wstring::npos ? 0 : slash + 1;
  if (!HasWildcard(std::wstring_view(pattern).substr(part))) return {name};

  std::vector<std::wstring> found;
  WIN32_FIND_DATAW entry;
  HANDLE search =
      FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        found.emplace_back(entry.cFileName);
      }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
  }
  if (found.empty()) return {name};
  std::sort(found.begin(), found.end(), [](const std::wstring& a, const std::wstring& b) {
    const int order = CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                           static_cast<int>(b.size()), TRUE);
    return order == CSTR_LESS_THAN || (order == CSTR_EQUAL && a < b);
  });
  const std::wstring folder = pattern.substr(0, part);
  std::vector<std::string> names;
  names.reserve(found.size());
  for (const std::wstring& f : found) names.push_back(Narrow(folder + f));
  return names;
}

std::string ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);  // the name did not fit
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  path.resize(slash == std::wstring::npos ? 0 : slash + 1);
  return Narrow(path);
}

// The data out of the way of the user's files: a save dialog opened beside
// the programs does not offer it.
std::string DefaultDictionaryPath() { return ProgramFolder() + "data\\dict.txt"; }

std::string DefaultWordImagePath() {
  const std::string folder = ProgramFolder();
  return folder.empty() ? folder : folder + "data\\words.img";
}

std::string UserInterfaceLanguage() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  const int n = LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name,
                                 LOCALE_NAME_MAX_LENGTH, 0);
  std::string ascii;
  for (int i = 0; i + 1 < n; ++i) {
    if (name[i] < 0x80) ascii.push_back(static_cast<char>(name[i]));
  }
  return ascii;
}

OsFile StandardInputFile() { return FromHandle(GetStdHandle(STD_INPUT_HANDLE)); }
OsFile StandardOutputFile() { return FromHandle(GetStdHandle(STD_OUTPUT_HANDLE)); }
OsFile StandardErrorFile() { return FromHandle(GetStdHandle(STD_ERROR_HANDLE)); }

bool SystemFiles::OpenForReading(const std::string& name, OsFile* file, FileError* error) {
  const std::wstring wide = Wide(name);
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    return Fail(code == ERROR_ACCESS_DENIED && IsFolder(wide) ? ERROR_DIRECTORY : code, error);
  }
  file->handle = reinterpret_cast<std::intptr_t>(h);
  return true;
}

namespace {

// A file mapped read-only, unmapped with its last owner.
class MappedBytes final : public FileBytes {
 public:
  MappedBytes(const void* view, std::size_t size) : view_(view) {
    bytes_ = std::string_view(static_cast<const char*>(view), size);
  }
  ~MappedBytes() override { UnmapViewOfFile(view_); }
  MappedBytes(const MappedBytes&) = delete;
  MappedBytes& operator=(const MappedBytes&) = delete;

 private:
  const void* view_;
};

}  // namespace

bool SystemFiles::MapWholeFile(const std::string& name, std::shared_ptr<const FileBytes>* bytes,
                               FileError* error) {
  OsFile file;
  if (!OpenForReading(name, &file, error)) return false;
  HANDLE h = reinterpret_cast<HANDLE>(file.handle);
  LARGE_INTEGER size{};
  const void* view = nullptr;
  if (GetFileType(h) == FILE_TYPE_DISK && GetFileSizeEx(h, &size) && size.QuadPart > 0 &&
      static_cast<unsigned long long>(size.QuadPart) <= SIZE_MAX) {
    HANDLE mapping = CreateFileMappingW(h, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping != nullptr) {
      view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
      CloseHandle(mapping);
    }
  }
  CloseHandle(h);
  if (view == nullptr) return ReadFileBytes(*this, name, bytes, error);
  *bytes = std::make_shared<const MappedBytes>(view, static_cast<std::size_t>(size.QuadPart));
  return true;
}

bool SystemFiles::OpenForWriting(const std::string& name, OsFile* file, FileError* error) {
  const std::wstring wide = Wide(name);
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    return Fail(code == ERROR_ACCESS_DENIED && IsFolder(wide) ? ERROR_DIRECTORY : code, error);
  }
  // Emptied, keeping the file's attributes; devices such as NUL have no end.
  if (GetFileType(h) == FILE_TYPE_DISK && !SetEndOfFile(h)) {
    const DWORD code = GetLastError();
    CloseHandle(h);
    return Fail(code, error);
  }
  file->handle = reinterpret_cast<std::intptr_t>(h);
  return true;
}

bool SystemFiles::BeginOutput(const std::string& name, OutputFile* output, FileError* error) {
  *output = OutputFile();
  const std::wstring wide = Wide(name);
  std::wstring target = wide;
  HANDLE existing =
      CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (existing != INVALID_HANDLE_VALUE) {
    BY_HANDLE_FILE_INFORMATION info{};
    const bool disk = GetFileType(existing) == FILE_TYPE_DISK;
    const bool folder = disk && GetFileInformationByHandle(existing, &info) &&
                        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // A file marked read-only is not replaced, as Windows keeps it from
    // being written or deleted (whatever a file system underneath would
    // allow: under wine, Linux lets root rename over it).
    const bool read_only =
        disk && !folder && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    if (disk && !folder) target = FinalPath(existing, wide);
    CloseHandle(existing);
    if (folder) return Fail(ERROR_DIRECTORY, error);
    if (read_only) return Fail(ERROR_ACCESS_DENIED, error);
    if (!disk) {
      // A device such as NUL or CON, or a pipe: written as it is.
      output->target = name;
      return OpenForWriting(name, &output->file, error);
    }
  }
  HandleStopRequests();
  std::wstring temp;
  DWORD code = ERROR_GEN_FAILURE;
  HANDLE h;
  {
    TempLocked locked;
    h = CreateTemp(Folder(target), &temp, &code);
    if (h != INVALID_HANDLE_VALUE) {
      delete g_temp;
      g_temp = new std::wstring(temp);
    }
  }
  if (h == INVALID_HANDLE_VALUE) return Fail(code, error);
  output->file = FromHandle(h);
  output->temp = Narrow(temp);
  output->target = Narrow(target);
  return true;
}

bool SystemFiles::CommitOutput(OutputFile* output, FileError* error) {
  if (output->temp.empty()) {
    const bool closed = CloseOsFile(output->file, error);
    *output = OutputFile();
    return closed;
  }
  HANDLE h = Handle(output->file);
  if (!FlushFileBuffers(h)) {
    Fail(GetLastError(), error);
    AbandonOutput(output);
    return false;
  }
  output->file = OsFile();
  if (!CloseHandle(h)) {
    Fail(GetLastError(), error);
    AbandonOutput(output);
    return false;
  }
  const std::wstring temp = Wide(output->temp);
  const std::wstring target = Wide(output->target);
  bool moved = false;
  DWORD code = ERROR_SUCCESS;
  {
    TempLocked locked;
    // An existing file is replaced keeping its attributes and security;
    // where the system cannot, or the target is new, the file is moved in
    // place, written through to the disk before the call returns.
    if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
      moved = ReplaceFileW(target.c_str(), temp.c_str(), nullptr,
                           REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr,
                           nullptr) != 0;
    }
    if (!moved) {
      moved = MoveFileExW(temp.c_str(), target.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    }
    if (!moved) {
      code = GetLastError();
      DeleteFileW(temp.c_str());
    }
    delete g_temp;
    g_temp = nullptr;
  }
  *output = OutputFile();
  return moved || Fail(code, error);
}

void SystemFiles::AbandonOutput(OutputFile* output) {
  if (output->file.handle != -1) CloseHandle(Handle(output->file));
  if (!output->temp.empty()) {
    TempLocked locked;
    DeleteFileW(Wide(output->temp).c_str());
    delete g_temp;
    g_temp = nullptr;
  }
  *output = OutputFile();
}

bool SystemFiles::ReadSome(OsFile file, char* buffer, std::size_t size, std::size_t* got,
                           FileError* error) {
  DWORD n = 0;
  const auto want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (!ReadFile(Handle(file), buffer, want, &n, nullptr)) {
    const DWORD code = GetLastError();
    if (code != ERROR_BROKEN_PIPE && code != ERROR_HANDLE_EOF) return Fail(code, error);
    n = 0;  // the writing end of a pipe closed: the end of the input
  }
  *got = n;
  return true;
}

bool SystemFiles::WriteAll(OsFile file, std::string_view bytes, FileError* error) {
  if (Handle(file) == GetStdHandle(STD_ERROR_HANDLE) && IsConsole(Handle(file))) {
    return WriteConsoleText(Handle(file), bytes, error);
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD wrote = 0;
    if (!WriteFile(Handle(file), bytes.data() + done, chunk, &wrote, nullptr)) {
      return Fail(GetLastError(), error);
    }
    done += wrote;
  }
  return true;
}

bool SystemFiles::WriteText(OsFile file, std::string_view utf8, FileError* error) {
  if (IsConsole(Handle(file))) return WriteConsoleText(Handle(file), utf8, error);
  return WriteAll(file, utf8, error);
}

bool SystemFiles::CloseOsFile(OsFile file, FileError* error) {
  if (!CloseHandle(Handle(file))) return Fail(GetLastError(), error);
  return true;
}

bool SystemFiles::IdentifyFile(OsFile file, FileIdentity* identity) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(Handle(file), &info)) return false;
  identity->volume = info.dwVolumeSerialNumber;
  identity->index = static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
  identity->regular = GetFileType(Handle(file)) == FILE_TYPE_DISK &&
                      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  identity->folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return true;
}

void SystemFiles::MakeFolders(const std::string& name) {
  const std::wstring path = Wide(name);
  for (std::size_t at = RootLength(path); at < path.size(); ++at) {
    if (!IsSeparator(path[at])) continue;
    const std::wstring folder = path.substr(0, at);
    if (!folder.empty() && !IsSeparator(folder.back())) CreateDirectoryW(folder.c_str(), nullptr);
  }
}

std::string SystemFiles::DisplayName(const std::string& name) {
  std::string shown = name;
  std::replace(shown.begin(), shown.end(), '/', '\\');
  return shown;
}

bool SystemFiles::IdentifyPath(const std::string& name, FileIdentity* identity) {
  const std::wstring wide = Wide(name);
  // No access asked: this works on a file that others hold open.
  HANDLE h = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool ok = IdentifyFile(FromHandle(h), identity);
  CloseHandle(h);
  return ok;
}

}  // namespace ts
