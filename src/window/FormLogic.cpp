#include "window/FormLogic.h"

#include <algorithm>
#include <exception>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/CodePage.h"
#include "core/ScrambleLine.h"
#include "core/ScrambleSettings.h"
#include "core/TitleFile.h"
#include "core/Unicode.h"
#include "core/WordCuts.h"
#include "core/WordImage.h"
#include "platform/Program.h"
#include "window/DeviceNames.h"
#include "window/NumberValue.h"

namespace ts {
namespace {

constexpr std::u16string_view kCaption = u"提示";

std::u16string FromUtf8(std::string_view utf8) {
  std::u16string text;
  AppendUtf8Text(utf8, &text);
  return text;
}

std::string ToUtf8(std::u16string_view text) {
  std::string utf8;
  AppendUtf8(text, &utf8);
  return utf8;
}

// "无法写入文件“<name>”：<reason>" and the like.
std::u16string FailureMessage(const FileFailure& failure, std::u16string_view shown_name) {
  std::u16string_view frame;
  switch (failure.step) {
    case FileStep::kOpen:
      frame = u"无法打开文件";
      break;
    case FileStep::kRead:
      frame = u"无法读取文件";
      break;
    case FileStep::kCreate:
      frame = u"无法创建文件";
      break;
    case FileStep::kWrite:
      frame = u"无法写入文件";
      break;
  }
  std::u16string message(frame);
  message += u"“";
  message += shown_name;
  message += u"”：";
  message += failure.reason;
  return message;
}

// A long text of lines, each followed by CR LF, gathered in parts of a
// bounded size that each end after a line. Grown in one string, it would
// be copied into ever larger blocks and free each old one; once large
// blocks have been freed the C library keeps later ones on its heap instead
// of giving them back (glibc's dynamic mmap threshold), and an imported
// file would go on costing its size after the import.
class TextParts {
 public:
  void AppendLine(std::u16string_view line) {
    if (parts_.empty() || parts_.back().size() + line.size() + 2 > kPartSize) {
      parts_.emplace_back();
      parts_.back().reserve(std::max(kPartSize, line.size() + 2));
    }
    parts_.back() += line;
    parts_.back() += u"\r\n";
  }
  std::vector<std::u16string>& parts() { return parts_; }

 private:
  static constexpr std::size_t kPartSize =
      std::size_t{16} * 1024;  // code units, well below a large block
  std::vector<std::u16string> parts_;
};

// Sets a flag for as long as it lives.
class FlagScope {
 public:
  explicit FlagScope(bool* flag) : flag_(flag) { *flag_ = true; }
  ~FlagScope() { *flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool* flag_;
};

// A run's hold on the scramble button: enables it again however the run
// ends, and marks the window idle.
class RunScope {
 public:
  RunScope(const std::function<void(bool)>& enable, bool* running)
      : enable_(enable), running_(running) {
    if (enable_) enable_(false);
    *running_ = true;
  }
  ~RunScope() {
    *running_ = false;
    if (enable_) enable_(true);
  }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

 private:
  const std::function<void(bool)>& enable_;
  bool* running_;
};

// The wait cursor from construction until End or the end of the scope.
class BusySpan {
 public:
  explicit BusySpan(const std::function<void(bool)>& busy) : busy_(busy) {
    if (busy_) busy_(true);
  }
  ~BusySpan() { End(); }
  BusySpan(const BusySpan&) = delete;
  BusySpan& operator=(const BusySpan&) = delete;
  void End() {
    if (busy_ && !ended_) busy_(false);
    ended_ = true;
  }

 private:
  const std::function<void(bool)>& busy_;
  bool ended_ = false;
};

}  // namespace

void FormPane::AddLineInParts(const std::vector<std::u16string>& parts) {
  std::size_t size = 0;
  for (const std::u16string& part : parts) size += part.size();
  std::u16string text;
  text.reserve(size);
  for (const std::u16string& part : parts) text += part;
  AddLine(text);
}

std::int32_t SettingAsInteger(FormSetting& setting) {
  const std::optional<std::int64_t> hundredths = setting.Hundredths();
  if (!hundredths) throw TConversionError("Null", "Integer");
  return HundredthsToInteger(*hundredths);
}

std::u16string DelLastLineBreak(std::u16string text) {
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, u"\r\n") == 0)
    text.resize(text.size() - 2);
  return text;
}

