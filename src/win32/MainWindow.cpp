#include "win32/MainWindow.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string_view>

#include "core/ScrambleSettings.h"
#include "win32/ControlText.h"
#include "window/FormLayout.h"
#include "window/NumberValue.h"

namespace ts {
namespace {

constexpr wchar_t kWindowClass[] = L"TitleScramblerForm1";

constexpr DWORD kFormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = WS_EX_CONTROLPARENT;

// A function of user32 that older systems (and older wine) lack: null
// there.
template <typename Function>
Function UserFunction(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (user32 == nullptr) return nullptr;
  // Through void (*)(), which tells the compiler the cast is meant.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(user32, name)));
}

// The system's DPI (96 at 100 %), which a program that is not aware of
// each monitor's own uses everywhere.
int SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

// The DPI of the monitor the window is on, where the system tells it
// (Windows 10 1607 and later); the system's DPI elsewhere.
int WindowDpi(HWND hwnd) {
  const auto get_dpi = UserFunction<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
  const int dpi = get_dpi != nullptr ? static_cast<int>(get_dpi(hwnd)) : 0;
  return dpi > 0 ? dpi : SystemDpi();
}

// A system metric at `dpi` where the system can scale it, else the system's
// own.
int MetricForDpi(int index, int dpi) {
  const auto get_metric = UserFunction<int(WINAPI*)(int, UINT)>("GetSystemMetricsForDpi");
  return get_metric != nullptr ? get_metric(index, static_cast<UINT>(dpi))
                               : GetSystemMetrics(index);
}

// What the frame adds to a client area at the monitor's `dpi`.
RECT FrameAround(int width, int height, int dpi) {
  RECT frame = {0, 0, width, height};
  const auto adjust =
      UserFunction<BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
  if (adjust == nullptr ||
      !adjust(&frame, kFormStyle, FALSE, kFormExStyle, static_cast<UINT>(dpi))) {
    AdjustWindowRectEx(&frame, kFormStyle, FALSE, kFormExStyle);
  }
  return frame;
}

FormSize FrameSize(int dpi) {
  const RECT frame = FrameAround(0, 0, dpi);
  return {frame.right - frame.left, frame.bottom - frame.top};
}

// The work area of the primary monitor, where a new window opens.
RECT PrimaryWorkArea() {
  RECT work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

// The work area of the monitor that holds most of `rect`.
RECT WorkAreaAt(const RECT& rect) {
  MONITORINFO info = {};
  info.cbSize = sizeof(info);
  if (GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &info)) {
    return info.rcWork;
  }
  return PrimaryWorkArea();
}

// The frame, in screen coordinates, for a client area of `client` at the
// monitor's `dpi`, centred on `work`; on a work area smaller than that, at
// its top-left corner, made to fit.
RECT CentredFrame(FormSize client, int dpi, const RECT& work) {
  const RECT frame = FrameAround(client.width, client.height, dpi);
  const int width = std::min<int>(frame.right - frame.left, work.right - work.left);
  const int height = std::min<int>(frame.bottom - frame.top, work.bottom - work.top);
  const int x = std::max<int>(work.left, work.left + (work.right - work.left - width) / 2);
  const int y = std::max<int>(work.top, work.top + (work.bottom - work.top - height) / 2);
  return {x, y, x + width, y + height};
}

// The frame for a client area of `client` at the monitor's `dpi` from the
// top-left corner of `suggested`, moved (and, where it is larger, cut) so
// that it lies inside `work`.
RECT FrameInside(FormSize client, int dpi, const RECT& suggested, const RECT& work) {
  const RECT frame = FrameAround(client.width, client.height, dpi);
  const int width = std::min<int>(frame.right - frame.left, work.right - work.left);
  const int height = std::min<int>(frame.bottom - frame.top, work.bottom - work.top);
  const int x = std::clamp<int>(suggested.left, work.left, work.right - width);
  const int y = std::clamp<int>(suggested.top, work.top, work.bottom - height);
  return {x, y, x + width, y + height};
}

int TextWidth(HDC dc, HFONT font, std::u16string_view text);

}  // namespace

// Where a check box's text starts: its box, 12 pixels at 96 dpi and one
// more, drawn at the monitor's DPI, then half the width of a digit in its
// font (as the button control draws it).
int CheckBoxTextOffset(HDC dc, HFONT font, int monitor_dpi) {
  return MulDiv(12, monitor_dpi, 96) + 1 + TextWidth(dc, font, u"0") / 2;
}

namespace {

// The width of `text` in `font`.
int TextWidth(HDC dc, HFONT font, std::u16string_view text) {
  const HGDIOBJ old = SelectObject(dc, font);
  SIZE size = {};
  GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(text.data()),
                        static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  return size.cx;
}

HFONT MakeFont(int height) {
  return CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, Wide(u"宋体"));
}

// Messages of the user's input: waiting lines go into the panes before
// such a message reaches a control, so that what the user acts on is the
// pane as it would be without collecting. Mouse moves are left out.
bool IsInputMessage(UINT message) {
  if (message >= WM_KEYFIRST && message <= WM_KEYLAST) return true;
  if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) return message != WM_MOUSEMOVE;
  return message >= WM_NCLBUTTONDOWN && message <= WM_NCXBUTTONDBLCLK;
}

}  // namespace

