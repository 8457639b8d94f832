#include "win32/NumberBox.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "win32/ControlText.h"
#include "window/NumberValue.h"

namespace ts {
namespace {

// Messages by which an edit's text can change.
bool ChangesText(UINT message) {
  switch (message) {
    case WM_CHAR:
    case WM_IME_CHAR:
    case WM_IME_COMPOSITION:
    case WM_IME_ENDCOMPOSITION:
    case WM_KEYDOWN:
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
    case EM_REPLACESEL:
    case WM_SETTEXT:
      return true;
    default:
      return false;
  }
}

}  // namespace

NumberBox::NumberBox(HWND edit, HWND updown, int minimum, int maximum)
    : edit_(edit), updown_(updown), minimum_(minimum), maximum_(std::max(minimum, maximum)) {
  SetWindowSubclass(edit_, EditProc, 1, reinterpret_cast<DWORD_PTR>(this));
}

void NumberBox::SetText(std::u16string_view text) {
  const std::u16string copy(text);
  SetWindowTextW(edit_, Wide(copy));
  TextChanged();
}

void NumberBox::Step(int steps) {
  SetText(FormatHundredths(StepHundredths(hundredths_, steps, minimum_, maximum_)));
  Send(edit_, EM_SETSEL, 0, -1);
}

void NumberBox::TextChanged() {
  const std::u16string text = WindowText(edit_);
  if (!IsAcceptedNumberText(text)) return;  // about to be put back
  std::optional<std::int64_t> value = ParseHundredths(text);
  if (value) value = ClampHundredths(*value, minimum_, maximum_);
  hundredths_ = value;
}

void NumberBox::FocusLost() {
  const std::u16string shown = hundredths_ ? FormatHundredths(*hundredths_) : std::u16string();
  if (WindowText(edit_) != shown) SetText(shown);
}

// Lets a change of the text through only when the new text has the
// accepted form; otherwise the text and the selection are put back.
LRESULT CALLBACK NumberBox::EditProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                     UINT_PTR /*id*/, DWORD_PTR self) {
  auto* box = reinterpret_cast<NumberBox*>(self);
  if (message == WM_MOUSEWHEEL) {
    // The wheel steps as the arrows do, one unit a notch.
    const int delta = GET_WHEEL_DELTA_WPARAM(wparam);
    if (delta != 0) box->Step(delta > 0 ? 1 : -1);
    return 0;
  }
  if (box->restoring_ || !ChangesText(message)) {
    return DefSubclassProc(hwnd, message, wparam, lparam);
  }
  const std::u16string before = WindowText(hwnd);
  DWORD from = 0;
  DWORD to = 0;
  Send(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  const LRESULT result = DefSubclassProc(hwnd, message, wparam, lparam);
  const std::u16string after = WindowText(hwnd);
  if (after != before && !IsAcceptedNumberText(after)) {
    box->restoring_ = true;
    SetWindowTextW(hwnd, Wide(before));
    Send(hwnd, EM_SETSEL, from, static_cast<LPARAM>(to));
    box->restoring_ = false;
    if (message == WM_SETTEXT) return FALSE;
  }
  box->TextChanged();
  return result;
}

}  // namespace ts
