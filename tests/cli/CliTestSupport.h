// Helpers of the command's tests: whole files in and out, a fresh folder
// per test, and what a folder holds.
#ifndef TS_TESTS_CLI_CLITESTSUPPORT_H_
#define TS_TESTS_CLI_CLITESTSUPPORT_H_

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace ts::test {

namespace fs = std::filesystem;

inline std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteWhole(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// The names in `folder` (not its subfolders' contents).
inline std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// A fixture with a fresh folder, removed after the test, in which a test
// may mount a file system of its own (root only).
class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/title-scramble-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes `bytes` to `name` in the folder; its path.
  std::string File(const std::string& name, const std::string& bytes) {
    const fs::path p = dir_ / name;
    WriteWhole(p, bytes);
    return p.string();
  }

  // Mounts a file system of `type` (with mount's -o `options`, if any) on a
  // new folder `name` of the test folder; false where mounting is not
  // allowed. Unmount it with Unmount.
  bool Mount(const std::string& name, const std::string& type, const std::string& options,
             fs::path* disk) {
    *disk = dir_ / name;
    fs::create_directory(*disk);
    const std::string how = options.empty() ? "" : " -o " + options;
    const std::string command =
        "mount -t " + type + how + " " + type + " '" + disk->string() + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
  }
  static void Unmount(const fs::path& disk) {
    std::system(("umount '" + disk.string() + "'").c_str());
  }

  fs::path dir_;
};

}  // namespace ts::test

#endif  // TS_TESTS_CLI_CLITESTSUPPORT_H_
