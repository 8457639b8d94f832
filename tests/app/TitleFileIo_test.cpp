// Import and export through the window's real buttons, on real files in a
// temporary folder, with the file dialogs and boxes answered by a script
// (the application's default error box is a real one, answered on screen):
// what needs the real pane, real files and the system's failures. The
// rules of import and export (line breaks, encodings, the extension rule,
// the boxes) are tested over fakes (tests/window/FormLogicFiles_test.cpp).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AppTestSupport.h"
#include "app/Memo.h"
#include "app/QtText.h"
#include "app/Unit1.h"
#include "core/CodePage.h"
#include "support/ExtendedAttributes.h"
#include "window/FormLogic.h"

using ts::BoxAnswerer;
using ts::Lines;
using ts::ScriptedDialogs;
using ts::TForm1;
using ts::TMemo;

namespace {

const QString kCaption = QStringLiteral("提示");
const QString kMissing = QStringLiteral("文件不存在，请重新选择！");
const QString kOverwrite = QStringLiteral("文件已存在，是否覆盖?");
const QString kExported = QStringLiteral("导出成功！");
const QString kImportFilterText = QStringLiteral("文本文档(*.txt)|*.txt|所有文件 |*.*");

QByteArray Gbk(const QString& text) {
  const std::string bytes = ts::AnsiCodePage().ToAnsi(ts::TextView(text));
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

bool SameBox(const ScriptedDialogs::Box& box, const QString& text,
             QMessageBox::StandardButtons buttons, QMessageBox::Icon icon) {
  return box.text == text && box.caption == kCaption && box.buttons == buttons && box.icon == icon;
}

}  // namespace

class TitleFileIoTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void ImportAppendsInOneAdditionAfterExistingLines();
  void ImportNameThatIsNotAFile_data();
  void ImportNameThatIsNotAFile();
  void ImportReadFailureGoesToTheErrorBox_data();
  void ImportReadFailureGoesToTheErrorBox();

  void OverwriteQuestionConcernsTheFinalName_data();
  void OverwriteQuestionConcernsTheFinalName();
  void ExportMakesMissingFolders();
  void ExportFailureShowsTheFailureBox_data();
  void ExportFailureShowsTheFailureBox();
  void FailedExportKeepsTheOldFile_data();
  void FailedExportKeepsTheOldFile();
  void ExportReplacesAFileAndKeepsItsModeAndOwner();
  void ExportKeepsTheReplacedFilesAttributesAndAcl();
  void ExportOntoAFileSystemWithoutAttributes();
  void ExportThroughASymbolicLinkKeepsTheLink();
  void ExportOntoAFifoFailsAtOnce();

 private:
  void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  QString Path(const QString& name) const { return dir_->filePath(name); }
  QString Write(const QString& name, const QByteArray& bytes);
  QByteArray Read(const QString& name) const;
  QStringList Entries() const;
  // Import of `path` into mmo1.
  void Import(const QString& path) {
    dialogs_.names << path;
    Click(form_->Button2);
  }
  // Export of mmo2 to the chosen name (in the temporary folder unless it is
  // absolute), answering the boxes with `answers`.
  void Export(const QString& chosen, std::vector<QMessageBox::StandardButton> answers = {}) {
    dialogs_.names << (QDir::isAbsolutePath(chosen) ? chosen : Path(chosen));
    dialogs_.answers = std::move(answers);
    Click(form_->Button3);
  }
  // Exports the line "新" over out.txt, agreeing to replace it, and checks
  // that a new file holding it took the place of the file `before` was
  // read from; *after is the new file's status.
  void ReplaceOutTxt(const struct stat& before, struct stat* after);

  ScriptedDialogs dialogs_;
  std::unique_ptr<QTemporaryDir> dir_;
  QString mounted_;  // a file system the test mounted, unmounted in cleanup()
  std::unique_ptr<TForm1> form_;
};

