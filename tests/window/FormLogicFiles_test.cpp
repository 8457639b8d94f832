// Import and export of title files over fakes: the dialogs' filters, the
// missing-file box, the line breaks and encodings of an import, the
// extension rule, the overwrite question, the folders step, the failure
// box with its frames and the success box only after the file is replaced.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/CodePage.h"
#include "window/FormFakes.h"
#include "window/FormLogic.h"

namespace ts::test {
namespace {

const std::u16string kCaption = u"提示";
const std::u16string kMissing = u"文件不存在，请重新选择！";
const std::u16string kOverwrite = u"文件已存在，是否覆盖?";
const std::u16string kExported = u"导出成功！";
const std::u16string kAdvice = u"\r\n请重试，仍有问题请联系软件开发商！";

bool SameBox(const ScriptedDialogs::Box& box, const std::u16string& text, BoxButtons buttons,
             BoxIcon icon) {
  return box.text == text && box.caption == kCaption && box.buttons == buttons && box.icon == icon;
}

std::string Utf16Bytes(std::u16string_view text, bool big_endian) {
  std::string bytes;
  for (char16_t c : text) {
    const char hi = static_cast<char>(c >> 8);
    const char lo = static_cast<char>(c & 0xFF);
    bytes += big_endian ? hi : lo;
    bytes += big_endian ? lo : hi;
  }
  return bytes;
}

// A step of a file's reading or writing that fails, and the text the window
// shows for its failure.
struct FailingStep {
  FileStep step;
  std::u16string text;
};

// Makes the file `name`, holding `bytes`, fail at `step` for `reason`,
// and the next file dialog of `f` choose it.
void ChooseFailingFile(FakeForm* f, const std::u16string& name, std::string bytes, FileStep step,
                       std::u16string reason) {
  f->files.Put(name, std::move(bytes));
  f->files.FailAt(name, step, std::move(reason));
  f->dialogs.names.push_back(name);
}

class FormFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { AnsiCodePage(); }
  void Import(const std::u16string& name) {
    form.dialogs.names.push_back(name);
    form.logic.ImportClick();
  }
  void Export(const std::u16string& chosen, std::vector<BoxAnswer> answers = {}) {
    form.dialogs.names.push_back(chosen);
    form.dialogs.answers.assign(answers.begin(), answers.end());
    form.logic.ExportClick();
  }
  const std::string& Bytes(const std::u16string& name) { return form.files.entries.at(name).bytes; }

