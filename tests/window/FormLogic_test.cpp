// The window's behaviour over fakes of its widgets: the batch run with its
// settings read line by line, its error box and its re-entrancy rules, a
// close request during a run, the clear buttons, word mode and locked
// keywords. The user's actions between two lines of a run are made from the
// run's "process waiting events".
#include "window/FormLogic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/Checksum.h"
#include "core/CodePage.h"
#include "core/RandomSource.h"
#include "core/ScrambleSettings.h"
#include "core/ShopWords.h"
#include "core/WordImage.h"
#include "platform/Program.h"
#include "support/TitleSplit.h"
#include "window/FormFakes.h"
#include "window/NumberValue.h"

namespace ts::test {
namespace {

const std::u16string kNullToInteger =
    u"Could not convert variant of type (Null) into type (Integer)";

// Titles whose characters differ from line to line, so that every result
// can be traced to its source; scrambling only rearranges them.
std::vector<std::u16string> NumberedTitles(int n) {
  std::vector<std::u16string> titles;
  for (int i = 0; i < n; ++i) {
    std::u16string title = u"款";
    title += Text(std::to_string(i));
    title += u"甲乙丙丁戊己";
    titles.push_back(std::move(title));
  }
  return titles;
}

std::u16string Joined(const std::vector<std::u16string>& lines) {
  std::u16string text;
  for (const std::u16string& line : lines) text += line + u"\n";
  return text;
}

// The pieces are trimmed of blanks when they are put together again.
std::u16string WithoutBlanks(std::u16string text) {
  std::erase(text, u' ');
  return text;
}

class FormLogicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SeedRandomSource(20240601);
    AnsiCodePage();
  }
  // The number of result lines, when called from inside a run.
  int ResultsSoFar() { return form.result.LineCount(); }
  // Scrambles `source` with results equal to their sources and presses
  // `clear` once during the run, when 7 results are in; returns the number
  // of results before it.
  int ScrambleClearingDuringTheRun(const std::vector<std::u16string>& source,
                                   void (FormLogic::*clear)()) {
    form.source.SetText(Joined(source));
    form.start.value = 99900;
    int cleared_at = -1;
    form.on_events = [&] {
      if (cleared_at >= 0 || ResultsSoFar() < 7) return;
      cleared_at = ResultsSoFar();
      (form.logic.*clear)();
    };
    form.logic.ScrambleClick();
    form.on_events = nullptr;  // it refers to cleared_at
    return cleared_at;
  }

  FakeForm form;
};

TEST_F(FormLogicTest, EmptySourcePaneChangesNothing) {
  form.result.SetText(u"kept\n");
  form.logic.ScrambleClick();
  EXPECT_EQ(form.result.Text(), u"kept\r\n");
  EXPECT_TRUE(form.scramble_enabled);
  EXPECT_TRUE(form.enable_calls.empty());
  EXPECT_EQ(form.events, 0);
  EXPECT_TRUE(form.dialogs.error_boxes.empty());
}

TEST_F(FormLogicTest, EveryLineGivesOneScrambleOfItsTitleInOrder) {
  const int n = 200;
  std::vector<std::u16string> source = NumberedTitles(n);
  for (int i = 5; i < n; i += 10) source[i].clear();  // empty lines between titles
  form.source.SetText(Joined(source));                // ends with a line break
  form.result.SetText(u"previous content");
  form.start.value = 0;
  form.level.value = 300;
  form.logic.ScrambleClick();

  const std::vector<std::u16string> result = form.result.Lines();
  ASSERT_EQ(result.size(), std::size_t{n});
  EXPECT_EQ(form.result.Text().find(u"previous"), std::u16string::npos);
  EXPECT_EQ(form.result.Text().substr(form.result.Text().size() - 2), u"\r\n");
  int changed = 0;
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(result[i].empty(), source[i].empty()) << i;
    EXPECT_TRUE(SameCharacters(result[i], source[i])) << Utf8(result[i]);
    if (result[i] != source[i]) ++changed;
  }
  // Nearly every title is rewritten (each has many places to cut).
  EXPECT_GE(changed, (n - n / 10) * 9 / 10);
  EXPECT_EQ(form.events, n);  // after every line
  EXPECT_EQ(form.enable_calls, (std::vector<bool>{false, true}));
  EXPECT_FALSE(form.logic.Running());
  EXPECT_GE(form.result.flushes, 1);
}

