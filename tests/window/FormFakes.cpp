/*
 * Implements in-memory fakes for the form logic's tests. FakePane keeps a pane's text as blocks
 * split at any line break, ScriptedDialogs answers file dialogs and boxes from queues, and
 * MemoryFiles serves a map of entries in which chosen steps can be made to fail. Each dialog, box
 * and file call also appends a line through log_, so a test can check the order of steps. FakeForm
 * hands its panes, settings, dialogs and files to the logic through callbacks that note each call.
 */
#include "window/FormFakes.h"

#include <algorithm>

namespace ts::test {
namespace {

// The lines of a text with LF, CR LF or CR between them.
std::vector<std::u16string> SplitLines(std::u16string_view text) {
  // The result starts with one empty line, so empty text gives {""} and a trailing break gives an
  // empty last line: "a\r\nb\r\n" gives {"a", "b", ""}.
  std::vector<std::u16string> lines{u""};
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      // CR LF counts as one break, while a lone CR or LF counts as one each: "a\r\r\nb" gives
      // {"a", "", "b"}.
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

}  // namespace

int FakePane::LineCount() {
  int count = static_cast<int>(blocks_.size());
  // A trailing empty block is only the place after a final break and is not counted: {"a", "b",
  // ""} gives 2. Clear and SetText always leave at least one block for back() to read.
  if (blocks_.back().empty()) --count;
  return count;
}

std::u16string FakePane::Line(int index) {
  // An index outside the blocks gives an empty line, and a line longer than 4096 characters comes
  // back cut to its first 4096.
  if (index < 0 || index >= static_cast<int>(blocks_.size())) return u"";
  return blocks_[static_cast<std::size_t>(index)].substr(0, 4096);
}

void FakePane::AddLine(std::u16string_view text) {
  ++additions;
  // AddLine starts a new block unless the last one is still empty. It then appends the first piece
  // of the text, pushes the rest, and leaves an empty block so the text ends in a break: from
  // {""}, AddLine("a\nb") gives {"a", "b", ""}.
  if (!blocks_.back().empty()) blocks_.emplace_back();
  std::vector<std::u16string> lines = SplitLines(text);
  blocks_.back() += lines.front();
  for (std::size_t i = 1; i < lines.size(); ++i) blocks_.push_back(std::move(lines[i]));
  blocks_.emplace_back();
}

std::u16string FakePane::Text() {
  std::u16string text;
  for (std::size_t i = 0; i < blocks_.size(); ++i) {
    // The blocks are joined with CR LF, so a trailing empty block becomes a trailing CR LF.
    if (i > 0) text += u"\r\n";
    text += blocks_[i];
  }
  return text;
}

void FakePane::Clear() { blocks_.assign(1, u""); }

void FakePane::SetText(std::u16string_view text) { blocks_ = SplitLines(text); }

std::vector<std::u16string> FakePane::Lines() {
  std::vector<std::u16string> lines;
  const int n = LineCount();
  for (int i = 0; i < n; ++i) lines.push_back(Line(i));
  return lines;
}

std::u16string ScriptedDialogs::OpenFileName(std::u16string_view filter) {
  log_->push_back("open dialog");
  file_dialogs.push_back({false, std::u16string(filter)});
  // An empty name is returned once the queued names run out. Each call takes the next name in
  // order.
  if (names.empty()) return u"";
  std::u16string name = names.front();
  names.pop_front();
  return name;
}

std::u16string ScriptedDialogs::SaveFileName(std::u16string_view filter) {
  log_->push_back("save dialog");
  file_dialogs.push_back({true, std::u16string(filter)});
  if (names.empty()) return u"";
  std::u16string name = names.front();
  names.pop_front();
  return name;
}

BoxAnswer ScriptedDialogs::MessageBox(std::u16string_view text, std::u16string_view caption,
                                      BoxButtons buttons, BoxIcon icon) {
  log_->push_back("box " + Utf8(text));
  boxes.push_back({std::u16string(text), std::u16string(caption), buttons, icon});
  // The box is recorded before on_box runs, so the hook sees it. An empty answers queue gives kOk.
  if (on_box) on_box();
  if (answers.empty()) return BoxAnswer::kOk;
  const BoxAnswer answer = answers.front();
  answers.pop_front();
  return answer;
}

void ScriptedDialogs::ErrorBox(std::u16string_view message) {
  log_->push_back("error box " + Utf8(message));
  error_boxes.emplace_back(message);
  if (on_box) on_box();
}

bool MemoryFiles::IsFile(std::u16string_view name) {
  const auto it = entries.find(std::u16string(name));
  return it != entries.end() && it->second.kind == Kind::kFile;
}

bool MemoryFiles::IsDevice(std::u16string_view name) {
  const auto it = entries.find(std::u16string(name));
  return it != entries.end() && it->second.kind == Kind::kDevice;
}

bool MemoryFiles::SameFile(std::u16string_view a, std::u16string_view b) {
  // Names count as one file only when spelled alike and present in the map.
  return a == b && entries.count(std::u16string(a)) != 0;
}

bool MemoryFiles::ReadFile(std::u16string_view name,
                           const std::function<void(std::string_view)>& take,
                           FileFailure* failure) {
  ++reads;
  log_->push_back("read " + Utf8(name));
  const auto it = entries.find(std::u16string(name));
  // Opening fails for a missing name, a folder or an injected kOpen fault. Only the injected fault
  // carries fail_reason.
  if (it == entries.end() || it->second.kind == Kind::kFolder || Fails(name, FileStep::kOpen)) {
    *failure = {FileStep::kOpen, Fails(name, FileStep::kOpen) ? fail_reason : u"No such file"};
    return false;
  }
  const std::string bytes = it->second.bytes;
  // The bytes are handed over in pieces of piece_size, with the read fault checked after each
  // piece, so a failing read has already delivered that piece: 7 bytes in pieces of 3 arrive as 3,
  // 3 and 1.
  for (std::size_t at = 0; at < bytes.size(); at += piece_size) {
    take(std::string_view(bytes).substr(at, piece_size));
    if (Fails(name, FileStep::kRead)) {
      *failure = {FileStep::kRead, fail_reason};
      return false;
    }
  }
  // An empty file delivers no piece, so the read fault is checked once here, which lets it strike
  // as well.
  if (bytes.empty() && Fails(name, FileStep::kRead)) {
    *failure = {FileStep::kRead, fail_reason};
    return false;
  }
  return true;
}

void MemoryFiles::MakeFolders(std::u16string_view name) {
  log_->push_back("make folders " + Utf8(name));
  made_folders.emplace_back(name);
}

bool MemoryFiles::ReplaceFile(std::u16string_view name, std::string_view bytes,
                              FileFailure* failure) {
  log_->push_back("replace " + Utf8(name));
  // Injected faults are checked, create before write, before the map is touched, so a failing
  // replace keeps the old bytes.
  for (FileStep step : {FileStep::kCreate, FileStep::kWrite}) {
    if (Fails(name, step)) {
      *failure = {step, fail_reason};
      return false;
    }
  }
  auto it = entries.find(std::u16string(name));
  if (it != entries.end() && it->second.kind == Kind::kFolder) {
    *failure = {FileStep::kCreate, u"Is a directory"};
    return false;
  }
  // operator[] adds an entry when the name is new, so a replace can also create a file.
  Entry& entry = entries[std::u16string(name)];
  entry.bytes = std::string(bytes);
  return true;
}

std::u16string MemoryFiles::DisplayName(std::u16string_view name) {
  std::u16string shown(name);
  // Slashes become backslashes: "/d/t.txt" is shown as "\d\t.txt".
  std::replace(shown.begin(), shown.end(), u'/', u'\\');
  return shown;
}

FormWidgets PanesAndSettings(FormPane* source, FormPane* result, FormSetting* level,
                             FormSetting* start) {
  FormWidgets widgets;
  widgets.source = source;
  widgets.result = result;
  widgets.level = level;
  widgets.start = start;
  return widgets;
}

FakeForm::FakeForm()
    : logic(
          [this] {
            // The widgets are built in a lambda that is called at once, because logic is
            // constructed in the initializer list. The callbacks capture this and read the fake's
            // fields at each call, so a test can change keep_words, locked_words or on_events
            // after construction.
            FormWidgets w = PanesAndSettings(&source, &result, &level, &start);
            w.keep_words = [this] { return keep_words; };
            w.locked_words = [this] { return locked_words; };
            w.enable_scramble = [this](bool on) {
              scramble_enabled = on;
              enable_calls.push_back(on);
            };
            w.process_events = [this] {
              ++events;
              if (on_events) on_events();
            };
            w.close_window = [this] { ++closes; };
            return w;
          }(),
          dialogs, files) {}

// Compares the two strings as multisets of characters, blanks included: "ab c" and "cba " match.
bool SameCharacters(std::u16string_view result, std::u16string_view title) {
  std::u16string a(result);
  std::u16string b(title);
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

}  // namespace ts::test
