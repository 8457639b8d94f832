// The file dialogs behind import and export: the filter strings taken apart,
// what Qt's dialog shows and lets through for them, and the platform
// dialogs answered on screen (a typed name that does not exist is accepted,
// an existing one is not questioned, a full path comes back); the platform's
// message box with a file name in its text.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

#include "AppTestSupport.h"
#include "app/Dialogs.h"
#include "window/FormLogic.h"

using ts::TFileFilterEntry;
using Entries = std::vector<TFileFilterEntry>;

namespace {

bool Same(const Entries& got, const Entries& want) {
  if (got.size() != want.size()) return false;
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (got[i].description != want[i].description || got[i].pattern != want[i].pattern) {
      return false;
    }
  }
  return true;
}

QString Describe(const Entries& entries) {
  QStringList parts;
  for (const TFileFilterEntry& e : entries) parts << "[" + e.description + "][" + e.pattern + "]";
  return parts.join(QLatin1Char(' '));
}

QStringList ComboTexts(QFileDialog* dialog) {
  QStringList texts;
  auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  if (combo == nullptr) return {QStringLiteral("<no combo>")};
  for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
  return texts;
}

// The names the dialog lists in its folder.
QStringList Listed(QFileDialog* dialog) {
  auto* view = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
  if (view == nullptr || view->model() == nullptr) return {QStringLiteral("<no view>")};
  QStringList names;
  const QModelIndex root = view->rootIndex();
  for (int row = 0; row < view->model()->rowCount(root); ++row) {
    names << view->model()->index(row, 0, root).data().toString();
  }
  names.sort();
  return names;
}

// Answers the next modal file dialog: `act` gets it once it is on screen.
class FileDialogAnswerer : public QObject {
 public:
  explicit FileDialogAnswerer(std::function<void(QFileDialog*)> act) : act_(std::move(act)) {
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, [this] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || !dialog->isVisible()) return;
      timer_.stop();
      seen_ = true;
      act_(dialog);
    });
    timer_.start();
  }
  bool seen() const { return seen_; }

 private:
  std::function<void(QFileDialog*)> act_;
  QTimer timer_;
  bool seen_ = false;
};

// Types `name` into the dialog's name field and presses Enter.
void TypeAndAccept(QFileDialog* dialog, const QString& name) {
  auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (edit == nullptr) {
    dialog->reject();
    return;
  }
  edit->setFocus();
  edit->setText(name);  // typed (key clicks cannot type Chinese)
  QTest::keyClick(edit, Qt::Key_Return);
}

}  // namespace

Q_DECLARE_METATYPE(Entries)

class DialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void ParseFileFilter_data();
  void ParseFileFilter();
  void DialogIsSetUpFromTheFilter_data();
  void DialogIsSetUpFromTheFilter();
  void PatternsDecideWhatIsListed();
  void OpenDialogAcceptsATypedNameThatDoesNotExist();
  void SaveDialogDoesNotAskBeforeOverwriting();
  void CancelGivesNoName();
  void MessageBoxShowsItsTextAsWritten();
};

void DialogsTest::ParseFileFilter_data() {
  QTest::addColumn<QString>("filter");
  QTest::addColumn<Entries>("entries");
  QTest::newRow("import") << QString::fromUtf16(ts::kImportFilter)
                          << Entries{{QStringLiteral("文本文档(*.txt)"), QStringLiteral("*.txt")},
                                     {QStringLiteral("所有文件 "), QStringLiteral("*.*")}};
  QTest::newRow("export") << QString::fromUtf16(ts::kExportFilter)
                          << Entries{{QStringLiteral("文本文档 (*.txt)"), QStringLiteral("*.txt")},
                                     {QStringLiteral("所有文件(*.*) "), QStringLiteral("*.*")}};
  QTest::newRow("several patterns") << "Titles|*.txt;*.csv" << Entries{{"Titles", "*.txt;*.csv"}};
  QTest::newRow("description without a pattern") << "A|*.a|dangling" << Entries{{"A", "*.a"}};
  QTest::newRow("empty parts kept") << "|*.a| |" << Entries{{"", "*.a"}, {" ", ""}};
  QTest::newRow("empty") << "" << Entries{};
}

void DialogsTest::ParseFileFilter() {
  QFETCH(QString, filter);
  QFETCH(Entries, entries);
  const Entries got = ts::ParseFileFilter(filter);
  QVERIFY2(Same(got, entries), qPrintable(Describe(got)));
}

void DialogsTest::DialogIsSetUpFromTheFilter_data() {
  QTest::addColumn<QString>("filter");
  QTest::addColumn<int>("mode");
  QTest::newRow("import") << QString::fromUtf16(ts::kImportFilter) << int(QFileDialog::AcceptOpen);
  QTest::newRow("export") << QString::fromUtf16(ts::kExportFilter) << int(QFileDialog::AcceptSave);
}

void DialogsTest::DialogIsSetUpFromTheFilter() {
  QFETCH(QString, filter);
  QFETCH(int, mode);
  QFileDialog dialog;
  ts::SetUpFileDialog(&dialog, static_cast<QFileDialog::AcceptMode>(mode), filter);
  QCOMPARE(int(dialog.acceptMode()), mode);
  QCOMPARE(dialog.fileMode(), QFileDialog::AnyFile);  // one file, existing or not
  QVERIFY(dialog.testOption(QFileDialog::DontConfirmOverwrite));
  QVERIFY(dialog.defaultSuffix().isEmpty());
  QVERIFY(dialog.selectedFiles().isEmpty() ||
          QFileInfo(dialog.selectedFiles().front()).isDir());  // no name of its own

  // Each entry is shown by its description. Qt tidies the blanks of the
  // texts it shows, so a description's trailing blank does not show.
  const Entries entries = ts::ParseFileFilter(filter);
  QCOMPARE(dialog.nameFilters().size(), qsizetype(entries.size()));
  QStringList shown;
  for (const TFileFilterEntry& e : entries) shown << e.description.simplified();
  QCOMPARE(ComboTexts(&dialog), shown);
  auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  QVERIFY(combo != nullptr);
  QCOMPARE(combo->currentIndex(), 0);
}