MainWindow::MainWindow(HINSTANCE instance, FormDialogs& dialogs, FormFiles& files,
                       bool quit_on_destroy)
    : quit_on_destroy_(quit_on_destroy) {
  INITCOMMONCONTROLSEX common = {sizeof(common), ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS};
  InitCommonControlsEx(&common);

  WNDCLASSEXW window_class = {};
  window_class.cbSize = sizeof(window_class);
  if (!GetClassInfoExW(instance, kWindowClass, &window_class)) {
    window_class = {};
    window_class.cbSize = sizeof(window_class);
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = WindowProc;
    window_class.hInstance = instance;
    window_class.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    if (window_class.hIcon == nullptr) window_class.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = kWindowClass;
    if (!RegisterClassExW(&window_class)) throw std::runtime_error("RegisterClassEx failed");
  }

  // Made at the system's DPI, then laid out at the scale at which it fits
  // the primary monitor there (the controls' own margins measured); a
  // monitor of another DPI is taken below.
  monitor_dpi_ = SystemDpi();
  dpi_ = monitor_dpi_;
  const RECT work = PrimaryWorkArea();
  const RECT frame = CentredFrame(FormClientSize(scale(), FormNeeds()), monitor_dpi_, work);
  HWND form = CreateWindowExW(kFormExStyle, kWindowClass, Wide(u"打乱宝贝标题"), kFormStyle,
                              frame.left, frame.top, frame.right - frame.left,
                              frame.bottom - frame.top, nullptr, nullptr, instance, this);
  if (form == nullptr) throw std::runtime_error("CreateWindowEx failed");
  controls_.Form1 = form;
  CreateControls(instance);

  source_ = std::make_unique<EditPane>(controls_.mmo1);
  result_ = std::make_unique<EditPane>(controls_.mmo2);
  level_ = std::make_unique<NumberBox>(controls_.edtTitleOutOrderLevel,
                                       controls_.updTitleOutOrderLevel, kMinLevel, kMaxLevel);
  start_ = std::make_unique<NumberBox>(controls_.edtTitleOutOrderStart,
                                       controls_.updTitleOutOrderStart, kMinStart, kMaxStart);
  level_->SetText(FormatHundredths(std::int64_t{kDefaultLevel} * 100));
  start_->SetText(FormatHundredths(std::int64_t{kDefaultStart} * 100));

  FormWidgets widgets;
  widgets.source = source_.get();
  widgets.result = result_.get();
  widgets.level = level_.get();
  widgets.start = start_.get();
  widgets.keep_words = [this] { return Send(controls_.chkKeepWords, BM_GETCHECK) == BST_CHECKED; };
  widgets.locked_words = [this] { return WindowText(controls_.edtLockedWords); };
  widgets.enable_scramble = [this](bool enable) {
    HWND button = controls_.Button1;
    if (!enable && GetFocus() == button) {
      // A disabled control cannot keep the focus: it moves on as with Tab.
      SetFocus(GetNextDlgTabItem(controls_.Form1, button, FALSE));
    }
    EnableWindow(button, enable ? TRUE : FALSE);
  };
  widgets.process_events = [this] { ProcessWaitingMessages(); };
  widgets.close_window = [this] {
    if (controls_.Form1 != nullptr) DestroyWindow(controls_.Form1);
  };
  widgets.busy = [this](bool busy) {
    busy_ = busy;
    SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
  };
  logic_ = std::make_unique<FormLogic>(widgets, dialogs, files);

  // Placed once at the system's DPI, so that the edit's margins can be
  // measured.
  RECT first;
  GetClientRect(form, &first);
  Layout(first.right, first.bottom);
  const int fit = FitDpi(monitor_dpi_, work);
  ApplyDpi(fit, CentredFrame(FormClientSize({fit, 96}, MeasureNeeds(fit)), monitor_dpi_, work));
  focus_ = controls_.mmo1;

  // The window's monitor may have another DPI than the system (its scale
  // changed since the user signed in, say).
  const int window_dpi = WindowDpi(form);
  if (window_dpi != monitor_dpi_) {
    RECT placed;
    GetWindowRect(form, &placed);
    MonitorDpiChanged(window_dpi, placed, true);
  }
}

