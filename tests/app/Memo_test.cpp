// The pane's line operations, and that batching added lines cannot be seen;
// the pane as the logic sees it (MemoPane) keeps the pane contract that the
// Win32 pane and the logic tests' fake keep (support/PaneContract.h).
#include <QApplication>
#include <QScrollBar>
#include <QTextDocument>
#include <QtTest>

#include "AppTestSupport.h"
#include "app/FormAdapters.h"
#include "app/Memo.h"
#include "app/QtText.h"
#include "support/PaneContract.h"

using ts::TMemo;

// Each slot builds its own TMemo, so no text, waiting lines or undo history carry over from one
// test to the next; the slots that send keys or clicks first show the pane and wait until it is
// exposed.
class MemoTest : public QObject {
  Q_OBJECT

 private slots:
  void KeepsThePaneContract();
  void LineCountIgnoresAnEmptyLastLine_data();
  void LineCountIgnoresAnEmptyLastLine();
  void LineReadsAsThePaneHoldsIt();
  void LineIsCutAfter4096Characters();
  void AddLinePutsItOnALineOfItsOwn_data();
  void AddLinePutsItOnALineOfItsOwn();
  void AddLineInPartsIsAddLineOfTheJoinedParts();
  void TextJoinsLinesWithCrLf();
  void WaitingLinesGoInWithoutBeingAskedFor();
  void WaitingLinesAreInBeforeAKeyArrives();
  void WaitingLinesAreInBeforeAMouseClickArrives();
  void ClearDropsWaitingLines();
  void ViewFollowsTheEnd();
  void AddedLinesAreNotUndone();
  void EnterStartsANewLineWithAnyModifier_data();
  void EnterStartsANewLineWithAnyModifier();
};

// The contract checker gets the pane through the MemoPane adapter, but fills it through
// setPlainText on the TMemo itself, so setting up its content does not depend on the adapter;
// every failure found is joined into one message.
void MemoTest::KeepsThePaneContract() {
  TMemo memo;
  ts::MemoPane pane(&memo);
  const std::vector<std::string> failures = ts::test::PaneContractFailures(
      pane, [&](std::u16string_view text) { memo.setPlainText(ts::ToQString(text)); });
  QVERIFY2(failures.empty(), ts::test::JoinedFailures(failures).c_str());
}

// Worked rows: "a\n\n" is "a" plus one empty line, and the empty block after the last break is not
// counted, giving 2; "\n" is one empty line, giving 1; a lone CR also breaks a line, so "a\rb"
// gives 2.
void MemoTest::LineCountIgnoresAnEmptyLastLine_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("count");
  QTest::newRow("empty") << "" << 0;
  QTest::newRow("one line, no break") << "a" << 1;
  QTest::newRow("one line and a break") << "a\n" << 1;
  QTest::newRow("only a break") << "\n" << 1;
  QTest::newRow("two breaks") << "\n\n" << 2;
  QTest::newRow("empty line between") << "a\n\nb" << 3;
  QTest::newRow("empty line at the end, then a break") << "a\n\n" << 2;
  QTest::newRow("CR LF breaks") << "a\r\nb\r\n" << 2;
  QTest::newRow("lone CR") << "a\rb" << 2;
  QTest::newRow("spaces are a line") << "a\n  " << 2;
}

void MemoTest::LineCountIgnoresAnEmptyLastLine() {
  QFETCH(QString, text);
  QFETCH(int, count);
  TMemo pane;
  pane.setPlainText(text);
  QCOMPARE(pane.LineCount(), count);
}

// Negative and too-large indexes give the same empty QString as a truly empty line, so the value
// alone does not tell them apart.
void MemoTest::LineReadsAsThePaneHoldsIt() {
  TMemo pane;
  QCOMPARE(pane.Line(0), QString());
  pane.setPlainText(QStringLiteral("甲 乙\n\n b \nlast"));
  QCOMPARE(pane.Line(0), QStringLiteral("甲 乙"));
  QCOMPARE(pane.Line(1), QString());
  QCOMPARE(pane.Line(2), QStringLiteral(" b "));  // nothing trimmed
  QCOMPARE(pane.Line(3), QStringLiteral("last"));
  QCOMPARE(pane.Line(4), QString());  // past the end
  QCOMPARE(pane.Line(1000), QString());
  QCOMPARE(pane.Line(-1), QString());
  // A no-break space stays what it is (the document's plain text would make
  // it a space).
  pane.setPlainText(QStringLiteral("a") + QChar(0x00A0) + QStringLiteral("b"));
  QCOMPARE(pane.Line(0), QStringLiteral("a") + QChar(0x00A0) + QStringLiteral("b"));
}

