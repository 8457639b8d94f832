// The main window, the form (Unit1.h), as its own widgets: kinds, parents,
// places and sizes at 96 dpi, texts, fonts, colour, resizing, tab order,
// the keys that must not press a button, and the two clear buttons. What
// its other buttons start is tested by what it does: BatchRun_test.cpp
// (Button1), TitleFileIo_test.cpp (Button2 and Button3), WordMode_test.cpp
// (the check box and the keywords); its placement on screens in
// StartUp_test.cpp, Screens_test.cpp and ScreenChange_test.cpp.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

#include <memory>

#include "AppTestSupport.h"
#include "app/Dialogs.h"
#include "app/Memo.h"
#include "app/NumberEdit.h"
#include "app/Unit1.h"
#include "window/PaneFlushRule.h"

using ts::TForm1;

namespace {

// "Form1" is the form itself and not one of its descendants, so findChild would never find it;
// this lets the table name the window as a parent. Any other unknown name gives nullptr.
QWidget* Find(TForm1* form, const QString& name) {
  if (name == QLatin1String("Form1")) return form;
  return form->findChild<QWidget*>(name);
}

// The text a control shows: a label's or button's caption, an edit's text.
QString Caption(QWidget* w) {
  // Widgets that are none of these three kinds, such as the frames and the panes, give an empty
  // string, which matches the empty text in their table rows; for a spin box this is the text as
  // shown.
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
  if (auto* button = qobject_cast<QPushButton*>(w)) return button->text();
  if (auto* edit = qobject_cast<QAbstractSpinBox*>(w)) return edit->text();
  return QString();
}

// The window control that has the focus: the child of a panel that holds
// the focus widget (a number edit's inner line edit counts as the edit).
QWidget* FocusedControl() {
  // Climbs from the focus widget until its parent's name starts with "Panel". A spin box's inner
  // line edit therefore climbs to the spin box, which sits in Panel3. With no focus widget the
  // result is nullptr; with no Panel above it, the climb ends at the top-level widget.
  QWidget* w = QApplication::focusWidget();
  while (w != nullptr && w->parentWidget() != nullptr &&
         !w->parentWidget()->objectName().startsWith(QLatin1String("Panel"))) {
    w = w->parentWidget();
  }
  return w;
}

}  // namespace

class Unit1Test : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void ControlsAreWhereTheTableSays_data();
  void ControlsAreWhereTheTableSays();
  void WindowCaptionFontAndColour();
  void EveryCaptionRendersInOneFace();
  void ResizingKeepsTheStripsAndTheLeftWidth();
  void PanesNeverWrapAndShowBothScrollBars();
  void TabVisitsTheControlsInOrder();
  void EnterPressesNoButton();
  void ClearButtonsEmptyTheirOwnPaneOnly();

 private:
  // Made new in init() and closed in cleanup(), so each test function starts from a fresh window.
  std::unique_ptr<TForm1> form_;
};

void Unit1Test::init() {
  // The platform's own dialogs are used here, not scripted ones, because none of these tests
  // expects a box.
  form_ = ts::OpenMainWindow(ts::PlatformDialogs());
  QVERIFY(form_ != nullptr);
}

void Unit1Test::cleanup() { ts::CloseMainWindow(&form_); }

