// The Windows window end to end (MainWindow.h): its controls, their
// places, texts and fonts at each DPI, the Tab order, and the five buttons,
// a close during a run and word mode through the real controls, with the
// dialogs and boxes answered by a script and the files real.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/FileNames.h"
#include "platform/Program.h"
#include "win32/MainWindow.h"
#include "win32/Win32WindowFixture.h"
#include "window/FileAccess.h"
#include "window/FormLogic.h"
// After windows.h, which it needs.
#include <commctrl.h>

namespace ts {
namespace {

using test::Letters;
using test::Lines;
using test::SetText;
using test::Text;
using test::Utf8;

class MainWindowTest : public test::Win32WindowTest {
 protected:
  int Px(int pixels) const { return MulDiv(pixels, window_->dpi(), 96); }

  // Places are exact at 96 dpi; scaled, a size made from two rounded
  // places may be one pixel off its own rounding.
  void ExpectPlace(int actual, int expected) const {
    if (window_->dpi() == 96) {
      EXPECT_EQ(actual, expected);
    } else {
      EXPECT_NEAR(actual, expected, 1);
    }
  }

  // A control's place in the window's client area.
  RECT Place(HWND hwnd) const {
    RECT r;
    GetWindowRect(hwnd, &r);
    MapWindowPoints(nullptr, c_.Form1, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }

  // Whether a window with this client area fits the work area.
  bool FitsTheWorkArea(int width, int height) const {
    RECT frame = {0, 0, width, height};
    AdjustWindowRectEx(&frame, GetWindowLongW(c_.Form1, GWL_STYLE), FALSE,
                       GetWindowLongW(c_.Form1, GWL_EXSTYLE));
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return frame.right - frame.left <= work.right - work.left &&
           frame.bottom - frame.top <= work.bottom - work.top;
  }

  // The window is laid out for its DPI: the client area of 1184 x 550 (on
  // a work area that holds it), every control's place and font, each number
  // edit's arrows at its right end and still its buddy, the keywords edit's
  // cue.
  void ExpectTheLayoutOfItsDpi() const;
};

struct Expected {
  const char* name;
  HWND FormControls::*control;
  const char16_t* window_class;
  const char16_t* text;
  int x, y, width, height;  // in the client area at 96 dpi
  int font;                 // character height in pixels
};

// The layout table, in client coordinates: the bottom strip starts at 509.
const Expected kLayout[] = {
    {"lbl1", &FormControls::lbl1, u"Static", u"原始宝贝标题", 8, 8, 96, 16, 16},
    {"mmo1", &FormControls::mmo1, u"Edit", u"", 0, 32, 587, 477, 16},
    {"Label2", &FormControls::Label2, u"Static", u"新宝贝标题", 593, 8, 80, 16, 16},
    {"mmo2", &FormControls::mmo2, u"Edit", u"", 587, 33, 597, 476, 16},
    {"Button2", &FormControls::Button2, u"Button", u"导入", 19, 516, 75, 25, 16},
    {"Button4", &FormControls::Button4, u"Button", u"清空", 114, 516, 75, 25, 16},
    {"lblTitleOutOrder1", &FormControls::lblTitleOutOrder1, u"Static", u"乱序级别", 211, 521, 60,
     15, 15},
    {"Label1", &FormControls::Label1, u"Static", u"从", 351, 521, 15, 15, 15},
    {"lblTitleOutOrder2", &FormControls::lblTitleOutOrder2, u"Static", u"个字符开始乱序", 425, 521,
     105, 15, 15},
    {"Button1", &FormControls::Button1, u"Button", u"打乱标题", 584, 516, 147, 25, 16},
    {"Button3", &FormControls::Button3, u"Button", u"导出", 750, 516, 75, 25, 16},
    {"Button5", &FormControls::Button5, u"Button", u"清空", 845, 516, 75, 25, 16},
    {"chkKeepWords", &FormControls::chkKeepWords, u"Button", u"保持词语完整", 930, 519, 108, 21,
     15},
    {"edtLockedWords", &FormControls::edtLockedWords, u"Edit", u"", 1040, 517, 140, 23, 12},
};

std::u16string ClassOf(HWND hwnd) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return std::u16string(reinterpret_cast<const char16_t*>(name));
}

void MainWindowTest::ExpectTheLayoutOfItsDpi() const {
  RECT client;
  GetClientRect(c_.Form1, &client);
  ExpectPlace(client.right, Px(1184));
  ExpectPlace(client.bottom, Px(550));
  for (const Expected& e : kLayout) {
    SCOPED_TRACE(e.name);
    HWND hwnd = c_.*e.control;
    ASSERT_NE(hwnd, nullptr);
    const RECT r = Place(hwnd);
    // Scaled, a label's or an addition's text may need a few pixels more
    // than its scaled width (fonts round up: "乱序级别" at 23 pixels is 92
    // wide, its label 90); the control then takes them, and the keywords
    // edit starts right of the check box and ends at the strip's margin.
    const bool widens = window_->dpi() != 96 &&
                        (ClassOf(hwnd) == u"Static" || e.control == &FormControls::chkKeepWords ||
                         e.control == &FormControls::edtLockedWords);
    if (widens && e.control == &FormControls::edtLockedWords) {
      EXPECT_GE(r.left, Place(c_.chkKeepWords).right);
      EXPECT_LE(r.left, Place(c_.chkKeepWords).right + Px(2) + 1);
      ExpectPlace(r.right, client.right - Px(4));
    } else {
      ExpectPlace(r.left, Px(e.x));
    }
    ExpectPlace(r.top, Px(e.y));
    if (widens && e.control == &FormControls::edtLockedWords) {
      // Its width follows from its two ends.
    } else if (widens) {
      EXPECT_GE(r.right - r.left, Px(e.width) - 1);
      EXPECT_LE(r.right - r.left, Px(e.width) + Px(e.width) / 20 + 1);
    } else {
      ExpectPlace(r.right - r.left, Px(e.width));
    }
    ExpectPlace(r.bottom - r.top, Px(e.height));
    LOGFONTW font = {};
    auto* handle = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(GetObjectW(handle, sizeof font, &font), static_cast<int>(sizeof font));
    EXPECT_EQ(font.lfHeight, -Px(e.font));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(font.lfFaceName)), u"宋体");
  }

