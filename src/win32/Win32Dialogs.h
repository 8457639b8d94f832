// The window's dialogs and boxes on Windows (FormDialogs over the system):
// the common file-open and file-save dialogs and MessageBoxW, all modal to
// the window given as their owner.
//
//  - The file dialogs are given only their filter (the '|' form turned into
//    the system's list of NUL-separated strings, the first entry selected):
//    no folder, file name, title or default extension. The open dialog lets
//    any name through, existing or not; the save dialog asks nothing before
//    a file is overwritten. The chosen name is the full path, empty when the
//    user cancels. A dialog that cannot run throws std::runtime_error.
//  - Message boxes: the given caption and text, OK or Yes and No, an
//    information or question icon.
//  - The default error box: a stop icon, OK, the program's title
//    "title-scrambler".
#ifndef TS_WIN32_WIN32DIALOGS_H_
#define TS_WIN32_WIN32DIALOGS_H_

#include "win32/WindowsApi.h"

#include <string>
#include <string_view>

#include "window/FormLogic.h"

namespace ts {

// The program's title, shown by the default error box.
inline constexpr char16_t kProgramTitle[] = u"title-scrambler";

// A '|'-separated filter ("Text|*.txt|All|*.*") as the file dialogs take it:
// each description and pattern exactly as written, each ended by a NUL, and
// one more NUL at the end. A description without a pattern is dropped.
std::u16string DialogFilterList(std::u16string_view filter);

class Win32Dialogs : public FormDialogs {
 public:
  // The window the dialogs and boxes belong to (none: they stand alone).
  void SetOwner(HWND owner) { owner_ = owner; }

  std::u16string OpenFileName(std::u16string_view filter) override;
  std::u16string SaveFileName(std::u16string_view filter) override;
  BoxAnswer MessageBox(std::u16string_view text, std::u16string_view caption, BoxButtons buttons,
                       BoxIcon icon) override;
  void ErrorBox(std::u16string_view message) override;

 private:
  std::u16string RunFileDialog(std::u16string_view filter, bool save);

  HWND owner_ = nullptr;
};

}  // namespace ts

#endif  // TS_WIN32_WIN32DIALOGS_H_
