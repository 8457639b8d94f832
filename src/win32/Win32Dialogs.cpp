/*
 * Turns the window logic's dialog requests into common-dialog and MessageBoxW calls.
 * DialogFilterList rewrites a '|' filter into the system's NUL-separated list. RunFileDialog
 * builds one OPENFILENAMEW around that list and a fixed name buffer, serving both the open and the
 * save dialog, and the two public file calls only choose which. The box calls map the logic's
 * buttons and icon to MB_ flags, and map the answer back.
 */
#include "win32/Win32Dialogs.h"

#include <commdlg.h>

#include <cstdio>
#include <stdexcept>

#include "win32/ControlText.h"

namespace ts {
namespace {

// Room for a long path; the dialogs report a name that does not fit.
constexpr DWORD kNameRoom = 32768;

}  // namespace

// Example: "Text|*.txt|All" finds its first bar at 4 and the next at 10, appends "Text\0*.txt\0",
// then finds no bar after "All" and stops, giving "Text\0*.txt\0\0".
std::u16string DialogFilterList(std::u16string_view filter) {
  std::u16string list;
  std::size_t from = 0;
  while (from < filter.size()) {
    const std::size_t bar = filter.find(u'|', from);
    if (bar == std::u16string_view::npos) break;  // a description without a pattern
    const std::size_t end = filter.find(u'|', bar + 1);
    // The last pattern runs to the end of the filter when no bar follows it.
    const std::size_t pattern_end = end == std::u16string_view::npos ? filter.size() : end;
    list.append(filter.substr(from, bar - from));
    list.push_back(u'\0');
    list.append(filter.substr(bar + 1, pattern_end - bar - 1));
    list.push_back(u'\0');
    if (end == std::u16string_view::npos) break;
    from = end + 1;
  }
  // This final NUL closes the list, so an empty filter gives a single NUL, which RunFileDialog
  // treats as no filter at all.
  list.push_back(u'\0');
  return list;
}

std::u16string Win32Dialogs::RunFileDialog(std::u16string_view filter, bool save) {
  const std::u16string list = DialogFilterList(filter);
  // Filled with NULs so the dialog opens with no name, and so the chosen path is always
  // NUL-terminated inside the buffer.
  std::u16string name(kNameRoom, u'\0');
  OPENFILENAMEW dialog = {};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner_;
  dialog.lpstrFilter = list.size() > 1 ? Wide(list) : nullptr;
  dialog.nFilterIndex = 1;
  // char16_t and wchar_t are both 16 bits on Windows, so the string's storage serves as the
  // dialog's writable buffer.
  dialog.lpstrFile = reinterpret_cast<wchar_t*>(name.data());
  dialog.nMaxFile = kNameRoom;
  // Neither OFN_FILEMUSTEXIST nor OFN_OVERWRITEPROMPT: the window asks its
  // own questions. No folder, name or extension of the dialog's own.
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
  const BOOL chosen = save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
  if (!chosen) {
    const DWORD error = CommDlgExtendedError();
    // A zero extended error means the user closed or cancelled the dialog. Any other code becomes
    // an exception carrying the code in hex.
    if (error == 0) return std::u16string();  // cancelled
    char text[64];
    std::snprintf(text, sizeof text, "File dialog error 0x%04lX",
                  static_cast<unsigned long>(error));
    throw std::runtime_error(text);
  }
  // The dialog writes the path followed by NULs, so cutting at the first NUL leaves just the path.
  name.resize(name.find(u'\0'));
  return name;
}

std::u16string Win32Dialogs::OpenFileName(std::u16string_view filter) {
  return RunFileDialog(filter, false);
}

std::u16string Win32Dialogs::SaveFileName(std::u16string_view filter) {
  return RunFileDialog(filter, true);
}

BoxAnswer Win32Dialogs::MessageBox(std::u16string_view text, std::u16string_view caption,
                                   BoxButtons buttons, BoxIcon icon) {
  const std::u16string shown(text);
  const std::u16string title(caption);
  UINT type = buttons == BoxButtons::kYesNo ? MB_YESNO : MB_OK;
  type |= icon == BoxIcon::kQuestion ? MB_ICONQUESTION : MB_ICONINFORMATION;
  switch (::MessageBoxW(owner_, Wide(shown), Wide(title), type)) {
    case IDYES:
      return BoxAnswer::kYes;
    case IDNO:
      return BoxAnswer::kNo;
    // Any answer other than Yes or No, such as IDOK, reads as OK.
    default:
      return BoxAnswer::kOk;
  }
}

// The caption is always the program's title, whatever the caller's context.
void Win32Dialogs::ErrorBox(std::u16string_view message) {
  const std::u16string shown(message);
  const std::u16string title(kProgramTitle);
  ::MessageBoxW(owner_, Wide(shown), Wide(title), MB_OK | MB_ICONSTOP);
}

}  // namespace ts
