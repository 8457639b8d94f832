// The application object's services to the window: its translation, its
// title, its icon and its default error box.
//
// Debian's Qt libraries are built without exception support, so no
// exception may unwind through Qt's frames. Every event handler of the
// window therefore catches what it raises and ends with HandleException(),
// which shows the default error box; the window then goes on.
#ifndef TS_APP_APPLICATION_H_
#define TS_APP_APPLICATION_H_

#include <QIcon>
#include <QString>

namespace ts {

// Loads Qt's own Chinese translation (qtbase_zh_CN from Qt's translations
// folder) into the application, so that standard button texts read in
// Chinese like the window. Returns false when the system does not have it.
// Needs the application object; call once, before the window is made.
bool InstallQtTranslation();

// The application's title: the platform's default, the program file's name.
QString ApplicationTitle();

// The program's icon, built into the program at 48 x 48 and 128 x 128
// (the pictures the package installs for the desktop). The start-up sets it
// as every window's icon.
QIcon ApplicationIcon();

// The default error box: modal, a stop icon, an OK button, `message` as its
// text (as written, never as markup) and the application's title as its
// title.
void ShowErrorBox(const QString& message);

// Shows the default error box for the exception being handled; call it only
// from a catch block. The message is ErrorMessage's (window/FormLogic.h):
// what() of a std::exception, "Out of memory" for std::bad_alloc (running
// out of memory ends the action, not the program), else "Unknown error".
void HandleException() noexcept;

}  // namespace ts

#endif  // TS_APP_APPLICATION_H_
