// The system's files on Windows (SystemFiles.h, SystemFilesWindows.cpp)
// through the FileSystem interface, run under wine by
// scripts/build-windows.sh: wildcards the program expands itself, in name
// order and files only; UTF-8 names beyond the code page; the replacement's
// old content kept until the commit, a read-only file and a folder
// refused with the reasons worded as on POSIX, nothing left behind; a file
// mapped whole; identities; folders made on the way; names shown with
// backslashes.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ReplaceThrough.h"
#include "platform/FileNames.h"
#include "platform/SystemFiles.h"

namespace ts {
namespace {

namespace fs = std::filesystem;

class SystemFilesWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("ts-files-" + std::to_string(GetCurrentProcessId()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::error_code error;
    fs::remove_all(dir_, error);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(dir_, error)) {
      SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    fs::remove_all(dir_, error);
  }

  // The UTF-8 name of `leaf` (UTF-8) in the test's folder.
  std::string Name(const std::string& leaf) const {
    return NameToUtf8(dir_.u16string()) + "\\" + leaf;
  }
  static fs::path PathOf(const std::string& name) { return fs::path(NameToUtf16(name)); }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(PathOf(name), std::ios::binary) << bytes;
  }
  static std::string Read(const std::string& name) {
    std::ifstream in(PathOf(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::set<std::u16string> Names() const {
    std::set<std::u16string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.insert(entry.path().filename().u16string());
    }
    return names;
  }

  // The replacement of `name` with `bytes` (ReplaceThrough.h).
  std::string Replace(const std::string& name, const std::string& bytes) {
    return test::ReplaceThrough(files_, name, bytes);
  }

  SystemFiles files_;
  fs::path dir_;
};

TEST_F(SystemFilesWindowsTest, WildcardsStandForTheFilesTheyMatchInNameOrder) {
  for (const char* leaf : {"b.txt", "A.txt", "c.TXT", "\xE6\xA0\x87\xE9\xA2\x98.txt", "d.csv"}) {
    Write(Name(leaf), "x");
  }
  fs::create_directory(dir_ / "folder.txt");
  const std::string folder = NameToUtf8(dir_.u16string()) + "\\";
  EXPECT_EQ(files_.ExpandFileName(Name("*.txt")),
            (std::vector<std::string>{folder + "A.txt", folder + "b.txt", folder + "c.TXT",
                                      folder + "\xE6\xA0\x87\xE9\xA2\x98.txt"}));
  EXPECT_EQ(files_.ExpandFileName(Name("?.csv")), (std::vector<std::string>{folder + "d.csv"}));
  // No match, no wildcard, or one in a folder's part: the name itself.
  for (const std::string& name : {Name("*.none"), Name("b.txt"), Name("fold*\\b.txt")}) {
    EXPECT_EQ(files_.ExpandFileName(name), (std::vector<std::string>{name}));
  }
}

TEST_F(SystemFilesWindowsTest, NamesBeyondTheCodePageAreWrittenReadAndIdentified) {
  // 标题, a character of no code page of Windows' own (U+1F600), and a
  // blank.
  const std::string name = Name("\xE6\xA0\x87\xE9\xA2\x98 \xF0\x9F\x98\x80.txt");
  const std::string bytes(
      "a\0b\r\n\x1A"
      "c\n",
      8);
  OsFile file;
  FileError error;
  ASSERT_TRUE(files_.OpenForWriting(name, &file, &error)) << error.reason;
  ASSERT_TRUE(files_.WriteAll(file, bytes, &error)) << error.reason;
  ASSERT_TRUE(files_.CloseOsFile(file, &error));
  EXPECT_TRUE(Read(name) == bytes);  // no line ends changed, no stop at Ctrl+Z
  std::shared_ptr<const FileBytes> mapped;
  ASSERT_TRUE(files_.MapWholeFile(name, &mapped, &error)) << error.reason;
  EXPECT_TRUE(mapped->bytes() == bytes);

  FileIdentity by_name, other;
  ASSERT_TRUE(files_.IdentifyPath(name, &by_name));
  EXPECT_TRUE(by_name.regular);
  Write(Name("other.txt"), "y");
  ASSERT_TRUE(files_.IdentifyPath(Name("other.txt"), &other));
  EXPECT_FALSE(SameFile(by_name, other));
  FileIdentity spelled;  // another case, other separators
  std::string upper =
      NameToUtf8(dir_.u16string()) + "/\xE6\xA0\x87\xE9\xA2\x98 \xF0\x9F\x98\x80.TXT";
  ASSERT_TRUE(files_.IdentifyPath(upper, &spelled));
  EXPECT_TRUE(SameFile(by_name, spelled));
  FileIdentity folder;
  ASSERT_TRUE(files_.IdentifyPath(NameToUtf8(dir_.u16string()), &folder));
  EXPECT_TRUE(folder.folder);
  EXPECT_FALSE(files_.IdentifyPath(Name("none.txt"), &other));
}

TEST_F(SystemFilesWindowsTest, AReplacementKeepsTheOldContentUntilItsCommitAndRefusesWhatItMust) {
  const std::string target = Name("out.txt");
  Write(target, "old");
  OutputFile output;
  FileError error;
  ASSERT_TRUE(files_.BeginOutput(target, &output, &error)) << error.reason;
  ASSERT_FALSE(output.temp.empty());
  ASSERT_TRUE(files_.WriteAll(output.file, "new", &error));
  EXPECT_EQ(Read(target), "old");
  ASSERT_TRUE(files_.CommitOutput(&output, &error)) << error.reason;
  EXPECT_EQ(Read(target), "new");
  EXPECT_EQ(Names(), (std::set<std::u16string>{u"out.txt"}));

  ASSERT_TRUE(files_.BeginOutput(target, &output, &error));
  files_.AbandonOutput(&output);
  EXPECT_EQ(Read(target), "new");

  const std::string locked = Name("locked.txt");
  Write(locked, "kept");
  SetFileAttributesW(PathOf(locked).c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(Replace(locked, "x"), "begin: Permission denied");
  EXPECT_EQ(Read(locked), "kept");
  fs::create_directory(dir_ / "folder");
  EXPECT_EQ(Replace(Name("folder"), "x"), "begin: Is a directory");
  EXPECT_EQ(Replace(Name("none\\out.txt"), "x"), "begin: No such file or directory");
  OsFile file;
  EXPECT_FALSE(files_.OpenForReading(Name("folder"), &file, &error));
  EXPECT_EQ(error.reason, "Is a directory");
  EXPECT_FALSE(files_.OpenForReading(Name("none.txt"), &file, &error));
  EXPECT_EQ(error.reason, "No such file or directory");
  EXPECT_EQ(Names(), (std::set<std::u16string>{u"out.txt", u"locked.txt", u"folder"}));
}

TEST_F(SystemFilesWindowsTest, MakesTheFoldersOnTheWayAndShowsNamesWithBackslashes) {
  files_.MakeFolders(Name("new/deeper\\\\last/out.txt"));
  EXPECT_TRUE(fs::is_directory(dir_ / "new" / "deeper" / "last"));
  EXPECT_FALSE(fs::exists(dir_ / "new" / "deeper" / "last" / "out.txt"));
  EXPECT_EQ(Replace(Name("new/deeper/last/out.txt"), "x"), "");
  EXPECT_EQ(files_.DisplayName("C:/data/a b/c.txt"), "C:\\data\\a b\\c.txt");
}

}  // namespace
}  // namespace ts