// A line of exactly 4096 characters comes back whole; one of 4100 ("y" times 4096 plus "TAIL")
// comes back as its first 4096. The cut tail does not become a line of its own, so the count stays
// 3.
void MemoTest::LineIsCutAfter4096Characters() {
  TMemo pane;
  const QString exact(4096, QLatin1Char('x'));
  const QString longer = QString(4096, QLatin1Char('y')) + QStringLiteral("TAIL");
  pane.setPlainText(exact + QLatin1Char('\n') + longer + QLatin1Char('\n') + QStringLiteral("z"));
  QCOMPARE(pane.Line(0), exact);
  QCOMPARE(pane.Line(1), QString(4096, QLatin1Char('y')));
  QCOMPARE(pane.Line(2), QStringLiteral("z"));
  QCOMPARE(pane.LineCount(), 3);
}

// The expected texts are written with "\n"; the test turns them into CR LF for Text(). Each added
// line ends in a break, so "a" without a break first gets one: adding "x" gives "a\nx\n". A CR LF
// inside an added text splits it into two lines.
void MemoTest::AddLinePutsItOnALineOfItsOwn_data() {
  QTest::addColumn<QString>("before");
  QTest::addColumn<QStringList>("added");
  QTest::addColumn<QString>("after");
  QTest::newRow("into an empty pane") << "" << QStringList{"x"} << "x\n";
  QTest::newRow("an empty line into an empty pane") << "" << QStringList{""} << "\n";
  QTest::newRow("leading empty lines stay") << "" << QStringList{"", "", "y"} << "\n\ny\n";
  QTest::newRow("after a final break") << "a\n" << QStringList{"x", "y"} << "a\nx\ny\n";
  QTest::newRow("after a line without a break") << "a" << QStringList{"x"} << "a\nx\n";
  QTest::newRow("after an empty line") << "a\n\n" << QStringList{"x"} << "a\n\nx\n";
  QTest::newRow("a text of several lines") << "a\n" << QStringList{"p\r\nq"} << "a\np\nq\n";
}

void MemoTest::AddLinePutsItOnALineOfItsOwn() {
  QFETCH(QString, before);
  QFETCH(QStringList, added);
  QFETCH(QString, after);
  TMemo pane;
  pane.setPlainText(before);
  for (const QString& line : added) pane.AddLine(line);
  // Text() joins lines with CR LF while the document's plain text uses "\n", so one expectation is
  // written in both forms.
  QString expected = after;
  expected.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  // The document is read only after Text(); right after AddLine the lines may still be waiting, as
  // WaitingLinesGoInWithoutBeingAskedFor shows.
  QCOMPARE(pane.Text(), expected);
  QCOMPARE(pane.document()->toPlainText(), after);
}

void MemoTest::AddLineInPartsIsAddLineOfTheJoinedParts() {
  // Parts split anywhere, also inside a CR LF; with lines waiting and not.
  const std::vector<std::u16string> parts{u"p\r", u"\nq", u"", u"r\r\ns"};
  // The joined parts are "p\r" + "\nq" + "" + "r\r\ns" = "p\r\nqr\r\ns", which is what the other
  // pane gets in one call. Lines: a, (w), p, qr, s, after, so 5, or 6 with the waiting "w".
  for (bool waiting : {false, true}) {
    TMemo joined;
    TMemo in_parts;
    for (TMemo* pane : {&joined, &in_parts}) {
      pane->setPlainText(QStringLiteral("a"));
      if (waiting) pane->AddLine(QStringLiteral("w"));
    }
    joined.AddLine(QStringLiteral("p\r\nqr\r\ns"));
    in_parts.AddLineInParts(parts);
    // A further AddLine checks that the parts left the pane where a single AddLine would have, so
    // the next line lands in the same place.
    in_parts.AddLine(QStringLiteral("after"));
    joined.AddLine(QStringLiteral("after"));
    QCOMPARE(in_parts.Text(), joined.Text());
    QCOMPARE(in_parts.LineCount(), waiting ? 6 : 5);
  }
  TMemo empty;
  empty.AddLineInParts({});  // no parts: one empty line, as AddLine("")
  QCOMPARE(empty.Text(), QStringLiteral("\r\n"));
}