// Each row gives a control's class, its parent, its geometry relative to that parent, its caption
// and its font's pixel size. The controls of the level and start group use 15 pixels; all the
// others use 16.
void Unit1Test::ControlsAreWhereTheTableSays_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("parent");
  QTest::addColumn<QRect>("geometry");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("pixels");  // font size

  // The row tag and the name looked up are the same string, so a failing row names the control.
  const auto row = [](const char* name, const char* kind, const char* parent, QRect geometry,
                      const QString& text, int pixels) {
    QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(kind)
                        << QString::fromLatin1(parent) << geometry << text << pixels;
  };
  // The two side panels add up to the window's width (587 + 597 = 1184). The bottom strip starts
  // at 509 and is 41 high, giving the window's height of 550.
  row("Panel1", "QFrame", "Form1", QRect(0, 0, 587, 509), QString(), 16);
  row("Panel5", "QFrame", "Panel1", QRect(0, 0, 587, 32), QString(), 16);
  row("lbl1", "QLabel", "Panel5", QRect(8, 8, 96, 16), QStringLiteral("原始宝贝标题"), 16);
  // The pane starts just under its 32-pixel caption strip and fills the rest of the panel: 32 +
  // 477 = 509. The right pane below does the same with 33 + 476.
  row("mmo1", "QPlainTextEdit", "Panel1", QRect(0, 32, 587, 477), QString(), 16);
  row("Panel2", "QFrame", "Form1", QRect(587, 0, 597, 509), QString(), 16);
  row("Panel4", "QFrame", "Panel2", QRect(0, 0, 597, 33), QString(), 16);
  row("Label2", "QLabel", "Panel4", QRect(6, 8, 80, 16), QStringLiteral("新宝贝标题"), 16);
  row("mmo2", "QPlainTextEdit", "Panel2", QRect(0, 33, 597, 476), QString(), 16);
  row("Panel3", "QFrame", "Form1", QRect(0, 509, 1184, 41), QString(), 16);
  row("Button2", "QPushButton", "Panel3", QRect(19, 7, 75, 25), QStringLiteral("导入"), 16);
  row("Button4", "QPushButton", "Panel3", QRect(114, 7, 75, 25), QStringLiteral("清空"), 16);
  row("lblTitleOutOrder1", "QLabel", "Panel3", QRect(211, 12, 60, 15), QStringLiteral("乱序级别"),
      15);
  row("edtTitleOutOrderLevel", "QAbstractSpinBox", "Panel3", QRect(278, 8, 49, 23),
      QStringLiteral("2"), 15);
  row("Label1", "QLabel", "Panel3", QRect(351, 12, 15, 15), QStringLiteral("从"), 15);
  row("edtTitleOutOrderStart", "QAbstractSpinBox", "Panel3", QRect(371, 8, 49, 23),
      QStringLiteral("1"), 15);
  row("lblTitleOutOrder2", "QLabel", "Panel3", QRect(425, 12, 105, 15),
      QStringLiteral("个字符开始乱序"), 15);
  row("Button1", "QPushButton", "Panel3", QRect(584, 7, 147, 25), QStringLiteral("打乱标题"), 16);
  row("Button3", "QPushButton", "Panel3", QRect(750, 7, 75, 25), QStringLiteral("导出"), 16);
  row("Button5", "QPushButton", "Panel3", QRect(845, 7, 75, 25), QStringLiteral("清空"), 16);
}

void Unit1Test::ControlsAreWhereTheTableSays() {
  QFETCH(QString, name);
  QFETCH(QString, kind);
  QFETCH(QString, parent);
  QFETCH(QRect, geometry);
  QFETCH(QString, text);
  QFETCH(int, pixels);
  QWidget* w = Find(form_.get(), name);
  QVERIFY2(w != nullptr, qPrintable(name));
  // inherits() also accepts subclasses, so a custom pane or number edit passes as QPlainTextEdit
  // or QAbstractSpinBox. On failure, the message prints the class actually found.
  QVERIFY2(w->inherits(kind.toLatin1().constData()), w->metaObject()->className());
  QCOMPARE(w->parentWidget(), Find(form_.get(), parent));
  QCOMPARE(w->geometry(), geometry);
  QCOMPARE(Caption(w), text);
  QCOMPARE(w->font().family(), QStringLiteral("宋体"));
  QCOMPARE(w->font().pixelSize(), pixels);
  QCOMPARE(w->font().weight(), QFont::Normal);
  QVERIFY(!w->font().italic() && !w->font().underline() && !w->font().strikeOut());
  // QLabel is also a QFrame, so the kind is checked as well, and only the panels must be
  // frameless.
  if (auto* frame = qobject_cast<QFrame*>(w); frame && kind == QLatin1String("QFrame")) {
    QCOMPARE(frame->frameShape(), QFrame::NoFrame);
  }
}