  FakeForm form;
};

TEST(DelLastLineBreakTest, DropsOneFinalCrLf) {
  EXPECT_EQ(DelLastLineBreak(u""), u"");
  EXPECT_EQ(DelLastLineBreak(u"\r\n"), u"");
  EXPECT_EQ(DelLastLineBreak(u"a\r\nb\r\n"), u"a\r\nb");
  EXPECT_EQ(DelLastLineBreak(u"a\r\n\r\n"), u"a\r\n");
  EXPECT_EQ(DelLastLineBreak(u"a"), u"a");
  EXPECT_EQ(DelLastLineBreak(u"a\n"), u"a\n");
  EXPECT_EQ(DelLastLineBreak(u"\n"), u"\n");
  EXPECT_EQ(DelLastLineBreak(u"a\r"), u"a\r");
}

TEST_F(FormFilesTest, ImportAppendsInOneAdditionAfterExistingLines) {
  form.files.Put(u"/d/titles.txt", Gbk(u"新一\r\n新二\r\n"));
  form.source.SetText(u"旧一\n旧二");  // no break after the last line
  Import(u"/d/titles.txt");

  EXPECT_EQ(form.source.Lines(), (std::vector<std::u16string>{u"旧一", u"旧二", u"新一", u"新二"}));
  EXPECT_EQ(form.source.Text(), u"旧一\r\n旧二\r\n新一\r\n新二\r\n");
  EXPECT_EQ(form.source.additions, 1);  // one addition, not one per line
  EXPECT_EQ(form.source.flushes, 1);
  ASSERT_EQ(form.dialogs.file_dialogs.size(), std::size_t{1});
  EXPECT_FALSE(form.dialogs.file_dialogs[0].save);
  EXPECT_EQ(form.dialogs.file_dialogs[0].filter, u"文本文档(*.txt)|*.txt|所有文件 |*.*");
  EXPECT_TRUE(form.dialogs.boxes.empty());
  EXPECT_TRUE(form.dialogs.error_boxes.empty());
  EXPECT_EQ(form.result.Text(), u"");

  // The same file again, and an empty one: each adds after what is there.
  Import(u"/d/titles.txt");
  form.files.Put(u"/d/empty.txt", "");
  Import(u"/d/empty.txt");
  const std::vector<std::u16string> lines = form.source.Lines();
  EXPECT_EQ(std::vector<std::u16string>(lines.begin() + 2, lines.end()),
            (std::vector<std::u16string>{u"新一", u"新二", u"新一", u"新二", u""}));
}

TEST_F(FormFilesTest, ImportLineBreaks) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::u16string> lines;
  };
  const Case cases[] = {
      {"CR LF", "a\r\nb\r\nc", {u"a", u"b", u"c"}},
      {"lone CR", "a\rb\rc", {u"a", u"b", u"c"}},
      {"lone LF", "a\nb\nc", {u"a", u"b", u"c"}},
      {"mixed, with empty lines", "a\r\n\rb\n\nc", {u"a", u"", u"b", u"", u"c"}},
      {"final break", "a\r\nb\r\n", {u"a", u"b"}},
      {"no final break", "a\r\nb", {u"a", u"b"}},
      {"final lone CR", "a\rb\r", {u"a", u"b"}},
      {"empty line between titles", Gbk(u"甲\r\n\r\n乙\r\n"), {u"甲", u"", u"乙"}},
      {"empty file", "", {u""}},
      {"only CR LF", "\r\n", {u""}},
      {"only LF", "\n", {u""}},
      {"two breaks", "\n\r\n", {u"", u""}},
      {"blanks are kept", " a \r\n\t", {u" a ", u"\t"}},
  };
  for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{1} << 20}) {
    for (const Case& c : cases) {
      FakeForm f;
      f.files.piece_size = piece;  // a break split between two pieces too
      f.files.Put(u"t.txt", c.bytes);
      f.dialogs.names.push_back(u"t.txt");
      f.logic.ImportClick();
      EXPECT_EQ(f.source.Lines(), c.lines) << c.what << " in pieces of " << piece;
      std::u16string text;
      for (const std::u16string& line : c.lines) text += line + u"\r\n";
      EXPECT_EQ(f.source.Text(), text) << c.what;
      EXPECT_TRUE(f.dialogs.boxes.empty()) << c.what;
    }
  }
}

TEST_F(FormFilesTest, ImportEncodings) {
  const std::u16string first = u"新款 é€😀";
  const std::u16string second = u"第二";
  const std::u16string text = first + u"\r\n" + second + u"\n";
  const std::vector<std::u16string> both{first, second};
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::u16string> lines;
  };
  const std::string utf8 = Utf8(u"新款");
  const Case cases[] = {
      {"UTF-8 with mark", "\xEF\xBB\xBF" + Utf8(text), both},
      {"UTF-16LE with mark", "\xFF\xFE" + Utf16Bytes(text, false), both},
      {"UTF-16BE with mark", "\xFE\xFF" + Utf16Bytes(text, true), both},
      {"only a UTF-8 mark", "\xEF\xBB\xBF", {u""}},
      {"code page 936", "\xD0\xC2\xBF\xEE\r\nT\xD0\xF4", {u"新款", u"T恤"}},
      // Without a mark, UTF-8 bytes are read as code page 936.
      {"UTF-8 without mark", utf8, {AnsiCodePage().ToText(utf8)}},
  };
  for (const Case& c : cases) {
    FakeForm f;
    f.files.Put(u"t.txt", c.bytes);
    f.dialogs.names.push_back(u"t.txt");
    f.logic.ImportClick();
    EXPECT_EQ(f.source.Lines(), c.lines) << c.what;
    EXPECT_EQ(f.source.Text().find(u'\xFEFF'), std::u16string::npos) << c.what;
  }
  EXPECT_NE(AnsiCodePage().ToText(utf8), u"新款");
}

// A pane that records the parts of its additions in parts, and the size
// of each addition.
class PartsPane : public FakePane {
 public:
  void AddLineInParts(const std::vector<std::u16string>& parts) override {
    std::size_t size = 0;
    for (const std::u16string& part : parts) {
      part_sizes.push_back(part.size());
      size += part.size();
    }
    addition_sizes.push_back(size);
    FakePane::AddLineInParts(parts);
  }
  std::vector<std::size_t> part_sizes;
  std::vector<std::size_t> addition_sizes;
};