// An empty pane gives an empty Text, not a lone CR LF; a final break in the document gives a final
// CR LF.
void MemoTest::TextJoinsLinesWithCrLf() {
  TMemo pane;
  QCOMPARE(pane.Text(), QString());
  pane.setPlainText(QStringLiteral("a\n\nb\n"));
  QCOMPARE(pane.Text(), QStringLiteral("a\r\n\r\nb\r\n"));
}

// QTRY polls for up to 2000 ms; once the lines have shown up, none may be left waiting.
void MemoTest::WaitingLinesGoInWithoutBeingAskedFor() {
  TMemo pane;
  pane.AddLine(QStringLiteral("x"));
  pane.AddLine(QStringLiteral("y"));
  // Nothing reads the pane: the lines still show up within moments.
  QTRY_COMPARE_WITH_TIMEOUT(pane.document()->toPlainText(), QStringLiteral("x\ny\n"), 2000);
  QVERIFY(!pane.HasWaitingLines());
}

// The expected text has no break after "y" because the key is typed on the empty line that follows
// the added line.
void MemoTest::WaitingLinesAreInBeforeAKeyArrives() {
  TMemo pane;
  pane.show();
  QVERIFY(QTest::qWaitForWindowExposed(&pane));
  pane.setFocus();
  pane.AddLine(QStringLiteral("x"));
  // Typed at once: the key must land after the added line, where the caret
  // went when the line was put in.
  QTest::keyClick(&pane, Qt::Key_Y);
  QCOMPARE(pane.document()->toPlainText(), QStringLiteral("x\ny"));
}

// The spy records the document at the moment the press reaches the viewport and returns false so
// the press still goes through; "clicked\n" there means the waiting line was already in before the
// press was handled.
void MemoTest::WaitingLinesAreInBeforeAMouseClickArrives() {
  TMemo pane;
  pane.resize(300, 200);
  pane.show();
  QVERIFY(QTest::qWaitForWindowExposed(&pane));
  QString seen_at_press;
  class Spy : public QObject {
   public:
    Spy(TMemo* pane, QString* seen) : pane_(pane), seen_(seen) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::MouseButtonPress) *seen_ = pane_->document()->toPlainText();
      return false;
    }
    TMemo* pane_;
    QString* seen_;
  } spy(&pane, &seen_at_press);
  pane.viewport()->installEventFilter(&spy);
  pane.AddLine(QStringLiteral("clicked"));
  QTest::mouseClick(pane.viewport(), Qt::LeftButton, {}, QPoint(10, 10));
  QCOMPARE(seen_at_press, QStringLiteral("clicked\n"));
}

// Waiting three flush intervals gives a flush that Clear did not cancel time to put "x" back; the
// pane must stay empty, and a later AddLine starts from nothing.
void MemoTest::ClearDropsWaitingLines() {
  TMemo pane;
  pane.setPlainText(QStringLiteral("old"));
  pane.AddLine(QStringLiteral("x"));
  pane.Clear();
  QTest::qWait(3 * ts::PaneFlushRule::kInterval);
  QCOMPARE(pane.document()->toPlainText(), QString());
  QCOMPARE(pane.LineCount(), 0);
  pane.AddLine(QStringLiteral("after"));
  QCOMPARE(pane.Text(), QStringLiteral("after\r\n"));
}