void Unit1Test::WindowCaptionFontAndColour() {
  QCOMPARE(form_->objectName(), QStringLiteral("Form1"));
  QCOMPARE(form_->windowTitle(), QStringLiteral("打乱宝贝标题"));
  QCOMPARE(form_->size(), QSize(1184, 550));
  QCOMPARE(form_->font().family(), QStringLiteral("宋体"));
  QCOMPARE(form_->font().pixelSize(), 16);
  // The bare window face, right of the last button, shows the button-face
  // colour.
  const QImage image = form_->grab().toImage();
  // The point (925, 530) lies in the bottom strip, 21 pixels down and right of Button5, which ends
  // at 845 + 75 = 920. The point (400, 2) lies in Panel5, above and right of lbl1, which spans x 8
  // to 104. Both points therefore show only the bare face.
  QCOMPARE(image.pixelColor(925, 530), QColor(0xF0, 0xF0, 0xF0));
  QCOMPARE(image.pixelColor(400, 2), QColor(0xF0, 0xF0, 0xF0));
  QCOMPARE(form_->palette().color(QPalette::WindowText), QColor(Qt::black));
}

void Unit1Test::EveryCaptionRendersInOneFace() {
  const QStringList names = {"lbl1",
                             "Label2",
                             "Button2",
                             "Button4",
                             "lblTitleOutOrder1",
                             "Label1",
                             "lblTitleOutOrder2",
                             "Button1",
                             "Button3",
                             "Button5"};
  // QFontInfo gives the family actually matched, not the one asked for. Comparing resolved
  // families catches a control whose font fell back to another face.
  const QString face = QFontInfo(form_->font()).family();
  for (const QString& name : names) {
    QWidget* w = Find(form_.get(), name);
    QVERIFY(w != nullptr);
    QCOMPARE(QFontInfo(w->font()).family(), face);
    const QFontMetrics metrics(w->font());
    for (const QChar c : Caption(w)) {
      // Each character of the caption must have a glyph in that face, so no character is drawn
      // from a fallback font.
      QVERIFY2(metrics.inFont(c), qPrintable(name + QStringLiteral(": ") + c));
    }
  }
  const QFontMetrics metrics(form_->font());
  for (const QChar c : form_->windowTitle()) QVERIFY(metrics.inFont(c));
}

void Unit1Test::ResizingKeepsTheStripsAndTheLeftWidth() {
  // The strip stays 41 high at the bottom (700 − 41 = 659). The left panel keeps its 587 width,
  // and the right panel takes the rest (1400 − 587 = 813). QTRY_COMPARE waits until the resize has
  // been laid out.
  form_->resize(1400, 700);
  QTRY_COMPARE(form_->Panel3->geometry(), QRect(0, 659, 1400, 41));
  QCOMPARE(form_->Panel1->geometry(), QRect(0, 0, 587, 659));
  QCOMPARE(form_->Panel2->geometry(), QRect(587, 0, 813, 659));
  QCOMPARE(form_->Panel5->geometry(), QRect(0, 0, 587, 32));
  QCOMPARE(form_->Panel4->geometry(), QRect(0, 0, 813, 33));
  // The panes follow their panels' new height minus their caption strips: 659 − 32 = 627 and 659 −
  // 33 = 626.
  QCOMPARE(form_->mmo1->geometry(), QRect(0, 32, 587, 627));
  QCOMPARE(form_->mmo2->geometry(), QRect(0, 33, 813, 626));
  // Controls inside the strips keep their positions, because nothing anchors them to the right
  // edge.
  QCOMPARE(form_->Button1->geometry(), QRect(584, 7, 147, 25));
  QCOMPARE(form_->edtTitleOutOrderStart->geometry(), QRect(371, 8, 49, 23));
  QCOMPARE(form_->lbl1->geometry(), QRect(8, 8, 96, 16));
}