MainWindow::~MainWindow() {
  if (controls_.Form1 != nullptr) DestroyWindow(controls_.Form1);
  for (HFONT font : {font16_, font15_, font12_}) {
    if (font != nullptr) DeleteObject(font);
  }
}

int MainWindow::Scale(int pixels) const { return MulDiv(pixels, dpi_, 96); }

void MainWindow::MakeFonts() {
  // Every control that has one of the old fonts gets its new form.
  struct Swap {
    HFONT old[3];
    HFONT made[3];
  };
  const Swap swap = {{font16_, font15_, font12_},
                     {MakeFont(Scale(16)), MakeFont(Scale(15)), MakeFont(Scale(12))}};
  font16_ = swap.made[0];
  font15_ = swap.made[1];
  font12_ = swap.made[2];
  EnumChildWindows(
      controls_.Form1,
      [](HWND child, LPARAM lparam) -> BOOL {
        const auto* fonts = reinterpret_cast<const Swap*>(lparam);
        const auto font = reinterpret_cast<HFONT>(Send(child, WM_GETFONT));
        for (int i = 0; i < 3; ++i) {
          if (font != nullptr && font == fonts->old[i]) {
            Send(child, WM_SETFONT, reinterpret_cast<WPARAM>(fonts->made[i]), TRUE);
          }
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&swap));
  for (HFONT font : swap.old) {
    if (font != nullptr) DeleteObject(font);
  }
}

LayoutScale MainWindow::scale() const { return {dpi_, 96}; }

FormNeeds MainWindow::MeasureNeeds(int dpi) const {
  FormNeeds needs;
  HDC dc = GetDC(nullptr);
  if (dc == nullptr) return needs;
  // What the keywords edit keeps around its text (its sunken edge, the
  // margins for its font, the gap inside the edge), as the control has it
  // at the current DPI, taken at `dpi` in proportion and rounded up.
  int around = 2 * MetricForDpi(SM_CXEDGE, monitor_dpi_) + 4;
  RECT edit;
  if (controls_.edtLockedWords != nullptr && GetWindowRect(controls_.edtLockedWords, &edit) &&
      edit.right - edit.left > 0) {
    RECT text;
    Send(controls_.edtLockedWords, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
    const int now = (edit.right - edit.left) - (text.right - text.left);
    if (now > 0) around = (now * dpi + dpi_ - 1) / dpi_;
  }
  for (const FormControlRow& row : FormControlTable()) {
    if (row.kind != PartKind::kLabel && row.kind != PartKind::kCheckBox &&
        row.kind != PartKind::kEdit) {
      continue;
    }
    const HFONT font = MakeFont(MulDiv(row.font, dpi, 96));
    int need = TextWidth(dc, font, row.text);
    if (row.kind == PartKind::kCheckBox) {
      need += CheckBoxTextOffset(dc, font, monitor_dpi_);
    } else if (row.kind == PartKind::kEdit) {
      need += around;
    }
    needs[row.part] = need;
    DeleteObject(font);
  }
  ReleaseDC(nullptr, dc);
  return needs;
}

int MainWindow::FitDpi(int monitor_dpi, const RECT& work) const {
  FormScreen screen;
  screen.dpi = monitor_dpi;
  screen.unit_dpi = 96;
  screen.frame = FrameSize(monitor_dpi);
  screen.area = {work.right - work.left, work.bottom - work.top};
  return FittingScale(screen, [this](LayoutScale scale) { return MeasureNeeds(scale.dpi); }).dpi;
}

void MainWindow::MonitorDpiChanged(int monitor_dpi, const RECT& suggested, bool centre) {
  if (monitor_dpi <= 0) return;
  monitor_dpi_ = monitor_dpi;
  const RECT work = WorkAreaAt(suggested);
  const int dpi = FitDpi(monitor_dpi, work);
  if (dpi == monitor_dpi && !centre) {
    ApplyDpi(dpi, suggested);  // fits at the monitor's scale: the system's frame
    return;
  }
  const FormSize client = FormClientSize({dpi, 96}, MeasureNeeds(dpi));
  ApplyDpi(dpi, centre ? CentredFrame(client, monitor_dpi, work)
                       : FrameInside(client, monitor_dpi, suggested, work));
}

void MainWindow::ApplyDpi(int dpi, const RECT& frame) {
  if (dpi <= 0) return;
  dpi_ = dpi;
  MakeFonts();
  needs_ = MeasureNeeds(dpi);
  HWND form = controls_.Form1;
  SetWindowPos(form, nullptr, frame.left, frame.top, frame.right - frame.left,
               frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // Also where the size stayed the same (no WM_SIZE then).
  if (!IsIconic(form)) {
    RECT client;
    GetClientRect(form, &client);
    Layout(client.right, client.bottom);
    // Measured with the new fonts in place, the edit may need a pixel or
    // two more than the frame was made for: the window takes them.
    needs_ = MeasureNeeds(dpi);
    const int more = FormClientSize(scale(), needs_).width - client.right;
    if (more > 0 && more <= Scale(4)) {
      SetWindowPos(form, nullptr, 0, 0, frame.right - frame.left + more, frame.bottom - frame.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    GetClientRect(form, &client);
    Layout(client.right, client.bottom);
  }
}

void MainWindow::CreateControls(HINSTANCE instance) {
  MakeFonts();  // no controls yet

  HWND form = controls_.Form1;
  const auto child = [&](const wchar_t* window_class, const char16_t* text, DWORD style,
                         DWORD ex_style, int id, HFONT font) {
    HWND hwnd = CreateWindowExW(ex_style, window_class, Wide(text), WS_CHILD | WS_VISIBLE | style,
                                0, 0, 0, 0, form, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                instance, nullptr);
    if (hwnd == nullptr) throw std::runtime_error("CreateWindowEx failed for a control");
    Send(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return hwnd;
  };
  constexpr DWORD kPane = WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                          ES_AUTOHSCROLL | ES_WANTRETURN;
  constexpr DWORD kButton = WS_TABSTOP | BS_PUSHBUTTON;
  constexpr DWORD kLabel = SS_LEFTNOWORDWRAP | SS_NOPREFIX;
  constexpr DWORD kEdit = WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
  constexpr DWORD kUpDown = UDS_ARROWKEYS | UDS_NOTHOUSANDS | UDS_HOTTRACK;

  // Made in Tab order: the dialog manager goes through them in this order.
  controls_.mmo1 = child(L"EDIT", u"", kPane, WS_EX_CLIENTEDGE, kIdMmo1, font16_);
  controls_.mmo2 = child(L"EDIT", u"", kPane, WS_EX_CLIENTEDGE, kIdMmo2, font16_);
  controls_.Button1 = child(L"BUTTON", u"打乱标题", kButton, 0, kIdButton1, font16_);
  controls_.Button2 = child(L"BUTTON", u"导入", kButton, 0, kIdButton2, font16_);
  controls_.Button3 = child(L"BUTTON", u"导出", kButton, 0, kIdButton3, font16_);
  controls_.Button4 = child(L"BUTTON", u"清空", kButton, 0, kIdButton4, font16_);
  controls_.Button5 = child(L"BUTTON", u"清空", kButton, 0, kIdButton5, font16_);
  controls_.edtTitleOutOrderStart = child(L"EDIT", u"", kEdit, WS_EX_CLIENTEDGE, kIdStart, font15_);
  controls_.updTitleOutOrderStart = child(UPDOWN_CLASSW, u"", kUpDown, 0, kIdStartUpDown, font15_);
  controls_.edtTitleOutOrderLevel = child(L"EDIT", u"", kEdit, WS_EX_CLIENTEDGE, kIdLevel, font15_);
  controls_.updTitleOutOrderLevel = child(UPDOWN_CLASSW, u"", kUpDown, 0, kIdLevelUpDown, font15_);
  controls_.chkKeepWords =
      child(L"BUTTON", u"保持词语完整", WS_TABSTOP | BS_AUTOCHECKBOX, 0, kIdKeepWords, font15_);
  controls_.edtLockedWords = child(L"EDIT", u"", kEdit, WS_EX_CLIENTEDGE, kIdLockedWords, font12_);
  controls_.lbl1 = child(L"STATIC", u"原始宝贝标题", kLabel, 0, kIdLbl1, font16_);
  controls_.Label2 = child(L"STATIC", u"新宝贝标题", kLabel, 0, kIdLabel2, font16_);
  controls_.lblTitleOutOrder1 =
      child(L"STATIC", u"乱序级别", kLabel, 0, kIdLblTitleOutOrder1, font15_);
  controls_.Label1 = child(L"STATIC", u"从", kLabel, 0, kIdLabel1, font15_);
  controls_.lblTitleOutOrder2 =
      child(L"STATIC", u"个字符开始乱序", kLabel, 0, kIdLblTitleOutOrder2, font15_);

  for (HWND pane : {controls_.mmo1, controls_.mmo2}) Send(pane, EM_SETLIMITTEXT, 0x7FFFFFFE);
  // The up-down controls only report the arrows pressed; the boxes keep
  // the value (no position, no acceleration of their own).
  UDACCEL single = {0, 1};
  for (const auto& [updown, edit] :
       {std::pair{controls_.updTitleOutOrderStart, controls_.edtTitleOutOrderStart},
        std::pair{controls_.updTitleOutOrderLevel, controls_.edtTitleOutOrderLevel}}) {
    Send(updown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit));
    Send(updown, UDM_SETRANGE32, static_cast<WPARAM>(-0x3FFFFFFF), 0x3FFFFFFF);
    Send(updown, UDM_SETPOS32, 0, 0);
    Send(updown, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&single));
  }
  Send(controls_.edtLockedWords, EM_SETCUEBANNER, TRUE,
       reinterpret_cast<LPARAM>(Wide(u"锁定关键词，用逗号分隔")));
}

void MainWindow::Layout(int width, int height) {
  const FormPlaces places = LayOutForm({width, height}, scale(), needs_);
  HDWP moves = BeginDeferWindowPos(24);
  const auto place = [&](HWND hwnd, int x, int y, int w, int h) {
    if (moves != nullptr) {
      moves = DeferWindowPos(moves, hwnd, nullptr, x, y, std::max(0, w), std::max(0, h),
                             SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (moves == nullptr) {
      SetWindowPos(hwnd, nullptr, x, y, std::max(0, w), std::max(0, h),
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
  };
  // Every control at its place in the client area (the panels are not
  // windows of their own here). A number edit is its EDIT with the
  // up-down arrows at its right end.
  const int arrows = std::min(MetricForDpi(SM_CXVSCROLL, dpi_), Scale(24));
  for (const FormControlRow& row : FormControlTable()) {
    const FormRect r = places.InClient(row.part);
    if (row.kind == PartKind::kNumberEdit) {
      const bool level = row.part == FormPart::kEdtTitleOutOrderLevel;
      place(level ? controls_.edtTitleOutOrderLevel : controls_.edtTitleOutOrderStart, r.x, r.y,
            r.width - arrows, r.height);
      place(level ? controls_.updTitleOutOrderLevel : controls_.updTitleOutOrderStart,
            r.right() - arrows, r.y, arrows, r.height);
    } else if (HWND hwnd = Control(row.part)) {
      place(hwnd, r.x, r.y, r.width, r.height);
    }
  }
  if (moves != nullptr) EndDeferWindowPos(moves);
}

HWND MainWindow::Control(FormPart part) const {
  switch (part) {
    case FormPart::kLbl1:
      return controls_.lbl1;
    case FormPart::kMmo1:
      return controls_.mmo1;
    case FormPart::kLabel2:
      return controls_.Label2;
    case FormPart::kMmo2:
      return controls_.mmo2;
    case FormPart::kButton2:
      return controls_.Button2;
    case FormPart::kButton4:
      return controls_.Button4;
    case FormPart::kLblTitleOutOrder1:
      return controls_.lblTitleOutOrder1;
    case FormPart::kEdtTitleOutOrderLevel:
      return controls_.edtTitleOutOrderLevel;
    case FormPart::kLabel1:
      return controls_.Label1;
    case FormPart::kEdtTitleOutOrderStart:
      return controls_.edtTitleOutOrderStart;
    case FormPart::kLblTitleOutOrder2:
      return controls_.lblTitleOutOrder2;
    case FormPart::kButton1:
      return controls_.Button1;
    case FormPart::kButton3:
      return controls_.Button3;
    case FormPart::kButton5:
      return controls_.Button5;
    case FormPart::kChkKeepWords:
      return controls_.chkKeepWords;
    case FormPart::kEdtLockedWords:
      return controls_.edtLockedWords;
    default:
      return nullptr;  // the panels
  }
}

void MainWindow::Show(int show_command) {
  ShowWindow(controls_.Form1, show_command);
  UpdateWindow(controls_.Form1);
}

void MainWindow::FlushPanes() {
  if (source_) source_->Flush();
  if (result_) result_->Flush();
}

bool MainWindow::PreTranslate(MSG* message) {
  if (IsInputMessage(message->message) &&
      ((source_ && source_->Waiting()) || (result_ && result_->Waiting()))) {
    FlushPanes();
  }
  return controls_.Form1 != nullptr && IsDialogMessageW(controls_.Form1, message);
}

void MainWindow::ProcessWaitingMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));  // for the loop outside
      break;
    }
    if (!PreTranslate(&message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  if (source_) source_->FlushWhenDue();
  if (result_) result_->FlushWhenDue();
}

int MainWindow::RunMessageLoop() {
  MSG message;
  BOOL got;
  while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0) {
    if (got == -1) return 1;
    if (!PreTranslate(&message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return static_cast<int>(message.wParam);
}

LRESULT CALLBACK MainWindow::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr || self->logic_ == nullptr) {
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
  // No exception may cross the system's frames: one ends the action and
  // shows the default error box.
  try {
    return self->Handle(message, wparam, lparam);
  } catch (...) {
    const std::u16string text = ErrorMessage(std::current_exception());
    ::MessageBoxW(hwnd, Wide(text), L"title-scrambler", MB_OK | MB_ICONSTOP);
    return 0;
  }
}

LRESULT MainWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  HWND form = controls_.Form1;
  switch (message) {
    case WM_SIZE:
      if (wparam != SIZE_MINIMIZED) Layout(LOWORD(lparam), HIWORD(lparam));
      return 0;
    case WM_DPICHANGED:  // moved to a monitor of another DPI, or its scale changed
      MonitorDpiChanged(HIWORD(wparam), *reinterpret_cast<const RECT*>(lparam), false);
      return 0;
    case WM_SETCURSOR:
      if (busy_) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      break;
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      const int code = HIWORD(wparam);
      if (code == BN_CLICKED) {
        switch (id) {
          case kIdButton1:
            logic_->ScrambleClick();
            return 0;
          case kIdButton2:
            logic_->ImportClick();
            return 0;
          case kIdButton3:
            logic_->ExportClick();
            return 0;
          case kIdButton4:
            logic_->ClearSourceClick();
            return 0;
          case kIdButton5:
            logic_->ClearResultClick();
            return 0;
          default:
            break;
        }
      }
      if (code == EN_CHANGE && (id == kIdMmo1 || id == kIdMmo2)) {
        (id == kIdMmo1 ? source_ : result_)->TextChanged();
        return 0;
      }
      NumberBox* box = id == kIdLevel ? level_.get() : id == kIdStart ? start_.get() : nullptr;
      if (box != nullptr && code == EN_CHANGE) box->TextChanged();
      if (box != nullptr && code == EN_KILLFOCUS) box->FocusLost();
      return 0;  // Enter and Escape (IDOK, IDCANCEL) do nothing
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      if (header->code == UDN_DELTAPOS) {
        const auto* change = reinterpret_cast<const NMUPDOWN*>(lparam);
        NumberBox* box = header->idFrom == kIdLevelUpDown   ? level_.get()
                         : header->idFrom == kIdStartUpDown ? start_.get()
                                                            : nullptr;
        if (box != nullptr && change->iDelta != 0) box->Step(change->iDelta > 0 ? 1 : -1);
        return TRUE;  // the up-down control keeps no position of its own
      }
      break;
    }
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(form, focus)) focus_ = focus;
      } else {
        SetFocus(focus_ != nullptr && IsWindowEnabled(focus_) ? focus_ : controls_.mmo1);
      }
      return 0;
    case WM_SETFOCUS:
      SetFocus(focus_ != nullptr && IsWindowEnabled(focus_) ? focus_ : controls_.mmo1);
      return 0;
    case WM_CLOSE:
      FlushPanes();
      if (logic_->CloseRequest()) DestroyWindow(form);
      return 0;
    case WM_DESTROY:
      if (quit_on_destroy_) PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      controls_ = FormControls();
      break;
    default:
      break;
  }
  return DefWindowProcW(form, message, wparam, lparam);
}

}  // namespace ts