void TitleFileIoTest::init() {
  dialogs_ = ScriptedDialogs();
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  form_ = ts::OpenMainWindow(dialogs_);
  QVERIFY(form_ != nullptr);
}

void TitleFileIoTest::cleanup() {
  ts::CloseMainWindow(&form_);
  if (!mounted_.isEmpty()) {
    ::umount2(QFile::encodeName(mounted_).constData(), MNT_DETACH);
    mounted_.clear();
  }
  dir_.reset();
}

QString TitleFileIoTest::Write(const QString& name, const QByteArray& bytes) {
  const QString path = Path(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return QString();
  return path;
}

QByteArray TitleFileIoTest::Read(const QString& name) const {
  QFile file(QDir::isAbsolutePath(name) ? name : Path(name));
  if (!file.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
  return file.readAll();
}

QStringList TitleFileIoTest::Entries() const {
  return QDir(dir_->path())
      .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
}

void TitleFileIoTest::ImportAppendsInOneAdditionAfterExistingLines() {
  const QString path = Write(QStringLiteral("titles.txt"), Gbk(QStringLiteral("新一\r\n新二\r\n")));
  form_->mmo1->setPlainText(QStringLiteral("旧一\n旧二"));  // no break after the last line
  QSignalSpy changes(form_->mmo1->document(), &QTextDocument::contentsChange);
  BoxAnswerer answerer;
  Import(path);

  QCOMPARE(Lines(form_->mmo1), (QStringList{QStringLiteral("旧一"), QStringLiteral("旧二"),
                                            QStringLiteral("新一"), QStringLiteral("新二")}));
  QCOMPARE(form_->mmo1->Text(), QStringLiteral("旧一\r\n旧二\r\n新一\r\n新二\r\n"));
  QCOMPARE(changes.size(), 1);  // one addition, not one per line
  QCOMPARE(dialogs_.file_dialogs.size(), std::size_t{1});
  QVERIFY(!dialogs_.file_dialogs[0].save);
  QCOMPARE(dialogs_.file_dialogs[0].filter, kImportFilterText);
  QVERIFY(dialogs_.boxes.empty());
  QVERIFY(answerer.boxes().empty());
  QVERIFY(form_->mmo2->Text().isEmpty());

  // The same file again, and an empty one: each adds after what is there.
  Import(path);
  Import(Write(QStringLiteral("empty.txt"), QByteArray()));
  QCOMPARE(Lines(form_->mmo1).mid(2),
           (QStringList{QStringLiteral("新一"), QStringLiteral("新二"), QStringLiteral("新一"),
                        QStringLiteral("新二"), QString()}));
}

void TitleFileIoTest::ImportNameThatIsNotAFile_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("missing file") << "missing.txt";
  QTest::newRow("folder") << "folder";
  QTest::newRow("folder named like a title file") << "folder.txt";
}

void TitleFileIoTest::ImportNameThatIsNotAFile() {
  QFETCH(QString, name);
  QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("folder")));
  QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("folder.txt")));
  form_->mmo1->setPlainText(QStringLiteral("kept\n"));
  BoxAnswerer answerer;
  Import(Path(name));
  QCOMPARE(dialogs_.boxes.size(), std::size_t{1});
  QVERIFY(SameBox(dialogs_.boxes[0], kMissing, QMessageBox::Ok, QMessageBox::Information));
  QCOMPARE(dialogs_.file_dialogs.size(), std::size_t{1});  // no second dialog
  QCOMPARE(form_->mmo1->Text(), QStringLiteral("kept\r\n"));
  QVERIFY(answerer.boxes().empty());
}

// Files that exist but cannot be read, even by root: a sysctl file that is
// write-only (open fails) and the process's own memory at offset 0 (open
// works, the read fails).
void TitleFileIoTest::ImportReadFailureGoesToTheErrorBox_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("what");
  QTest::newRow("cannot open") << "/proc/sys/vm/drop_caches"
                               << "无法打开文件";
  QTest::newRow("cannot read") << "/proc/self/mem"
                               << "无法读取文件";
}