void Unit1Test::PanesNeverWrapAndShowBothScrollBars() {
  for (ts::TMemo* pane : {form_->mmo1, form_->mmo2}) {
    QCOMPARE(pane->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(pane->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(pane->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(!pane->isReadOnly());
    // A long line stays one line on screen.
    pane->setPlainText(QString(2000, QLatin1Char('w')));
    QCOMPARE(pane->document()->firstBlock().layout()->lineCount(), 1);
    QVERIFY(pane->horizontalScrollBar()->maximum() > 0);
    // Enter starts a new line.
    pane->setFocus();
    pane->moveCursor(QTextCursor::End);
    // The pane held one block, so Return at the end must make exactly two blocks.
    QTest::keyClick(pane, Qt::Key_Return);
    QCOMPARE(pane->document()->blockCount(), 2);
  }
}

void Unit1Test::TabVisitsTheControlsInOrder() {
  // These are eleven names. Starting from mmo1, the last Tab returns to mmo1, so the order forms a
  // closed cycle. chkKeepWords and edtLockedWords are outside the geometry table and are found
  // only by their object names.
  const QStringList order = {"mmo2",
                             "Button1",
                             "Button2",
                             "Button3",
                             "Button4",
                             "Button5",
                             "edtTitleOutOrderStart",
                             "edtTitleOutOrderLevel",
                             "chkKeepWords",
                             "edtLockedWords",
                             "mmo1"};
  form_->mmo1->setFocus();
  QCOMPARE(FocusedControl(), form_->mmo1);
  for (const QString& name : order) {
    // The key goes to whichever widget holds the focus, which may be a spin box's inner line edit
    // rather than the control itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focused = FocusedControl();
    QVERIFY(focused != nullptr);
    QCOMPARE(focused->objectName(), name);
  }
  // And back with Shift+Tab.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  // From mmo1, Shift+Tab steps one back in the cycle, to its second-to-last entry.
  QCOMPARE(FocusedControl()->objectName(), QStringLiteral("edtLockedWords"));
}

void Unit1Test::EnterPressesNoButton() {
  for (QPushButton* b :
       {form_->Button1, form_->Button2, form_->Button3, form_->Button4, form_->Button5}) {
    // Neither flag may be set on any button, so that Return in the window never reaches a button.
    QVERIFY(!b->isDefault());
    QVERIFY(!b->autoDefault());
  }
  form_->mmo1->setPlainText(QStringLiteral("title"));
  form_->mmo2->setPlainText(QStringLiteral("kept"));
  // Return and then Escape are pressed in each number edit. If either key pressed a clear button,
  // one of the two pane texts checked below would change.
  for (QWidget* w : {static_cast<QWidget*>(form_->edtTitleOutOrderLevel),
                     static_cast<QWidget*>(form_->edtTitleOutOrderStart)}) {
    w->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  }
  QCOMPARE(form_->mmo1->Text(), QStringLiteral("title"));
  QCOMPARE(form_->mmo2->Text(), QStringLiteral("kept"));
}

// Each clear button empties its own pane, lines still waiting to be put in
// included (they never show afterwards), and leaves the other pane alone.
void Unit1Test::ClearButtonsEmptyTheirOwnPaneOnly() {
  // This text has no final line break. Text() joins the lines with CRLF, as the check after the
  // click shows.
  form_->mmo1->setPlainText(QStringLiteral("标题一\n标题二"));
  form_->mmo2->setPlainText(QStringLiteral("结果"));
  // AddLine only queues the line, as HasWaitingLines shows; the line is not yet in the document.
  form_->mmo2->AddLine(QStringLiteral("还在等待的一行"));
  QVERIFY(form_->mmo2->HasWaitingLines());

  QTest::mouseClick(form_->Button5, Qt::LeftButton);
  QCOMPARE(form_->mmo2->Text(), QString());
  QCOMPARE(form_->mmo2->LineCount(), 0);
  QCOMPARE(form_->mmo1->Text(), QStringLiteral("标题一\r\n标题二"));
  // Waiting three flush intervals gives any pending flush time to run. The still empty document
  // then shows that the queued line was dropped by the clear and not just delayed.
  QTest::qWait(3 * ts::PaneFlushRule::kInterval);
  QCOMPARE(form_->mmo2->document()->toPlainText(), QString());

  form_->mmo2->setPlainText(QStringLiteral("结果"));
  QTest::mouseClick(form_->Button4, Qt::LeftButton);
  QCOMPARE(form_->mmo1->Text(), QString());
  QCOMPARE(form_->mmo1->LineCount(), 0);
  QCOMPARE(form_->mmo2->Text(), QStringLiteral("结果"));
  // Cleared twice: still empty, no box.
  QTest::mouseClick(form_->Button4, Qt::LeftButton);
  QCOMPARE(form_->mmo1->Text(), QString());
}

TS_WINDOW_TEST_MAIN(Unit1Test)
#include "Unit1_test.moc"