// 1000 lines without wrapping overflow a 300 by 200 pane, so the scroll bar must have moved.
void MemoTest::ViewFollowsTheEnd() {
  TMemo pane;
  pane.setLineWrapMode(QPlainTextEdit::NoWrap);
  pane.resize(300, 200);
  pane.show();
  QVERIFY(QTest::qWaitForWindowExposed(&pane));
  for (int i = 0; i < 1000; ++i) pane.AddLine(QString::number(i));
  QCOMPARE(pane.LineCount(), 1000);
  // The caret is at the end, and the end is in view.
  const int end = pane.document()->characterCount() - 1;
  QCOMPARE(pane.textCursor().position(), end);
  QVERIFY(pane.verticalScrollBar()->value() > 0);
  QVERIFY(pane.viewport()->rect().contains(pane.cursorRect()));
  // Scrolled back to the top by the user, the view follows new lines again.
  pane.verticalScrollBar()->setValue(0);
  QVERIFY(!pane.viewport()->rect().contains(pane.cursorRect()));
  pane.AddLine(QStringLiteral("more"));
  QCOMPARE(pane.Line(1000), QStringLiteral("more"));
  QCOMPARE(pane.textCursor().position(), pane.document()->characterCount() - 1);
  QVERIFY(pane.viewport()->rect().contains(pane.cursorRect()));
}

// After AddLine the undo history is empty, so Ctrl+Z does nothing. Typing "y" afterwards is undone
// alone. Typing "z" and then adding "w" empties the history again, so neither comes back out.
void MemoTest::AddedLinesAreNotUndone() {
  TMemo pane;
  pane.show();
  QVERIFY(QTest::qWaitForWindowExposed(&pane));
  pane.setFocus();
  QTest::keyClicks(&pane, QStringLiteral("ab"));
  QVERIFY(pane.document()->isUndoAvailable());
  pane.AddLine(QStringLiteral("x"));
  QCOMPARE(pane.Text(), QStringLiteral("ab\r\nx\r\n"));
  // Adding emptied the history: neither the line nor the typing before it
  // goes back.
  QVERIFY(!pane.document()->isUndoAvailable());
  QTest::keyClick(&pane, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(pane.Text(), QStringLiteral("ab\r\nx\r\n"));
  // Typing afterwards is undone as usual, and only that.
  QTest::keyClicks(&pane, QStringLiteral("y"));
  QCOMPARE(pane.Text(), QStringLiteral("ab\r\nx\r\ny"));
  QTest::keyClick(&pane, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(pane.Text(), QStringLiteral("ab\r\nx\r\n"));
  // A line added after typed text on the same line: neither goes back.
  QTest::keyClicks(&pane, QStringLiteral("z"));
  pane.AddLine(QStringLiteral("w"));
  QTest::keyClick(&pane, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(pane.Text(), QStringLiteral("ab\r\nx\r\nz\r\nw\r\n"));
}

// The keypad Enter row carries KeypadModifier as well, as keypad keys arrive.
void MemoTest::EnterStartsANewLineWithAnyModifier_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
  QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier);
  QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier);
  QTest::newRow("Ctrl+Shift+Enter")
      << int(Qt::Key_Return) << int(Qt::ControlModifier | Qt::ShiftModifier);
  QTest::newRow("Shift+keypad Enter")
      << int(Qt::Key_Enter) << int(Qt::ShiftModifier | Qt::KeypadModifier);
}

// Left puts the caret between "a" and "b", so the key splits "ab" and "x" is typed at the start of
// the second line, giving "a" and "xb". Qt's plain text editor normally turns Shift+Enter into a
// line separator inside one block; two blocks and no U+2028 in Text() rule that out.
void MemoTest::EnterStartsANewLineWithAnyModifier() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  TMemo pane;
  pane.show();
  QVERIFY(QTest::qWaitForWindowExposed(&pane));
  pane.setFocus();
  QTest::keyClicks(&pane, QStringLiteral("ab"));
  QTest::keyClick(&pane, Qt::Key_Left);
  QTest::keyClick(&pane, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
  QTest::keyClick(&pane, Qt::Key_X);
  // A real line break between "a" and "xb", not an in-line separator.
  QCOMPARE(pane.document()->blockCount(), 2);
  QCOMPARE(pane.LineCount(), 2);
  QCOMPARE(pane.Line(0), QStringLiteral("a"));
  QCOMPARE(pane.Line(1), QStringLiteral("xb"));
  QVERIFY(!pane.Text().contains(QChar(QChar::LineSeparator)));
}

TS_WINDOW_TEST_MAIN(MemoTest)
#include "Memo_test.moc"