TEST_F(FormFilesTest, LargeImportComesInBoundedPartsThatJoinToTheText) {
  // Many lines, one longer than a part, a mark and CR LF breaks.
  std::string bytes = "\xEF\xBB\xBF";
  std::vector<std::u16string> lines;
  for (int i = 0; i < 60000; ++i) {
    std::u16string line = u"第";
    line += Text(std::to_string(i));
    line += u"行 T恤";
    if (i == 3000) line = std::u16string(40000, u'长');
    lines.push_back(line);
    bytes += Utf8(line) + "\r\n";
  }
  std::vector<std::string> log;
  PartsPane source;
  FakePane result;
  FakeSetting level(200);
  FakeSetting start(100);
  ScriptedDialogs dialogs(&log);
  MemoryFiles files(&log);
  files.piece_size = 4096;
  files.Put(u"big.txt", bytes);
  dialogs.names.push_back(u"big.txt");
  FormLogic logic(PanesAndSettings(&source, &result, &level, &start), dialogs, files);
  source.SetText(u"kept");
  logic.ImportClick();

  std::u16string text = u"kept\r\n";
  for (const std::u16string& line : lines) text += line + u"\r\n";
  EXPECT_TRUE(source.Text() == text);  // (not printed: it is long)
  EXPECT_EQ(source.LineCount(), 60001);
  // Additions of about kImportPart each (the one with the long line more),
  // each flushed.
  ASSERT_GE(source.additions, 2);
  EXPECT_EQ(source.flushes, source.additions);
  for (std::size_t i = 0; i + 1 < source.addition_sizes.size(); ++i) {
    EXPECT_GE(source.addition_sizes[i], kImportPart - 16 * 1024) << i;
    EXPECT_LE(source.addition_sizes[i], kImportPart + 40000 + 16 * 1024) << i;
  }
  ASSERT_GT(source.part_sizes.size(), std::size_t{3});
  std::size_t longest = 0;
  for (std::size_t size : source.part_sizes) longest = std::max(longest, size);
  // The long line and its break on their own; no other part so long.
  EXPECT_EQ(longest, std::size_t{40002});
  int long_parts = 0;
  for (std::size_t size : source.part_sizes) long_parts += size > 16 * 1024;
  EXPECT_EQ(long_parts, 1);
}

// A large import lets the window handle its events between the pieces it
// reads and the parts it adds, and what is clicked meanwhile waits its turn
// (where the window used to be frozen, and the clicks came after): a run,
// a second import, a clear and a close, in the order they were made.
TEST_F(FormFilesTest, LargeImportHandlesEventsBetweenPartsAndClicksWaitTheirTurn) {
  std::string bytes;
  std::u16string text = u"kept\r\n";
  constexpr int kLines = 60000;  // in about four parts
  for (int i = 0; i < kLines; ++i) {
    const std::u16string line = u"第" + Text(std::to_string(i)) + u"行新款连衣裙";
    bytes += Gbk(line) + "\r\n";
    text += line + u"\r\n";
  }
  form.files.piece_size = 1 << 16;
  form.files.Put(u"/d/big.txt", bytes);
  form.files.Put(u"/d/second.txt", Gbk(u"第二个文件\r\n"));
  form.source.SetText(u"kept");
  std::vector<int> lines_at_events;
  bool clicked = false;
  bool close_allowed = true;
  form.on_events = [&] {
    lines_at_events.push_back(form.source.LineCount());
    if (clicked || form.source.LineCount() <= 1) return;  // once the adding has begun
    clicked = true;
    form.dialogs.names.push_back(u"/d/second.txt");
    form.logic.ImportClick();
    form.logic.ScrambleClick();
    close_allowed = form.logic.CloseRequest();
    EXPECT_TRUE(form.logic.Importing());
    EXPECT_EQ(form.result.LineCount(), 0);  // nothing ran yet
  };
  Import(u"/d/big.txt");

  EXPECT_FALSE(close_allowed);
  EXPECT_FALSE(form.logic.Importing());
  // Events came while the file was read (the pane as it was) and between
  // the parts added, the pane growing part by part.
  const int reads = static_cast<int>(bytes.size() >> 16);
  ASSERT_GT(static_cast<int>(lines_at_events.size()), reads + 2);
  EXPECT_EQ(lines_at_events.front(), 1);
  EXPECT_EQ(lines_at_events[reads - 1], 1);
  EXPECT_TRUE(std::is_sorted(lines_at_events.begin(), lines_at_events.end()));
  EXPECT_GT(std::count_if(lines_at_events.begin(), lines_at_events.end(),
                          [](int n) { return n > 1 && n < kLines + 1; }),
            1);
  // Then the second import, then the run over both, then the close.
  EXPECT_TRUE(form.source.Text() == text + u"第二个文件\r\n");
  EXPECT_EQ(form.result.LineCount(), kLines + 2);
  EXPECT_EQ(form.closes, 1);
  EXPECT_TRUE(form.dialogs.error_boxes.empty());
}

