// TDialogs: the modal dialogs and message boxes the window shows, behind one
// small interface, so that tests can answer them without a user.
//
// The window is given a TDialogs when it is made; PlatformDialogs() are the
// real ones (Qt's file dialogs and QMessageBox). Every call runs its dialog
// modally and returns when the user has answered; nothing is kept between
// calls. The application's default error box (Application.h) is not one of
// these: it belongs to the application, not to the window.
#ifndef TS_APP_DIALOGS_H_
#define TS_APP_DIALOGS_H_

#include <QMessageBox>
#include <QString>

class QWidget;

namespace ts {

class TDialogs {
 public:
  virtual ~TDialogs() = default;

  // A file-open dialog. `filter` lists descriptions and patterns separated
  // by '|' ("Text (*.txt)|*.txt|All|*.*"); the first entry is preselected.
  // The dialog neither insists that the file exists nor adds an extension.
  // Gives the chosen file's full path, or an empty string when cancelled.
  virtual QString OpenFileName(QWidget* parent, const QString& filter) = 0;

  // A file-save dialog with the same filter form. It does not ask before a
  // file is overwritten and adds no extension.
  virtual QString SaveFileName(QWidget* parent, const QString& filter) = 0;

  // A message box with the given text, caption, buttons and icon; gives the
  // button pressed.
  virtual QMessageBox::StandardButton MessageBox(QWidget* parent, const QString& text,
                                                 const QString& caption,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::Icon icon) = 0;
};

// The platform's dialogs. Qt's own (non-native) ones are used when the
// application sets Qt::AA_DontUseNativeDialogs, as the tests do.
TDialogs& PlatformDialogs();

}  // namespace ts

#endif  // TS_APP_DIALOGS_H_
