// The batch run behind the scramble button, driven by real clicks on the
// real widgets: lines in and out, the longest line the pane gives, the
// empty-setting error box as it shows, the button during a run, typing and
// closing between two lines of a run (driven from inside the run's event
// processing). The rules of the run itself are tested over fakes of the
// widgets (tests/window/FormLogic_test.cpp).
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QInputMethodEvent>
#include <QLibraryInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <optional>

#include "AppTestSupport.h"
#include "app/Dialogs.h"
#include "app/Memo.h"
#include "app/NumberEdit.h"
#include "app/Unit1.h"

using ts::BoxAnswerer;
using ts::EventHook;
using ts::Lines;
using ts::TForm1;
using ts::TMemo;

namespace {

QString Sorted(QString s) {
  std::sort(s.begin(), s.end());
  return s;
}

// Titles whose characters differ from line to line, so that every result
// can be traced to its source; scrambling only rearranges them.
QStringList NumberedTitles(int n) {
  QStringList titles;
  for (int i = 0; i < n; ++i) titles << QStringLiteral("款%1甲乙丙丁戊己").arg(i);
  return titles;
}

QString Joined(const QStringList& lines) { return lines.join(QLatin1Char('\n')) + '\n'; }

const QString kNullToInteger =
    QStringLiteral("Could not convert variant of type (Null) into type (Integer)");

}  // namespace

class BatchRunTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void EveryLineGivesOneResultInOrder();
  void LongLineIsScrambledFromItsFirst4096Characters();
  void EmptySettingShowsTheConversionError_data();
  void EmptySettingShowsTheConversionError();
  void ButtonIsDisabledForTheLengthOfARun();
  void LineEditedBeforeItsTurnCounts();
  void CloseRequestDuringARunLetsItFinish();

 private:
  void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  void SetStart(int v) { form_->edtTitleOutOrderStart->SetValue(v); }
  void SetLevel(int v) { form_->edtTitleOutOrderLevel->SetValue(v); }
  // The number of result lines, when called from inside a run.
  int ResultsSoFar() { return form_->mmo2->LineCount(); }

  std::unique_ptr<TForm1> form_;
};

void BatchRunTest::init() {
  form_ = ts::OpenMainWindow(ts::PlatformDialogs());
  QVERIFY(form_ != nullptr);
}

void BatchRunTest::cleanup() { ts::CloseMainWindow(&form_); }

void BatchRunTest::EveryLineGivesOneResultInOrder() {
  const int n = 200;
  QStringList source = NumberedTitles(n);
  for (int i = 5; i < n; i += 10) source[i].clear();  // empty lines between titles
  form_->mmo1->setPlainText(Joined(source));          // ends with a line break
  form_->mmo2->setPlainText(QStringLiteral("previous content"));
  SetStart(0);
  SetLevel(3);
  Click(form_->Button1);

  const QStringList result = Lines(form_->mmo2);
  QCOMPARE(result.size(), n);
  QVERIFY(form_->mmo2->Text().endsWith(QStringLiteral("\r\n")));
  QVERIFY(!form_->mmo2->Text().contains(QStringLiteral("previous")));
  int changed = 0;
  for (int i = 0; i < n; ++i) {
    QCOMPARE(result[i].isEmpty(), source[i].isEmpty());
    QCOMPARE(Sorted(result[i]), Sorted(source[i]));  // same characters, in order of lines
    if (result[i] != source[i]) ++changed;
  }
  // Nearly every title is rewritten (each has many places to cut).
  QVERIFY2(changed >= (n - n / 10) * 9 / 10, qPrintable(QString::number(changed)));
  QVERIFY(form_->Button1->isEnabled());
}

void BatchRunTest::LongLineIsScrambledFromItsFirst4096Characters() {
  // One run of word characters: nothing can be cut, so the result is the
  // part of the line the run sees.
  const QString head(4096, QLatin1Char('a'));
  form_->mmo1->setPlainText(head + QString(904, QLatin1Char('b')) + QStringLiteral("\nshort"));
  SetStart(0);
  SetLevel(5);
  Click(form_->Button1);
  QCOMPARE(Lines(form_->mmo2), QStringList({head, QStringLiteral("short")}));
}

void BatchRunTest::EmptySettingShowsTheConversionError_data() {
  QTest::addColumn<QString>("setting");
  QTest::newRow("start") << "edtTitleOutOrderStart";
  QTest::newRow("level") << "edtTitleOutOrderLevel";
}