TEST_F(FormFilesTest, ImportCancelDoesNothing) {
  form.source.SetText(u"kept");
  form.logic.ImportClick();  // no name: the dialog's cancel
  EXPECT_EQ(form.source.Text(), u"kept");
  EXPECT_EQ(form.log, std::vector<std::string>{"open dialog"});
}

TEST_F(FormFilesTest, ImportNameThatIsNotAFile) {
  form.files.entries[u"/d/folder"] = {MemoryFiles::Kind::kFolder, ""};
  form.files.entries[u"/d/folder.txt"] = {MemoryFiles::Kind::kFolder, ""};
  form.files.entries[u"/d/device"] = {MemoryFiles::Kind::kDevice, "bytes"};
  for (const std::u16string name :
       {u"/d/missing.txt", u"/d/folder", u"/d/folder.txt", u"/d/device"}) {
    FakeForm& f = form;
    f.dialogs.boxes.clear();
    f.dialogs.file_dialogs.clear();
    f.source.SetText(u"kept\n");
    Import(name);
    ASSERT_EQ(f.dialogs.boxes.size(), std::size_t{1}) << Utf8(name);
    EXPECT_TRUE(SameBox(f.dialogs.boxes[0], kMissing, BoxButtons::kOk, BoxIcon::kInformation));
    EXPECT_EQ(f.dialogs.file_dialogs.size(), std::size_t{1});  // no second dialog
    EXPECT_EQ(f.source.Text(), u"kept\r\n");
    EXPECT_TRUE(f.dialogs.error_boxes.empty());
  }
  EXPECT_EQ(form.files.reads, 0);
}

TEST_F(FormFilesTest, ImportFailureGoesToTheErrorBoxBeforeThePaneIsTouched) {
  const FailingStep cases[] = {
      {FileStep::kOpen, u"无法打开文件“\\d\\t.txt”：Permission denied"},
      {FileStep::kRead, u"无法读取文件“\\d\\t.txt”：Permission denied"},
  };
  for (const FailingStep& c : cases) {
    FakeForm f;
    f.source.SetText(u"kept\n");
    ChooseFailingFile(&f, u"/d/t.txt", "line one\r\nline two\r\n", c.step, u"Permission denied");
    f.logic.ImportClick();
    EXPECT_EQ(f.dialogs.error_boxes, std::vector<std::u16string>{c.text});
    EXPECT_TRUE(f.dialogs.boxes.empty());
    EXPECT_EQ(f.source.Text(), u"kept\r\n");
    EXPECT_EQ(f.source.additions, 0);

    // The window goes on.
    f.files.Put(u"/d/good.txt", "next");
    f.dialogs.names.push_back(u"/d/good.txt");
    f.logic.ImportClick();
    EXPECT_EQ(f.source.Lines(), (std::vector<std::u16string>{u"kept", u"next"}));
  }
}

TEST(FinalExportNameTest, AppendsTxtUnlessTheLastThreeCharactersAreTxt) {
  struct Case {
    std::u16string chosen;
    std::u16string final_name;
  };
  const Case cases[] = {
      {u"out", u"out.txt"},
      {u"out.txt", u"out.txt"},
      {u"out.TXT", u"out.TXT"},
      {u"out.Txt", u"out.Txt"},
      {u"out.tXt", u"out.tXt"},
      {u"data.csv", u"data.csv.txt"},
      {u"mytxt", u"mytxt"},    // txt without a dot
      {u"NOTTXT", u"NOTTXT"},  // TXT without a dot
      {u"a.txt.bak", u"a.txt.bak.txt"},
      {u"tx", u"tx.txt"},  // shorter than three
      {u"txt", u"txt"},
      {u"名单", u"名单.txt"},
      {u"名单ｔｘｔ", u"名单ｔｘｔ.txt"},        // full-width letters are not ASCII
      {u"out.txt ", u"out.txt .txt"},            // trailing blank
      {u"/d/x.t\u0130t", u"/d/x.t\u0130t.txt"},  // no case folding beyond ASCII
  };
  for (const Case& c : cases) EXPECT_EQ(FinalExportName(c.chosen), c.final_name) << Utf8(c.chosen);
}

