/*
 * Keeps a whole file system in memory for tests: nodes are keyed by absolute slash-separated path,
 * and open handles map to an Open record holding the node, a read position and the path that
 * faults are matched against. Each operation on a name first resolves it through links, then
 * checks the node's kind, then asks FaultAt whether a fault set for that step and path should fail
 * it with its errno, worded by Reason. The safe replacement writes a temporary node beside the
 * target and moves it into the target's name on commit, so the old bytes stay until then. Streams
 * are handles without a name, so faults never strike them and OpenFiles leaves them out.
 */
#include "support/MemoryFileSystem.h"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace ts::test {
namespace {

// "/a/b" gives "/a", and both "/a" and "/" give "/", so ".." at the root stays at the root.
std::string Parent(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// Avoids a doubled slash at the root: ("/", "x") gives "/x".
std::string Join(const std::string& folder, const std::string& part) {
  return folder == "/" ? "/" + part : folder + "/" + part;
}

// The parts of `name` between slashes, "." and empty parts dropped.
std::vector<std::string> Parts(const std::string& name) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  // The loop runs while from <= size so that a part after the last slash is taken too. For
  // example, "a//./b/" gives {"a", "b"}; ".." is kept for Resolve.
  while (from <= name.size()) {
    std::size_t to = name.find('/', from);
    if (to == std::string::npos) to = name.size();
    std::string part = name.substr(from, to - from);
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    from = to + 1;
  }
  return parts;
}

}  // namespace

// Returns the C library's wording on Linux, so these tests can expect the same reasons as the
// real-disk tests. Other codes give "Unknown error N".
std::string MemoryFileSystem::Reason(int code) {
  switch (code) {
    case ENOENT:
      return "No such file or directory";
    case EISDIR:
      return "Is a directory";
    case ENOTDIR:
      return "Not a directory";
    case ENOSPC:
      return "No space left on device";
    case EACCES:
      return "Permission denied";
    case EIO:
      return "Input/output error";
    case EXDEV:
      return "Invalid cross-device link";
    case ELOOP:
      return "Too many levels of symbolic links";
    case EFBIG:
      return "File too large";
    case EROFS:
      return "Read-only file system";
    default:
      return "Unknown error " + std::to_string(code);
  }
}

// Returns false so that a caller can end with return Fail(code, error).
bool MemoryFileSystem::Fail(int code, FileError* error) const {
  *error = {code, Reason(code)};
  return false;
}

// Walks the name from the root, relative names included, and returns the absolute path with links
// followed. The last part may be missing, so callers can create it. On failure it returns an empty
// string and sets *code; on success *code is left untouched, which is why callers preset ENOENT.
std::string MemoryFileSystem::Resolve(const std::string& name, bool follow_last, int* code) const {
  std::vector<std::string> todo = Parts(name);
  std::string path = "/";
  int hops = 0;
  for (std::size_t i = 0; i < todo.size(); ++i) {
    if (todo[i] == "..") {
      path = Parent(path);
      continue;
    }
    const std::string next = Join(path, todo[i]);
    const std::shared_ptr<Node> node = Find(next);
    const bool last = i + 1 == todo.size();
    // A link before the last part is always followed; a link at the last part is followed only
    // when follow_last is set.
    if (node && node->kind == Kind::kLink && (!last || follow_last)) {
      // More than 40 hops fails with ELOOP, so a cycle of links ends.
      if (++hops > 40) {
        *code = ELOOP;
        return {};
      }
      // The link's target parts take its place ahead of the parts still to walk, and i wraps so
      // that ++i restarts at 0. For example, with "/d/l" holding "../x", the name "/d/l/y" goes on
      // from "/d" with {"..", "x", "y"} and reaches "/x/y".
      std::vector<std::string> rest = Parts(node->bytes);
      rest.insert(rest.end(), todo.begin() + static_cast<std::ptrdiff_t>(i) + 1, todo.end());
      todo = std::move(rest);
      i = static_cast<std::size_t>(-1);
      if (node->bytes.empty() || node->bytes[0] != '/') {
        // relative to the link's folder: path stays
      } else {
        path = "/";
      }
      continue;
    }
    // Only the parts before the last must exist and be folders.
    if (!last) {
      if (!node) {
        *code = ENOENT;
        return {};
      }
      if (node->kind != Kind::kFolder) {
        *code = ENOTDIR;
        return {};
      }
    }
    path = next;
  }
  return path;
}

// The root is not in nodes_: a single static folder node serves every instance, and NamesIn never
// lists it.
std::shared_ptr<MemoryFileSystem::Node> MemoryFileSystem::Find(const std::string& path) const {
  if (path == "/") {
    static const auto root = std::make_shared<Node>(Node{Kind::kFolder, "", 0755, 0});
    return root;
  }
  const auto it = nodes_.find(path);
  return it == nodes_.end() ? nullptr : it->second;
}

