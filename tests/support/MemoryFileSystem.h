// A file system in memory for the tests of the command and the window
// logic (FileSystem.h): folders, files, symbolic links, devices, modes, and
// faults injected at a chosen step, file and byte (a full disk, a read
// error, a failed rename or flush). Names are POSIX-like paths, absolute or
// relative to "/", on every platform, so that the same tests run in the
// Windows build. Reasons are worded as glibc words them.
//
// Standard streams are unnamed files: Stream(bytes) gives one to read,
// Stream() one to write, Written(stream) what was written to it; StreamOf
// gives one on a file of the file system, as a shell's "< name" does.
#ifndef TS_TESTS_SUPPORT_MEMORYFILESYSTEM_H_
#define TS_TESTS_SUPPORT_MEMORYFILESYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace ts::test {

class MemoryFileSystem : public FileSystem {
 public:
  // The steps a fault can be injected at.
  enum class Step {
    kOpen,        // OpenForReading, OpenForWriting
    kRead,        // ReadSome, once `at` bytes of the file are read
    kCreate,      // BeginOutput making the temporary file
    kWrite,       // WriteAll or WriteText, once the file holds `at` bytes
    kSync,        // CommitOutput flushing the new file
    kRename,      // CommitOutput putting it in the target's place
    kSyncFolder,  // CommitOutput flushing the folder
  };
  struct Fault {
    Step step = Step::kOpen;
    std::string name;    // the file (as BeginOutput's target, links followed); empty: any
    std::size_t at = 0;  // kRead, kWrite: bytes that still go through
    int code = 0;        // an errno value; its reason follows (Reason)
  };

  // The reason glibc gives for `code`, for the codes this file system uses.
  static std::string Reason(int code);

  // Setting up; missing folders on the way are made.
  void AddFolder(const std::string& name);
  void AddFile(const std::string& name, std::string bytes, unsigned mode = 0644);
  void AddLink(const std::string& name, std::string target);
  // A character device; writes to a full one fail with ENOSPC (/dev/full).
  void AddDevice(const std::string& name, bool full = false);
  void SetMode(const std::string& name, unsigned mode);
  void Inject(Fault fault) { faults_.push_back(std::move(fault)); }
  void ClearFaults() { faults_.clear(); }

  // The mode new files get: 0666 without these bits.
  unsigned umask = 022;
  // ReadSome hands at most this many bytes a call.
  std::size_t read_piece = std::size_t{1} << 20;

  // What there is: the bytes of the file `name` leads to (none for a
  // folder, a device or a missing name), its mode, whether it is a link,
  // and the names in a folder.
  std::optional<std::string> Bytes(const std::string& name) const;
  std::optional<unsigned> Mode(const std::string& name) const;
  bool IsLink(const std::string& name) const;
  bool IsFolder(const std::string& name) const;
  std::set<std::string> NamesIn(const std::string& folder) const;
  // Files open now, standard streams left out.
  int OpenFiles() const;

  // Standard streams.
  OsFile Stream(std::string bytes = "");
  // A stream on the file `name` (which must exist): it reads and writes
  // that file, which it identifies as, and faults do not strike it.
  OsFile StreamOf(const std::string& name);
  std::string Written(OsFile stream) const;

  // FileSystem.
  std::vector<std::string> ExpandFileName(const std::string& name) override { return {name}; }
  bool OpenForReading(const std::string& name, OsFile* file, FileError* error) override;
  bool OpenForWriting(const std::string& name, OsFile* file, FileError* error) override;
  bool BeginOutput(const std::string& name, OutputFile* output, FileError* error) override;
  bool CommitOutput(OutputFile* output, FileError* error) override;
  void AbandonOutput(OutputFile* output) override;
  bool ReadSome(OsFile file, char* buffer, std::size_t size, std::size_t* got,
                FileError* error) override;
  bool WriteAll(OsFile file, std::string_view bytes, FileError* error) override;
  bool WriteText(OsFile file, std::string_view utf8, FileError* error) override;
  bool CloseOsFile(OsFile file, FileError* error) override;
  bool IdentifyFile(OsFile file, FileIdentity* identity) override;
  bool IdentifyPath(const std::string& name, FileIdentity* identity) override;
  void MakeFolders(const std::string& name) override;
  std::string DisplayName(const std::string& name) override { return name; }

 private:
  enum class Kind { kFile, kFolder, kLink, kDevice, kFullDevice };
  struct Node {
    Kind kind = Kind::kFile;
    std::string bytes;  // a file's content, a link's target
    unsigned mode = 0644;
    std::uint64_t index = 0;
  };
  struct Open {
    std::shared_ptr<Node> node;
    std::string name;  // the path faults name it by (a temporary file's target), empty for a stream
    std::size_t at = 0;
    bool stream = false;
  };

  // The path `name` stands for, links followed in every part (the last
  // one only when `follow_last`); empty with *code set when a part on the
  // way is missing or not a folder.
  std::string Resolve(const std::string& name, bool follow_last, int* code) const;
  std::shared_ptr<Node> Find(const std::string& path) const;
  std::shared_ptr<Node> Make(const std::string& path, Kind kind);
  const Fault* FaultAt(Step step, const std::string& path) const;
  bool Fail(int code, FileError* error) const;
  OsFile Add(Open open);

  std::map<std::string, std::shared_ptr<Node>> nodes_;  // by absolute path, "/" the root
  std::map<std::intptr_t, Open> open_;
  std::vector<Fault> faults_;
  std::intptr_t next_handle_ = 100;
  std::uint64_t next_index_ = 1;
  int temps_ = 0;
};

}  // namespace ts::test

#endif  // TS_TESTS_SUPPORT_MEMORYFILESYSTEM_H_