  // A number edit is its EDIT and its up-down arrows, side by side.
  const struct {
    HWND edit, updown;
    int x;
  } numbers[] = {{c_.edtTitleOutOrderLevel, c_.updTitleOutOrderLevel, 278},
                 {c_.edtTitleOutOrderStart, c_.updTitleOutOrderStart, 371}};
  for (const auto& n : numbers) {
    const RECT edit = Place(n.edit);
    const RECT arrows = Place(n.updown);
    ExpectPlace(edit.left, Px(n.x));
    EXPECT_EQ(edit.right, arrows.left);
    ExpectPlace(arrows.right, Px(n.x + 49));
    ExpectPlace(edit.top, Px(517));
    ExpectPlace(arrows.top, Px(517));
    ExpectPlace(edit.bottom - edit.top, Px(23));
    ExpectPlace(arrows.bottom - arrows.top, Px(23));
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(n.updown, UDM_GETBUDDY, 0, 0)), n.edit);
  }
  wchar_t cue[64] = {};
  ASSERT_TRUE(SendMessageW(c_.edtLockedWords, EM_GETCUEBANNER, reinterpret_cast<WPARAM>(cue), 64));
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(cue)), u"锁定关键词，用逗号分隔");
}

TEST_F(MainWindowTest, ControlsSitWhereTheLayoutPutsThemWithTheirTextsAndFonts) {
  EXPECT_EQ(Text(c_.Form1), u"打乱宝贝标题");
  if (!FitsTheWorkArea(Px(1184), Px(550)))
    GTEST_SKIP() << "the work area is smaller than the window";
  EXPECT_EQ(GetClassLongPtrW(c_.Form1, GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);

  for (const Expected& e : kLayout) {
    SCOPED_TRACE(e.name);
    HWND hwnd = c_.*e.control;
    ASSERT_NE(hwnd, nullptr);
    std::u16string window_class = ClassOf(hwnd);
    std::transform(window_class.begin(), window_class.end(), window_class.begin(),
                   [](char16_t ch) { return ch >= u'A' && ch <= u'Z' ? ch + 32 : ch; });
    std::u16string wanted_class = e.window_class;
    std::transform(wanted_class.begin(), wanted_class.end(), wanted_class.begin(),
                   [](char16_t ch) { return ch >= u'A' && ch <= u'Z' ? ch + 32 : ch; });
    EXPECT_EQ(window_class, wanted_class);
    EXPECT_EQ(Text(hwnd), e.text);
  }
  // Places, fonts, the number edits' arrows and the cue.
  ExpectTheLayoutOfItsDpi();

  const struct {
    HWND edit, updown;
    const char16_t* value;
  } numbers[] = {{c_.edtTitleOutOrderLevel, c_.updTitleOutOrderLevel, u"2"},
                 {c_.edtTitleOutOrderStart, c_.updTitleOutOrderStart, u"1"}};
  for (const auto& n : numbers) {
    EXPECT_EQ(Text(n.edit), n.value);
    EXPECT_EQ(ClassOf(n.updown), u"msctls_updown32");
    EXPECT_EQ(GetWindowLongW(n.updown, GWL_STYLE) & UDS_SETBUDDYINT, 0);
  }

  // The panes: multi-line, both scroll bars, no wrapping, Enter for lines.
  for (HWND pane : {c_.mmo1, c_.mmo2}) {
    const LONG style = GetWindowLongW(pane, GWL_STYLE);
    const LONG wanted = ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN |
                        WS_VSCROLL | WS_HSCROLL | WS_TABSTOP;
    EXPECT_EQ(style & wanted, wanted);
  }
  EXPECT_EQ(SendMessageW(c_.chkKeepWords, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_TRUE(IsWindowEnabled(c_.Button1));
}

TEST_F(MainWindowTest, ADpiChangeScalesTheFontsThePlacesAndTheWindowAnew) {
  if (!FitsTheWorkArea(MulDiv(1184, 144, 96), MulDiv(550, 144, 96)))
    GTEST_SKIP() << "the work area is smaller than the window at 144 dpi";
  // What the user has set is kept through the changes.
  Click(c_.chkKeepWords);
  SetText(c_.edtTitleOutOrderLevel, u"3");
  SetText(c_.edtLockedWords, u"夏季");
  SetText(c_.mmo1, u"春夏秋冬\r\n");

  // As the system sends it on a move to a monitor at 150 %, back to 100 %,
  // to 125 % and back to the DPI the window started at: the new DPI and the
  // frame it suggests there (here the client area scaled, at another place).
  // The fonts of 16, 15 and 12 pixels at 96 dpi are rounded as MulDiv
  // rounds (15 * 1.5 = 22.5).
  const struct {
    int dpi;
    LONG fonts[3];
  } steps[] = {{144, {-24, -23, -18}},
               {96, {-16, -15, -12}},
               {120, {-20, -19, -15}},
               {window_->dpi(), {-Px(16), -Px(15), -Px(12)}}};
  int moves = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.dpi);
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT suggested = {0, 0, MulDiv(1184, step.dpi, 96), MulDiv(550, step.dpi, 96)};
    AdjustWindowRectEx(&suggested, GetWindowLongW(c_.Form1, GWL_STYLE), FALSE,
                       GetWindowLongW(c_.Form1, GWL_EXSTYLE));
    ++moves;
    OffsetRect(&suggested, work.left + 10 * moves - suggested.left,
               work.top + 5 * moves - suggested.top);
    SendMessageW(c_.Form1, WM_DPICHANGED, MAKEWPARAM(step.dpi, step.dpi),
                 reinterpret_cast<LPARAM>(&suggested));

    ASSERT_EQ(window_->dpi(), step.dpi);
    RECT frame;
    GetWindowRect(c_.Form1, &frame);
    EXPECT_EQ(frame.left, suggested.left);
    EXPECT_EQ(frame.top, suggested.top);
    EXPECT_EQ(frame.right, suggested.right);
    EXPECT_EQ(frame.bottom, suggested.bottom);
    ExpectTheLayoutOfItsDpi();
    const HWND with_font[] = {c_.mmo1, c_.lblTitleOutOrder1, c_.edtLockedWords};
    for (int i = 0; i < 3; ++i) {
      LOGFONTW font = {};
      GetObjectW(reinterpret_cast<HFONT>(SendMessageW(with_font[i], WM_GETFONT, 0, 0)), sizeof font,
                 &font);
      EXPECT_EQ(font.lfHeight, step.fonts[i]);
    }
    EXPECT_EQ(SendMessageW(c_.chkKeepWords, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(Text(c_.edtTitleOutOrderLevel), u"3");
    EXPECT_EQ(Text(c_.edtLockedWords), u"夏季");
    EXPECT_EQ(Text(c_.mmo1), u"春夏秋冬\r\n");
  }
}

TEST_F(MainWindowTest, OpensCentredOnTheWorkArea) {
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT frame;
  GetWindowRect(c_.Form1, &frame);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  if (width > work.right - work.left || height > work.bottom - work.top) {
    GTEST_SKIP() << "the work area is smaller than the window";
  }
  EXPECT_LE(std::abs((frame.left - work.left) - (work.right - frame.right)), 1);
  EXPECT_LE(std::abs((frame.top - work.top) - (work.bottom - frame.bottom)), 1);
}

TEST_F(MainWindowTest, ResizingKeepsTheLeftWidthAndTheStripHeightWhileThePanesFill) {
  const struct { int width, height; } sizes[] = {{1500, 700}, {900, 400}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(size.width);
    if (!FitsTheWorkArea(Px(size.width), Px(size.height))) continue;
    RECT frame = {0, 0, Px(size.width), Px(size.height)};
    AdjustWindowRectEx(&frame, GetWindowLongW(c_.Form1, GWL_STYLE), FALSE,
                       GetWindowLongW(c_.Form1, GWL_EXSTYLE));
    SetWindowPos(c_.Form1, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    RECT client;
    GetClientRect(c_.Form1, &client);
    ASSERT_EQ(client.right, Px(size.width));
    ASSERT_EQ(client.bottom, Px(size.height));
    const int strip = client.bottom - Px(41);
    const RECT left = Place(c_.mmo1);
    EXPECT_EQ(left.left, 0);
    ExpectPlace(left.right, Px(587));
    ExpectPlace(left.top, Px(32));
    ExpectPlace(left.bottom, strip);
    const RECT right = Place(c_.mmo2);
    ExpectPlace(right.left, Px(587));
    ExpectPlace(right.right, client.right);
    ExpectPlace(right.top, Px(33));
    ExpectPlace(right.bottom, strip);
    ExpectPlace(Place(c_.Button1).left, Px(584));
    ExpectPlace(Place(c_.Button1).top, strip + Px(7));
    ExpectPlace(Place(c_.Button5).left, Px(845));
    ExpectPlace(Place(c_.edtLockedWords).top, strip + Px(8));
  }
}

TEST_F(MainWindowTest, TabMovesThroughTheControlsInTheirOrder) {
  const HWND order[] = {c_.mmo1,
                        c_.mmo2,
                        c_.Button1,
                        c_.Button2,
                        c_.Button3,
                        c_.Button4,
                        c_.Button5,
                        c_.edtTitleOutOrderStart,
                        c_.edtTitleOutOrderLevel,
                        c_.chkKeepWords,
                        c_.edtLockedWords,
                        c_.mmo1};
  SetFocus(c_.mmo1);
  ASSERT_EQ(GetFocus(), c_.mmo1);
  for (std::size_t i = 1; i < std::size(order); ++i) {
    SCOPED_TRACE(i);
    MSG tab = {GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    EXPECT_TRUE(window_->PreTranslate(&tab));
    EXPECT_EQ(GetFocus(), order[i]);
  }
  // The panes take Tab as a move, not as text.
  EXPECT_EQ(Text(c_.mmo1), u"");
  EXPECT_EQ(Text(c_.mmo2), u"");
}

TEST_F(MainWindowTest, ScrambleButtonWritesOneScrambleOfEachTitlePerLine) {
  // Titles of distinct Chinese characters: with the default settings (level
  // 2, start 1, which falls inside the first character) each is cut in
  // three pieces and the first piece never stays first.
  const std::vector<std::u16string> titles = {
      u"春夏秋冬东南西北",    u"新款女装连衣裙夏季", u"",
      u"男士休闲运动鞋透气",  u"天地玄黄宇宙洪荒",   u"金木水火土日月星辰",
      u"苹果香蕉橘子葡萄西瓜"};
  std::u16string text;
  for (const std::u16string& title : titles) text += title + u"\r\n";
  SetText(c_.mmo1, text);
  SetText(c_.mmo2, u"上一次的结果");

  Click(c_.Button1);

  ASSERT_TRUE(dialogs_.errors.empty()) << Utf8(dialogs_.errors.front());
  EXPECT_TRUE(IsWindowEnabled(c_.Button1));
  const std::u16string result = Text(c_.mmo2);
  ASSERT_GE(result.size(), 2u);
  EXPECT_EQ(result.substr(result.size() - 2), u"\r\n");  // every line ended
  const std::vector<std::u16string> lines = Lines(result);
  ASSERT_EQ(lines.size(), titles.size());
  EXPECT_EQ(window_->result().LineCount(), static_cast<int>(titles.size()));
  for (std::size_t i = 0; i < titles.size(); ++i) {
    SCOPED_TRACE(Utf8(titles[i]));
    EXPECT_EQ(Letters(lines[i]), Letters(titles[i]));
    if (!titles[i].empty()) {
      EXPECT_NE(lines[i][0], titles[i][0]);
    }
  }
}

TEST_F(MainWindowTest, ExportWritesThePaneInCodePage936WithCrLfAndAsksBeforeOverwriting) {
  SetText(c_.mmo2, u"宝贝标题\r\nA€B\r\n");
  dialogs_.save_name = Name(u"导出/titles");  // no extension, folder missing

  Click(c_.Button3);

  const std::filesystem::path written = folder_ / std::filesystem::path(u"导出/titles.txt");
  EXPECT_EQ(FileBytes(written), std::string("\xB1\xA6\xB1\xB4\xB1\xEA\xCC\xE2\r\nA\x80"
                                            "B\r\n"));
  ASSERT_EQ(dialogs_.filters.size(), 1u);
  EXPECT_EQ(dialogs_.filters[0], kExportFilter);
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].text, u"导出成功！");
  EXPECT_EQ(dialogs_.boxes[0].caption, u"提示");
  EXPECT_EQ(dialogs_.boxes[0].buttons, BoxButtons::kOk);
  EXPECT_EQ(dialogs_.boxes[0].icon, BoxIcon::kInformation);

  // Again onto the same file: the question, and No keeps the old file.
  dialogs_.boxes.clear();
  dialogs_.answer = BoxAnswer::kNo;
  SetText(c_.mmo2, u"别的\r\n");
  Click(c_.Button3);
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].text, u"文件已存在，是否覆盖?");
  EXPECT_EQ(dialogs_.boxes[0].buttons, BoxButtons::kYesNo);
  EXPECT_EQ(dialogs_.boxes[0].icon, BoxIcon::kQuestion);
  EXPECT_EQ(FileBytes(written).size(), 15u);

  // A folder where the file should be: the failure box with the reason.
  dialogs_.boxes.clear();
  std::filesystem::create_directories(folder_ / "taken.txt");
  dialogs_.save_name = Name(u"taken.txt");
  Click(c_.Button3);
  ASSERT_FALSE(dialogs_.boxes.empty());
  const std::u16string& failure = dialogs_.boxes.back().text;
  EXPECT_EQ(failure.rfind(u"导出失败！原因：无法", 0), 0u) << Utf8(failure);
  EXPECT_NE(failure.find(u"\r\n请重试，仍有问题请联系软件开发商！"), std::u16string::npos);
}

TEST_F(MainWindowTest, ExportRefusesTheDictionaryHoweverItIsSpelled) {
  const std::filesystem::path dictionary = folder_ / "data" / "dict.txt";
  std::filesystem::create_directories(dictionary.parent_path());
  { std::ofstream(dictionary, std::ios::binary) << "\xE6\x96\xB0\xE6\xAC\xBE 1000\n"; }
  window_->logic().SetDictionaryPath(dictionary.u16string());
  SetText(c_.mmo2, u"宝贝标题\r\n");
  // Another case, another separator, no extension: the same file.
  for (const char16_t* chosen : {u"data\\dict.txt", u"DATA/Dict", u"data/./DICT.TXT"}) {
    dialogs_.boxes.clear();
    dialogs_.save_name = Name(chosen);
    Click(c_.Button3);
    ASSERT_EQ(dialogs_.boxes.size(), 1u) << Utf8(chosen);  // no question before it
    const std::u16string& failure = dialogs_.boxes[0].text;
    EXPECT_EQ(failure.rfind(u"导出失败！原因：不能覆盖本程序的词典文件“", 0), 0u) << Utf8(failure);
    EXPECT_NE(failure.find(u"”，请另选文件名\r\n"), std::u16string::npos) << Utf8(failure);
    EXPECT_EQ(FileBytes(dictionary), "\xE6\x96\xB0\xE6\xAC\xBE 1000\n");
  }
  // Beside it, another name is written.
  dialogs_.boxes.clear();
  dialogs_.save_name = Name(u"data/titles");
  Click(c_.Button3);
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].text, u"导出成功！");
  EXPECT_EQ(FileBytes(folder_ / "data" / "titles.txt"), "\xB1\xA6\xB1\xB4\xB1\xEA\xCC\xE2\r\n");
}