// Replaces any node already at path. Each node gets a new index, which is what IdentifyPath and
// IdentifyFile report.
std::shared_ptr<MemoryFileSystem::Node> MemoryFileSystem::Make(const std::string& path, Kind kind) {
  auto node = std::make_shared<Node>();
  node->kind = kind;
  node->index = next_index_++;
  nodes_[path] = node;
  return node;
}

// Looks up the literal paths without following links and makes only the parts that are missing.
void MemoryFileSystem::AddFolder(const std::string& name) {
  std::string path = "/";
  for (const std::string& part : Parts(name)) {
    path = Join(path, part);
    if (!Find(path)) Make(path, Kind::kFolder)->mode = 0755;
  }
}

// After the name is made absolute and its parents made, it is resolved through links, so a file
// added at a link's name fills the link's target. When resolving fails, the literal path is used.
// An existing file gives way to a new node with a new index.
void MemoryFileSystem::AddFile(const std::string& name, std::string bytes, unsigned mode) {
  const std::string path = Join("/", name[0] == '/' ? name.substr(1) : name);
  AddFolder(Parent(path));
  int code = 0;
  const std::string where = Resolve(path, true, &code);
  auto node = Make(where.empty() ? path : where, Kind::kFile);
  node->bytes = std::move(bytes);
  node->mode = mode;
}

void MemoryFileSystem::AddLink(const std::string& name, std::string target) {
  const std::string path = Join("/", name[0] == '/' ? name.substr(1) : name);
  AddFolder(Parent(path));
  // The target is kept as given, unresolved, and may name nothing.
  Make(path, Kind::kLink)->bytes = std::move(target);
}

void MemoryFileSystem::AddDevice(const std::string& name, bool full) {
  const std::string path = Join("/", name[0] == '/' ? name.substr(1) : name);
  AddFolder(Parent(path));
  // A full device refuses writes with ENOSPC, and any other device swallows them (see WriteAll).
  Make(path, full ? Kind::kFullDevice : Kind::kDevice)->mode = 0666;
}

void MemoryFileSystem::SetMode(const std::string& name, unsigned mode) {
  int code = 0;
  // A missing name changes nothing.
  if (auto node = Find(Resolve(name, true, &code))) node->mode = mode;
}

std::optional<std::string> MemoryFileSystem::Bytes(const std::string& name) const {
  int code = 0;
  const auto node = Find(Resolve(name, true, &code));
  if (!node || node->kind != Kind::kFile) return std::nullopt;
  return node->bytes;
}

std::optional<unsigned> MemoryFileSystem::Mode(const std::string& name) const {
  int code = 0;
  const auto node = Find(Resolve(name, true, &code));
  if (!node) return std::nullopt;
  return node->mode;
}

bool MemoryFileSystem::IsLink(const std::string& name) const {
  int code = 0;
  // The last part is not followed, so the link itself is seen.
  const auto node = Find(Resolve(name, false, &code));
  return node && node->kind == Kind::kLink;
}

bool MemoryFileSystem::IsFolder(const std::string& name) const {
  int code = 0;
  const auto node = Find(Resolve(name, true, &code));
  return node && node->kind == Kind::kFolder;
}

std::set<std::string> MemoryFileSystem::NamesIn(const std::string& folder) const {
  int code = 0;
  const std::string path = Resolve(folder, true, &code);
  std::set<std::string> names;
  const std::string prefix = path == "/" ? "/" : path + "/";
  // Takes only the keys one level below the prefix: for "/d", "/d/a" counts and "/d/a/b" does not.
  for (const auto& [name, node] : nodes_) {
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
        name.find('/', prefix.size()) == std::string::npos) {
      names.insert(name.substr(prefix.size()));
    }
  }
  return names;
}

int MemoryFileSystem::OpenFiles() const {
  int count = 0;
  // Streams are left out, so the count covers handles opened by name and not yet closed, committed
  // or abandoned.
  for (const auto& [handle, open] : open_) count += open.stream ? 0 : 1;
  return count;
}

OsFile MemoryFileSystem::Add(Open open) {
  const std::intptr_t handle = next_handle_++;
  open_[handle] = std::move(open);
  return OsFile{handle};
}

OsFile MemoryFileSystem::Stream(std::string bytes) {
  // The stream's node is in no folder and has its own index. Reads return its bytes and writes
  // append to them, and Written shows them back.
  auto node = std::make_shared<Node>();
  node->bytes = std::move(bytes);
  node->index = next_index_++;
  Open open;
  open.node = std::move(node);
  open.stream = true;
  return Add(std::move(open));
}