TEST_F(FormFilesTest, ExportNames) {
  for (const std::u16string chosen : {u"/d/out", u"/d/out.TXT", u"/d/data.csv", u"/d/mytxt"}) {
    FakeForm f;
    f.result.SetText(u"甲\n");
    f.dialogs.names.push_back(chosen);
    f.logic.ExportClick();
    const std::u16string final_name = FinalExportName(chosen);
    ASSERT_EQ(f.files.entries.size(), std::size_t{1});
    EXPECT_EQ(f.files.entries.begin()->first, final_name);
    EXPECT_EQ(f.files.entries.begin()->second.bytes, Gbk(u"甲\r\n"));
    ASSERT_EQ(f.dialogs.file_dialogs.size(), std::size_t{1});
    EXPECT_TRUE(f.dialogs.file_dialogs[0].save);
    EXPECT_EQ(f.dialogs.file_dialogs[0].filter, u"文本文档 (*.txt)|*.txt|所有文件(*.*) |*.*");
    ASSERT_EQ(f.dialogs.boxes.size(), std::size_t{1});
    EXPECT_TRUE(SameBox(f.dialogs.boxes[0], kExported, BoxButtons::kOk, BoxIcon::kInformation));
    EXPECT_EQ(f.files.made_folders, std::vector<std::u16string>{final_name});
  }
}

TEST_F(FormFilesTest, ExportCancelDoesNothing) {
  form.result.SetText(u"甲\n");
  form.logic.ExportClick();
  EXPECT_EQ(form.log, std::vector<std::string>{"save dialog"});
  EXPECT_TRUE(form.files.entries.empty());
}

TEST_F(FormFilesTest, OverwriteQuestionConcernsTheFinalName) {
  struct Case {
    const char* what;
    std::u16string chosen;
    BoxAnswer answer;
  };
  const Case cases[] = {
      {"no extension, No", u"/d/out", BoxAnswer::kNo},
      {"no extension, Yes", u"/d/out", BoxAnswer::kYes},
      {"full name, No", u"/d/out.txt", BoxAnswer::kNo},
      {"full name, Yes", u"/d/out.txt", BoxAnswer::kYes},
      // Closing the box some other way is not No.
      {"no extension, closed", u"/d/out", BoxAnswer::kOk},
  };
  const std::string old = "old contents that are longer than the new ones\r\n";
  for (const Case& c : cases) {
    FakeForm f;
    f.files.Put(u"/d/out.txt", old);
    f.result.SetText(u"新\n");
    f.dialogs.names.push_back(c.chosen);
    f.dialogs.answers.push_back(c.answer);
    f.logic.ExportClick();
    ASSERT_GE(f.dialogs.boxes.size(), std::size_t{1}) << c.what;
    EXPECT_TRUE(SameBox(f.dialogs.boxes[0], kOverwrite, BoxButtons::kYesNo, BoxIcon::kQuestion));
    if (c.answer == BoxAnswer::kNo) {
      EXPECT_EQ(f.dialogs.boxes.size(), std::size_t{1}) << c.what;  // nothing more
      EXPECT_EQ(f.files.entries.at(u"/d/out.txt").bytes, old) << c.what;
      EXPECT_TRUE(f.files.made_folders.empty()) << c.what;
    } else {
      ASSERT_EQ(f.dialogs.boxes.size(), std::size_t{2}) << c.what;
      EXPECT_TRUE(SameBox(f.dialogs.boxes[1], kExported, BoxButtons::kOk, BoxIcon::kInformation));
      EXPECT_EQ(f.files.entries.at(u"/d/out.txt").bytes, Gbk(u"新\r\n")) << c.what;
    }
    EXPECT_EQ(f.files.entries.size(), std::size_t{1}) << c.what;
  }
}

