#include "app/Application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

#include <exception>
#include <new>

namespace ts {

bool InstallQtTranslation() {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return false;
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
  box.exec();
}

void HandleException() noexcept {
  try {
    try {
      throw;
    } catch (const std::bad_alloc&) {
      ShowErrorBox(QStringLiteral("Out of memory"));
    } catch (const std::exception& e) {
      ShowErrorBox(QString::fromUtf8(e.what()));
    } catch (...) {
      ShowErrorBox(QStringLiteral("Unknown error"));
    }
  } catch (...) {
    // Nothing is left to report with; the window goes on.
  }
}

}  // namespace ts