OsFile MemoryFileSystem::StreamOf(const std::string& name) {
  int code = 0;
  Open open;
  open.node = Find(Resolve(name, true, &code));
  // Writes through this stream go to the named node. An empty OsFile comes back when the name
  // resolves to nothing.
  if (!open.node) return OsFile{};
  open.stream = true;
  return Add(std::move(open));
}

std::string MemoryFileSystem::Written(OsFile stream) const {
  const auto it = open_.find(stream.handle);
  // Once the handle is closed, the result is an empty string.
  return it == open_.end() ? std::string() : it->second.node->bytes;
}

// The first fault of the step, in the order of faults_, wins. A fault without a name strikes every
// path; a named one is resolved, so a link to the same file matches too.
const MemoryFileSystem::Fault* MemoryFileSystem::FaultAt(Step step, const std::string& path) const {
  for (const Fault& fault : faults_) {
    if (fault.step != step) continue;
    if (fault.name.empty()) return &fault;
    int code = 0;
    if (Resolve(fault.name, true, &code) == path) return &fault;
  }
  return nullptr;
}

bool MemoryFileSystem::OpenForReading(const std::string& name, OsFile* file, FileError* error) {
  int code = ENOENT;
  const std::string path = Resolve(name, true, &code);
  // Resolve leaves code at ENOENT for a missing last part, so a missing file fails with ENOENT.
  const auto node = path.empty() ? nullptr : Find(path);
  if (!node) return Fail(code, error);
  // Kind is checked before faults, so a fault set on a folder's name never shows here.
  if (node->kind == Kind::kFolder) return Fail(EISDIR, error);
  if (const Fault* fault = FaultAt(Step::kOpen, path)) return Fail(fault->code, error);
  Open open;
  open.node = node;
  open.name = path;
  *file = Add(std::move(open));
  return true;
}

bool MemoryFileSystem::OpenForWriting(const std::string& name, OsFile* file, FileError* error) {
  int code = ENOENT;
  const std::string path = Resolve(name, true, &code);
  if (path.empty()) return Fail(code, error);
  auto node = Find(path);
  if (node && node->kind == Kind::kFolder) return Fail(EISDIR, error);
  const auto folder = Find(Parent(path));
  if (!node && (!folder || folder->kind != Kind::kFolder)) return Fail(ENOENT, error);
  if (const Fault* fault = FaultAt(Step::kOpen, path)) return Fail(fault->code, error);
  if (!node) {
    node = Make(path, Kind::kFile);
    // For example, umask 022 gives 0644.
    node->mode = 0666 & ~umask;
  }
  // Only a file is emptied; a device keeps its bytes.
  if (node->kind == Kind::kFile) node->bytes.clear();
  Open open;
  open.node = node;
  open.name = path;
  *file = Add(std::move(open));
  return true;
}

bool MemoryFileSystem::BeginOutput(const std::string& name, OutputFile* output, FileError* error) {
  *output = OutputFile();
  int code = ENOENT;
  const std::string target = Resolve(name, true, &code);
  if (target.empty()) return Fail(code, error);
  const auto old = Find(target);
  if (old && old->kind == Kind::kFolder) return Fail(EISDIR, error);
  // A device is written in place: temp stays empty, so CommitOutput only closes it, and target
  // keeps the name as given.
  if (old && old->kind != Kind::kFile) {
    output->target = name;
    return OpenForWriting(name, &output->file, error);
  }
  // A file without the owner's write bit is refused before any temporary file is made.
  if (old && (old->mode & 0200) == 0) return Fail(EACCES, error);
  const auto folder = Find(Parent(target));
  if (!folder || folder->kind != Kind::kFolder) return Fail(ENOENT, error);
  if (const Fault* fault = FaultAt(Step::kCreate, target)) return Fail(fault->code, error);
  // The temporary file goes into the target's folder so the commit is a move within one folder.
  // The counter makes each name new; the first is ".title-scramble.1".
  const std::string temp = Join(Parent(target), ".title-scramble." + std::to_string(++temps_));
  auto node = Make(temp, Kind::kFile);
  // The new file takes the old one's mode.
  node->mode = old ? old->mode : 0666 & ~umask;
  Open open;
  open.node = node;
  open.name = target;  // a fault named by the target strikes the file that replaces it
  output->file = Add(std::move(open));
  output->temp = temp;
  output->target = target;
  return true;
}

