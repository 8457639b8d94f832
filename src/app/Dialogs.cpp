#include "app/Dialogs.h"

#include <QFileDialog>
#include <QStringList>

namespace ts {
namespace {

// Qt's name filters for a '|'-separated filter. Qt takes a filter's patterns
// from the parentheses at its end and, with HideNameFilterDetails, shows
// what comes before them; so each entry becomes "description (patterns)".
QStringList NameFilters(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    filters << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return filters;
}

QString RunFileDialog(QWidget* parent, const QString& filter, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  dialog.setNameFilters(NameFilters(filter));
  if (dialog.exec() != QDialog::Accepted) return QString();
  const QStringList chosen = dialog.selectedFiles();
  return chosen.isEmpty() ? QString() : chosen.front();
}

class QtDialogs : public TDialogs {
 public:
  QString OpenFileName(QWidget* parent, const QString& filter) override {
    return RunFileDialog(parent, filter, QFileDialog::AcceptOpen);
  }

  QString SaveFileName(QWidget* parent, const QString& filter) override {
    return RunFileDialog(parent, filter, QFileDialog::AcceptSave);
  }

  QMessageBox::StandardButton MessageBox(QWidget* parent, const QString& text,
                                         const QString& caption,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::Icon icon) override {
    QMessageBox box(icon, caption, text, buttons, parent);
    return static_cast<QMessageBox::StandardButton>(box.exec());
  }
};

}  // namespace

TDialogs& PlatformDialogs() {
  static QtDialogs dialogs;
  return dialogs;
}

}  // namespace ts
