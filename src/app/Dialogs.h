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

#include <QFileDialog>
#include <QMessageBox>
#include <QString>

#include <vector>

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

  // A message box with the given text (shown as written, never as markup),
  // caption, buttons and icon; gives the button pressed.
  virtual QMessageBox::StandardButton MessageBox(QWidget* parent, const QString& text,
                                                 const QString& caption,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::Icon icon) = 0;
};

// One entry of a file dialog's filter: what the list shows and the names it
// lets through ("*.txt"; several patterns are separated by ';').
struct TFileFilterEntry {
  QString description;
  QString pattern;
};

// The entries of a '|'-separated filter, in order, each description and
// pattern exactly as written (blanks kept). A description without a pattern
// at the end is dropped.
std::vector<TFileFilterEntry> ParseFileFilter(const QString& filter);

// Sets up one of Qt's file dialogs as OpenFileName and SaveFileName run it:
// `mode`, one file at a time, a typed name accepted whether it exists or
// not, no overwrite question, no default suffix, no folder or name of its
// own, and `filter`'s entries shown by their descriptions, the first one
// selected. Qt tidies the blanks of the filter texts it shows (a trailing
// blank of a description is not shown).
void SetUpFileDialog(QFileDialog* dialog, QFileDialog::AcceptMode mode, const QString& filter);

// The platform's dialogs. Qt's own (non-native) ones are used when the
// application sets Qt::AA_DontUseNativeDialogs, as the tests do.
TDialogs& PlatformDialogs();

}  // namespace ts

#endif  // TS_APP_DIALOGS_H_
