// The window's behaviour, apart from how it is drawn: what the five buttons
// do, the batch run with its re-entrancy rules, the conversion of a setting
// to an integer, import and export of title files with their questions and
// boxes, word mode and locked keywords. It knows no window toolkit and no
// operating system: a toolkit (Qt under src/app, Win32 under src/win32)
// gives it the widgets, the dialogs and the file access through the small
// interfaces below, and calls the handlers from its own events.
//
// Text is UTF-16 throughout (std::u16string), as the toolkits' controls
// hold it. Line indices are 0-based. Nothing here throws out of a handler:
// an error ends the action and shows the default error box
// (FormDialogs::ErrorBox) with the error's message.
#ifndef TS_WINDOW_FORMLOGIC_H_
#define TS_WINDOW_FORMLOGIC_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/CutRules.h"
#include "core/LockedKeywords.h"
#include "core/SeamMemo.h"
#include "core/WordDictionary.h"

namespace ts {

// A multi-line pane of titles (mmo1, mmo2).
//  - LineCount() does not count an empty last line: "" has 0 lines, "a\n"
//    1, "a\n\nb" 3.
//  - Line(i) is line i up to its first 4096 code units; an index out of
//    range reads as an empty line.
//  - AddLine(text) puts `text` after the existing lines on a line of its
//    own, followed by a line break; breaks inside `text` (LF, CR LF, CR)
//    make several lines. A toolkit may collect added lines and show them
//    later, as long as every other operation sees them.
//  - AddLineInParts(parts) is AddLine of the parts joined, without the
//    joined text ever being one string (a large import comes in parts).
//  - Text() is the whole text, CR LF between lines. Clear() empties it.
//  - Flush() shows the added lines now.
class FormPane {
 public:
  virtual ~FormPane() = default;
  virtual int LineCount() = 0;
  virtual std::u16string Line(int index) = 0;
  virtual void AddLine(std::u16string_view text) = 0;
  // Joins the parts and calls AddLine unless a toolkit does better.
  virtual void AddLineInParts(const std::vector<std::u16string>& parts);
  virtual std::u16string Text() = 0;
  virtual void Clear() = 0;
  virtual void Flush() {}
};

// A number edit of the bottom strip (edtTitleOutOrderLevel,
// edtTitleOutOrderStart): its value in hundredths, already clamped into
// the edit's range and rounded (NumberValue.h), or nothing when the edit
// is empty.
class FormSetting {
 public:
  virtual ~FormSetting() = default;
  virtual std::optional<std::int64_t> Hundredths() = 0;
};

// The buttons and icons of a message box, and the button pressed.
enum class BoxButtons { kOk, kYesNo };
enum class BoxIcon { kInformation, kQuestion };
enum class BoxAnswer { kOk, kYes, kNo };

// The modal dialogs and boxes. Every call returns when the user has
// answered.
class FormDialogs {
 public:
  virtual ~FormDialogs() = default;
  // The file-open dialog. `filter` lists descriptions and patterns
  // separated by '|' ("Text (*.txt)|*.txt|All|*.*"), the first entry
  // preselected; no folder, name or extension of its own; the file need
  // not exist. The chosen file's full name, or empty when cancelled.
  virtual std::u16string OpenFileName(std::u16string_view filter) = 0;
  // The file-save dialog in the same form; it asks nothing before a file is
  // overwritten and adds no extension.
  virtual std::u16string SaveFileName(std::u16string_view filter) = 0;
  // A message box with `text`, `caption`, buttons and icon.
  virtual BoxAnswer MessageBox(std::u16string_view text, std::u16string_view caption,
                               BoxButtons buttons, BoxIcon icon) = 0;
  // The default error box: a stop icon, OK, the program's title, `message`.
  virtual void ErrorBox(std::u16string_view message) = 0;
};

// What a failed file access was doing; each step has its message frame:
// "无法打开文件“<name>”：<reason>", "无法读取文件…", "无法创建文件…",
// "无法写入文件…".
enum class FileStep { kOpen, kRead, kCreate, kWrite };

struct FileFailure {
  FileStep step = FileStep::kOpen;
  std::u16string reason;  // the system's reason, as the platform words it
};

// The files the window reads and writes. Names are the dialogs' names.
class FormFiles {
 public:
  virtual ~FormFiles() = default;
  // True only for an existing file (links followed): false for a folder, a
  // device and a missing name.
  virtual bool IsFile(std::u16string_view name) = 0;
  // True for an existing name (links followed) that is neither a file nor
  // a folder: a device, a FIFO, a socket. The export refuses it, as it
  // refuses a name Windows keeps for a device (DeviceNames.h): a FIFO
  // nobody reads would hold the window, and NUL takes the results without
  // making a file.
  virtual bool IsDevice(std::u16string_view name) = 0;
  // Reads the whole file, handing its bytes to `take` piece by piece in
  // order. False, with *failure (kOpen or kRead) set, when it cannot.
  virtual bool ReadFile(std::u16string_view name, const std::function<void(std::string_view)>& take,
                        FileFailure* failure) = 0;
  // Makes the missing folders on the way to the file `name`; the outcome is
  // not checked (a folder still missing makes the write fail).
  virtual void MakeFolders(std::u16string_view name) = 0;
  // Creates or replaces `name` with exactly `bytes`, so that no failure
  // costs the old file: a new file beside it, flushed to the disk, renamed
  // over it, the folder flushed. A symbolic link stays and the file it
  // leads to is replaced; the old file's mode (and, where allowed, owner)
  // carries over; a device or FIFO is written in place (the export never
  // asks for one: IsDevice). True only when the
  // new content is on the disk under `name`; otherwise *failure (kCreate or
  // kWrite) says why, and the old file is as it was.
  virtual bool ReplaceFile(std::u16string_view name, std::string_view bytes,
                           FileFailure* failure) = 0;
  // `name` as a message shows it (the platform's folder separators).
  virtual std::u16string DisplayName(std::u16string_view name) = 0;
  // True when `a` and `b` both name one existing file, however they are
  // spelled (links followed; on Windows also another case or a short name).
  virtual bool SameFile(std::u16string_view a, std::u16string_view b) = 0;
  // The whole file as *bytes, valid while *owner is held: mapped where the
  // files can, else read whole. This default reads it through ReadFile;
  // failures as ReadFile's.
  virtual bool MapFile(std::u16string_view name, std::string_view* bytes,
                       std::shared_ptr<const void>* owner, FileFailure* failure);
};

// Everything of the window the logic reads or drives.
struct FormWidgets {
  FormPane* source = nullptr;                    // mmo1
  FormPane* result = nullptr;                    // mmo2
  FormSetting* level = nullptr;                  // edtTitleOutOrderLevel
  FormSetting* start = nullptr;                  // edtTitleOutOrderStart
  std::function<bool()> keep_words;              // chkKeepWords is checked
  std::function<std::u16string()> locked_words;  // edtLockedWords' text
  std::function<void(bool)> enable_scramble;     // Button1 enabled or not
  std::function<void()> process_events;          // handles every waiting event
  std::function<void()> close_window;            // closes the window now
  // A wait cursor on (true) or off (false): on while an import reads its
  // file into the source pane and while an export writes its file, off
  // again before any box. May be empty.
  std::function<void(bool)> busy;
};

// The size of the parts an import adds to the pane, in code units: each
// part's insertion keeps the window from its events for a few tens of
// milliseconds, and smaller parts cost more time in all (every insertion
// lays out and paints the pane's end again).
inline constexpr std::size_t kImportPart = std::size_t{256} * 1024;

// Why the export refuses a device (FormFiles::IsDevice), in its failure box
// after "无法创建文件“<name>”：".
inline constexpr char16_t kDeviceReason[] = u"这是设备或管道，不是普通文件";

// The dialogs' filters: description|pattern pairs.
inline constexpr char16_t kImportFilter[] = u"文本文档(*.txt)|*.txt|所有文件 |*.*";
inline constexpr char16_t kExportFilter[] = u"文本文档 (*.txt)|*.txt|所有文件(*.*) |*.*";

// The window's behaviour over one set of widgets, dialogs and files, which
// must outlive it.
class FormLogic {
 public:
  FormLogic(FormWidgets widgets, FormDialogs& dialogs, FormFiles& files);

