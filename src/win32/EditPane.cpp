#include "win32/EditPane.h"

#include <commctrl.h>

#include <algorithm>

#include "win32/ControlText.h"

namespace ts {
namespace {

// A pane line is read up to this many characters.
constexpr int kMaxLineLength = 4096;

}  // namespace

EditPane::EditPane(HWND edit) : edit_(edit) {
  SetWindowSubclass(edit_, EditProc, 1, reinterpret_cast<DWORD_PTR>(this));
}

LRESULT CALLBACK EditPane::EditProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                    UINT_PTR /*id*/, DWORD_PTR self) {
  auto* pane = reinterpret_cast<EditPane*>(self);
  switch (message) {
    case WM_GETDLGCODE: {
      LRESULT code = DefSubclassProc(hwnd, message, wparam, lparam);
      const auto* msg = reinterpret_cast<const MSG*>(lparam);
      if (msg != nullptr && msg->message == WM_KEYDOWN && msg->wParam == VK_TAB &&
          (GetKeyState(VK_CONTROL) & 0x8000) == 0) {
        code &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTMESSAGE);
      }
      return code;
    }
    case WM_CHAR:
      if (wparam == 1) {  // Ctrl+A selects the whole text, as in the other edits
        Send(hwnd, EM_SETSEL, 0, -1);
        return 0;
      }
      break;
    // The changes that EN_CHANGE does not report for every kind of edit.
    case WM_SETTEXT:
    case EM_REPLACESEL:
    case EM_SETHANDLE:
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
      pane->read_ = false;
      break;
    default:
      break;
  }
  return DefSubclassProc(hwnd, message, wparam, lparam);
}

void EditPane::Read() {
  Flush();
  if (read_) return;
  text_ = WindowText(edit_);
  starts_.clear();
  starts_.push_back(0);
  for (std::size_t at = text_.find(u"\r\n"); at != std::u16string::npos;
       at = text_.find(u"\r\n", at + 2)) {
    starts_.push_back(at + 2);
  }
  read_ = true;
}

int EditPane::LineCount() {
  Read();
  std::size_t count = starts_.size();
  if (starts_.back() == text_.size()) --count;  // an empty last line does not count
  return static_cast<int>(count);
}

std::u16string EditPane::Line(int index) {
  Read();
  if (index < 0 || static_cast<std::size_t>(index) >= starts_.size()) return {};
  const std::size_t start = starts_[static_cast<std::size_t>(index)];
  const std::size_t end = static_cast<std::size_t>(index) + 1 < starts_.size()
                              ? starts_[static_cast<std::size_t>(index) + 1] - 2
                              : text_.size();
  return text_.substr(start, std::min<std::size_t>(end - start, kMaxLineLength));
}

void EditPane::AddLine(std::u16string_view text) {
  flush_rule_.Added();
  // Every line break the EDIT is to show is CR LF.
  waiting_.reserve(waiting_.size() + text.size() + 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      waiting_ += u"\r\n";
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      waiting_ += c;
    }
  }
  waiting_ += u"\r\n";
}

std::u16string EditPane::Text() {
  Flush();
  // No copy kept for the whole text alone (an export reads it once).
  return read_ ? text_ : WindowText(edit_);
}

void EditPane::Clear() {
  std::u16string().swap(waiting_);
  flush_rule_.Dropped();
  SetWindowTextW(edit_, L"");
  Send(edit_, EM_EMPTYUNDOBUFFER);
  read_ = false;
  std::u16string().swap(text_);
  std::vector<std::size_t>().swap(starts_);
}

void EditPane::Flush() {
  if (waiting_.empty()) return;
  flush_rule_.Flush([this] { PutWaitingLinesIn(); });
}

void EditPane::FlushWhenDue() {
  if (flush_rule_.Due()) Flush();
}

void EditPane::PutWaitingLinesIn() {
  std::u16string chunk;
  chunk.swap(waiting_);
  const int length = GetWindowTextLengthW(edit_);
  if (length > 0) {
    // On a line of its own: after a last line that has text, a break first.
    const auto count = static_cast<WPARAM>(Send(edit_, EM_GETLINECOUNT));
    const LRESULT last = Send(edit_, EM_LINEINDEX, count - 1);
    if (last >= 0 && Send(edit_, EM_LINELENGTH, static_cast<WPARAM>(last)) > 0) {
      chunk.insert(0, u"\r\n");
    }
  }
  Send(edit_, EM_SETSEL, static_cast<WPARAM>(length), length);
  // Added lines are not the user's typing: they cannot be undone.
  Send(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(chunk.c_str()));
  Send(edit_, EM_SCROLLCARET);
}

}  // namespace ts