TEST_F(FormLogicTest, StartKeepsItsBytesInFront) {
  // The first `start` bytes of the title's code page form stay in front
  // (never half a character); the rest is rearranged behind them.
  const std::u16string title = u"新款 男士 休闲 T恤 XL 包邮";
  std::vector<std::u16string> source(50, title);
  form.source.SetText(Joined(source));
  for (int start : {0, 1, 2, 3, 5, 9}) {
    form.start.value = start * 100;
    form.level.value = 500;
    form.logic.ScrambleClick();
    const std::vector<std::u16string> result = form.result.Lines();
    ASSERT_EQ(result.size(), source.size());
    const TitleSplit split = SplitTitleAtStart(Gbk(title), start);
    for (const std::u16string& line : result) {
      const std::string bytes = Gbk(line);
      EXPECT_EQ(bytes.substr(0, split.prefix.size()), split.prefix) << start << Utf8(line);
      EXPECT_TRUE(SameCharacters(WithoutBlanks(line), WithoutBlanks(title))) << Utf8(line);
    }
  }
}

TEST_F(FormLogicTest, NoFinalBreakAndEmptyLines) {
  // Word characters are never cut, so these titles come out as they are.
  form.source.SetText(u"abc\n\nx-1\nlast");
  form.logic.ScrambleClick();
  EXPECT_EQ(form.result.Text(), u"abc\r\n\r\nx-1\r\nlast\r\n");

  form.source.SetText(u"\n");  // one empty line
  form.logic.ScrambleClick();
  EXPECT_EQ(form.result.Text(), u"\r\n");
}

// The setting that is empty, as the user can leave either edit.
class EmptySettingTest : public FormLogicTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EmptySettingTest, ShowsTheConversionErrorAndEnablesTheButtonAgain) {
  FakeSetting& setting = GetParam() ? form.start : form.level;
  setting.value = std::nullopt;
  form.source.SetText(u"甲乙丙\n丁戊己\n");
  form.result.SetText(u"old\n");
  bool enabled_at_box = false;
  bool running_at_box = true;
  int results_at_box = -1;
  form.dialogs.on_box = [&] {
    enabled_at_box = form.scramble_enabled;
    running_at_box = form.logic.Running();
    results_at_box = form.result.LineCount();
  };
  form.logic.ScrambleClick();
  ASSERT_EQ(form.dialogs.error_boxes, std::vector<std::u16string>{kNullToInteger});
  EXPECT_TRUE(form.dialogs.boxes.empty());
  EXPECT_TRUE(enabled_at_box);
  EXPECT_FALSE(running_at_box);
  EXPECT_EQ(results_at_box, 0);
  EXPECT_EQ(form.result.Text(), u"");  // cleared, nothing added
  EXPECT_TRUE(form.scramble_enabled);

  // The window goes on: with the setting back, the next run works.
  setting.value = 100;
  form.logic.ScrambleClick();
  EXPECT_EQ(form.result.LineCount(), 2);
  EXPECT_EQ(form.dialogs.error_boxes.size(), std::size_t{1});
}

INSTANTIATE_TEST_SUITE_P(StartOrLevel, EmptySettingTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "start" : "level";
                         });

TEST_F(FormLogicTest, ErrorDuringARunKeepsTheLinesBefore) {
  form.source.SetText(Joined(NumberedTitles(30)));
  int added_before = -1;
  form.on_events = [&] {
    if (added_before >= 0 || ResultsSoFar() < 4) return;
    added_before = ResultsSoFar();
    form.level.value = std::nullopt;
  };
  form.logic.ScrambleClick();
  EXPECT_EQ(added_before, 4);
  EXPECT_EQ(form.dialogs.error_boxes, std::vector<std::u16string>{kNullToInteger});
  EXPECT_EQ(form.result.LineCount(), added_before);
  EXPECT_TRUE(form.scramble_enabled);
  EXPECT_FALSE(form.logic.Running());
}

TEST_F(FormLogicTest, SettingsAreReadForEveryLine) {
  const int n = 12;
  form.source.SetText(Joined(NumberedTitles(n)));
  form.logic.ScrambleClick();
  EXPECT_EQ(form.start.reads, n);
  EXPECT_EQ(form.level.reads, n);
}

