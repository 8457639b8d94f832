// One whole safe replacement (FileSystem::BeginOutput, WriteAll, then
// CommitOutput or AbandonOutput) through any file system, for the tests of
// the system's files: the step that failed and its reason ("begin: Is a
// directory"), empty when every step went through.
#ifndef TS_TESTS_PLATFORM_REPLACETHROUGH_H_
#define TS_TESTS_PLATFORM_REPLACETHROUGH_H_

#include <string>

#include "platform/FileSystem.h"

namespace ts::test {

// Replaces `name` with `bytes`, or abandons the replacement after the write
// when `commit` is false.
inline std::string ReplaceThrough(FileSystem& files, const std::string& name,
                                  const std::string& bytes, bool commit = true) {
  OutputFile output;
  FileError error;
  if (!files.BeginOutput(name, &output, &error)) return "begin: " + error.reason;
  if (!files.WriteAll(output.file, bytes, &error)) {
    files.AbandonOutput(&output);
    return "write: " + error.reason;
  }
  if (!commit) {
    files.AbandonOutput(&output);
    return {};
  }
  if (!files.CommitOutput(&output, &error)) return "commit: " + error.reason;
  return {};
}

}  // namespace ts::test

#endif  // TS_TESTS_PLATFORM_REPLACETHROUGH_H_