void TitleFileIoTest::ImportReadFailureGoesToTheErrorBox() {
  QFETCH(QString, path);
  QFETCH(QString, what);
  {
    QFile probe(path);
    const bool opens = QFileInfo(path).isFile() && probe.open(QIODevice::ReadOnly);
    if (what == QStringLiteral("无法打开文件") && opens) QSKIP("the file opens here");
    if (what == QStringLiteral("无法读取文件") && (!opens || probe.read(16).size() > 0)) {
      QSKIP("the file reads here");
    }
  }
  // A link in the folder, as a user would pick it.
  const QString link = Path(QStringLiteral("link.txt"));
  QVERIFY(QFile::link(path, link));
  form_->mmo1->setPlainText(QStringLiteral("kept\n"));
  BoxAnswerer answerer;
  Import(link);
  QCOMPARE(answerer.boxes().size(), std::size_t{1});
  const ts::SeenBox& box = answerer.boxes()[0];
  QCOMPARE(box.icon, QMessageBox::Critical);
  QCOMPARE(box.title, QCoreApplication::applicationName());
  // The frame in Chinese, the reason as the system gives it.
  const QString head = what + QStringLiteral("“") + link + QStringLiteral("”：");
  QVERIFY2(box.text.startsWith(head) && box.text.size() > head.size(), qPrintable(box.text));
  QCOMPARE(form_->mmo1->Text(), QStringLiteral("kept\r\n"));
  QVERIFY(dialogs_.boxes.empty());

  // The window goes on.
  Import(Write(QStringLiteral("good.txt"), "next"));
  QCOMPARE(Lines(form_->mmo1), (QStringList{"kept", "next"}));
}

void TitleFileIoTest::OverwriteQuestionConcernsTheFinalName_data() {
  QTest::addColumn<QString>("chosen");
  QTest::addColumn<int>("answer");
  QTest::newRow("no extension, No") << "out" << int(QMessageBox::No);
  QTest::newRow("no extension, Yes") << "out" << int(QMessageBox::Yes);
  QTest::newRow("full name, No") << "out.txt" << int(QMessageBox::No);
  QTest::newRow("full name, Yes") << "out.txt" << int(QMessageBox::Yes);
  // Closing the box some other way is not No.
  QTest::newRow("no extension, Cancel") << "out" << int(QMessageBox::Cancel);
}

void TitleFileIoTest::OverwriteQuestionConcernsTheFinalName() {
  QFETCH(QString, chosen);
  QFETCH(int, answer);
  const QByteArray old("old contents that are longer than the new ones\r\n");
  Write(QStringLiteral("out.txt"), old);
  form_->mmo2->setPlainText(QStringLiteral("新\n"));
  Export(chosen, {static_cast<QMessageBox::StandardButton>(answer)});
  QVERIFY(dialogs_.boxes.size() >= 1);
  QVERIFY(SameBox(dialogs_.boxes[0], kOverwrite, QMessageBox::Yes | QMessageBox::No,
                  QMessageBox::Question));
  if (answer == QMessageBox::No) {
    QCOMPARE(dialogs_.boxes.size(), std::size_t{1});  // nothing more
    QCOMPARE(Read(QStringLiteral("out.txt")), old);
  } else {
    QCOMPARE(dialogs_.boxes.size(), std::size_t{2});
    QVERIFY(SameBox(dialogs_.boxes[1], kExported, QMessageBox::Ok, QMessageBox::Information));
    QCOMPARE(Read(QStringLiteral("out.txt")), Gbk(QStringLiteral("新\r\n")));  // replaced
  }
  QCOMPARE(Entries(), QStringList{"out.txt"});
}