TEST_F(FormFilesTest, NoQuestionForTheNameWithoutTheExtension) {
  form.files.Put(u"/d/plain", "untouched");
  form.result.SetText(u"x");
  Export(u"/d/plain");
  ASSERT_EQ(form.dialogs.boxes.size(), std::size_t{1});
  EXPECT_TRUE(SameBox(form.dialogs.boxes[0], kExported, BoxButtons::kOk, BoxIcon::kInformation));
  EXPECT_EQ(Bytes(u"/d/plain"), "untouched");
  EXPECT_EQ(Bytes(u"/d/plain.txt"), "x");
}

// Only an existing file is asked about. A device (a FIFO, NUL) is refused
// with the failure box before anything is made or written: a FIFO nobody
// reads held the window, NUL took the results and said they were exported.
TEST_F(FormFilesTest, ExportOntoADeviceFailsWithoutAQuestion) {
  form.files.entries[u"/dev/fifo.txt"] = {MemoryFiles::Kind::kDevice, ""};
  form.result.SetText(u"x");
  Export(u"/dev/fifo.txt");
  ASSERT_EQ(form.dialogs.boxes.size(), std::size_t{1});
  EXPECT_EQ(
      form.dialogs.boxes[0].text,
      u"导出失败！原因：无法创建文件“\\dev\\fifo.txt”：这是设备或管道，不是普通文件" + kAdvice);
  EXPECT_EQ(form.log,
            (std::vector<std::string>{"save dialog", "box " + Utf8(form.dialogs.boxes[0].text)}));
  EXPECT_EQ(Bytes(u"/dev/fifo.txt"), "");
}

TEST_F(FormFilesTest, StepsInOrderSuccessBoxOnlyAfterTheReplacement) {
  form.files.Put(u"/d/out.txt", "old");
  form.result.SetText(u"a\nb\n");
  Export(u"/d/out", {BoxAnswer::kYes});
  EXPECT_EQ(form.log, (std::vector<std::string>{"save dialog", "box " + Utf8(kOverwrite),
                                                "make folders /d/out.txt", "replace /d/out.txt",
                                                "box " + Utf8(kExported)}));
  EXPECT_EQ(Bytes(u"/d/out.txt"), "a\r\nb\r\n");
}

TEST_F(FormFilesTest, ExportMakesMissingFolders) {
  form.result.SetText(u"a\nb\n");
  Export(u"/d/new/folders/上新/out");
  EXPECT_EQ(form.files.made_folders, std::vector<std::u16string>{u"/d/new/folders/上新/out.txt"});
  EXPECT_EQ(Bytes(u"/d/new/folders/上新/out.txt"), "a\r\nb\r\n");
  ASSERT_EQ(form.dialogs.boxes.size(), std::size_t{1});
  EXPECT_TRUE(SameBox(form.dialogs.boxes[0], kExported, BoxButtons::kOk, BoxIcon::kInformation));
}

TEST_F(FormFilesTest, ExportWritesThePaneInCodePage936) {
  struct Case {
    const char* what;
    std::u16string pane;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty pane", u"", ""},
      {"no final break", u"新款 T恤\n第二行",
       "\xD0\xC2\xBF\xEE T\xD0\xF4\r\n\xB5\xDA\xB6\xFE\xD0\xD0"},
      {"final break and empty lines", u"a\n\nb\n\n", "a\r\n\r\nb\r\n\r\n"},
      // Close substitutes where the code page has one, "?" where it has none
      // (one for a character outside the BMP).
      {"characters the code page lacks", u"â²ก😀!",
       "a2?"
       "?!"},
  };
  for (const Case& c : cases) {
    FakeForm f;
    f.result.SetText(c.pane);
    f.files.Put(u"/d/out.txt", std::string(100, 'z'));  // made anew, not written over
    f.dialogs.names.push_back(u"/d/out.txt");
    f.dialogs.answers.push_back(BoxAnswer::kYes);
    f.logic.ExportClick();
    EXPECT_EQ(f.files.entries.at(u"/d/out.txt").bytes, c.bytes) << c.what;
    ASSERT_EQ(f.dialogs.boxes.size(), std::size_t{2}) << c.what;
    EXPECT_EQ(f.dialogs.boxes[1].text, kExported) << c.what;
  }
  // The empty pane also onto a new file: a file of 0 bytes.
  form.result.Clear();
  Export(u"/d/fresh");
  ASSERT_EQ(form.files.entries.count(u"/d/fresh.txt"), std::size_t{1});
  EXPECT_EQ(Bytes(u"/d/fresh.txt"), "");
  ASSERT_EQ(form.dialogs.boxes.size(), std::size_t{1});
  EXPECT_EQ(form.dialogs.boxes[0].text, kExported);
}