TEST_F(FormLogicTest, ClickDuringARunIsIgnoredAndTheButtonStaysDisabled) {
  const int n = 30;
  form.source.SetText(Joined(NumberedTitles(n)));
  int checks = 0;
  bool always_disabled = true;
  bool always_running = true;
  form.on_events = [&] {
    always_disabled = always_disabled && !form.scramble_enabled;
    always_running = always_running && form.logic.Running();
    // A click from inside the run starts no second run.
    if (++checks == 3) form.logic.ScrambleClick();
  };
  form.logic.ScrambleClick();
  EXPECT_EQ(checks, n);
  EXPECT_TRUE(always_disabled);
  EXPECT_TRUE(always_running);
  EXPECT_TRUE(form.scramble_enabled);
  EXPECT_EQ(form.enable_calls, (std::vector<bool>{false, true}));
  EXPECT_EQ(form.result.LineCount(), n);
  EXPECT_EQ(form.start.reads, n);  // the second click read nothing
}

TEST_F(FormLogicTest, SettingChangedDuringARunAppliesFromTheNextLine) {
  // A start beyond the title's length keeps the whole title; start 0
  // scrambles it.
  const int n = 40;
  const std::vector<std::u16string> source = NumberedTitles(n);
  form.source.SetText(Joined(source));
  form.start.value = 99900;
  form.level.value = 300;
  int changed_at = -1;
  form.on_events = [&] {
    if (changed_at >= 0 || ResultsSoFar() < 10) return;
    changed_at = ResultsSoFar();
    form.start.value = 0;
  };
  form.logic.ScrambleClick();
  ASSERT_EQ(changed_at, 10);
  const std::vector<std::u16string> result = form.result.Lines();
  ASSERT_EQ(result.size(), std::size_t{n});
  for (int i = 0; i < changed_at; ++i) EXPECT_EQ(result[i], source[i]);
  int changed = 0;
  for (int i = changed_at; i < n; ++i) {
    EXPECT_TRUE(SameCharacters(result[i], source[i]));
    if (result[i] != source[i]) ++changed;
  }
  EXPECT_GE(changed, (n - changed_at) * 9 / 10);
}

TEST_F(FormLogicTest, LevelAndStartAreRoundedHalvesToEven) {
  // Start 2.5 is 2 and 1.5 is 2: the first two bytes (one character) stay.
  const std::u16string title = u"甲乙丙丁戊己庚辛壬癸";
  form.source.SetText(Joined(std::vector<std::u16string>(100, title)));
  form.level.value = 999 * 100;
  for (std::int64_t start : {250, 150}) {
    form.start.value = start;
    form.logic.ScrambleClick();
    std::set<char16_t> second;
    for (const std::u16string& line : form.result.Lines()) {
      ASSERT_EQ(line.substr(0, 1), u"甲") << start;
      second.insert(line[1]);
    }
    EXPECT_GT(second.size(), std::size_t{3}) << start;  // the rest moves
  }
  // 0.5 is 0: nothing stays in front.
  form.start.value = 50;
  form.logic.ScrambleClick();
  int first_kept = 0;
  for (const std::u16string& line : form.result.Lines()) first_kept += line[0] == u'甲';
  EXPECT_LT(first_kept, 50);
}

TEST_F(FormLogicTest, LinesAddedDuringARunAreNotProcessed) {
  const int n = 20;
  form.source.SetText(Joined(NumberedTitles(n)));
  bool added = false;
  form.on_events = [&] {
    if (added || ResultsSoFar() < 3) return;
    for (int i = 0; i < 5; ++i) form.source.AddLine(u"added");
    added = true;
  };
  form.logic.ScrambleClick();
  EXPECT_TRUE(added);
  EXPECT_EQ(form.source.LineCount(), n + 5);
  EXPECT_EQ(form.result.LineCount(), n);
}