void TitleFileIoTest::ExportMakesMissingFolders() {
  form_->mmo2->setPlainText(QStringLiteral("a\nb\n"));
  Export(QStringLiteral("new/folders/上新/out"));
  QCOMPARE(Read(QStringLiteral("new/folders/上新/out.txt")), QByteArray("a\r\nb\r\n"));
  QCOMPARE(dialogs_.boxes.size(), std::size_t{1});
  QVERIFY(SameBox(dialogs_.boxes[0], kExported, QMessageBox::Ok, QMessageBox::Information));
}

// Failures made in ways that hold for root.
void TitleFileIoTest::ExportFailureShowsTheFailureBox_data() {
  QTest::addColumn<QString>("setup");
  QTest::addColumn<QString>("chosen");
  QTest::addColumn<QString>("final");
  QTest::newRow("folder at the final name") << "folder"
                                            << "out"
                                            << "out.txt";
  QTest::newRow("full disk") << "full"
                             << "full.txt"
                             << "full.txt";
  QTest::newRow("folder that cannot be made") << "blocker"
                                              << "blocker/sub/out"
                                              << "blocker/sub/out.txt";
}

void TitleFileIoTest::ExportFailureShowsTheFailureBox() {
  QFETCH(QString, setup);
  QFETCH(QString, chosen);
  QFETCH(QString, final);
  if (setup == QLatin1String("folder")) {
    QVERIFY(QDir(dir_->path()).mkdir(final));
  } else if (setup == QLatin1String("full")) {
    if (!QFileInfo::exists(QStringLiteral("/dev/full"))) QSKIP("no /dev/full");
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), Path(final)));
  } else {
    QVERIFY(!Write(QStringLiteral("blocker"), "a file, not a folder").isEmpty());
  }
  form_->mmo2->setPlainText(QStringLiteral("新款\n"));
  BoxAnswerer answerer;
  Export(chosen);

  QCOMPARE(dialogs_.boxes.size(), std::size_t{1});  // no question, no success box
  const ScriptedDialogs::Box& box = dialogs_.boxes[0];
  QCOMPARE(box.caption, kCaption);
  QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  QCOMPARE(box.icon, QMessageBox::Information);
  // "导出失败！原因：" + the message naming the file and the reason, then on a
  // line of its own the advice.
  const QRegularExpression layout(
      QStringLiteral("^导出失败！原因：无法(创建|写入)文件“%1”：([^\r\n]+)\r\n"
                     "请重试，仍有问题请联系软件开发商！$")
          .arg(QRegularExpression::escape(QDir::toNativeSeparators(Path(final)))));
  QVERIFY2(layout.match(box.text).hasMatch(), qPrintable(box.text));
  QVERIFY(answerer.boxes().empty());  // not the default error box
  if (setup == QLatin1String("folder")) QVERIFY(QFileInfo(Path(final)).isDir());

  // The window goes on: the next export works.
  dialogs_ = ScriptedDialogs();
  Export(QStringLiteral("fine"));
  QCOMPARE(Read(QStringLiteral("fine.txt")), Gbk(QStringLiteral("新款\r\n")));
  QCOMPARE(dialogs_.boxes.size(), std::size_t{1});
  QCOMPARE(dialogs_.boxes[0].text, kExported);
}

namespace {

// The system's reason for `error`, as the file services pass it on.
QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// While alive, the process may write files of at most `bytes` bytes; a
// write beyond fails with EFBIG (for root too) instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ok_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool ok() const { return ok_; }

 private:
  rlimit old_{};
  void (*old_handler_)(int) = nullptr;
  bool ok_ = false;
};

// While alive, the process's messages (strerror) are in `locale`'s language.
class LocaleMessages {
 public:
  explicit LocaleMessages(const char* locale) {
    const char* old = std::setlocale(LC_MESSAGES, nullptr);
    old_ = old != nullptr ? old : "C";
    ok_ = std::setlocale(LC_MESSAGES, locale) != nullptr;
  }
  ~LocaleMessages() { std::setlocale(LC_MESSAGES, old_.c_str()); }
  LocaleMessages(const LocaleMessages&) = delete;
  LocaleMessages& operator=(const LocaleMessages&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string old_;
  bool ok_ = false;
};

}  // namespace

