// The Qt window's widgets and dialogs as the window logic sees them
// (window/FormLogic.h): a TMemo as a FormPane, a TNumberEdit as a
// FormSetting, and TDialogs with the application's default error box as
// FormDialogs. Each adapter only converts between QString and UTF-16 text
// and between the two sets of button and icon names; it keeps nothing.
// QtFileReason words the reasons of the window's file access
// (window/FileAccess.h) as Qt's file classes do.
#ifndef TS_APP_FORMADAPTERS_H_
#define TS_APP_FORMADAPTERS_H_

#include "platform/FileSystem.h"
#include "window/FormLogic.h"

class QWidget;

namespace ts {

class TDialogs;
class TMemo;
class TNumberEdit;

class MemoPane : public FormPane {
 public:
  explicit MemoPane(TMemo* memo) : memo_(memo) {}
  int LineCount() override;
  std::u16string Line(int index) override;
  void AddLine(std::u16string_view text) override;
  void AddLineInParts(const std::vector<std::u16string>& parts) override;
  std::u16string Text() override;
  void Clear() override;
  void Flush() override;

 private:
  TMemo* memo_;
};

class NumberEditSetting : public FormSetting {
 public:
  explicit NumberEditSetting(TNumberEdit* edit) : edit_(edit) {}
  std::optional<std::int64_t> Hundredths() override;

 private:
  TNumberEdit* edit_;
};

// The file dialogs and message boxes of `dialogs` over the window `parent`;
// the error box is the application's (ShowErrorBox).
class QtFormDialogs : public FormDialogs {
 public:
  QtFormDialogs(TDialogs& dialogs, QWidget* parent) : dialogs_(dialogs), parent_(parent) {}
  std::u16string OpenFileName(std::u16string_view filter) override;
  std::u16string SaveFileName(std::u16string_view filter) override;
  // Yes and No are answers of their own; any other way to close is OK.
  BoxAnswer MessageBox(std::u16string_view text, std::u16string_view caption, BoxButtons buttons,
                       BoxIcon icon) override;
  void ErrorBox(std::u16string_view message) override;

 private:
  TDialogs& dialogs_;
  QWidget* parent_;
};

// The reason of a failed file access as Qt words it, in Qt's translation:
// the system's error as QFile and QSaveFile report it (qt_error_string:
// a few reasons of Qt's own, strerror in the process's locale for the
// others), and QSaveFile's own reasons for a target that is a folder or
// that the process may not write. For FileAccess's Wording.
std::u16string QtFileReason(FileStep step, const FileError& error, std::u16string_view name);

}  // namespace ts

#endif  // TS_APP_FORMADAPTERS_H_