TEST_F(FormLogicTest, LineEditedBeforeItsTurnCounts) {
  const int n = 40;
  std::vector<std::u16string> source = NumberedTitles(n);
  form.source.SetText(Joined(source));
  form.start.value = 99900;  // results equal their sources
  bool edited = false;
  form.on_events = [&] {
    if (edited || ResultsSoFar() < 5) return;
    std::vector<std::u16string> lines = form.source.Lines();
    lines[20] += u"改";
    lines[2] += u"改";
    form.source.SetText(Joined(lines));
    edited = true;
  };
  form.logic.ScrambleClick();
  const std::vector<std::u16string> result = form.result.Lines();
  ASSERT_EQ(result.size(), std::size_t{n});
  EXPECT_EQ(result[20], source[20] + u"改");
  EXPECT_EQ(result[2], source[2]);
}

TEST_F(FormLogicTest, SourcePaneClearedDuringARunGivesEmptyLines) {
  const int n = 30;
  const std::vector<std::u16string> source = NumberedTitles(n);
  const int cleared_at = ScrambleClearingDuringTheRun(source, &FormLogic::ClearSourceClick);
  EXPECT_EQ(form.source.LineCount(), 0);
  const std::vector<std::u16string> result = form.result.Lines();
  ASSERT_EQ(result.size(), std::size_t{n});
  for (int i = 0; i < n; ++i) EXPECT_EQ(result[i], i < cleared_at ? source[i] : u"") << i;
}

TEST_F(FormLogicTest, ResultPaneClearedDuringARunDropsTheLinesSoFar) {
  const int n = 30;
  const std::vector<std::u16string> source = NumberedTitles(n);
  const int cleared_at = ScrambleClearingDuringTheRun(source, &FormLogic::ClearResultClick);
  EXPECT_EQ(form.result.Lines(),
            std::vector<std::u16string>(source.begin() + cleared_at, source.end()));
}

TEST_F(FormLogicTest, CloseRequestDuringARunIsHeldUntilItEnds) {
  const int n = 40;
  form.source.SetText(Joined(NumberedTitles(n)));
  EXPECT_TRUE(form.logic.CloseRequest());  // no run: the window may close
  bool accepted = true;
  int closes_during_run = 0;
  form.on_events = [&] {
    if (ResultsSoFar() == 5) accepted = form.logic.CloseRequest();
    if (ResultsSoFar() == 6) form.logic.CloseRequest();  // asked twice, closed once
    closes_during_run += form.closes;
  };
  form.logic.ScrambleClick();
  EXPECT_FALSE(accepted);
  EXPECT_EQ(closes_during_run, 0);
  EXPECT_EQ(form.result.LineCount(), n);  // not an early stop
  EXPECT_EQ(form.closes, 1);              // closed once the run was over

  // The next run is not closed by the old request.
  form.on_events = nullptr;
  form.logic.ScrambleClick();
  EXPECT_EQ(form.closes, 1);
}

TEST_F(FormLogicTest, CloseRequestDuringARunThatFailsClosesAfterTheErrorBox) {
  form.source.SetText(Joined(NumberedTitles(10)));
  int closes_at_box = -1;
  form.dialogs.on_box = [&] { closes_at_box = form.closes; };
  form.on_events = [&] {
    if (ResultsSoFar() == 3) {
      EXPECT_FALSE(form.logic.CloseRequest());
      form.start.value = std::nullopt;
    }
  };
  form.logic.ScrambleClick();
  EXPECT_EQ(form.dialogs.error_boxes.size(), std::size_t{1});
  EXPECT_EQ(closes_at_box, 0);
  EXPECT_EQ(form.closes, 1);
}

TEST_F(FormLogicTest, ClearButtonsAskNothing) {
  form.source.SetText(u"a\nb\n");
  form.result.SetText(u"c");
  form.logic.ClearSourceClick();
  EXPECT_EQ(form.source.Text(), u"");
  EXPECT_EQ(form.result.Text(), u"c");
  form.logic.ClearSourceClick();  // an empty pane stays empty
  EXPECT_EQ(form.source.Text(), u"");
  form.logic.ClearResultClick();
  EXPECT_EQ(form.result.Text(), u"");
  EXPECT_TRUE(form.log.empty());  // no dialog, no box, no file
}

// Word mode and locked keywords.

const std::u16string kTitle = u"连衣裙半身裙运动鞋羽绒服";
const std::vector<std::u16string> kWords = {u"连衣裙", u"半身裙", u"运动鞋", u"羽绒服"};
const std::u16string kDictionary = u"/data/dict.txt";

