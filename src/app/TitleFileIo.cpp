#include "app/TitleFileIo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>

#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "app/Dialogs.h"
#include "app/DiskSync.h"
#include "app/Memo.h"
#include "app/QtText.h"
#include "core/TitleFile.h"

namespace ts {
namespace {

constexpr qint64 kReadChunk = qint64{1} << 20;

QString Caption() { return QStringLiteral("提示"); }

// True only for an existing file (links followed); false for a folder, a
// device and a missing name.
bool FileExists(const QString& name) { return QFileInfo(name).isFile(); }

// What a failed file service was doing; each names its message's frame.
enum class FileStep { kOpen, kRead, kCreate, kWrite };

// A failure of the file services: "无法写入文件“<name>”：<reason>" and the
// like, the reason as the system or Qt gives it.
[[noreturn]] void Fail(FileStep step, const QString& name, const QString& reason) {
  QString frame;
  switch (step) {
    case FileStep::kOpen:
      frame = QStringLiteral("无法打开文件“%1”：%2");
      break;
    case FileStep::kRead:
      frame = QStringLiteral("无法读取文件“%1”：%2");
      break;
    case FileStep::kCreate:
      frame = QStringLiteral("无法创建文件“%1”：%2");
      break;
    case FileStep::kWrite:
      frame = QStringLiteral("无法写入文件“%1”：%2");
      break;
  }
  throw std::runtime_error(frame.arg(QDir::toNativeSeparators(name), reason).toStdString());
}

[[noreturn]] void Fail(FileStep step, const QString& name, const std::error_code& error) {
  Fail(step, name, QString::fromLocal8Bit(error.message()));
}

// The text of a list of a title file's lines: every line followed by CR LF.
// The file is read piece by piece and each line goes straight into the
// text, so the bytes of the whole file are never held at once.
QString ReadTitleFileText(const QString& name) {
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
    Fail(FileStep::kOpen, name, file.errorString());
  }
  TitleLineSplitter splitter;
  QString text;
  std::string line;
  auto take_lines = [&] {
    while (splitter.Next(&line)) {
      const std::u16string decoded = DecodeTitleLine(line, splitter.encoding());
      AppendText(decoded, &text);
      text.append(QLatin1String("\r\n"));
    }
  };
  std::string chunk(static_cast<std::size_t>(kReadChunk), '\0');
  for (;;) {
    const qint64 n = file.read(chunk.data(), kReadChunk);
    if (n < 0) Fail(FileStep::kRead, name, file.errorString());
    if (n == 0) break;
    splitter.Feed(std::string_view(chunk.data(), static_cast<std::size_t>(n)));
    take_lines();
  }
  splitter.Finish();
  take_lines();
  return text;
}

// The extension rule: unless the last three characters are "txt" in any
// ASCII case, ".txt" is appended. No dot is looked for.
QString FinalExportName(const QString& chosen) {
  static constexpr char16_t kTxt[] = u"txt";
  bool ends_in_txt = chosen.size() >= 3;
  for (qsizetype i = 0; ends_in_txt && i < 3; ++i) {
    char16_t c = chosen[chosen.size() - 3 + i].unicode();
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    ends_in_txt = c == kTxt[i];
  }
  return ends_in_txt ? chosen : chosen + QStringLiteral(".txt");
}

// Writes all of `bytes` to the open `file`; throws on a failure.
void WriteAll(QFileDevice& file, const QString& name, std::string_view bytes) {
  while (!bytes.empty()) {
    const qint64 n = file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (n <= 0) Fail(FileStep::kWrite, name, file.errorString());
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The file that `name` stands for: the end of its chain of symbolic links,
// or `name` itself when it is no link (or the chain does not end).
QString LinkedFileName(const QString& name) {
  QFileInfo info(name);
  int depth = 128;
  while (--depth > 0 && info.isSymLink()) info.setFile(info.symLinkTarget());
  return depth > 0 ? info.filePath() : name;
}

// Something that is not replaced but written in place: a device, a FIFO.
void WriteInPlace(const QString& name, std::string_view bytes) {
  QFile file(name);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
    Fail(FileStep::kCreate, name, file.errorString());
  }
  WriteAll(file, name, bytes);
  file.close();  // a failure to close is kept in error()
  if (file.error() != QFileDevice::NoError) Fail(FileStep::kWrite, name, file.errorString());
}

// Creates or replaces the file `name` with exactly `bytes`, so that no
// failure costs the old file: the bytes go into a new file beside the one
// `name` stands for (through its symbolic links), which takes the old
// file's mode and, where allowed, its owner; it is flushed to the disk and
// only then renamed over the old file, and the folder is flushed after the
// rename. On any failure up to the rename the new file is removed, the old
// one is as it was, and this throws. A failure to flush the folder throws
// too: the new file is then in place but may not outlast a power loss.
// Devices and FIFOs are written in place.
void SaveWholeFile(const QString& name, std::string_view bytes) {
  const QString target = LinkedFileName(name);
  const QFileInfo old(target);
  if (old.exists() && !old.isFile() && !old.isDir()) {
    WriteInPlace(name, bytes);
    return;
  }
  QSaveFile file(name);
  file.setDirectWriteFallback(false);  // never write into the old file
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    Fail(FileStep::kCreate, name, file.errorString());
  }
  if (old.exists()) KeepOwner(file.handle(), old.ownerId(), old.groupId());
  WriteAll(file, name, bytes);
  if (const std::error_code error = SyncFileToDisk(file.handle())) {
    file.cancelWriting();
    Fail(FileStep::kWrite, name, error);
  }
  if (!file.commit()) Fail(FileStep::kWrite, name, file.errorString());
  if (const std::error_code error =
          SyncFolderToDisk(QFile::encodeName(old.absolutePath()).toStdString())) {
    Fail(FileStep::kWrite, name, error);
  }
}

// The pane's whole text in code page 936.
std::string EncodedPaneText(TMemo* pane) {
  const QString text = pane->Text();
  return EncodeTitleFile(TextView(text));
}

void ShowExportFailure(QWidget* parent, TDialogs& dialogs, const QString& message) {
  dialogs.MessageBox(parent,
                     QStringLiteral("导出失败！原因：") + message +
                         QStringLiteral("\r\n请重试，仍有问题请联系软件开发商！"),
                     Caption(), QMessageBox::Ok, QMessageBox::Information);
}

}  // namespace