  // The scramble button: the batch run over the source pane into the result
  // pane. Nothing for an empty source pane. In word mode the dictionary is
  // read first (no run without it). Then the result pane is cleared, the
  // scramble button disabled, and every source line, read when its turn
  // comes, is scrambled with the settings as they are at that moment (start
  // and level converted by SettingAsInteger, word mode and keywords read
  // again) into a new last line of the result pane; after each line every
  // waiting event is processed. The button is enabled again on every way
  // out. A click while a run goes on does nothing.
  void ScrambleClick();
  // The import button: a title file after the source pane's lines. The
  // file is read piece by piece, then its lines are added in parts of
  // whole lines (about kImportPart code units each), the pane flushed after
  // each; after every piece and every part each waiting event is processed,
  // so the window stays alive. The pane ends as one addition of the whole
  // text would leave it, and a failure to read leaves it untouched. While
  // an import goes on, a click on the scramble, import or clear-source
  // button and a close request wait their turn: they are handled, in
  // order, when the import is over.
  void ImportClick();
  // The export button: the result pane into a title file. A device
  // (FormFiles::IsDevice) and a name Windows keeps for one
  // (IsReservedDeviceName, on every system: such a file could not be opened
  // on Windows) are refused with the export's failure box, its reason
  // kDeviceReason, before anything is made or written.
  void ExportClick();
  // The clear buttons: empty a pane without a question.
  void ClearSourceClick();
  void ClearResultClick();