bool MemoryFileSystem::CommitOutput(OutputFile* output, FileError* error) {
  if (output->temp.empty()) {
    const bool closed = CloseOsFile(output->file, error);
    *output = OutputFile();
    return closed;
  }
  // A sync fault is checked before a rename fault; either one abandons the output and leaves the
  // target as it was.
  const Fault* fault = FaultAt(Step::kSync, output->target);
  if (!fault) fault = FaultAt(Step::kRename, output->target);
  if (fault) {
    Fail(fault->code, error);
    AbandonOutput(output);
    return false;
  }
  // The handle is dropped without CloseOsFile. The node keeps its own index under the target's
  // name, so the target's identity changes.
  open_.erase(output->file.handle);
  nodes_[output->target] = nodes_[output->temp];
  nodes_.erase(output->temp);
  const std::string target = output->target;
  *output = OutputFile();
  // A folder sync fault is reported after the move: the target already holds the new bytes while
  // the call returns false.
  if (const Fault* folder = FaultAt(Step::kSyncFolder, target)) return Fail(folder->code, error);
  return true;
}

void MemoryFileSystem::AbandonOutput(OutputFile* output) {
  // For an in-place output the written bytes stay in the node; only the handle goes.
  if (output->file.handle != -1) open_.erase(output->file.handle);
  if (!output->temp.empty()) nodes_.erase(output->temp);
  *output = OutputFile();
}

bool MemoryFileSystem::ReadSome(OsFile file, char* buffer, std::size_t size, std::size_t* got,
                                FileError* error) {
  const auto it = open_.find(file.handle);
  if (it == open_.end()) return Fail(EBADF, error);
  Open& open = it->second;
  std::size_t end = open.node->bytes.size();
  const Fault* fault = open.name.empty() ? nullptr : FaultAt(Step::kRead, open.name);
  // Reads before fault->at are cut short there, and once the position reaches it each read fails.
  // For example, with 10 bytes and at 4, the first read gives 4 bytes and the next one fails.
  if (fault && open.at >= fault->at) return Fail(fault->code, error);
  if (fault) end = std::min(end, fault->at);
  // read_piece caps each read, so callers meet short reads. A result of 0 bytes means the end of
  // the file.
  const std::size_t n = std::min({size, read_piece, end - std::min(end, open.at)});
  open.node->bytes.copy(buffer, n, open.at);
  open.at += n;
  *got = n;
  return true;
}

bool MemoryFileSystem::WriteAll(OsFile file, std::string_view bytes, FileError* error) {
  const auto it = open_.find(file.handle);
  if (it == open_.end()) return Fail(EBADF, error);
  Open& open = it->second;
  // Writes always append, whatever the read position.
  if (open.node->kind == Kind::kFullDevice) return Fail(ENOSPC, error);
  if (open.node->kind == Kind::kDevice) return true;
  std::string& content = open.node->bytes;
  const Fault* fault = open.name.empty() ? nullptr : FaultAt(Step::kWrite, open.name);
  // The bytes up to fault->at are kept before the write fails. For example, with 3 bytes held, at
  // 5 and 4 bytes written, 2 are appended and the write fails.
  if (fault && content.size() + bytes.size() > fault->at) {
    content.append(bytes.substr(0, fault->at > content.size() ? fault->at - content.size() : 0));
    return Fail(fault->code, error);
  }
  content.append(bytes);
  return true;
}

bool MemoryFileSystem::WriteText(OsFile file, std::string_view utf8, FileError* error) {
  // The bytes are written as given, with no change to line ends.
  return WriteAll(file, utf8, error);
}

bool MemoryFileSystem::CloseOsFile(OsFile file, FileError* error) {
  // An unknown or already closed handle fails with EBADF, so a double close shows up.
  if (open_.erase(file.handle) == 0) return Fail(EBADF, error);
  return true;
}

bool MemoryFileSystem::IdentifyFile(OsFile file, FileIdentity* identity) {
  const auto it = open_.find(file.handle);
  if (it == open_.end()) return false;
  *identity = {1, it->second.node->index, it->second.node->kind == Kind::kFile,
               it->second.node->kind == Kind::kFolder};
  return true;
}

bool MemoryFileSystem::IdentifyPath(const std::string& name, FileIdentity* identity) {
  int code = 0;
  const std::string path = Resolve(name, true, &code);
  const auto node = path.empty() ? nullptr : Find(path);
  if (!node) return false;
  *identity = {1, node->index, node->kind == Kind::kFile, node->kind == Kind::kFolder};
  return true;
}

// Makes every part but the last, with mode 0777 & ~umask. It stops at the first part that is not a
// folder, links included, so a file on the way is left as it is and nothing beyond it is made.
void MemoryFileSystem::MakeFolders(const std::string& name) {
  std::string path = "/";
  const std::vector<std::string> parts = Parts(name);
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    path = Join(path, parts[i]);
    const auto node = Find(path);
    if (!node) {
      Make(path, Kind::kFolder)->mode = 0777 & ~umask;
    } else if (node->kind != Kind::kFolder) {
      return;
    }
  }
}

}  // namespace ts::test