bool KeepsEvery(const std::u16string& result, const std::vector<std::u16string>& words) {
  for (const std::u16string& w : words) {
    if (result.find(w) == std::u16string::npos) return false;
  }
  return true;
}

class WordModeTest : public FormLogicTest {
 protected:
  void SetUp() override {
    FormLogicTest::SetUp();
    form.files.Put(kDictionary,
                   "连衣裙 100 n\n半身裙 50 n\n运动鞋 80 n\n羽绒服 90 n\n运动 300 v\n");
    form.logic.SetDictionaryPath(kDictionary);
    form.start.value = 0;
    form.level.value = 99900;
  }
  void RunOver(const std::u16string& title, int lines) {
    form.source.SetText(Joined(std::vector<std::u16string>(lines, title)));
    form.logic.ScrambleClick();
    ASSERT_EQ(form.result.LineCount(), lines);
  }
};

TEST_F(WordModeTest, InstalledDictionaryUnlessSet) {
  FakeForm fresh;
  EXPECT_EQ(Utf8(fresh.logic.DictionaryPath()), DefaultDictionaryPath());
  EXPECT_EQ(form.logic.DictionaryPath(), kDictionary);
}

TEST_F(WordModeTest, KeepWordsKeepsEveryDictionaryWordWhole) {
  const int n = 200;
  // Off: at level 999 every gap is cut, so words fall apart.
  RunOver(kTitle, n);
  int kept = 0;
  for (const std::u16string& r : form.result.Lines()) kept += KeepsEvery(r, kWords);
  EXPECT_EQ(kept, 0);
  EXPECT_EQ(form.files.reads, 0);  // no dictionary read without word mode

  // On: every line is an order of the four words, the first word never
  // first, and every such order comes up.
  form.keep_words = true;
  RunOver(kTitle, n);
  std::set<std::u16string> orders;
  for (const std::u16string& r : form.result.Lines()) {
    EXPECT_TRUE(KeepsEvery(r, kWords)) << Utf8(r);
    EXPECT_NE(r.substr(0, 3), kWords[0]);
    orders.insert(r);
  }
  EXPECT_EQ(orders.size(), std::size_t{18});  // 4! orders, less the 6 with the first word first

  // The dictionary is read once and kept, until another is set.
  RunOver(kTitle, 3);
  EXPECT_EQ(form.files.reads, 1);
  form.logic.SetDictionaryPath(kDictionary);
  RunOver(kTitle, 3);
  EXPECT_EQ(form.files.reads, 2);
}

// The word image: a current one is what word mode reads (an image of
// another list that claims the dictionary's bytes gives that list's
// results), and one that is not current gives the dictionary's own.
TEST_F(WordModeTest, ACurrentWordImageIsUsedAndAnyOtherPassedOver) {
  const std::string dictionary = "甲乙 100\n丙丁 100\n戊己 100\n庚辛 100\n";
  form.files.Put(kDictionary, dictionary);
  const std::u16string image_path = u"/data/words.img";
  form.logic.SetWordImagePath(image_path);
  form.keep_words = true;
  const auto results = [&] {
    form.logic.SetDictionaryPath(kDictionary);  // read again
    SeedRandomSource(5);
    RunOver(u"甲乙丙丁戊己庚辛", 30);
    return form.result.Text();
  };
  const std::u16string lists = results();
  // Other words, so that other gaps may be cut.
  const std::string other = "乙丙 100\n丁戊 100\n己庚 100\n";
  std::string claimed = WordImage::Make(other, ShopWordList());
  const std::uint64_t size = dictionary.size(), sum = Checksum64(dictionary);
  std::memcpy(claimed.data() + 32, &size, 8);
  std::memcpy(claimed.data() + 40, &sum, 8);
  const std::uint64_t reseal = Checksum64(std::string_view(claimed).substr(32));
  std::memcpy(claimed.data() + 24, &reseal, 8);
  form.files.Put(image_path, claimed);
  const std::u16string from_image = results();
  EXPECT_TRUE(from_image != lists);
  form.files.Put(kDictionary, other);
  EXPECT_TRUE(from_image == results()) << "the image gives the results of its own list";
  form.files.Put(kDictionary, dictionary);

  for (const std::string& image : {WordImage::Make(dictionary, ShopWordList()),
                                   WordImage::Make(dictionary + "\n", ShopWordList()),
                                   claimed.substr(0, claimed.size() - 1), std::string()}) {
    form.files.Put(image_path, image);
    EXPECT_TRUE(results() == lists) << image.size() << " bytes";
  }
}