TEST_F(FormFilesTest, ExportAfterABatchRunGivesOneTitlePerLine) {
  const std::vector<std::u16string> titles{u"新款 男士 休闲 T恤 XL", u"蓝牙耳机 包邮", u"",
                                           u"iPhone15 官方正品 特价"};
  std::u16string text;
  for (const std::u16string& t : titles) text += t + u"\n";
  form.source.SetText(text);
  form.logic.ScrambleClick();
  ASSERT_EQ(form.result.LineCount(), 4);
  Export(u"/d/result");

  std::string expected;
  for (const std::u16string& line : form.result.Lines()) expected += Gbk(line) + "\r\n";
  EXPECT_EQ(Bytes(u"/d/result.txt"), expected);
  ASSERT_EQ(form.dialogs.boxes.size(), std::size_t{1});
  EXPECT_EQ(form.dialogs.boxes[0].text, kExported);
}

TEST_F(FormFilesTest, ExportFailureShowsTheFailureBoxWithItsFrame) {
  const FailingStep cases[] = {
      {FileStep::kCreate, u"无法创建文件"},  // the frame of the reason
      {FileStep::kWrite, u"无法写入文件"},
  };
  for (const FailingStep& c : cases) {
    FakeForm f;
    f.result.SetText(u"新款\n");
    ChooseFailingFile(&f, u"/d/out.txt", "old", c.step, u"No space left on device");
    f.dialogs.answers.push_back(BoxAnswer::kYes);
    f.logic.ExportClick();
    ASSERT_EQ(f.dialogs.boxes.size(), std::size_t{2});  // the question, then no success box
    EXPECT_TRUE(
        SameBox(f.dialogs.boxes[1],
                u"导出失败！原因：" + c.text + u"“\\d\\out.txt”：No space left on device" + kAdvice,
                BoxButtons::kOk, BoxIcon::kInformation))
        << Utf8(f.dialogs.boxes[1].text);
    EXPECT_TRUE(f.dialogs.error_boxes.empty());  // not the default error box
    EXPECT_EQ(f.files.entries.at(u"/d/out.txt").bytes, "old");

    // The window goes on: the next export works.
    f.dialogs.boxes.clear();
    f.dialogs.names.push_back(u"/d/fine");
    f.logic.ExportClick();
    EXPECT_EQ(f.files.entries.at(u"/d/fine.txt").bytes, Gbk(u"新款\r\n"));
    ASSERT_EQ(f.dialogs.boxes.size(), std::size_t{1});
    EXPECT_EQ(f.dialogs.boxes[0].text, kExported);
  }
}

TEST_F(FormFilesTest, ExportNeverReplacesTheDictionary) {
  // The dialog opens where the programs are, and there the dictionary is
  // the one text file: chosen with or without its extension, it stays.
  form.logic.SetDictionaryPath(u"/p/data/dict.txt");
  form.files.Put(u"/p/data/dict.txt", "一 3 m\n");
  form.result.SetText(u"新款\n");
  for (const std::u16string chosen : {u"/p/data/dict", u"/p/data/dict.txt"}) {
    form.dialogs.boxes.clear();
    Export(chosen, {BoxAnswer::kYes});
    ASSERT_EQ(form.dialogs.boxes.size(), std::size_t{1}) << Utf8(chosen);  // no question first
    EXPECT_TRUE(SameBox(
        form.dialogs.boxes[0],
        u"导出失败！原因：不能覆盖本程序的词典文件“\\p\\data\\dict.txt”，请另选文件名" + kAdvice,
        BoxButtons::kOk, BoxIcon::kInformation))
        << Utf8(form.dialogs.boxes[0].text);
    EXPECT_EQ(Bytes(u"/p/data/dict.txt"), "一 3 m\n");
  }
  // Beside it, any other name is written.
  form.dialogs.boxes.clear();
  Export(u"/p/data/titles");
  EXPECT_EQ(Bytes(u"/p/data/titles.txt"), Gbk(u"新款\r\n"));
  ASSERT_EQ(form.dialogs.boxes.size(), std::size_t{1});
  EXPECT_EQ(form.dialogs.boxes[0].text, kExported);
}

