#include "app/Dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace ts {

std::vector<TFileFilterEntry> ParseFileFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  std::vector<TFileFilterEntry> entries;
  if (filter.isEmpty()) return entries;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) entries.push_back({parts[i], parts[i + 1]});
  return entries;
}

void SetUpFileDialog(QFileDialog* dialog, QFileDialog::AcceptMode mode, const QString& filter) {
  dialog->setAcceptMode(mode);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog->setDefaultSuffix(QString());
  // Qt takes a name filter's patterns from the parentheses at its end and,
  // with HideNameFilterDetails, shows what comes before them; so each entry
  // becomes "description (patterns)" and shows as its description.
  dialog->setOption(QFileDialog::HideNameFilterDetails, true);
  QStringList name_filters;
  for (const TFileFilterEntry& entry : ParseFileFilter(filter)) {
    QStringList patterns = entry.pattern.split(QLatin1Char(';'));
    for (QString& pattern : patterns) {
      // "*.*" is every file, also one without a dot; Qt would want a dot.
      if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
    }
    name_filters << entry.description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                        QLatin1Char(')');
  }
  dialog->setNameFilters(name_filters);
  if (!name_filters.isEmpty()) dialog->selectNameFilter(name_filters.front());
}

namespace {

QString RunFileDialog(QWidget* parent, const QString& filter, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent);
  SetUpFileDialog(&dialog, mode, filter);
  if (dialog.exec() != QDialog::Accepted) return QString();
  const QStringList chosen = dialog.selectedFiles();
  return chosen.isEmpty() ? QString() : QFileInfo(chosen.front()).absoluteFilePath();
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
    box.setTextFormat(Qt::PlainText);  // a file name in the text is no markup
    return static_cast<QMessageBox::StandardButton>(box.exec());
  }
};

}  // namespace

TDialogs& PlatformDialogs() {
  static QtDialogs dialogs;
  return dialogs;
}

}  // namespace ts
