// The program's one window on Windows, built from the system's own
// controls: two multi-line EDIT panes, the bottom strip with its push
// buttons, labels, two EDITs with UPDOWN buddies for the settings, the
// keep-words check box and the locked-keywords EDIT. What the buttons do is
// FormLogic's (window/FormLogic.h); this unit only makes the controls, lays
// them out, turns their notifications into the logic's handlers and gives
// the logic the panes, settings and message processing it reads and drives.
//
// Places, sizes, texts and fonts are those of the layout table
// (window/FormLayout.h) with a client area of 1184 x 550 at 96 dpi, scaled
// by the DPI of the monitor the window is on (the process is DPI-aware per
// monitor; on systems before Windows 10 1607, which know only the system's
// DPI, by that), or by a smaller DPI where the window would not fit the
// monitor's work area at its own (FormLayout.h: FittingScale). The check box
// and the keywords edit are as wide as their texts need in the font in use.
// Moved to a monitor of another DPI, the window takes the frame the system
// suggests for it there where it fits at that DPI, else the frame of the
// scale that fits, inside the work area; its fonts and places scaled anew.
// A wait cursor shows while an import or an export works on its file.
// On resizing the left half keeps its width of 587, the bottom strip its
// height of 41, the panes fill the rest below their header labels and the
// strip's controls keep their places from the strip's top-left corner.
// The Tab key moves through mmo1, mmo2, the five buttons (scramble, import,
// export, clear left, clear right), the start and level settings, the check
// box and the keywords edit, in that order.
//
// The panes are EditPane.h's, the number edits NumberBox.h's. A run's added
// lines are collected and put into a pane in one replacement before any
// other operation on it, before input reaches the window and, while the
// window processes messages, when the panes' flush rule says so
// (window/PaneFlushRule.h), so a long run costs little more than the text
// it adds.
#ifndef TS_WIN32_MAINWINDOW_H_
#define TS_WIN32_MAINWINDOW_H_

#include "win32/WindowsApi.h"

#include <cstdint>
#include <memory>
#include <string>

#include "win32/EditPane.h"
#include "win32/NumberBox.h"
#include "window/FormLayout.h"
#include "window/FormLogic.h"

namespace ts {

// The control identifiers (WM_COMMAND), kept clear of IDOK and IDCANCEL,
// which the dialog manager sends for Enter and Escape.
enum ControlId : int {
  kIdMmo1 = 101,
  kIdMmo2,
  kIdButton1,  // "打乱标题"
  kIdButton2,  // "导入"
  kIdButton3,  // "导出"
  kIdButton4,  // "清空" (left)
  kIdButton5,  // "清空" (right)
  kIdStart,
  kIdStartUpDown,
  kIdLevel,
  kIdLevelUpDown,
  kIdKeepWords,
  kIdLockedWords,
  kIdLbl1,
  kIdLabel2,
  kIdLblTitleOutOrder1,
  kIdLabel1,
  kIdLblTitleOutOrder2,
};

// The window's controls by their names in the layout.
struct FormControls {
  HWND Form1 = nullptr;
  HWND mmo1 = nullptr;
  HWND mmo2 = nullptr;
  HWND Button1 = nullptr;  // scramble
  HWND Button2 = nullptr;  // import
  HWND Button3 = nullptr;  // export
  HWND Button4 = nullptr;  // clear left
  HWND Button5 = nullptr;  // clear right
  HWND lbl1 = nullptr;
  HWND Label2 = nullptr;
  HWND lblTitleOutOrder1 = nullptr;
  HWND edtTitleOutOrderLevel = nullptr;
  HWND updTitleOutOrderLevel = nullptr;
  HWND Label1 = nullptr;
  HWND edtTitleOutOrderStart = nullptr;
  HWND updTitleOutOrderStart = nullptr;
  HWND lblTitleOutOrder2 = nullptr;
  HWND chkKeepWords = nullptr;
  HWND edtLockedWords = nullptr;
};

// Where the text of a check box in `font` starts, from its left edge, on a
// monitor of `monitor_dpi`: its box and the gap after it.
int CheckBoxTextOffset(HDC dc, HFONT font, int monitor_dpi);

// The main window: made hidden by the constructor, shown by Show. The
// dialogs and files must outlive it. Destroying the window (closing it, or
// the logic closing it after a run) ends the message loop when
// `quit_on_destroy` is set; the object itself lives until its owner lets
// it go.
class MainWindow {
 public:
  // Throws std::runtime_error when the window cannot be made.
  MainWindow(HINSTANCE instance, FormDialogs& dialogs, FormFiles& files, bool quit_on_destroy);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Shows the window centred on the work area of its monitor.
  void Show(int show_command);

  const FormControls& controls() const { return controls_; }
  FormLogic& logic() { return *logic_; }
  EditPane& source() { return *source_; }
  EditPane& result() { return *result_; }
  NumberBox& level() { return *level_; }
  NumberBox& start() { return *start_; }
  // The DPI the window is laid out for (96 at 100 %).
  int dpi() const { return dpi_; }
  // The DPI of the monitor the window is on.
  int monitor_dpi() const { return monitor_dpi_; }
  // The widths the texts need at the layout `dpi` (FormNeeds).
  FormNeeds MeasureNeeds(int dpi) const;
  // False once the window has been destroyed.
  bool alive() const { return controls_.Form1 != nullptr; }

  // Handles every waiting message of the thread (the dialog keys of this
  // window included) and puts waiting lines into the panes when their flush
  // rule says it is time. A WM_QUIT taken from the queue is posted again.
  void ProcessWaitingMessages();
  // Runs the thread's message loop until WM_QUIT; gives its exit code.
  int RunMessageLoop();
  // Whether `message` is meant for this window as a dialog (Tab and the
  // like): call before TranslateMessage and DispatchMessage.
  bool PreTranslate(MSG* message);

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void CreateControls(HINSTANCE instance);
  // Makes the three fonts at dpi_ and gives every control that had one of
  // the old ones its new one (redrawn); the old fonts are deleted.
  void MakeFonts();
  // Lays the window out for `dpi`: the fonts, the window moved and sized to
  // `frame` (screen coordinates), the controls placed anew.
  void ApplyDpi(int dpi, const RECT& frame);
  // The layout DPI at which the window fits `work` on a monitor of
  // `monitor_dpi`.
  int FitDpi(int monitor_dpi, const RECT& work) const;
  // The monitor's DPI is now `monitor_dpi`: laid out at the DPI that fits
  // there, in `suggested` when that is the monitor's, else from its corner
  // (centred on the work area when `centre`).
  void MonitorDpiChanged(int monitor_dpi, const RECT& suggested, bool centre);
  void Layout(int width, int height);
  LayoutScale scale() const;
  // The control of a part of the table; null for a panel.
  HWND Control(FormPart part) const;
  void FlushPanes();
  int Scale(int pixels) const;

  FormControls controls_;
  bool quit_on_destroy_;
  int dpi_ = 96;          // the layout's
  int monitor_dpi_ = 96;  // the monitor's
  FormNeeds needs_;
  bool busy_ = false;  // the wait cursor is on
  HFONT font16_ = nullptr;
  HFONT font15_ = nullptr;
  HFONT font12_ = nullptr;
  HWND focus_ = nullptr;  // the control to get the focus back on activation
  std::unique_ptr<EditPane> source_;
  std::unique_ptr<EditPane> result_;
  std::unique_ptr<NumberBox> level_;
  std::unique_ptr<NumberBox> start_;
  std::unique_ptr<FormLogic> logic_;
};

}  // namespace ts

#endif  // TS_WIN32_MAINWINDOW_H_
