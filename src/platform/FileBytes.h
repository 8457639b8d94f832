// The whole content of one file as bytes in memory, held as long as some
// owner holds them (shared_ptr): mapped read-only from the file where the
// system can (SystemFiles), else read into memory (ReadFileBytes, the
// default of FileSystem::MapWholeFile). The bytes do not change while they
// are held, unless another process writes the file in place (the programs'
// own outputs replace a file, never write one in place).
#ifndef TS_PLATFORM_FILEBYTES_H_
#define TS_PLATFORM_FILEBYTES_H_

#include <memory>
#include <string>
#include <string_view>

namespace ts {

class FileSystem;
struct FileError;

class FileBytes {
 public:
  virtual ~FileBytes() = default;
  std::string_view bytes() const { return bytes_; }

 protected:
  std::string_view bytes_;
};

// Reads the file `name` whole through `files` (OpenForReading and
// ReadSome) into memory of its own; false with *error set when it cannot.
bool ReadFileBytes(FileSystem& files, const std::string& name,
                   std::shared_ptr<const FileBytes>* bytes, FileError* error);

}  // namespace ts

#endif  // TS_PLATFORM_FILEBYTES_H_
