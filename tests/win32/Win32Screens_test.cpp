// The Windows window on the screen this run has: laid out at the scale at
// which it fits the work area, every control inside the client area, no
// two overlapping, every text within its control's text area in the font
// in use; and the wait cursor while an import works. scripts/build-windows.sh
// runs these on virtual displays of 1280 x 720, 1366 x 768 and 1920 x 1080
// at 96, 120, 144 and 192 dpi (the prefix's LogPixels).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "win32/MainWindow.h"
#include "window/FormLayout.h"
// After windows.h, which it needs.
#include <commctrl.h>

namespace ts {
namespace {

// Answers every dialog with `name` and every box with OK, noting whether
// the wait cursor was on at each box.
class CursorDialogs : public FormDialogs {
 public:
  std::u16string name;
  std::vector<bool> waiting_at_box;

  std::u16string OpenFileName(std::u16string_view) override { return name; }
  std::u16string SaveFileName(std::u16string_view) override { return name; }
  BoxAnswer MessageBox(std::u16string_view, std::u16string_view, BoxButtons buttons,
                       BoxIcon) override {
    waiting_at_box.push_back(Waiting());
    return buttons == BoxButtons::kOk ? BoxAnswer::kOk : BoxAnswer::kYes;
  }
  void ErrorBox(std::u16string_view) override { waiting_at_box.push_back(Waiting()); }

  static bool Waiting() { return GetCursor() == LoadCursorW(nullptr, IDC_WAIT); }
};

// One file "t.txt" in memory; notes the cursor while it is read or written.
class CursorFiles : public FormFiles {
 public:
  std::vector<bool> waiting_at_access;

  bool IsFile(std::u16string_view name) override { return name == u"t.txt"; }
  bool IsDevice(std::u16string_view) override { return false; }
  bool SameFile(std::u16string_view, std::u16string_view) override { return false; }
  bool ReadFile(std::u16string_view, const std::function<void(std::string_view)>& take,
                FileFailure*) override {
    waiting_at_access.push_back(CursorDialogs::Waiting());
    take("a\r\nb\r\n");
    return true;
  }
  void MakeFolders(std::u16string_view) override {}
  bool ReplaceFile(std::u16string_view, std::string_view, FileFailure*) override {
    waiting_at_access.push_back(CursorDialogs::Waiting());
    return true;
  }
  std::u16string DisplayName(std::u16string_view name) override { return std::u16string(name); }
};

std::u16string Text(HWND hwnd) {
  const int n = GetWindowTextLengthW(hwnd);
  std::u16string text(static_cast<std::size_t>(n) + 1, u'\0');
  GetWindowTextW(hwnd, reinterpret_cast<wchar_t*>(text.data()), n + 1);
  text.resize(static_cast<std::size_t>(n));
  return text;
}

std::u16string ClassOf(HWND hwnd) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  std::u16string text(reinterpret_cast<const char16_t*>(name));
  for (char16_t& c : text) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  }
  return text;
}

int TextWidth(HWND hwnd, std::u16string_view text) {
  HDC dc = GetDC(hwnd);
  const HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
  SIZE size = {};
  GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(text.data()),
                        static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return size.cx;
}

// The width a control draws its text in, and that text (none for a pane or
// a number edit).
std::pair<std::u16string, int> TextArea(HWND hwnd, int monitor_dpi) {
  const std::u16string window_class = ClassOf(hwnd);
  RECT client;
  GetClientRect(hwnd, &client);
  const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
  if (window_class == u"static") return {Text(hwnd), client.right};
  if (window_class == u"button" && (style & BS_TYPEMASK) == BS_AUTOCHECKBOX) {
    HDC dc = GetDC(hwnd);
    const int offset = CheckBoxTextOffset(
        dc, reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)), monitor_dpi);
    ReleaseDC(hwnd, dc);
    return {Text(hwnd), client.right - offset};
  }
  if (window_class == u"button") {
    // Inside the button's raised edge on each side.
    return {Text(hwnd), client.right - 2 * 2 * GetSystemMetrics(SM_CXEDGE)};
  }
  if (window_class == u"edit" && (style & ES_MULTILINE) == 0) {
    wchar_t cue[64] = {};
    if (!SendMessageW(hwnd, EM_GETCUEBANNER, reinterpret_cast<WPARAM>(cue), 64)) return {};
    RECT format;
    SendMessageW(hwnd, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    return {std::u16string(reinterpret_cast<const char16_t*>(cue)), format.right - format.left};
  }
  return {};
}

