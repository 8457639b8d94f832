// The Win32 window's number edits (edtTitleOutOrderLevel,
// edtTitleOutOrderStart): an EDIT with an UPDOWN buddy as the logic's
// FormSetting (window/FormLogic.h), holding a number by the value rules of
// window/NumberValue.h. The EDIT takes only text of the accepted form, the
// value follows the text (clamped into the range), losing the focus
// rewrites the text to show the value, and the up-down arrows, the Up and
// Down keys and the mouse wheel step it by 1. The window hands the box the
// EDIT's notifications (TextChanged, FocusLost) and the arrows' (Step).
//
// The box subclasses the EDIT it is given; both controls must outlive it.
#ifndef TS_WIN32_NUMBERBOX_H_
#define TS_WIN32_NUMBERBOX_H_

#include "win32/WindowsApi.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "window/FormLogic.h"

namespace ts {

class NumberBox : public FormSetting {
 public:
  NumberBox(HWND edit, HWND updown, int minimum, int maximum);
  std::optional<std::int64_t> Hundredths() override { return hundredths_; }
  // Sets the text (and so the value).
  void SetText(std::u16string_view text);
  // Moves the value by `steps` whole units within the range.
  void Step(int steps);
  // The text has changed: the value follows it.
  void TextChanged();
  // The EDIT has lost the focus: its text shows the value.
  void FocusLost();

  HWND edit() const { return edit_; }
  HWND updown() const { return updown_; }

 private:
  static LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                   UINT_PTR id, DWORD_PTR self);

  HWND edit_;
  HWND updown_;
  int minimum_;
  int maximum_;
  std::optional<std::int64_t> hundredths_;
  bool restoring_ = false;  // putting back the last accepted text
};

}  // namespace ts

#endif  // TS_WIN32_NUMBERBOX_H_