// The window keeps its seam readings from run to run; they go with the
// dictionary that read them. Under the first list 乙戊 is read across the
// seam of 甲乙 followed by 戊己, a new word, so such orders are avoided;
// under the second, where 乙戊 is rare, that seam is clean. A run under the
// second list gives the same lines after a run under the first as in a
// window that never read the first.
TEST_F(WordModeTest, SeamReadingsGoWithTheirDictionary) {
  const std::string across =
      "甲乙 1\n丙丁 1\n戊己 1\n庚辛 1\n乙戊 100000000\n甲 100000000\n己 100000000\n";
  const std::string clean = "甲乙 1\n丙丁 1\n戊己 1\n庚辛 1\n乙戊 1\n";
  const auto run = [](FakeForm& f, const std::string& words) {
    f.files.Put(kDictionary, words);
    f.logic.SetDictionaryPath(kDictionary);
    f.keep_words = true;
    f.start.value = 0;
    f.level.value = 99900;
    SeedRandomSource(7);
    f.source.SetText(Joined(std::vector<std::u16string>(60, u"甲乙丙丁戊己庚辛")));
    f.logic.ScrambleClick();
    return f.result.Text();
  };
  EXPECT_EQ(run(form, across).find(u"甲乙戊己"), std::u16string::npos);
  const std::u16string after = run(form, clean);
  EXPECT_NE(after.find(u"甲乙戊己"), std::u16string::npos);
  FakeForm fresh;
  EXPECT_TRUE(after == run(fresh, clean));
}

TEST_F(WordModeTest, LockedKeywordsStayWholeWithOrWithoutWordMode) {
  const std::u16string title = u"Nike Air Max春夏新款iPhone15 Pro壳";
  form.locked_words = u"nike air max，新款, iphone15 pro";
  const std::vector<std::u16string> keywords = {u"Nike Air Max", u"新款", u"iPhone15 Pro"};
  for (bool word_mode : {false, true}) {
    form.keep_words = word_mode;
    form.start.value = 100;  // would keep "N" alone without the keywords
    RunOver(title, 100);
    for (const std::u16string& r : form.result.Lines()) {
      EXPECT_TRUE(KeepsEvery(r, keywords)) << Utf8(r);
    }
  }
  // Emptied, the run is the plain one again: the first letter stays in front.
  form.locked_words.clear();
  form.keep_words = false;
  RunOver(title, 50);
  for (const std::u16string& r : form.result.Lines()) EXPECT_EQ(r[0], u'N') << Utf8(r);
}

TEST_F(WordModeTest, KeywordsChangedDuringARunApplyFromTheNextLine) {
  const int n = 60;
  const std::u16string title = u"甲乙丙丁戊己庚辛壬癸";
  int changed_at = -1;
  form.on_events = [&] {
    if (changed_at >= 0 || ResultsSoFar() < 20) return;
    changed_at = ResultsSoFar();
    form.locked_words = u"丙丁戊己";
  };
  RunOver(title, n);
  const std::vector<std::u16string> result = form.result.Lines();
  int kept_before = 0;
  for (int i = 0; i < n; ++i) {
    const bool kept = result[i].find(u"丙丁戊己") != std::u16string::npos;
    if (i >= changed_at) {
      EXPECT_TRUE(kept) << i;
    } else {
      kept_before += kept;
    }
  }
  EXPECT_EQ(kept_before, 0);
}

TEST_F(WordModeTest, BoxTickedDuringARunAppliesFromTheNextLine) {
  const int n = 60;
  int ticked_at = -1;
  form.on_events = [&] {
    if (ticked_at >= 0 || ResultsSoFar() < 20) return;
    ticked_at = ResultsSoFar();
    form.keep_words = true;
  };
  RunOver(kTitle, n);
  const std::vector<std::u16string> result = form.result.Lines();
  for (int i = 0; i < n; ++i) EXPECT_EQ(KeepsEvery(result[i], kWords), i >= ticked_at) << i;
}

