// The real dialogs and boxes: a helper thread finds the modal window the
// test's thread opened, reads what it shows and answers it as a user would.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "win32/Win32Dialogs.h"

namespace ts {
namespace {

std::u16string Text(HWND hwnd) {
  wchar_t text[1024] = {};
  GetWindowTextW(hwnd, text, 1024);
  return std::u16string(reinterpret_cast<const char16_t*>(text));
}

// The first dialog window of `thread`, or null.
HWND FindDialog(DWORD thread) {
  HWND found = nullptr;
  EnumThreadWindows(
      thread,
      [](HWND hwnd, LPARAM out) -> BOOL {
        wchar_t name[16] = {};
        GetClassNameW(hwnd, name, 16);
        if (std::wstring(name) == L"#32770" && IsWindowVisible(hwnd)) {
          *reinterpret_cast<HWND*>(out) = hwnd;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// What became of a dialog the test waited for.
enum class Answered { kNotShown, kClosed, kStayedOpen };

// Runs `answer` on a helper thread with the dialog the calling thread
// opens within `open`. A dialog (or a box of its own) still open a few
// seconds after the answer is cancelled, so that a fault fails the test
// instead of hanging it.
Answered AnswerDialog(const std::function<void()>& open, const std::function<void(HWND)>& answer) {
  const DWORD thread = GetCurrentThreadId();
  std::atomic<Answered> outcome{Answered::kNotShown};
  std::thread helper([&] {
    for (int i = 0; i < 300; ++i) {
      if (HWND dialog = FindDialog(thread)) {
        answer(dialog);
        outcome = Answered::kClosed;
        for (int wait = 0; wait < 300; ++wait) {
          HWND left = FindDialog(thread);
          if (left == nullptr) return;
          if (wait >= 60) {
            outcome = Answered::kStayedOpen;
            PostMessageW(left, WM_COMMAND, IDCANCEL, 0);
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  open();
  helper.join();
  return outcome;
}

// Whether the box shows the system's shared icon `icon`.
bool ShowsIcon(HWND box, LPCWSTR icon) {
  std::pair<HICON, bool> match(LoadIconW(nullptr, icon), false);
  EnumChildWindows(
      box,
      [](HWND child, LPARAM data) -> BOOL {
        auto* m = reinterpret_cast<std::pair<HICON, bool>*>(data);
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
            reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0)) == m->first) {
          m->second = true;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&match));
  return match.second;
}

void Press(HWND dialog, int id) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// All characters of a literal, the NULs inside it included.
template <std::size_t N>
std::u16string Chars(const char16_t (&literal)[N]) {
  return std::u16string(literal, N - 1);
}

TEST(Win32DialogsTest, FilterListHoldsEachDescriptionAndPatternAsWritten) {
  EXPECT_EQ(DialogFilterList(kImportFilter), Chars(u"文本文档(*.txt)\0*.txt\0所有文件 \0*.*\0\0"));
  EXPECT_EQ(DialogFilterList(kExportFilter),
            Chars(u"文本文档 (*.txt)\0*.txt\0所有文件(*.*) \0*.*\0\0"));
  EXPECT_EQ(DialogFilterList(u"Text|*.txt|Lost"), Chars(u"Text\0*.txt\0\0"));
  EXPECT_EQ(DialogFilterList(u""), std::u16string(1, u'\0'));
}

struct BoxCase {
  BoxButtons buttons;
  BoxIcon icon;
  int press;
  BoxAnswer answer;
  std::vector<int> buttons_shown;
  LPCWSTR icon_shown;
};

TEST(Win32DialogsTest, MessageBoxShowsCaptionTextButtonsAndIconAndGivesTheButtonPressed) {
  const BoxCase cases[] = {
      {BoxButtons::kOk, BoxIcon::kInformation, IDOK, BoxAnswer::kOk, {IDOK}, IDI_INFORMATION},
      {BoxButtons::kYesNo, BoxIcon::kQuestion, IDYES, BoxAnswer::kYes, {IDYES, IDNO}, IDI_QUESTION},
      {BoxButtons::kYesNo, BoxIcon::kQuestion, IDNO, BoxAnswer::kNo, {IDYES, IDNO}, IDI_QUESTION},
  };
  Win32Dialogs dialogs;
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.press);
    std::u16string caption;
    std::u16string text;
    std::vector<int> shown;
    bool icon_matches = false;
    BoxAnswer answer = BoxAnswer::kOk;
    const Answered answered = AnswerDialog(
        [&] { answer = dialogs.MessageBox(u"文件已存在，是否覆盖?", u"提示", c.buttons, c.icon); },
        [&](HWND box) {
          caption = Text(box);
          text = Text(GetDlgItem(box, 0xFFFF));  // the box's text
          for (int id : {IDOK, IDCANCEL, IDYES, IDNO}) {
            HWND button = GetDlgItem(box, id);
            if (button != nullptr && IsWindowVisible(button)) shown.push_back(id);
          }
          icon_matches = ShowsIcon(box, c.icon_shown);
          Press(box, c.press);
        });
    ASSERT_EQ(answered, Answered::kClosed);
    EXPECT_EQ(caption, u"提示");
    EXPECT_EQ(text, u"文件已存在，是否覆盖?");
    EXPECT_EQ(shown, c.buttons_shown);
    EXPECT_TRUE(icon_matches);
    EXPECT_EQ(answer, c.answer);
  }
}

TEST(Win32DialogsTest, ErrorBoxHasTheProgramTitleAStopIconAndOk) {
  Win32Dialogs dialogs;
  std::u16string caption;
  std::u16string text;
  bool stop_icon = false;
  bool no_button = true;
  const Answered answered = AnswerDialog(
      [&] { dialogs.ErrorBox(u"Could not convert variant of type (Null) into type (Integer)"); },
      [&](HWND box) {
        caption = Text(box);
        text = Text(GetDlgItem(box, 0xFFFF));
        no_button = GetDlgItem(box, IDNO) == nullptr || !IsWindowVisible(GetDlgItem(box, IDNO));
        stop_icon = ShowsIcon(box, IDI_HAND);
        Press(box, IDOK);
      });
  ASSERT_EQ(answered, Answered::kClosed);
  EXPECT_EQ(caption, u"title-scrambler");
  EXPECT_EQ(text, u"Could not convert variant of type (Null) into type (Integer)");
  EXPECT_TRUE(stop_icon);
  EXPECT_TRUE(no_button);
}

// The file dialogs' controls: the list of file types and the name.
constexpr int kFileTypes = 0x470;  // cmb1
constexpr int kNameEdit = 0x480;   // edt1
constexpr int kNameCombo = 0x47C;  // cmb13

std::vector<std::u16string> ComboItems(HWND combo) {
  std::vector<std::u16string> items;
  const auto n = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    wchar_t item[256] = {};
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
    items.emplace_back(reinterpret_cast<const char16_t*>(item));
  }
  return items;
}

std::u16string TempName(const char16_t* name) {
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  return std::u16string(reinterpret_cast<const char16_t*>(folder)) + name;
}

TEST(Win32DialogsTest, FileDialogsListTheFilterAndGiveATypedNameAsItIs) {
  // A name that does not exist for the open dialog; for the save dialog one
  // that does, without an extension: neither dialog objects or adds one.
  const std::u16string missing = TempName(u"ts-no-such-file.txt");
  DeleteFileW(reinterpret_cast<const wchar_t*>(missing.c_str()));
  const std::u16string existing = TempName(u"ts-existing");
  HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(existing.c_str()), GENERIC_WRITE, 0,
                            nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);

  const struct {
    bool save;
    const char16_t* filter;
    std::vector<std::u16string> types;
    std::u16string name;
  } cases[] = {
      {false, kImportFilter, {u"文本文档(*.txt)", u"所有文件 "}, missing},
      {true, kExportFilter, {u"文本文档 (*.txt)", u"所有文件(*.*) "}, existing},
  };
  Win32Dialogs dialogs;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.save ? "save" : "open");
    std::vector<std::u16string> types;
    int selected = -1;
    std::u16string chosen;
    const Answered answered = AnswerDialog(
        [&] { chosen = c.save ? dialogs.SaveFileName(c.filter) : dialogs.OpenFileName(c.filter); },
        [&](HWND dialog) {
          std::this_thread::sleep_for(std::chrono::milliseconds(300));  // filled in
          HWND list = GetDlgItem(dialog, kFileTypes);
          types = ComboItems(list);
          selected = static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0));
          HWND name = GetDlgItem(dialog, kNameCombo);
          if (name == nullptr) name = GetDlgItem(dialog, kNameEdit);
          SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.name.c_str()));
          Press(dialog, IDOK);
        });
    ASSERT_EQ(answered, Answered::kClosed);
    EXPECT_EQ(types, c.types);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(chosen, c.name);
  }
  DeleteFileW(reinterpret_cast<const wchar_t*>(existing.c_str()));
}

}  // namespace
}  // namespace ts