TEST_F(MainWindowTest, ImportAddsTheFileLinesAfterThePane) {
  {
    std::ofstream out(folder_ / "titles.txt", std::ios::binary);
    out << "\xEF\xBB\xBF"
           "\xE6\x98\xA5\xE5\xA4\x8F\r\n"
           "second\n"
           "\xE2\x82\xAC";  // BOM, 春夏
  }
  SetText(c_.mmo1, u"已有的标题");
  dialogs_.open_name = Name(u"titles.txt");

  Click(c_.Button2);

  EXPECT_TRUE(dialogs_.boxes.empty());
  EXPECT_TRUE(dialogs_.errors.empty());
  ASSERT_EQ(dialogs_.filters.size(), 1u);
  EXPECT_EQ(dialogs_.filters[0], kImportFilter);
  EXPECT_EQ(Text(c_.mmo1), u"已有的标题\r\n春夏\r\nsecond\r\n€\r\n");
  EXPECT_EQ(window_->source().LineCount(), 4);
  EXPECT_EQ(window_->source().Line(3), u"€");

  // A name that is no file: the box, and the pane as it was.
  dialogs_.open_name = Name(u"missing.txt");
  Click(c_.Button2);
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].text, u"文件不存在，请重新选择！");
  EXPECT_EQ(window_->source().LineCount(), 4);
}