QString DelLastLineBreak(QString text) {
  if (text.endsWith(QLatin1String("\r\n"))) text.chop(2);
  return text;
}

void ImportTextToMemo(TMemo* pane, TDialogs& dialogs) {
  QWidget* parent = pane->window();
  const QString name = dialogs.OpenFileName(parent, QString::fromUtf16(kImportFilter));
  if (name.isEmpty()) return;  // cancelled
  if (!FileExists(name)) {
    dialogs.MessageBox(parent, QStringLiteral("文件不存在，请重新选择！"), Caption(),
                       QMessageBox::Ok, QMessageBox::Information);
    return;
  }
  QString text = DelLastLineBreak(ReadTitleFileText(name));
  pane->AddLine(text);  // one addition; an empty text becomes one empty line
  text = QString();     // the pane has its own copy: let this one go first
  pane->Flush();
}

void ExportMemoToText(TMemo* pane, TDialogs& dialogs) {
  QWidget* parent = pane->window();
  try {
    const QString chosen = dialogs.SaveFileName(parent, QString::fromUtf16(kExportFilter));
    if (chosen.isEmpty()) return;  // cancelled
    const QString name = FinalExportName(chosen);
    if (FileExists(name) && dialogs.MessageBox(parent, QStringLiteral("文件已存在，是否覆盖?"),
                                               Caption(), QMessageBox::Yes | QMessageBox::No,
                                               QMessageBox::Question) == QMessageBox::No) {
      return;
    }
    // A folder still missing afterwards makes the write fail, and that is
    // what gets reported.
    QDir().mkpath(QFileInfo(name).absolutePath());
    SaveWholeFile(name, EncodedPaneText(pane));
    dialogs.MessageBox(parent, QStringLiteral("导出成功！"), Caption(), QMessageBox::Ok,
                       QMessageBox::Information);
  } catch (const std::exception& e) {
    ShowExportFailure(parent, dialogs, QString::fromUtf8(e.what()));
  } catch (...) {
    ShowExportFailure(parent, dialogs, QStringLiteral("未知错误"));
  }
}

}  // namespace ts