void BatchRunTest::EmptySettingShowsTheConversionError() {
  QFETCH(QString, setting);
  auto* edit = form_->findChild<ts::TNumberEdit*>(setting);
  QVERIFY(edit != nullptr);
  // Emptied by the user.
  edit->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
  QVERIFY(!edit->Value());

  form_->mmo1->setPlainText(QStringLiteral("甲乙丙\n丁戊己\n"));
  form_->mmo2->setPlainText(QStringLiteral("old\n"));
  bool enabled_at_box = false;
  int results_at_box = -1;
  BoxAnswerer answerer(QMessageBox::Ok, [&](QMessageBox*) {
    enabled_at_box = form_->Button1->isEnabled();
    results_at_box = form_->mmo2->LineCount();
  });
  Click(form_->Button1);

  QCOMPARE(answerer.boxes().size(), std::size_t{1});
  const ts::SeenBox& box = answerer.boxes().front();
  QCOMPARE(box.text, kNullToInteger);
  QCOMPARE(box.icon, QMessageBox::Critical);
  QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  if (QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                    QStringLiteral("/qtbase_zh_CN.qm"))) {
    QCOMPARE(box.button_texts, QStringList{QStringLiteral("确定")});  // Qt's own translation
  }
  QVERIFY(!box.title.isEmpty());
  QCOMPARE(box.title, QCoreApplication::applicationName());  // the program file's name
  QVERIFY(enabled_at_box);
  QCOMPARE(results_at_box, 0);
  QCOMPARE(form_->mmo2->Text(), QString());  // cleared, nothing added
  QVERIFY(form_->Button1->isEnabled());

  // The window goes on: with the setting back, the next run works.
  edit->SetValue(1);
  Click(form_->Button1);
  QCOMPARE(form_->mmo2->LineCount(), 2);
  QCOMPARE(answerer.boxes().size(), std::size_t{1});
}

void BatchRunTest::ButtonIsDisabledForTheLengthOfARun() {
  const int n = 30;
  form_->mmo1->setPlainText(Joined(NumberedTitles(n)));
  int checks = 0;
  bool always_disabled = true;
  EventHook hook([&] {
    if (!form_->Running()) return false;
    always_disabled = always_disabled && !form_->Button1->isEnabled();
    // A click on the disabled button starts no second run.
    if (++checks == 3) Click(form_->Button1);
    return ResultsSoFar() >= n - 1;
  });
  Click(form_->Button1);
  QVERIFY(checks >= 3);
  QVERIFY(always_disabled);
  QVERIFY(form_->Button1->isEnabled());
  QCOMPARE(form_->mmo2->LineCount(), n);
}

void BatchRunTest::LineEditedBeforeItsTurnCounts() {
  const int n = 40;
  const QStringList source = NumberedTitles(n);
  form_->mmo1->setPlainText(Joined(source));
  SetStart(999);  // results equal their sources
  EventHook hook([&] {
    if (!form_->Running() || ResultsSoFar() < 5) return false;
    // The user types (through the input method, as Chinese is typed) at the
    // end of line 20, not read yet, and of line 2, done already.
    for (int line : {20, 2}) {
      QTextCursor cursor(form_->mmo1->document()->findBlockByNumber(line));
      cursor.movePosition(QTextCursor::EndOfBlock);
      form_->mmo1->setFocus();
      form_->mmo1->setTextCursor(cursor);
      QInputMethodEvent typed;
      typed.setCommitString(QStringLiteral("改"));
      QCoreApplication::sendEvent(form_->mmo1, &typed);
    }
    return true;
  });
  Click(form_->Button1);
  QVERIFY(hook.done());
  const QStringList result = Lines(form_->mmo2);
  QCOMPARE(result.size(), n);
  QCOMPARE(result[20], source[20] + QStringLiteral("改"));
  QCOMPARE(result[2], source[2]);
  QCOMPARE(form_->mmo1->Line(2), source[2] + QStringLiteral("改"));
}

void BatchRunTest::CloseRequestDuringARunLetsItFinish() {
  const int n = 40;
  form_->mmo1->setPlainText(Joined(NumberedTitles(n)));
  QSignalSpy last_window_closed(qApp, &QGuiApplication::lastWindowClosed);
  bool close_accepted = true;
  bool visible_after_request = false;
  int step = 0;
  EventHook hook([&] {
    if (!form_->Running()) return false;
    if (step == 0 && ResultsSoFar() >= 5) {
      // As the window system asks: the close box or Alt+F4.
      QCloseEvent request;
      QCoreApplication::sendEvent(form_->windowHandle(), &request);
      close_accepted = request.isAccepted();
      step = 1;
    } else if (step == 1 && ResultsSoFar() >= 20) {
      visible_after_request = form_->isVisible();
      return true;
    }
    return false;
  });
  // Under the message loop, as in the program: the loop must end by itself.
  QTimer::singleShot(0, form_.get(), [&] { Click(form_->Button1); });
  QTimer give_up;
  give_up.setSingleShot(true);
  connect(&give_up, &QTimer::timeout, qApp, [] { QCoreApplication::exit(2); });
  give_up.start(30000);
  const int status = QCoreApplication::exec();
  QCOMPARE(status, 0);
  QVERIFY(hook.done());
  QVERIFY(!close_accepted);
  QVERIFY(visible_after_request);
  QCOMPARE(form_->mmo2->LineCount(), n);    // not an early stop
  QVERIFY(!form_->isVisible());             // closed once the run was over
  QCOMPARE(last_window_closed.count(), 1);  // which ended the loop
}

TS_WINDOW_TEST_MAIN(BatchRunTest)
#include "BatchRun_test.moc"
