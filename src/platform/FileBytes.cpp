/*
 * Reads a file whole into a string, 1 MiB at a time until a read returns nothing, and hands it out
 * as a FileBytes whose view points into that owned string.
 */
#include "platform/FileBytes.h"

#include "platform/FileSystem.h"

namespace ts {

namespace {

class ReadBytes final : public FileBytes {
 public:
  // The view is taken from the member after the move, so it refers to memory this object owns.
  explicit ReadBytes(std::string text) : text_(std::move(text)) { bytes_ = text_; }

 private:
  std::string text_;
};

}  // namespace

bool ReadFileBytes(FileSystem& files, const std::string& name,
                   std::shared_ptr<const FileBytes>* bytes, FileError* error) {
  OsFile file;
  if (!files.OpenForReading(name, &file, error)) return false;
  std::string text;
  std::size_t got = 0;
  bool ok = true;
  do {
    const std::size_t size = text.size();
    text.resize(size + (1 << 20));
    ok = files.ReadSome(file, text.data() + size, 1 << 20, &got, error);
    // Trims the grown buffer to the bytes actually read.
    text.resize(size + (ok ? got : 0));
  } while (ok && got > 0);
  FileError ignored;
  // A close failure is reported only after a good read, so it never overwrites the read's error.
  const bool closed = files.CloseOsFile(file, ok ? error : &ignored);
  if (!ok || !closed) return false;
  *bytes = std::make_shared<const ReadBytes>(std::move(text));
  return true;
}

}  // namespace ts
