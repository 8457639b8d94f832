// Importing a title file into a pane and exporting a pane to a title file,
// the work of the window's import and export buttons. Neither touches the
// scrambler or the settings, and neither keeps anything between calls.
//
// ImportTextToMemo asks for a file with the open dialog (filter
// kImportFilter). Cancel: nothing happens. A name that is not an existing
// file (a folder counts as not existing): the box "文件不存在，请重新选择！"
// and nothing else. Otherwise the file is read as a title file
// (core/TitleFile.h: mark or code page 936, CR LF / CR / LF breaks) and its
// lines are added after the pane's lines in one single addition: the lines'
// text, each followed by CR LF, less the last CR LF (DelLastLineBreak). An
// empty file adds one empty line. A file that cannot be opened or read
// throws std::runtime_error (a UTF-8 message, "无法打开文件“<name>”：" or
// "无法读取文件“<name>”：" followed by the system's reason) before the pane
// is touched; the window's handler shows it in the application's default
// error box.
//
// ExportMemoToText asks for a name with the save dialog (filter
// kExportFilter). Cancel: nothing happens. Unless the name's last three
// characters are "txt" in any ASCII case, ".txt" is appended. If a file of
// that final name exists, "文件已存在，是否覆盖?" is asked and No ends the
// export silently. Missing folders on the path are made (the outcome is not
// checked), then the pane's whole text (TMemo::Text(), CR LF between lines)
// in code page 936 without a mark replaces the file safely: it is written
// to a new file beside the old one, flushed to the disk and only then
// renamed over it, so a failure at any point leaves an existing file as it
// was. A symbolic link stays and the file it points to is replaced; the
// old file's mode (and, where allowed, its owner) is kept; a device or FIFO
// is written in place. "导出成功！" follows only when the new file is on the
// disk under the final name. Every failure is caught and shown as
// "导出失败！原因：" + message + CR LF + "请重试，仍有问题请联系软件开发商！",
// the message being "无法创建文件“<name>”：" or "无法写入文件“<name>”："
// followed by the reason; nothing leaves the routine.
//
// All boxes have the caption "提示"; the questions and notices go through
// the TDialogs the window is given.
#ifndef TS_APP_TITLEFILEIO_H_
#define TS_APP_TITLEFILEIO_H_

#include <QString>

namespace ts {

class TDialogs;
class TMemo;

// The dialogs' filters: description|pattern pairs.
inline constexpr char16_t kImportFilter[] = u"文本文档(*.txt)|*.txt|所有文件 |*.*";
inline constexpr char16_t kExportFilter[] = u"文本文档 (*.txt)|*.txt|所有文件(*.*) |*.*";

// Asks for a title file and adds its lines after the pane's lines.
void ImportTextToMemo(TMemo* pane, TDialogs& dialogs);

// Asks for a file name and saves the pane's text there.
void ExportMemoToText(TMemo* pane, TDialogs& dialogs);

// `text` without its last two characters when they are CR LF; otherwise
// `text` as it is (the empty text stays empty).
QString DelLastLineBreak(QString text);

}  // namespace ts

#endif  // TS_APP_TITLEFILEIO_H_
