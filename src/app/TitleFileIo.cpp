#include "app/TitleFileIo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include <stdexcept>
#include <string>
#include <string_view>

#include "app/Dialogs.h"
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

// A failure of the file services: "<what> file "<name>": <reason>".
[[noreturn]] void Fail(const char* what, const QString& name, const QString& reason) {
  const QString message = QStringLiteral("%1 file \"%2\": %3")
                              .arg(QLatin1String(what), QDir::toNativeSeparators(name), reason);
  throw std::runtime_error(message.toStdString());
}

// The text of a list of a title file's lines: every line followed by CR LF.
// The file is read piece by piece and each line goes straight into the
// text, so the bytes of the whole file are never held at once.
QString ReadTitleFileText(const QString& name) {
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
    Fail("Cannot open", name, file.errorString());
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
    if (n < 0) Fail("Cannot read", name, file.errorString());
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

// Creates or replaces `name` with exactly `bytes`; throws unless every byte
// was written and the file closed without error.
void WriteWholeFile(const QString& name, std::string_view bytes) {
  QFile file(name);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
    Fail("Cannot create", name, file.errorString());
  }
  while (!bytes.empty()) {
    const qint64 n = file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (n <= 0) Fail("Cannot write", name, file.errorString());
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  file.close();  // a failure to close is kept in error()
  if (file.error() != QFileDevice::NoError) Fail("Cannot write", name, file.errorString());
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
    WriteWholeFile(name, EncodedPaneText(pane));
    dialogs.MessageBox(parent, QStringLiteral("导出成功！"), Caption(), QMessageBox::Ok,
                       QMessageBox::Information);
  } catch (const std::exception& e) {
    ShowExportFailure(parent, dialogs, QString::fromUtf8(e.what()));
  } catch (...) {
    ShowExportFailure(parent, dialogs, QStringLiteral("Unknown error"));
  }
}

}  // namespace ts
