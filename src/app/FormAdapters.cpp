/*
 * Bridges the window logic's UTF-16 interfaces to the Qt widgets and dialogs: each MemoPane and
 * NumberEditSetting call forwards to the held TMemo or TNumberEdit, converting text with ToText
 * and ToQString. QtFormDialogs runs the file dialogs and message boxes of its TDialogs over the
 * stored parent, mapping the logic's button and icon choices to QMessageBox's and the pressed
 * button back. QtFileReason picks the wording of a failed file access by step: QSaveFile's own
 * texts for a create on a read-only file or a folder, QIODevice's for opening a folder, and
 * otherwise qt_error_string of the error code.
 */
#include "app/FormAdapters.h"

#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>
#include <cerrno>

#include "app/Application.h"
#include "app/Dialogs.h"
#include "app/Memo.h"
#include "app/NumberEdit.h"
#include "app/QtText.h"

namespace ts {

std::u16string QtFileReason(FileStep step, const FileError& error, std::u16string_view name) {
  const QString file = ToQString(name);
  if (step == FileStep::kCreate) {
    // QSaveFile's checks before it makes the new file, in its order; a
    // device or FIFO is written in place through QFile, which has none.
    const QFileInfo info(file);
    // A missing target passes both checks and falls through to the system's reason; an existing
    // read-only file reads e.g. "Existing file /x/t.txt is not writable".
    if (!info.exists() || info.isFile() || info.isDir()) {
      if (info.exists() && !info.isWritable()) {
        return ToText(QSaveFile::tr("Existing file %1 is not writable").arg(file));
      }
      if (info.isDir()) return ToText(QSaveFile::tr("Filename refers to a directory"));
    }
  }
  // Opening a folder gets QIODevice's wording instead of the system's EISDIR text.
  if (step == FileStep::kOpen && error.code == EISDIR) {
    return ToText(QIODevice::tr("file to open is a directory"));
  }
  return ToText(qt_error_string(error.code));
}

int MemoPane::LineCount() { return memo_->LineCount(); }

std::u16string MemoPane::Line(int index) { return ToText(memo_->Line(index)); }

void MemoPane::AddLine(std::u16string_view text) { memo_->AddLine(text); }

void MemoPane::AddLineInParts(const std::vector<std::u16string>& parts) {
  memo_->AddLineInParts(parts);
}

std::u16string MemoPane::Text() { return ToText(memo_->Text()); }

void MemoPane::Clear() { memo_->Clear(); }

void MemoPane::Flush() { memo_->Flush(); }

std::optional<std::int64_t> NumberEditSetting::Hundredths() { return edit_->Hundredths(); }

std::u16string QtFormDialogs::OpenFileName(std::u16string_view filter) {
  return ToText(dialogs_.OpenFileName(parent_, ToQString(filter)));
}

std::u16string QtFormDialogs::SaveFileName(std::u16string_view filter) {
  return ToText(dialogs_.SaveFileName(parent_, ToQString(filter)));
}

BoxAnswer QtFormDialogs::MessageBox(std::u16string_view text, std::u16string_view caption,
                                    BoxButtons buttons, BoxIcon icon) {
  // Only kYesNo shows two buttons; every other choice shows OK alone, and any icon but kQuestion
  // becomes Information.
  const QMessageBox::StandardButtons shown =
      buttons == BoxButtons::kYesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok;
  const QMessageBox::Icon picture =
      icon == BoxIcon::kQuestion ? QMessageBox::Question : QMessageBox::Information;
  switch (dialogs_.MessageBox(parent_, ToQString(text), ToQString(caption), shown, picture)) {
    case QMessageBox::Yes:
      return BoxAnswer::kYes;
    case QMessageBox::No:
      return BoxAnswer::kNo;
    default:
      return BoxAnswer::kOk;
  }
}

void QtFormDialogs::ErrorBox(std::u16string_view message) { ShowErrorBox(ToQString(message)); }

}  // namespace ts