// An export that fails while writing onto an existing file: the old file
// keeps its bytes, nothing else is left in its folder, and the failure box
// (not the success box) names the file and the system's reason.
void TitleFileIoTest::FailedExportKeepsTheOldFile_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<QString>("reason");
  // Qt words a few reasons itself, and its Chinese translation has them.
  QTest::newRow("full disk") << "full tmpfs"
                             << QCoreApplication::translate("QIODevice", "No space left on device");
  QTest::newRow("write fails after some bytes") << "file size limit" << Reason(EFBIG);
  // The system's reason in the user's language, where the locale has it.
  QTest::newRow("write fails after some bytes, Chinese locale")
      << "file size limit, zh_CN" << QString();
}

void TitleFileIoTest::FailedExportKeepsTheOldFile() {
  QFETCH(QString, how);
  QFETCH(QString, reason);
  std::unique_ptr<LocaleMessages> chinese;
  if (how.endsWith(QLatin1String("zh_CN"))) {
    chinese = std::make_unique<LocaleMessages>("zh_CN.UTF-8");
    if (!chinese->ok()) QSKIP("no zh_CN.UTF-8 locale here");
    reason = Reason(EFBIG);
    QVERIFY2(reason.contains(QRegularExpression(QStringLiteral("\\p{Han}"))), qPrintable(reason));
  }
  const QByteArray old = Gbk(QStringLiteral("旧标题一\r\n旧标题二\r\n"));
  QString folder = dir_->path();
  if (how == QLatin1String("full tmpfs")) {
    folder = Path(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(folder));
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") != 0) {
      QSKIP(qPrintable(QStringLiteral("cannot mount a tmpfs here (%1)").arg(Reason(errno))));
    }
    mounted_ = folder;
    // The old file, then a filler that takes every free block.
    QFile file(folder + QStringLiteral("/out.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
    file.close();
    QFile filler(folder + QStringLiteral("/filler"));
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
    filler.close();
  } else {
    Write(QStringLiteral("out.txt"), old);
  }
  const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  QString titles;
  for (int i = 0; i < 2000; ++i) titles += QStringLiteral("新款 男士 休闲 T恤 %1\n").arg(i);
  form_->mmo2->setPlainText(titles);
  {
    FileSizeLimit limit(how.startsWith(QLatin1String("file size limit")) ? 1000 : RLIM_INFINITY);
    QVERIFY(limit.ok());
    Export(folder + QStringLiteral("/out.txt"), {QMessageBox::Yes});
  }

  QCOMPARE(dialogs_.boxes.size(), std::size_t{2});
  QVERIFY(SameBox(dialogs_.boxes[0], kOverwrite, QMessageBox::Yes | QMessageBox::No,
                  QMessageBox::Question));
  const QString expected =
      QStringLiteral(
          "导出失败！原因：无法写入文件“%1”：%2\r\n"
          "请重试，仍有问题请联系软件开发商！")
          .arg(QDir::toNativeSeparators(folder + QStringLiteral("/out.txt")), reason);
  QVERIFY2(SameBox(dialogs_.boxes[1], expected, QMessageBox::Ok, QMessageBox::Information),
           qPrintable(dialogs_.boxes[1].text));
  QCOMPARE(Read(folder + QStringLiteral("/out.txt")), old);
  QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

void TitleFileIoTest::ReplaceOutTxt(const struct stat& before, struct stat* after) {
  form_->mmo2->setPlainText(QStringLiteral("新\n"));
  Export(QStringLiteral("out.txt"), {QMessageBox::Yes});
  QCOMPARE(dialogs_.boxes.size(), std::size_t{2});
  QCOMPARE(dialogs_.boxes[1].text, kExported);
  QCOMPARE(Read(QStringLiteral("out.txt")), Gbk(QStringLiteral("新\r\n")));
  QCOMPARE(::stat(QFile::encodeName(Path(QStringLiteral("out.txt"))).constData(), after), 0);
  QVERIFY(after->st_ino != before.st_ino);  // a new file took the old one's place
}

void TitleFileIoTest::ExportReplacesAFileAndKeepsItsModeAndOwner() {
  const QString path = Write(QStringLiteral("out.txt"), "old contents, longer than the new\r\n");
  const QByteArray name = QFile::encodeName(path);
  QCOMPARE(::chmod(name.constData(), 0640), 0);
  const bool root = ::geteuid() == 0;
  const uid_t owner = root ? 4321 : ::geteuid();
  const gid_t group = root ? 8765 : ::getegid();
  if (root) QCOMPARE(::chown(name.constData(), owner, group), 0);
  struct stat before {};
  QCOMPARE(::stat(name.constData(), &before), 0);

  struct stat after {};
  ReplaceOutTxt(before, &after);
  if (QTest::currentTestFailed()) return;
  QCOMPARE(after.st_mode & 07777, mode_t{0640});
  QCOMPARE(after.st_uid, owner);
  QCOMPARE(after.st_gid, group);
  QCOMPARE(Entries(), QStringList{"out.txt"});

  // A new file gets the usual mode.
  const mode_t mask = ::umask(022);
  Export(QStringLiteral("fresh"));
  ::umask(mask);
  QCOMPARE(::stat(QFile::encodeName(Path(QStringLiteral("fresh.txt"))).constData(), &after), 0);
  QCOMPARE(after.st_mode & 07777, mode_t{0644});
}

// A file shared with a colleague through an ACL, with desktop metadata:
// the exported file keeps both, the ACL's named entry and mask intact.
void TitleFileIoTest::ExportKeepsTheReplacedFilesAttributesAndAcl() {
  using ts::test::AclEntry;
  const QString path = Write(QStringLiteral("out.txt"), "old contents\r\n");
  const std::string name = QFile::encodeName(path).toStdString();
  QCOMPARE(::chmod(name.c_str(), 0640), 0);
  const std::string url = "https://shop.example/export?id=7";
  if (const int err = ts::test::SetAttribute(name, "user.xdg.origin.url", url); err != 0) {
    QSKIP(qPrintable(QStringLiteral("no user attributes here (%1)").arg(Reason(err))));
  }
  QCOMPARE(ts::test::SetAttribute(name, "user.xdg.tags", "seller,spring"), 0);
  const std::vector<AclEntry> shared = {{AclEntry::kUserObj, 6},
                                        {AclEntry::kUser, 6, 1234},
                                        {AclEntry::kGroupObj, 4},
                                        {AclEntry::kMask, 6},
                                        {AclEntry::kOther, 0}};
  if (const int err =
          ts::test::SetAttribute(name, ts::test::kAccessAcl, ts::test::EncodeAcl(shared));
      err != 0) {
    QSKIP(qPrintable(QStringLiteral("no ACLs here (%1)").arg(Reason(err))));
  }
  struct stat before {};
  QCOMPARE(::stat(name.c_str(), &before), 0);
  QCOMPARE(before.st_mode & 07777, mode_t{0660});  // the group bits show the mask

  struct stat after {};
  ReplaceOutTxt(before, &after);
  if (QTest::currentTestFailed()) return;
  QCOMPARE(after.st_mode & 07777, mode_t{0660});
  QCOMPARE(ts::test::Attribute(name, "user.xdg.origin.url"), std::optional<std::string>(url));
  QCOMPARE(ts::test::Attribute(name, "user.xdg.tags"), std::optional<std::string>("seller,spring"));
  const std::optional<std::string> acl = ts::test::Attribute(name, ts::test::kAccessAcl);
  QVERIFY(acl.has_value());
  QVERIFY(ts::test::DecodeAcl(*acl) == shared);
  QCOMPARE(Entries(), QStringList{"out.txt"});
}

// A file system without extended attributes (ramfs, mounted for the test;
// skipped where mounting is not allowed) takes the export all the same.
void TitleFileIoTest::ExportOntoAFileSystemWithoutAttributes() {
  const QString folder = Path(QStringLiteral("disk"));
  QVERIFY(QDir().mkpath(folder));
  if (::mount("ramfs", QFile::encodeName(folder).constData(), "ramfs", 0, nullptr) != 0) {
    QSKIP(qPrintable(QStringLiteral("cannot mount a ramfs here (%1)").arg(Reason(errno))));
  }
  mounted_ = folder;
  const QString path = folder + QStringLiteral("/out.txt");
  const std::string name = QFile::encodeName(path).toStdString();
  QFile old(path);
  QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old\r\n") == 5);
  old.close();
  QCOMPARE(::chmod(name.c_str(), 0604), 0);
  QCOMPARE(ts::test::SetAttribute(name, "user.xdg.tags", "seller"), ENOTSUP);

  form_->mmo2->setPlainText(QStringLiteral("新\n"));
  Export(path, {QMessageBox::Yes});
  QCOMPARE(dialogs_.boxes.size(), std::size_t{2});
  QCOMPARE(dialogs_.boxes[1].text, kExported);
  QCOMPARE(Read(path), Gbk(QStringLiteral("新\r\n")));
  struct stat after {};
  QCOMPARE(::stat(name.c_str(), &after), 0);
  QCOMPARE(after.st_mode & 07777, mode_t{0604});
  QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
           QStringList{"out.txt"});
}

void TitleFileIoTest::ExportThroughASymbolicLinkKeepsTheLink() {
  QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("real")));
  const QString target = Write(QStringLiteral("real/titles.txt"), "old\r\n");
  const QString link = Path(QStringLiteral("link.txt"));
  QVERIFY(QFile::link(QStringLiteral("real/titles.txt"), link));  // a relative link

  form_->mmo2->setPlainText(QStringLiteral("甲\n乙\n"));
  Export(link, {QMessageBox::Yes});
  QCOMPARE(dialogs_.boxes.size(), std::size_t{2});
  QCOMPARE(dialogs_.boxes[1].text, kExported);
  const QFileInfo info(link);
  QVERIFY(info.isSymLink());
  QCOMPARE(info.symLinkTarget(), QFileInfo(target).absoluteFilePath());
  QCOMPARE(Read(target), Gbk(QStringLiteral("甲\r\n乙\r\n")));
  QCOMPARE(Entries(), (QStringList{"link.txt", "real"}));
  QCOMPARE(QDir(Path(QStringLiteral("real"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
           QStringList{"titles.txt"});
}

// A FIFO nobody reads held the window until a reader came: the export
// refuses it, as the import does, with the failure box. (A reader comes
// after a second, so that a window that waits for it ends the test too.)
void TitleFileIoTest::ExportOntoAFifoFailsAtOnce() {
  const QString fifo = Path(QStringLiteral("fifo.txt"));
  QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
  std::thread reader([name = QFile::encodeName(fifo).toStdString()] {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK);
    char buffer[4096];
    while (fd >= 0 && ::read(fd, buffer, sizeof buffer) > 0) {
    }
    if (fd >= 0) ::close(fd);
  });
  form_->mmo2->setPlainText(QStringLiteral("新款\n"));
  BoxAnswerer answerer;
  Export(QStringLiteral("fifo.txt"));
  reader.join();
  QCOMPARE(dialogs_.boxes.size(), std::size_t{1});
  QCOMPARE(
      dialogs_.boxes[0].text,
      QStringLiteral("导出失败！原因：无法创建文件“%1”：%2\r\n请重试，仍有问题请联系软件开发商！")
          .arg(QDir::toNativeSeparators(fifo), ts::ToQString(ts::kDeviceReason)));
  QVERIFY(answerer.boxes().empty());
  QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
}

TS_WINDOW_TEST_MAIN(TitleFileIoTest)
#include "TitleFileIo_test.moc"