TEST_F(MainWindowTest, ACloseDuringARunWaitsForItsLastLine) {
  std::u16string text;
  for (int i = 0; i < 300; ++i) text += u"春夏秋冬东南西北\r\n";
  SetText(c_.mmo1, text);
  // The hook sees the right pane's last text as the window goes.
  static int lines_at_close;
  static HWND pane;
  lines_at_close = -1;
  pane = c_.mmo2;
  HHOOK hook = SetWindowsHookExW(
      WH_CALLWNDPROC,
      [](int code, WPARAM wparam, LPARAM lparam) -> LRESULT {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lparam);
        if (code == HC_ACTION && call->hwnd == pane && call->message == WM_DESTROY) {
          lines_at_close = static_cast<int>(SendMessageW(pane, EM_GETLINECOUNT, 0, 0)) - 1;
        }
        return CallNextHookEx(nullptr, code, wparam, lparam);
      },
      nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  HWND form = c_.Form1;
  PostMessageW(form, WM_CLOSE, 0, 0);  // handled between two lines of the run

  Click(c_.Button1);

  UnhookWindowsHookEx(hook);
  EXPECT_FALSE(IsWindow(form));
  EXPECT_FALSE(window_->alive());
  EXPECT_EQ(lines_at_close, 300);
}

TEST_F(MainWindowTest, KeepWordsBoxAndLockedKeywordsKeepTheirWordsWhole) {
  {
    std::ofstream out(folder_ / "dict.txt", std::ios::binary);
    out << "\xE8\xBF\x9E\xE8\xA1\xA3\xE8\xA3\x99 1000\n"  // 连衣裙
           "\xE6\x96\xB0\xE6\xAC\xBE 1000\n"              // 新款
           "\xE9\x9F\xA9\xE7\x89\x88 1000\n";             // 韩版
  }
  window_->logic().SetDictionaryPath(Name(u"dict.txt"));
  SetText(c_.edtTitleOutOrderStart, u"0");
  SetText(c_.edtTitleOutOrderLevel, u"20");
  // ★☆◆◇ are no word of any list, nor of the built-in shop words.
  const std::u16string title = u"新款韩版连衣裙★☆◆◇";
  std::u16string text;
  for (int i = 0; i < 40; ++i) text += title + u"\r\n";
  SetText(c_.mmo1, text);

  const auto count_whole = [&](const std::vector<std::u16string>& words) {
    Click(c_.Button1);
    EXPECT_TRUE(dialogs_.errors.empty());
    int whole = 0;
    for (const std::u16string& line : Lines(Text(c_.mmo2))) {
      EXPECT_EQ(Letters(line), Letters(title));
      bool all = true;
      for (const std::u16string& word : words) all = all && line.find(word) != std::u16string::npos;
      whole += all ? 1 : 0;
    }
    return whole;
  };
  const std::vector<std::u16string> words = {u"新款", u"韩版", u"连衣裙"};
  const std::vector<std::u16string> locked = {u"★☆", u"◆◇"};
  // Cut at every gap, the words fall apart in nearly every line.
  EXPECT_LT(count_whole(words), 10);
  SendMessageW(c_.chkKeepWords, BM_CLICK, 0, 0);
  ASSERT_EQ(SendMessageW(c_.chkKeepWords, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(count_whole(words), 40);
  EXPECT_LT(count_whole(locked), 10);
  SetText(c_.edtLockedWords, u"★☆，◆◇");
  EXPECT_EQ(count_whole(locked), 40);
}

TEST_F(MainWindowTest, FilesTheSystemRefusesGiveTheirMessages) {
  // A file another program holds open without sharing: the import fails
  // with the default error box, the pane as it was.
  const std::u16string held = Name(u"held.txt");
  {
    std::ofstream out(folder_ / "held.txt", std::ios::binary);
    out << "title\r\n";
  }
  HANDLE handle =
      CreateFileW(reinterpret_cast<const wchar_t*>(held.c_str()), GENERIC_READ | GENERIC_WRITE, 0,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  SetText(c_.mmo1, u"已有的标题\r\n");
  dialogs_.open_name = held;
  Click(c_.Button2);
  CloseHandle(handle);
  ASSERT_EQ(dialogs_.errors.size(), 1u);
  const std::u16string opening = u"无法打开文件“" + held + u"”：";
  EXPECT_EQ(dialogs_.errors[0].rfind(opening, 0), 0u) << Utf8(dialogs_.errors[0]);
  EXPECT_GT(dialogs_.errors[0].size(), opening.size());  // the system's reason
  EXPECT_EQ(Text(c_.mmo1), u"已有的标题\r\n");

  // A read-only file, Yes to the question: the failure box, the file kept.
  const std::filesystem::path locked = folder_ / "locked.txt";
  {
    std::ofstream out(locked, std::ios::binary);
    out << "old";
  }
  SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_READONLY);
  SetText(c_.mmo2, u"新的\r\n");
  dialogs_.save_name = locked.u16string();
  dialogs_.answer = BoxAnswer::kYes;
  Click(c_.Button3);
  ASSERT_EQ(dialogs_.boxes.size(), 2u);
  EXPECT_EQ(dialogs_.boxes[0].text, u"文件已存在，是否覆盖?");
  EXPECT_EQ(dialogs_.boxes[1].text.rfind(u"导出失败！原因：", 0), 0u)
      << Utf8(dialogs_.boxes[1].text);
  EXPECT_EQ(FileBytes(locked), "old");
  SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A reserved device name in any folder, case or extension is a device:
// NUL took the results and the window said they were exported.
TEST_F(MainWindowTest, ExportOntoADeviceNameShowsTheFailureBox) {
  SetText(c_.mmo2, u"新的\r\n");
  for (const std::u16string& chosen : {Name(u"aux.txt"), Name(u"NUL"), Name(u"Com1.txt")}) {
    dialogs_.boxes.clear();
    dialogs_.save_name = chosen;
    Click(c_.Button3);
    const std::u16string shown = FinalExportName(chosen);
    ASSERT_EQ(dialogs_.boxes.size(), 1u) << Utf8(chosen);
    EXPECT_EQ(dialogs_.boxes[0].text, u"导出失败！原因：无法创建文件“" + shown + u"”：" +
                                          kDeviceReason + u"\r\n请重试，仍有问题请联系软件开发商！")
        << Utf8(dialogs_.boxes[0].text);
  }
}

TEST(Win32ProgramTest, IsAwareOfEachMonitorsDpiWhereTheSystemIs) {
  // The tests carry the program's manifest: per-monitor awareness (v2,
  // else v1) for Windows 10 and later, the system's DPI before.
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  ASSERT_NE(found, nullptr);
  const auto* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
  ASSERT_NE(bytes, nullptr);
  const std::string manifest(bytes, SizeofResource(nullptr, found));
  EXPECT_NE(manifest.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos);
  EXPECT_NE(manifest.find(">true</dpiAware>"), std::string::npos);

  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  using Context = DPI_AWARENESS_CONTEXT(WINAPI*)();
  using Awareness = DPI_AWARENESS(WINAPI*)(DPI_AWARENESS_CONTEXT);
  const auto context = reinterpret_cast<Context>(
      reinterpret_cast<void (*)()>(GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
  const auto awareness = reinterpret_cast<Awareness>(
      reinterpret_cast<void (*)()>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
  if (context == nullptr || awareness == nullptr) GTEST_SKIP() << "no per-monitor DPI here";
  EXPECT_EQ(awareness(context()), DPI_AWARENESS_PER_MONITOR_AWARE);
}

TEST(Win32ProgramTest, DictionaryIsInTheDataFolderBesideTheProgram) {
  wchar_t path[MAX_PATH] = {};
  ASSERT_NE(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
  const std::u16string program(reinterpret_cast<const char16_t*>(path));
  const std::u16string folder = program.substr(0, program.find_last_of(u"\\/") + 1);
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(NameToUtf16(DefaultDictionaryPath()), folder + u"data\\dict.txt");
}

}  // namespace
}  // namespace ts
