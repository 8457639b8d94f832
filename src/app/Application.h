// The application object's services to the window: its translation, its
// title and its default error box.
//
// Debian's Qt libraries are built without exception support, so no
// exception may unwind through Qt's frames. Every event handler of the
// window therefore catches what it raises and ends with HandleException(),
// which shows the default error box; the window then goes on.
#ifndef TS_APP_APPLICATION_H_
#define TS_APP_APPLICATION_H_

#include <QString>

namespace ts {

// Loads Qt's own Chinese translation (qtbase_zh_CN from Qt's translations
// folder) into the application, so that standard button texts read in
// Chinese like the window. Returns false when the system does not have it.
// Needs the application object; call once, before the window is made.
bool InstallQtTranslation();

// The application's title: the platform's default, the program file's name.
QString ApplicationTitle();

// The default error box: modal, a stop icon, an OK button, `message` as its
// text and the application's title as its title.
void ShowErrorBox(const QString& message);

// Shows the default error box for the exception being handled; call it only
// from a catch block. The message of a std::exception is its what() (UTF-8).
void HandleException() noexcept;

}  // namespace ts

#endif  // TS_APP_APPLICATION_H_
