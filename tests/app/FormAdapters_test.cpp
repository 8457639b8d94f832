// The Qt window's adapters to the window logic (FormAdapters.h): a failed
// file access worded as Qt's own file classes word the same failure (the
// reasons Qt gives are the referee, in Qt's Chinese translation as the
// program loads it), and the logic's boxes and file dialogs passed to the
// Qt dialogs with their buttons, icons, answers and text unchanged. The
// pane adapter keeps the pane contract in Memo_test.cpp.
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "AppTestSupport.h"
#include "app/FormAdapters.h"
#include "app/QtText.h"

using ts::BoxAnswer;
using ts::BoxButtons;
using ts::BoxIcon;
using ts::FileError;
using ts::FileStep;

Q_DECLARE_METATYPE(FileStep)

namespace {

// QtFileReason for a failure of `step` with the system's `code` on `name`.
QString Reason(FileStep step, int code, const QString& name) {
  return ts::ToQString(ts::QtFileReason(step, FileError{code, {}}, ts::ToText(name)));
}

}  // namespace

class FormAdaptersTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(dir_.isValid()); }
  void FileReasonsAreQtsOwn();
  void ANotWritableFileIsWordedAsQSaveFileWordsIt();
  void DialogsGetTheBoxesAndNamesUnchanged_data();
  void DialogsGetTheBoxesAndNamesUnchanged();

 private:
  QTemporaryDir dir_;
};

