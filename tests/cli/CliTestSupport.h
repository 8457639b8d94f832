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

// A fixture with a fresh folder, removed after the test.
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

  fs::path dir_;
};

}  // namespace ts::test

#endif  // TS_TESTS_CLI_CLITESTSUPPORT_H_