std::u16string FinalExportName(std::u16string_view chosen) {
  static constexpr char16_t kTxt[] = u"txt";
  bool ends_in_txt = chosen.size() >= 3;
  for (std::size_t i = 0; ends_in_txt && i < 3; ++i) {
    char16_t c = chosen[chosen.size() - 3 + i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    ends_in_txt = c == kTxt[i];
  }
  std::u16string name(chosen);
  if (!ends_in_txt) name += u".txt";
  return name;
}

std::u16string ErrorMessage(std::exception_ptr error) {
  try {
    std::rethrow_exception(std::move(error));
  } catch (const std::bad_alloc&) {
    return u"Out of memory";
  } catch (const std::exception& e) {
    return FromUtf8(e.what());
  } catch (...) {
    return u"Unknown error";
  }
}

FormLogic::FormLogic(FormWidgets widgets, FormDialogs& dialogs, FormFiles& files)
    : widgets_(std::move(widgets)),
      dialogs_(dialogs),
      files_(files),
      dictionary_path_(FromUtf8(DefaultDictionaryPath())),
      word_image_path_(FromUtf8(DefaultWordImagePath())) {}

void FormLogic::ShowError(std::exception_ptr error) {
  try {
    dialogs_.ErrorBox(ErrorMessage(std::move(error)));
  } catch (...) {
    // Nothing is left to report with; the window goes on.
  }
}

void FormLogic::SetDictionaryPath(std::u16string path) {
  dictionary_path_ = std::move(path);
  ForgetDictionary();
}

void FormLogic::SetWordImagePath(std::u16string path) {
  word_image_path_ = std::move(path);
  ForgetDictionary();
}

void FormLogic::ForgetDictionary() {
  dictionary_.reset();
  seams_ = SeamMemo();
}

bool FormFiles::MapFile(std::u16string_view name, std::string_view* bytes,
                        std::shared_ptr<const void>* owner, FileFailure* failure) {
  auto read = std::make_shared<std::string>();
  if (!ReadFile(
          name, [&read](std::string_view piece) { read->append(piece); }, failure)) {
    return false;
  }
  *bytes = *read;
  *owner = std::move(read);
  return true;
}

const WordDictionary& FormLogic::Dictionary() {
  if (dictionary_) return *dictionary_;
  std::string_view text;
  std::shared_ptr<const void> text_owner;
  FileFailure failure;
  if (!files_.MapFile(dictionary_path_, &text, &text_owner, &failure)) {
    throw std::runtime_error(
        ToUtf8(u"无法读取词典文件 " + dictionary_path_ + u"：" + failure.reason));
  }
  if (!WordDictionary::ListsAWord(text)) {
    throw std::runtime_error(ToUtf8(u"词典文件 " + dictionary_path_ + u" 中没有词语"));
  }
  std::string_view image;
  std::shared_ptr<const void> image_owner;
  if (word_image_path_.empty() || !files_.IsFile(word_image_path_) ||
      !files_.MapFile(word_image_path_, &image, &image_owner, &failure)) {
    image = {};
    image_owner.reset();
  }
  dictionary_ = std::make_unique<WordDictionary>(
      WordModeDictionary(text, /*shop_words=*/true, image, image_owner));
  return *dictionary_;
}

const LockedKeywords& FormLogic::Keywords() {
  std::u16string text = widgets_.locked_words ? widgets_.locked_words() : std::u16string();
  if (text != keywords_text_) {
    keywords_ = LockedKeywords::FromList(text);
    keywords_text_ = std::move(text);
  }
  return keywords_;
}

void FormLogic::CloseIfAsked() {
  if (close_requested_ && !running_ && !importing_) {
    close_requested_ = false;
    if (widgets_.close_window) widgets_.close_window();
  }
}

void FormLogic::ScrambleClick() {
  if (running_) return;  // a click from inside the run's event processing
  if (importing_) {
    waiting_.emplace_back([this] { ScrambleClick(); });
    return;
  }
  try {
    RunBatch();
  } catch (...) {
    ShowError(std::current_exception());
  }
  CloseIfAsked();
}

void FormLogic::RunBatch() {
  FormPane& source = *widgets_.source;
  FormPane& result = *widgets_.result;
  const auto keep_words = [this] { return widgets_.keep_words && widgets_.keep_words(); };
  if (source.LineCount() == 0) return;
  if (keep_words()) Dictionary();  // no run without it
  result.Clear();
  RunScope scope(widgets_.enable_scramble, &running_);
  const int n = source.LineCount();
  for (int i = 0; i < n; ++i) {
    ScrambleSettings settings;
    settings.start = SettingAsInteger(*widgets_.start);
    const std::u16string line = source.Line(i);
    settings.level = SettingAsInteger(*widgets_.level);
    if (keep_words()) settings.dictionary = &Dictionary();
    if (!Keywords().empty()) settings.keywords = &keywords_;
    const WordProtection protection{settings.dictionary, settings.keywords};
    if (protection.active()) {
      // The rules as ScrambleKeepingCodePageChars would make them, with the
      // seam readings of earlier titles.
      FillTextCutRules(line, settings.start, protection, AnsiCodePage(), &rules_);
      rules_.seam_memo = &seams_;
      result.AddLine(ScrambleKeepingCodePageChars(line, settings, AnsiCodePage(), &rules_));
    } else {
      result.AddLine(ScrambleKeepingCodePageChars(line, settings));
    }
    if (widgets_.process_events) widgets_.process_events();
  }
  result.Flush();
}

void FormLogic::ImportClick() {
  if (importing_) {
    waiting_.emplace_back([this] { ImportClick(); });
    return;
  }
  try {
    Import();
  } catch (...) {
    ShowError(std::current_exception());
  }
  AfterImport();
}

void FormLogic::AfterImport() {
  while (!importing_ && !waiting_.empty()) {
    const std::function<void()> action = std::move(waiting_.front());
    waiting_.pop_front();
    action();
  }
  CloseIfAsked();
}

void FormLogic::Import() {
  const std::u16string name = dialogs_.OpenFileName(kImportFilter);
  if (name.empty()) return;  // cancelled
  if (!files_.IsFile(name)) {
    dialogs_.MessageBox(u"文件不存在，请重新选择！", kCaption, BoxButtons::kOk,
                        BoxIcon::kInformation);
    return;
  }
  const BusySpan busy(widgets_.busy);  // off before the error box of a failure
  FlagScope importing(&importing_);
  const auto process_events = [this] {
    if (widgets_.process_events) widgets_.process_events();
  };
  // Each line goes into the text as soon as it is complete, so the bytes
  // of the whole file are never held at once.
  TitleLineSplitter splitter;
  TextParts text;
  std::string line;
  const auto take_lines = [&] {
    while (splitter.Next(&line)) text.AppendLine(DecodeTitleLine(line, splitter.encoding()));
  };
  FileFailure failure;
  const bool read = files_.ReadFile(
      name,
      [&](std::string_view bytes) {
        splitter.Feed(bytes);
        take_lines();
        process_events();
      },
      &failure);
  if (!read) throw std::runtime_error(ToUtf8(FailureMessage(failure, files_.DisplayName(name))));
  splitter.Finish();
  take_lines();

  // The text goes in parts of whole lines, each part let go once the pane
  // holds it. A part is AddLine of its lines without their last break,
  // which puts them after the pane's lines, each followed by a break: the
  // parts in turn give what the whole text at once would.
  FormPane& source = *widgets_.source;
  std::vector<std::u16string>& parts = text.parts();
  if (parts.empty()) {
    source.AddLineInParts({});  // an empty file: one empty line
    source.Flush();
    return;
  }
  std::vector<std::u16string> batch;
  std::size_t batch_size = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    batch_size += parts[i].size();
    batch.push_back(std::move(parts[i]));
    if (batch_size < kImportPart && i + 1 < parts.size()) continue;
    batch.back() = DelLastLineBreak(std::move(batch.back()));
    source.AddLineInParts(batch);
    std::vector<std::u16string>().swap(batch);  // the pane has its own copy: let this one go
    batch_size = 0;
    source.Flush();
    process_events();
  }
}

