// Fakes of the window's widgets, dialogs and files for the tests of
// FormLogic: a pane that keeps the line rules of FormPane, settings that
// hold a value or none, dialogs answered from a script, files in memory
// that can fail at a chosen step, and a form that wires them to a
// FormLogic. Dialogs and files write what they are asked into one shared
// log, so that tests can check the order of the steps.
#ifndef TS_TESTS_WINDOW_FORMFAKES_H_
#define TS_TESTS_WINDOW_FORMFAKES_H_

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/EncodedText.h"
#include "window/FormLogic.h"

namespace ts::test {

// A pane as a list of lines ("blocks"), like a plain-text document: the
// text "a\n" is the lines "a" and "".
class FakePane : public FormPane {
 public:
  int LineCount() override;
  std::u16string Line(int index) override;
  void AddLine(std::u16string_view text) override;
  std::u16string Text() override;
  void Clear() override;
  void Flush() override { ++flushes; }

  // Sets the whole text as typed (LF, CR LF or CR between lines).
  void SetText(std::u16string_view text);
  // The lines as Line(i) gives them.
  std::vector<std::u16string> Lines();

  int additions = 0;  // AddLine calls
  int flushes = 0;

 private:
  std::vector<std::u16string> blocks_{u""};
};

class FakeSetting : public FormSetting {
 public:
  explicit FakeSetting(std::optional<std::int64_t> hundredths) : value(hundredths) {}
  std::optional<std::int64_t> Hundredths() override {
    ++reads;
    return value;
  }
  std::optional<std::int64_t> value;
  int reads = 0;
};

// Dialogs answered from a script: each file dialog takes the next name
// (none left is a cancel), each box the next answer (OK when none is left).
class ScriptedDialogs : public FormDialogs {
 public:
  struct FileDialog {
    bool save = false;
    std::u16string filter;
  };
  struct Box {
    std::u16string text;
    std::u16string caption;
    BoxButtons buttons = BoxButtons::kOk;
    BoxIcon icon = BoxIcon::kInformation;
  };

  explicit ScriptedDialogs(std::vector<std::string>* log) : log_(log) {}

  std::u16string OpenFileName(std::u16string_view filter) override;
  std::u16string SaveFileName(std::u16string_view filter) override;
  BoxAnswer MessageBox(std::u16string_view text, std::u16string_view caption, BoxButtons buttons,
                       BoxIcon icon) override;
  void ErrorBox(std::u16string_view message) override;

  std::deque<std::u16string> names;
  std::deque<BoxAnswer> answers;
  std::vector<FileDialog> file_dialogs;
  std::vector<Box> boxes;
  std::vector<std::u16string> error_boxes;
  std::function<void()> on_box;  // called at every box, error boxes too

 private:
  std::vector<std::string>* log_;
};

// Files in memory. Names are kept as given; a name ending in '/' is not
// special. A failure can be set for one name and step.
class MemoryFiles : public FormFiles {
 public:
  enum class Kind { kFile, kFolder, kDevice };
  struct Entry {
    Kind kind = Kind::kFile;
    std::string bytes;
  };

  explicit MemoryFiles(std::vector<std::string>* log) : log_(log) {}

  bool IsFile(std::u16string_view name) override;
  // True for an entry of kind kDevice.
  bool IsDevice(std::u16string_view name) override;
  bool ReadFile(std::u16string_view name, const std::function<void(std::string_view)>& take,
                FileFailure* failure) override;
  void MakeFolders(std::u16string_view name) override;
  bool ReplaceFile(std::u16string_view name, std::string_view bytes, FileFailure* failure) override;
  // Shows '/' as '\', so that tests see where the display name is used.
  std::u16string DisplayName(std::u16string_view name) override;
  // Names as given: the same name of an existing entry.
  bool SameFile(std::u16string_view a, std::u16string_view b) override;

  void Put(std::u16string name, std::string bytes) {
    entries[std::move(name)] = {Kind::kFile, std::move(bytes)};
  }
  // Fails the step `step` on `name` with `reason` (kRead after the first piece).
  void FailAt(std::u16string name, FileStep step, std::u16string reason) {
    fail_name = std::move(name);
    fail_step = step;
    fail_reason = std::move(reason);
  }

  std::map<std::u16string, Entry> entries;
  std::size_t piece_size = 3;  // ReadFile hands the bytes over this many at a time
  std::optional<std::u16string> fail_name;
  FileStep fail_step = FileStep::kOpen;
  std::u16string fail_reason;
  std::vector<std::u16string> made_folders;
  int reads = 0;

 private:
  bool Fails(std::u16string_view name, FileStep step) const {
    return fail_name && *fail_name == name && fail_step == step;
  }
  std::vector<std::string>* log_;
};

// The widgets of a window with these panes and settings, and nothing else.
FormWidgets PanesAndSettings(FormPane* source, FormPane* result, FormSetting* level,
                             FormSetting* start);

// A window of fakes over one FormLogic. Start 1 and level 2 as at start.
struct FakeForm {
  FakeForm();

  std::vector<std::string> log;
  FakePane source;
  FakePane result;
  FakeSetting level{200};
  FakeSetting start{100};
  bool keep_words = false;
  std::u16string locked_words;
  bool scramble_enabled = true;
  std::vector<bool> enable_calls;
  std::function<void()> on_events;  // called at every "process waiting events"
  int events = 0;
  int closes = 0;
  ScriptedDialogs dialogs{&log};
  MemoryFiles files{&log};
  FormLogic logic;
};

// True when `result` holds the characters of `title` in some order.
bool SameCharacters(std::u16string_view result, std::u16string_view title);

}  // namespace ts::test

#endif  // TS_TESTS_WINDOW_FORMFAKES_H_