  // A request to close the window. True when it may close now; during a
  // run or an import false, and the window is closed (close_window) when
  // it ends.
  bool CloseRequest();

  // True while a batch run is going on.
  bool Running() const { return running_; }
  // True while an import is going on.
  bool Importing() const { return importing_; }

  // The dictionary file of word mode; the platform's default
  // (DefaultDictionaryPath, platform/Program.h) unless set. Read at
  // the first run in word mode after it is set.
  const std::u16string& DictionaryPath() const { return dictionary_path_; }
  void SetDictionaryPath(std::u16string path);

  // The word image (core/WordImage.h) that word mode uses in place of
  // building its dictionary when the image is current for the dictionary
  // file's bytes; the platform's (DefaultWordImagePath) unless set. A
  // missing, stale or damaged image is passed over without a word.
  void SetWordImagePath(std::u16string path);

 private:
  void RunBatch();
  void Import();
  // Handles what waited for the import, then a close that was asked for.
  void AfterImport();
  // Closes the window when a close was asked for and nothing goes on.
  void CloseIfAsked();
  const WordDictionary& Dictionary();
  // Drops the dictionary, to be read again when next needed, and the seam
  // readings made with it.
  void ForgetDictionary();
  const LockedKeywords& Keywords();
  void ShowError(std::exception_ptr error);

  FormWidgets widgets_;
  FormDialogs& dialogs_;
  FormFiles& files_;
  bool running_ = false;
  bool importing_ = false;
  bool close_requested_ = false;
  std::deque<std::function<void()>> waiting_;  // clicks made during an import
  std::u16string dictionary_path_;
  std::u16string word_image_path_;
  std::unique_ptr<WordDictionary> dictionary_;
  // Word mode's readings of seams, kept from run to run for dictionary_
  // and forgotten with it (ForgetDictionary), so that they never outlive it.
  SeamMemo seams_;
  CutRules rules_;  // RunBatch's, reused from one title to the next
  std::u16string keywords_text_;
  LockedKeywords keywords_;
};

// A setting's value as an integer, halves to even (0.5 -> 0, 1.5 -> 2,
// 2.5 -> 2); with no value it throws TConversionError (NumberValue.h),
// "Could not convert variant of type (Null) into type (Integer)".
std::int32_t SettingAsInteger(FormSetting& setting);

// `text` without its last two characters when they are CR LF.
std::u16string DelLastLineBreak(std::u16string text);

// The extension rule of the export: unless the name's last three characters
// are "txt" in any ASCII case, ".txt" is appended.
std::u16string FinalExportName(std::u16string_view chosen);

// The message of the default error box for an error: what() (UTF-8) of a
// std::exception, "Out of memory" for std::bad_alloc, "Unknown error" else.
std::u16string ErrorMessage(std::exception_ptr error);

}  // namespace ts

#endif  // TS_WINDOW_FORMLOGIC_H_