TEST(Win32ScreenTest, WindowFitsItsScreenWithEveryControlInsideAndEveryTextWhole) {
  CursorDialogs dialogs;
  CursorFiles files;
  MainWindow window(GetModuleHandleW(nullptr), dialogs, files, false);
  window.Show(SW_SHOW);
  const FormControls& c = window.controls();

  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT frame;
  GetWindowRect(c.Form1, &frame);
  RECT client;
  GetClientRect(c.Form1, &client);
  std::printf("screen %dx%d at %d dpi: laid out at %d dpi (%d %%), client %dx%d, frame %dx%d\n",
              GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), window.monitor_dpi(),
              window.dpi(), window.dpi() * 100 / 96, static_cast<int>(client.right),
              static_cast<int>(client.bottom), static_cast<int>(frame.right - frame.left),
              static_cast<int>(frame.bottom - frame.top));
  ASSERT_LE(window.dpi(), window.monitor_dpi());
  const int frame_width = (frame.right - frame.left) - client.right;
  const int frame_height = (frame.bottom - frame.top) - client.bottom;
  if (window.dpi() > 72) {
    EXPECT_GE(frame.left, work.left);
    EXPECT_GE(frame.top, work.top);
    EXPECT_LE(frame.right, work.right);
    EXPECT_LE(frame.bottom, work.bottom);
  }
  if (window.dpi() == window.monitor_dpi()) {
    EXPECT_EQ(client.right, MulDiv(1184, window.dpi(), 96));
    EXPECT_EQ(client.bottom, MulDiv(550, window.dpi(), 96));
  } else {
    // One DPI more would not have fitted.
    const LayoutScale larger = {window.dpi() + 1, 96};
    const FormSize size = FormClientSize(larger, window.MeasureNeeds(larger.dpi));
    EXPECT_TRUE(size.width + frame_width > work.right - work.left ||
                size.height + frame_height > work.bottom - work.top);
  }

  std::vector<std::pair<HWND, RECT>> placed;
  EnumChildWindows(
      c.Form1,
      [](HWND child, LPARAM list) -> BOOL {
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
        reinterpret_cast<std::vector<std::pair<HWND, RECT>>*>(list)->emplace_back(child, r);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&placed));
  ASSERT_EQ(placed.size(), std::size_t{18});  // 16 controls and the two arrows
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const auto& [hwnd, r] = placed[i];
    const int id = GetDlgCtrlID(hwnd);
    SCOPED_TRACE(id);
    EXPECT_GE(r.left, 0);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.right, client.right) << "from " << r.left;
    EXPECT_LE(r.bottom, client.bottom);
    for (std::size_t j = i + 1; j < placed.size(); ++j) {
      RECT both;
      EXPECT_FALSE(IntersectRect(&both, &r, &placed[j].second))
          << "overlaps control " << GetDlgCtrlID(placed[j].first);
    }
    const auto [text, width] = TextArea(hwnd, window.monitor_dpi());
    if (!text.empty()) {
      RECT own;
      GetWindowRect(hwnd, &own);
      EXPECT_LE(TextWidth(hwnd, text), width) << "in a control " << own.right - own.left << " wide";
    }
  }
}

TEST(Win32ScreenTest, WaitCursorWhileAnImportOrAnExportWorksAndAtNoBox) {
  CursorDialogs dialogs;
  CursorFiles files;
  MainWindow window(GetModuleHandleW(nullptr), dialogs, files, false);
  window.Show(SW_SHOW);
  dialogs.name = u"t.txt";
  SendMessageW(window.controls().Button2, BM_CLICK, 0, 0);  // import
  EXPECT_EQ(window.source().LineCount(), 2);
  SetWindowTextW(window.controls().mmo2, L"x");
  SendMessageW(window.controls().Button3, BM_CLICK, 0, 0);  // export: overwrite? then done
  EXPECT_EQ(files.waiting_at_access, (std::vector<bool>{true, true}));
  EXPECT_EQ(dialogs.waiting_at_box, (std::vector<bool>{false, false}));
  EXPECT_FALSE(CursorDialogs::Waiting());
}

}  // namespace
}  // namespace ts
