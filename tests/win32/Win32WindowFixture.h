// What the tests of the Windows window share: the real window with its
// native controls in the test's own process, driven through their messages
// (WM_SETTEXT, BM_CLICK, WM_CHAR, the dialog keys), with the dialogs and
// boxes answered by a script and the files real (a folder of the test's
// own under the temporary folder). The window's tests are MainWindow_test,
// its panes' EditPane_test, its number edits' NumberBox_test.
#ifndef TS_TESTS_WIN32_WIN32WINDOWFIXTURE_H_
#define TS_TESTS_WIN32_WIN32WINDOWFIXTURE_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/RandomSource.h"
#include "platform/SystemFiles.h"
#include "support/EncodedText.h"
#include "win32/MainWindow.h"
#include "window/FileAccess.h"
#include "window/FormLogic.h"

namespace ts::test {

// A control's text.
inline std::u16string Text(HWND hwnd) {
  const int n = GetWindowTextLengthW(hwnd);
  std::u16string text(static_cast<std::size_t>(n) + 1, u'\0');
  GetWindowTextW(hwnd, reinterpret_cast<wchar_t*>(text.data()), n + 1);
  text.resize(static_cast<std::size_t>(n));
  return text;
}

inline void SetText(HWND hwnd, const std::u16string& text) {
  SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// The lines of a pane's text, split at CR LF; an empty last line is none.
inline std::vector<std::u16string> Lines(const std::u16string& text) {
  std::vector<std::u16string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t end = text.find(u"\r\n", from);
    if (end == std::u16string::npos) {
      lines.push_back(text.substr(from));
      break;
    }
    lines.push_back(text.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}

// A title as a multiset of its characters, blanks left out (a split loses
// the blanks where the kept part and the rest meet).
inline std::u16string Letters(std::u16string text) {
  text.erase(std::remove(text.begin(), text.end(), u' '), text.end());
  std::sort(text.begin(), text.end());
  return text;
}

// Answers the dialogs and boxes as a user would, and keeps what was asked.
class ScriptedDialogs : public FormDialogs {
 public:
  struct Box {
    std::u16string text;
    std::u16string caption;
    BoxButtons buttons;
    BoxIcon icon;
  };

  std::u16string open_name;  // what the open dialog gives
  std::u16string save_name;  // what the save dialog gives
  BoxAnswer answer = BoxAnswer::kYes;
  std::vector<std::u16string> filters;
  std::vector<Box> boxes;
  std::vector<std::u16string> errors;

  std::u16string OpenFileName(std::u16string_view filter) override {
    filters.emplace_back(filter);
    return open_name;
  }
  std::u16string SaveFileName(std::u16string_view filter) override {
    filters.emplace_back(filter);
    return save_name;
  }
  BoxAnswer MessageBox(std::u16string_view text, std::u16string_view caption, BoxButtons buttons,
                       BoxIcon icon) override {
    boxes.push_back({std::u16string(text), std::u16string(caption), buttons, icon});
    return buttons == BoxButtons::kOk ? BoxAnswer::kOk : answer;
  }
  void ErrorBox(std::u16string_view message) override { errors.emplace_back(message); }
};

// The window, shown, over the system's files, with a folder of its own.
class Win32WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SeedRandomSource(20240611);
    window_ = std::make_unique<MainWindow>(GetModuleHandleW(nullptr), dialogs_, files_, false);
    window_->Show(SW_SHOW);
    c_ = window_->controls();
    std::error_code error;
    folder_ = std::filesystem::temp_directory_path() /
              ("ts-win32-" + std::to_string(GetCurrentProcessId()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_, error);
    std::filesystem::create_directories(folder_);
  }

  void TearDown() override {
    window_.reset();
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }

  void Click(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }

  std::u16string Name(const char16_t* file) const {
    return (folder_ / std::filesystem::path(file)).u16string();
  }

  static std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  ScriptedDialogs dialogs_;
  SystemFiles system_;
  FileAccess files_{system_};
  std::unique_ptr<MainWindow> window_;
  FormControls c_;
  std::filesystem::path folder_;
};

}  // namespace ts::test

#endif  // TS_TESTS_WIN32_WIN32WINDOWFIXTURE_H_
