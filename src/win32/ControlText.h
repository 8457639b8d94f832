// The text of the Win32 window's controls: the logic's UTF-16 text as the
// system's wide strings (the same code units: char16_t and wchar_t are
// both 16 bits on Windows), a window's whole text, and SendMessageW in
// short. The pointers Wide gives point into the caller's text.
#ifndef TS_WIN32_CONTROLTEXT_H_
#define TS_WIN32_CONTROLTEXT_H_

#include "win32/WindowsApi.h"

#include <algorithm>
#include <string>

namespace ts {

inline const wchar_t* Wide(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}
inline const wchar_t* Wide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }

// The window's text (WM_GETTEXT), empty when it has none.
inline std::u16string WindowText(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  if (length <= 0) return std::u16string();
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  const int got = GetWindowTextW(hwnd, reinterpret_cast<wchar_t*>(text.data()), length + 1);
  text.resize(static_cast<std::size_t>(std::max(got, 0)));
  return text;
}

inline LRESULT Send(HWND hwnd, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
  return SendMessageW(hwnd, message, wparam, lparam);
}

}  // namespace ts

#endif  // TS_WIN32_CONTROLTEXT_H_
