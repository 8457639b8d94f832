#include "app/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <string>
#include <system_error>

#include "app/DiskSync.h"
#include "app/QtText.h"

namespace ts {
namespace {

constexpr qint64 kReadChunk = qint64{1} << 20;

bool Fail(FileFailure* failure, FileStep step, const QString& reason) {
  *failure = {step, ToText(reason)};
  return false;
}

bool Fail(FileFailure* failure, FileStep step, const std::error_code& error) {
  return Fail(failure, step, QString::fromLocal8Bit(error.message()));
}

// Writes all of `bytes` to the open `file`.
bool WriteAll(QFileDevice& file, std::string_view bytes, FileFailure* failure) {
  while (!bytes.empty()) {
    const qint64 n = file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (n <= 0) return Fail(failure, FileStep::kWrite, file.errorString());
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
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
bool WriteInPlace(const QString& name, std::string_view bytes, FileFailure* failure) {
  QFile file(name);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
    return Fail(failure, FileStep::kCreate, file.errorString());
  }
  if (!WriteAll(file, bytes, failure)) return false;
  file.close();  // a failure to close is kept in error()
  if (file.error() != QFileDevice::NoError) {
    return Fail(failure, FileStep::kWrite, file.errorString());
  }
  return true;
}

}  // namespace

bool QtFiles::IsFile(std::u16string_view name) { return QFileInfo(ToQString(name)).isFile(); }

bool QtFiles::ReadFile(std::u16string_view name, const std::function<void(std::string_view)>& take,
                       FileFailure* failure) {
  QFile file(ToQString(name));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
    return Fail(failure, FileStep::kOpen, file.errorString());
  }
  std::string chunk(static_cast<std::size_t>(kReadChunk), '\0');
  for (;;) {
    const qint64 n = file.read(chunk.data(), kReadChunk);
    if (n < 0) return Fail(failure, FileStep::kRead, file.errorString());
    if (n == 0) return true;
    take(std::string_view(chunk.data(), static_cast<std::size_t>(n)));
  }
}

void QtFiles::MakeFolders(std::u16string_view name) {
  QDir().mkpath(QFileInfo(ToQString(name)).absolutePath());
}

bool QtFiles::ReplaceFile(std::u16string_view name_text, std::string_view bytes,
                          FileFailure* failure) {
  const QString name = ToQString(name_text);
  const QString target = LinkedFileName(name);
  const QFileInfo old(target);
  if (old.exists() && !old.isFile() && !old.isDir()) return WriteInPlace(name, bytes, failure);
  QSaveFile file(name);
  file.setDirectWriteFallback(false);  // never write into the old file
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    return Fail(failure, FileStep::kCreate, file.errorString());
  }
  if (old.exists()) {
    KeepMetadata(file.handle(), QFile::encodeName(old.absoluteFilePath()).toStdString());
  }
  if (!WriteAll(file, bytes, failure)) return false;  // the new file goes with `file`
  if (const std::error_code error = SyncFileToDisk(file.handle())) {
    file.cancelWriting();
    return Fail(failure, FileStep::kWrite, error);
  }
  if (!file.commit()) return Fail(failure, FileStep::kWrite, file.errorString());
  if (const std::error_code error =
          SyncFolderToDisk(QFile::encodeName(old.absolutePath()).toStdString())) {
    return Fail(failure, FileStep::kWrite, error);
  }
  return true;
}

std::u16string QtFiles::DisplayName(std::u16string_view name) {
  return ToText(QDir::toNativeSeparators(ToQString(name)));
}

}  // namespace ts