TEST_F(WordModeTest, MissingDictionaryShowsOneErrorBoxAndNoRun) {
  const std::u16string missing = u"/data/nope/dict.txt";
  form.logic.SetDictionaryPath(missing);
  form.keep_words = true;
  form.source.SetText(kTitle + u"\n" + kTitle);
  form.result.SetText(u"kept\n");
  form.logic.ScrambleClick();
  ASSERT_EQ(form.dialogs.error_boxes.size(), std::size_t{1});
  EXPECT_EQ(form.dialogs.error_boxes[0], u"无法读取词典文件 " + missing + u"：No such file");
  EXPECT_EQ(form.result.Text(), u"kept\r\n");  // the run did not start
  EXPECT_TRUE(form.enable_calls.empty());
  EXPECT_TRUE(form.scramble_enabled);

  // Once it is there, the next click runs.
  form.files.Put(missing, "连衣裙 100 n\n");
  form.logic.ScrambleClick();
  EXPECT_EQ(form.dialogs.error_boxes.size(), std::size_t{1});
  EXPECT_EQ(form.result.LineCount(), 2);
}

TEST_F(WordModeTest, DictionaryFailuresHaveTheirMessages) {
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<FileStep> fails;
    std::u16string message;
  };
  const Case cases[] = {
      {"cannot open", "连衣裙 1 n\n", FileStep::kOpen,
       u"无法读取词典文件 /data/dict.txt：Permission denied"},
      {"cannot read", "连衣裙 1 n\n", FileStep::kRead,
       u"无法读取词典文件 /data/dict.txt：Input/output error"},
      {"no words", "", std::nullopt, u"词典文件 /data/dict.txt 中没有词语"},
      {"only blanks", "\n \n\t\n", std::nullopt, u"词典文件 /data/dict.txt 中没有词语"},
  };
  for (const Case& c : cases) {
    FakeForm f;
    f.files.Put(kDictionary, c.bytes);
    if (c.fails) {
      f.files.FailAt(kDictionary, *c.fails,
                     *c.fails == FileStep::kOpen ? u"Permission denied" : u"Input/output error");
    }
    f.logic.SetDictionaryPath(kDictionary);
    f.keep_words = true;
    f.source.SetText(u"甲乙丙\n");
    f.result.SetText(u"kept");
    f.logic.ScrambleClick();
    EXPECT_EQ(f.dialogs.error_boxes, std::vector<std::u16string>{c.message}) << c.what;
    EXPECT_EQ(f.result.Text(), u"kept") << c.what;
    // A failed read is not kept: the next click tries again.
    f.logic.ScrambleClick();
    EXPECT_EQ(f.files.reads, 2) << c.what;
  }
}

TEST(SettingAsIntegerTest, RoundsHalvesToEven) {
  struct Case {
    std::int64_t hundredths;
    std::int32_t integer;
  };
  const Case cases[] = {{50, 0},  {150, 2},   {250, 2},     {350, 4},     {249, 2},
                        {251, 3}, {49, 0},    {99850, 998}, {99900, 999}, {0, 0},
                        {-50, 0}, {-150, -2}, {-250, -2},   {-251, -3},   {100, 1}};
  for (const Case& c : cases) {
    FakeSetting setting(c.hundredths);
    EXPECT_EQ(SettingAsInteger(setting), c.integer) << c.hundredths;
  }
}

TEST(SettingAsIntegerTest, NoValueIsAConversionError) {
  FakeSetting setting(std::nullopt);
  try {
    SettingAsInteger(setting);
    FAIL() << "no error for a setting without a value";
  } catch (const TConversionError& e) {
    EXPECT_STREQ(e.what(), "Could not convert variant of type (Null) into type (Integer)");
  }
}

TEST(ErrorMessageTest, WhatOrAFixedText) {
  const auto of = [](auto thrown) {
    try {
      throw thrown;
    } catch (...) {
      return ErrorMessage(std::current_exception());
    }
  };
  EXPECT_EQ(of(std::runtime_error("无法读取")), u"无法读取");
  EXPECT_EQ(of(std::bad_alloc()), u"Out of memory");
  EXPECT_EQ(of(42), u"Unknown error");
  EXPECT_EQ(of(TConversionError("Null", "Integer")), kNullToInteger);
}

}  // namespace
}  // namespace ts::test