void DialogsTest::PatternsDecideWhatIsListed() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  for (const char* name : {"a.txt", "b.csv", "C.TXT", "noext", "d.txt.bak"}) {
    QFile file(dir.filePath(QLatin1String(name)));
    QVERIFY(file.open(QIODevice::WriteOnly));
  }
  QFileDialog dialog;
  ts::SetUpFileDialog(&dialog, QFileDialog::AcceptOpen, QString::fromUtf16(ts::kImportFilter));
  dialog.setDirectory(dir.path());
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  QTRY_COMPARE_WITH_TIMEOUT(Listed(&dialog), (QStringList{"C.TXT", "a.txt"}), 5000);
  // "*.*" means every file, as on the platform the filters come from.
  dialog.selectNameFilter(dialog.nameFilters().at(1));
  QTRY_COMPARE_WITH_TIMEOUT(Listed(&dialog),
                            (QStringList{"C.TXT", "a.txt", "b.csv", "d.txt.bak", "noext"}), 5000);
}

void DialogsTest::OpenDialogAcceptsATypedNameThatDoesNotExist() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString missing = dir.filePath(QStringLiteral("没有这个文件"));
  QString selected_filter;
  FileDialogAnswerer answerer([&](QFileDialog* dialog) {
    selected_filter = dialog->selectedNameFilter();
    TypeAndAccept(dialog, missing);
  });
  const QString name =
      ts::PlatformDialogs().OpenFileName(nullptr, QString::fromUtf16(ts::kImportFilter));
  QVERIFY(answerer.seen());
  QCOMPARE(name, missing);
  QVERIFY(selected_filter.startsWith(QStringLiteral("文本文档(*.txt)")));

  // A relative name comes back as a full path.
  FileDialogAnswerer relative([&](QFileDialog* dialog) {
    dialog->setDirectory(dir.path());
    TypeAndAccept(dialog, QStringLiteral("rel"));
  });
  QCOMPARE(ts::PlatformDialogs().OpenFileName(nullptr, QString::fromUtf16(ts::kImportFilter)),
           dir.filePath(QStringLiteral("rel")));
}

void DialogsTest::SaveDialogDoesNotAskBeforeOverwriting() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString existing = dir.filePath(QStringLiteral("out.txt"));
  {
    QFile file(existing);
    QVERIFY(file.open(QIODevice::WriteOnly));
  }
  ts::BoxAnswerer boxes(QMessageBox::No);
  FileDialogAnswerer answerer([&](QFileDialog* dialog) { TypeAndAccept(dialog, existing); });
  const QString name =
      ts::PlatformDialogs().SaveFileName(nullptr, QString::fromUtf16(ts::kExportFilter));
  QCOMPARE(name, existing);
  QVERIFY(boxes.boxes().empty());
  // Nor does it add an extension.
  FileDialogAnswerer bare(
      [&](QFileDialog* dialog) { TypeAndAccept(dialog, dir.filePath(QStringLiteral("bare"))); });
  QCOMPARE(ts::PlatformDialogs().SaveFileName(nullptr, QString::fromUtf16(ts::kExportFilter)),
           dir.filePath(QStringLiteral("bare")));
}

void DialogsTest::CancelGivesNoName() {
  FileDialogAnswerer answerer([](QFileDialog* dialog) { dialog->reject(); });
  QVERIFY(
      ts::PlatformDialogs().OpenFileName(nullptr, QString::fromUtf16(ts::kImportFilter)).isEmpty());
  FileDialogAnswerer again([](QFileDialog* dialog) { dialog->reject(); });
  QVERIFY(
      ts::PlatformDialogs().SaveFileName(nullptr, QString::fromUtf16(ts::kExportFilter)).isEmpty());
}

// A file name may hold what looks like markup ("<b>" is a valid name on
// Linux); the box shows it as it is, and its line break stays one.
void DialogsTest::MessageBoxShowsItsTextAsWritten() {
  const QString text = QStringLiteral(
      "导出失败！原因：无法创建文件“/tmp/新款<b>女</b>.txt”：拒绝访问\r\n"
      "请重试，仍有问题请联系软件开发商！");
  ts::BoxAnswerer answerer(QMessageBox::Yes);
  const QMessageBox::StandardButton pressed =
      ts::PlatformDialogs().MessageBox(nullptr, text, QStringLiteral("提示"),
                                       QMessageBox::Yes | QMessageBox::No, QMessageBox::Question);
  QCOMPARE(pressed, QMessageBox::Yes);
  QCOMPARE(answerer.boxes().size(), std::size_t{1});
  const ts::SeenBox& box = answerer.boxes()[0];
  QCOMPARE(box.text, text);
  QCOMPARE(box.title, QStringLiteral("提示"));
  QCOMPARE(box.icon, QMessageBox::Question);
  QVERIFY(box.as_written);
}

TS_WINDOW_TEST_MAIN(DialogsTest)
#include "Dialogs_test.moc"