// Each failure as QFile or QSaveFile meets it, and the words they give.
void FormAdaptersTest::FileReasonsAreQtsOwn() {
  const QString folder = dir_.filePath(QStringLiteral("文件夹"));
  QVERIFY(QDir().mkdir(folder));
  const QString missing = dir_.filePath(QStringLiteral("没有.txt"));

  QFile read_folder(folder);
  QVERIFY(!read_folder.open(QIODevice::ReadOnly));
  QCOMPARE(Reason(FileStep::kOpen, EISDIR, folder), read_folder.errorString());

  QFile read_missing(missing);
  QVERIFY(!read_missing.open(QIODevice::ReadOnly));
  QCOMPARE(Reason(FileStep::kOpen, ENOENT, missing), read_missing.errorString());

  QSaveFile save_folder(folder);
  QVERIFY(!save_folder.open(QIODevice::WriteOnly));
  QCOMPARE(Reason(FileStep::kCreate, EISDIR, folder), save_folder.errorString());

  // A device is written in place through QFile: the system's reason.
  QFile full(QStringLiteral("/dev/full"));
  QVERIFY(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
  QCOMPARE(full.write("x", 1), qint64{-1});
  QCOMPARE(Reason(FileStep::kWrite, ENOSPC, full.fileName()), full.errorString());
  QCOMPARE(Reason(FileStep::kCreate, ENOSPC, full.fileName()), full.errorString());

  // A new file in a folder that is missing: the system's reason.
  QSaveFile save_in_missing(missing + QStringLiteral("/a.txt"));
  QVERIFY(!save_in_missing.open(QIODevice::WriteOnly));
  QCOMPARE(Reason(FileStep::kCreate, ENOENT, save_in_missing.fileName()),
           save_in_missing.errorString());
}

// QSaveFile refuses an existing file the process may not write before it
// makes anything: on a file system mounted read-only, which root meets too.
void FormAdaptersTest::ANotWritableFileIsWordedAsQSaveFileWordsIt() {
  const QString disk = dir_.filePath(QStringLiteral("disk"));
  QVERIFY(QDir().mkdir(disk));
  const QByteArray where = QFile::encodeName(disk);
  if (geteuid() != 0 ||
      std::system(("mount -t tmpfs -o size=64k tmpfs '" + where + "' 2>/dev/null").constData()) !=
          0) {
    QSKIP("cannot mount a tmpfs here");
  }
  const QString file = disk + QStringLiteral("/已有.txt");
  {
    QFile made(file);
    QVERIFY(made.open(QIODevice::WriteOnly));
    made.write("old");
  }
  const bool read_only =
      std::system(("mount -o remount,ro '" + where + "' 2>/dev/null").constData()) == 0;
  // Both worded while the file is there, as the window words a failure
  // as soon as it meets it.
  QString seen;
  QString worded;
  if (read_only) {
    QSaveFile save(file);
    seen = save.open(QIODevice::WriteOnly) ? QStringLiteral("(opened)") : save.errorString();
    worded = Reason(FileStep::kCreate, EROFS, file);
  }
  std::system(("umount '" + where + "'").constData());
  if (!read_only) QSKIP("cannot mount a file system read-only here");
  QCOMPARE(worded, seen);
  QVERIFY(seen.contains(file));
}

void FormAdaptersTest::DialogsGetTheBoxesAndNamesUnchanged_data() {
  QTest::addColumn<int>("buttons");  // BoxButtons
  QTest::addColumn<int>("icon");     // BoxIcon
  QTest::addColumn<int>("answer");   // QMessageBox::StandardButton
  QTest::addColumn<int>("shown");    // QMessageBox::StandardButtons
  QTest::addColumn<int>("picture");  // QMessageBox::Icon
  QTest::addColumn<int>("given");    // BoxAnswer
  const int yes_no = static_cast<int>(QMessageBox::Yes | QMessageBox::No);
  const auto row = [](const char* name, BoxButtons buttons, BoxIcon icon,
                      QMessageBox::StandardButton answer, int shown, QMessageBox::Icon picture,
                      BoxAnswer given) {
    QTest::newRow(name) << static_cast<int>(buttons) << static_cast<int>(icon)
                        << static_cast<int>(answer) << shown << static_cast<int>(picture)
                        << static_cast<int>(given);
  };
  row("question, Yes", BoxButtons::kYesNo, BoxIcon::kQuestion, QMessageBox::Yes, yes_no,
      QMessageBox::Question, BoxAnswer::kYes);
  row("question, No", BoxButtons::kYesNo, BoxIcon::kQuestion, QMessageBox::No, yes_no,
      QMessageBox::Question, BoxAnswer::kNo);
  row("question closed otherwise", BoxButtons::kYesNo, BoxIcon::kQuestion, QMessageBox::NoButton,
      yes_no, QMessageBox::Question, BoxAnswer::kOk);
  row("information", BoxButtons::kOk, BoxIcon::kInformation, QMessageBox::Ok,
      static_cast<int>(QMessageBox::Ok), QMessageBox::Information, BoxAnswer::kOk);
  row("information closed", BoxButtons::kOk, BoxIcon::kInformation, QMessageBox::Escape,
      static_cast<int>(QMessageBox::Ok), QMessageBox::Information, BoxAnswer::kOk);
}

void FormAdaptersTest::DialogsGetTheBoxesAndNamesUnchanged() {
  QFETCH(int, buttons);
  QFETCH(int, icon);
  QFETCH(int, answer);
  QFETCH(int, shown);
  QFETCH(int, picture);
  QFETCH(int, given);
  ts::ScriptedDialogs dialogs;
  dialogs.answers = {static_cast<QMessageBox::StandardButton>(answer)};
  // A character outside the Basic Multilingual Plane, and line breaks.
  dialogs.names = {QStringLiteral("/标题/😀.txt"), QString()};
  QWidget parent;
  ts::QtFormDialogs form_dialogs(dialogs, &parent);
  const BoxAnswer got =
      form_dialogs.MessageBox(u"文件已存在，是否覆盖?\r\n😀", u"提示",
                              static_cast<BoxButtons>(buttons), static_cast<BoxIcon>(icon));
  QCOMPARE(static_cast<int>(got), given);
  QCOMPARE(dialogs.boxes.size(), std::size_t{1});
  QCOMPARE(dialogs.boxes[0].text, QStringLiteral("文件已存在，是否覆盖?\r\n😀"));
  QCOMPARE(dialogs.boxes[0].caption, QStringLiteral("提示"));
  QCOMPARE(static_cast<int>(dialogs.boxes[0].buttons), shown);
  QCOMPARE(static_cast<int>(dialogs.boxes[0].icon), picture);

  QCOMPARE(form_dialogs.OpenFileName(u"文本文件(*.txt)|*.txt"), std::u16string(u"/标题/😀.txt"));
  QCOMPARE(form_dialogs.SaveFileName(u"文本文件(*.txt)|*.txt"), std::u16string());
  QCOMPARE(dialogs.file_dialogs.size(), std::size_t{2});
  QVERIFY(!dialogs.file_dialogs[0].save);
  QVERIFY(dialogs.file_dialogs[1].save);
  QCOMPARE(dialogs.file_dialogs[0].filter, QStringLiteral("文本文件(*.txt)|*.txt"));
}

TS_WINDOW_TEST_MAIN(FormAdaptersTest)
#include "FormAdapters_test.moc"
