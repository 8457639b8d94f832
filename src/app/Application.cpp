/*
 * Installs Qt's own Chinese translation, supplies the window title and icon, and shows critical
 * error boxes, including one built from the exception being handled.
 */
#include "app/Application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

#include <exception>

#include "app/QtText.h"
#include "window/FormLogic.h"

namespace ts {

bool InstallQtTranslation() {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return false;
  // Parented to the application, which then owns it; on a failed load it was never installed, so
  // it is deleted here.
  auto* translator = new QTranslator(app);
  if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

QString ApplicationTitle() { return QCoreApplication::applicationName(); }

QIcon ApplicationIcon() {
  QIcon icon;
  icon.addFile(QStringLiteral(":/icons/title-scrambler-48.png"), QSize(48, 48));
  icon.addFile(QStringLiteral(":/icons/title-scrambler.png"), QSize(128, 128));
  return icon;
}

void ShowErrorBox(const QString& message) {
  QMessageBox box(QMessageBox::Critical, ApplicationTitle(), message, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);  // a file name in the message is no markup
  box.exec();
}

void HandleException() noexcept {
  try {
    // Within a catch handler this reports the exception being handled; anything thrown while
    // reporting is caught below, so noexcept holds.
    ShowErrorBox(ToQString(ErrorMessage(std::current_exception())));
  } catch (...) {
    // Nothing is left to report with; the window goes on.
  }
}

}  // namespace ts