void FormLogic::ExportClick() {
  const auto show_failure = [this](std::u16string_view message) {
    std::u16string text = u"导出失败！原因：";
    text += message;
    text += u"\r\n请重试，仍有问题请联系软件开发商！";
    dialogs_.MessageBox(text, kCaption, BoxButtons::kOk, BoxIcon::kInformation);
  };
  try {
    try {
      const std::u16string chosen = dialogs_.SaveFileName(kExportFilter);
      if (chosen.empty()) return;  // cancelled
      const std::u16string name = FinalExportName(chosen);
      // The program's own data is never a target: replacing the dictionary
      // would end word mode.
      if (files_.SameFile(name, dictionary_path_)) {
        std::u16string reason = u"不能覆盖本程序的词典文件“";
        reason += files_.DisplayName(name);
        reason += u"”，请另选文件名";
        show_failure(reason);
        return;
      }
      if (files_.IsFile(name) &&
          dialogs_.MessageBox(u"文件已存在，是否覆盖?", kCaption, BoxButtons::kYesNo,
                              BoxIcon::kQuestion) == BoxAnswer::kNo) {
        return;
      }
      if (IsReservedDeviceName(name) || files_.IsDevice(name)) {
        show_failure(FailureMessage({FileStep::kCreate, kDeviceReason}, files_.DisplayName(name)));
        return;
      }
      // A folder still missing afterwards makes the write fail, and that is
      // what gets reported.
      BusySpan busy(widgets_.busy);  // off before the boxes below
      files_.MakeFolders(name);
      const std::string bytes = EncodeTitleFile(widgets_.result->Text());
      FileFailure failure;
      const bool replaced = files_.ReplaceFile(name, bytes, &failure);
      busy.End();
      if (!replaced) {
        show_failure(FailureMessage(failure, files_.DisplayName(name)));
        return;
      }
      dialogs_.MessageBox(u"导出成功！", kCaption, BoxButtons::kOk, BoxIcon::kInformation);
    } catch (const std::bad_alloc&) {
      show_failure(ErrorMessage(std::current_exception()));  // as the error box says it
    } catch (const std::exception& e) {
      show_failure(FromUtf8(e.what()));
    } catch (...) {
      show_failure(u"未知错误");
    }
  } catch (...) {
    ShowError(std::current_exception());
  }
}

void FormLogic::ClearSourceClick() {
  if (importing_) {
    waiting_.emplace_back([this] { ClearSourceClick(); });
    return;
  }
  try {
    widgets_.source->Clear();
  } catch (...) {
    ShowError(std::current_exception());
  }
}

void FormLogic::ClearResultClick() {
  try {
    widgets_.result->Clear();
  } catch (...) {
    ShowError(std::current_exception());
  }
}

bool FormLogic::CloseRequest() {
  if (!running_ && !importing_) return true;
  close_requested_ = true;
  return false;
}

}  // namespace ts