TEST_F(FormFilesTest, ExportOntoAFolderFailsWithoutAQuestion) {
  form.files.entries[u"/d/out.txt"] = {MemoryFiles::Kind::kFolder, ""};
  form.result.SetText(u"新款\n");
  Export(u"/d/out");
  ASSERT_EQ(form.dialogs.boxes.size(), std::size_t{1});
  EXPECT_EQ(form.dialogs.boxes[0].text,
            u"导出失败！原因：无法创建文件“\\d\\out.txt”：Is a directory" + kAdvice);
}

// Dialogs whose save dialog throws what `thrower` throws, as a platform's
// may when out of memory.
class ThrowingDialogs : public ScriptedDialogs {
 public:
  ThrowingDialogs(std::vector<std::string>* log, std::function<void()> thrower)
      : ScriptedDialogs(log), thrower_(std::move(thrower)) {}
  std::u16string SaveFileName(std::u16string_view) override {
    thrower_();
    return u"";
  }

 private:
  std::function<void()> thrower_;
};

TEST(FormFilesErrorTest, ErrorInsideTheExportGoesToTheFailureBox) {
  const struct {
    std::function<void()> thrower;
    std::u16string reason;
  } cases[] = {
      {[] { throw std::runtime_error("坏了"); }, u"坏了"},
      {[] { throw std::bad_alloc(); }, u"Out of memory"},
      {[] { throw 7; }, u"未知错误"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> log;
    FakePane source;
    FakePane result;
    FakeSetting level(200);
    FakeSetting start(100);
    ThrowingDialogs dialogs(&log, c.thrower);
    MemoryFiles files(&log);
    FormLogic logic(PanesAndSettings(&source, &result, &level, &start), dialogs, files);
    logic.ExportClick();
    ASSERT_EQ(dialogs.boxes.size(), std::size_t{1});
    EXPECT_EQ(dialogs.boxes[0].text, u"导出失败！原因：" + c.reason + kAdvice);
    EXPECT_TRUE(dialogs.error_boxes.empty());
  }
}

// The wait cursor: on from the file's reading to the pane's filling and
// around the export's writing, off before every box, also after a failure.
TEST(FormBusyTest, WaitCursorCoversTheFileWorkAndNoBox) {
  const struct {
    const char* name;
    bool import;
    std::optional<FileStep> failure;
    std::vector<std::string> steps;
  } cases[] = {
      {"import",
       true,
       std::nullopt,
       {"open dialog", "busy on", "read a.txt", "pane filled", "busy off"}},
      {"import that fails",
       true,
       FileStep::kRead,
       {"open dialog", "busy on", "read a.txt", "busy off", "error box"}},
      {"export",
       false,
       std::nullopt,
       {"save dialog", "box overwrite", "busy on", "make folders a.txt", "replace a.txt",
        "busy off", "box done"}},
      {"export that fails",
       false,
       FileStep::kWrite,
       {"save dialog", "box overwrite", "busy on", "make folders a.txt", "replace a.txt",
        "busy off", "box failed"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    struct : FakePane {
      std::vector<std::string>* log = nullptr;
      void Flush() override { log->push_back("pane filled"); }
    } source;
    source.log = &log;
    FakePane result;
    result.SetText(u"x\n");
    FakeSetting level(200);
    FakeSetting start(100);
    ScriptedDialogs dialogs(&log);
    MemoryFiles files(&log);
    files.Put(u"a.txt", "a\r\nb");
    if (c.failure) files.FailAt(u"a.txt", *c.failure, u"disk");
    dialogs.names.push_back(u"a.txt");
    FormWidgets widgets = PanesAndSettings(&source, &result, &level, &start);
    widgets.busy = [&log](bool on) { log.push_back(on ? "busy on" : "busy off"); };
    FormLogic logic(widgets, dialogs, files);
    if (c.import) {
      logic.ImportClick();
    } else {
      logic.ExportClick();
    }
    // The boxes' texts are other tests' business.
    for (std::string& step : log) {
      if (step.rfind("error box", 0) == 0) step = "error box";
      if (step == "box " + Utf8(kOverwrite)) step = "box overwrite";
      if (step == "box " + Utf8(kExported)) step = "box done";
      if (step.rfind("box " + Utf8(u"导出失败"), 0) == 0) step = "box failed";
    }
    EXPECT_EQ(log, c.steps);
  }
}

}  // namespace
}  // namespace ts::test
