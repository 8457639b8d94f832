// The number edit driven by real keys, focus changes and clicks on its
// up-down button: keys refused, the text rewritten on losing the focus,
// steps. The value rules themselves are tested apart from the edit
// (tests/window/NumberValue_test.cpp); the rows here check that the edit
// follows them.
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QtTest>

#include <optional>

#include "AppTestSupport.h"
#include "app/NumberEdit.h"

using ts::TNumberEdit;

namespace {

// A window with the edit and a second field that can take the focus.
struct EditWindow {
  // Builds the edit with its range already set, then shows and activates the window so that key
  // and focus events reach it. `ready` records whether activation arrived within the wait, and
  // every window test checks it before sending keys.
  EditWindow(int minimum, int maximum) {
    auto* layout = new QHBoxLayout(&window);
    edit = new TNumberEdit(&window);
    other = new QLineEdit(&window);
    layout->addWidget(edit);
    layout->addWidget(other);
    edit->SetRange(minimum, maximum);
    window.show();
    QApplication::setActiveWindow(&window);
    ready = QTest::qWaitForWindowActive(&window);
  }

  // Focuses the edit, removes its text and types `text` key by key.
  void Type(const QString& text) {
    // Ctrl+A selects all and Backspace removes the selection, so each row starts from empty text
    // whatever the edit held. keyClicks then sends one key per character, so the edit judges each
    // key on its own; this is how "1a2" leaves "12".
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
  }
  // Tab moves the focus on to `other`, and the edit rewrites its text when it loses the focus.
  void LeaveEdit() { QTest::keyClick(edit, Qt::Key_Tab); }

  QWidget window;
  TNumberEdit* edit = nullptr;
  QLineEdit* other = nullptr;
  bool ready = false;
};

QRect ButtonRect(TNumberEdit* edit, QStyle::SubControl which) {
  QStyleOptionSpinBox option;
  option.initFrom(edit);
  option.rect = edit->rect();
  option.frame = edit->hasFrame();
  option.buttonSymbols = edit->buttonSymbols();
  option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField |
                       QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
  option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
  return edit->style()->subControlRect(QStyle::CC_SpinBox, &option, which, edit);
}

// Stands for an empty optional so that `Of` can put "no value" into the qint64 column. It lies
// below the minimum of every range these rows use.
qint64 NoValue() { return -999999; }
qint64 Of(const std::optional<std::int64_t>& hundredths) {
  return hundredths ? *hundredths : NoValue();
}

}  // namespace

class NumberEditTest : public QObject {
  Q_OBJECT

 private slots:
  void TypedTextGivesTheValue_data();
  void TypedTextGivesTheValue();
  void AsIntegerWithoutAValueIsAConversionError();
  void SetValueClampsAndShows();
  void SetRangeClampsTheValue();
  void KeysStepWithinTheRange_data();
  void KeysStepWithinTheRange();
  void UpDownButtonSteps();
};

void NumberEditTest::TypedTextGivesTheValue_data() {
  QTest::addColumn<int>("minimum");
  QTest::addColumn<int>("maximum");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("text");       // as it stands while focused
  QTest::addColumn<qint64>("hundredths");  // the value, while focused already
  QTest::addColumn<QString>("shown");      // the text after losing the focus

  // With nothing typed there is no value, and the text stays empty after the focus leaves.
  QTest::newRow("nothing") << 1 << 999 << ""
                           << "" << NoValue() << "";
  QTest::newRow("leading zeros") << 0 << 999 << "007"
                                 << "007" << 700LL << "7";
  // A lone "+" stays as typed while focused, yet the value is already clamped to the minimum 1,
  // that is 100 hundredths; losing the focus rewrites the text as "1".
  QTest::newRow("lone plus, clamped") << 1 << 999 << "+"
                                      << "+" << 100LL << "1";
  QTest::newRow("no whole part") << 0 << 999 << ".5"
                                 << ".5" << 50LL << "0.5";
  // 2.135 has no exact binary form; it is still exactly half way here.
  QTest::newRow("half, up to even") << 0 << 999 << "2.135"
                                    << "2.135" << 214LL << "2.14";
  // 1500 is clamped at once to 999, i.e. 99900 hundredths, while the text keeps "1500" until the
  // focus leaves.
  QTest::newRow("above the range") << 0 << 999 << "1500"
                                   << "1500" << 99900LL << "999";
  QTest::newRow("letters refused") << 0 << 999 << "1a2"
                                   << "12" << 1200LL << "12";
  QTest::newRow("second point refused") << 0 << 999 << "1.2.3"
                                        << "1.23" << 123LL << "1.23";
  // The minus after a digit is dropped, so only "4" remains.
  QTest::newRow("sign only in front") << 0 << 999 << "4-"
                                      << "4" << 400LL << "4";
}

// The value is compared before and after leaving the edit, so the rewrite on focus loss changes
// only the text, never the value.
void NumberEditTest::TypedTextGivesTheValue() {
  QFETCH(int, minimum);
  QFETCH(int, maximum);
  QFETCH(QString, typed);
  QFETCH(QString, text);
  QFETCH(qint64, hundredths);
  QFETCH(QString, shown);
  EditWindow w(minimum, maximum);
  QVERIFY(w.ready);
  w.Type(typed);
  QCOMPARE(w.edit->text(), text);
  QCOMPARE(Of(w.edit->Hundredths()), hundredths);
  w.LeaveEdit();
  // Without this check, a Tab that failed to move the focus would make the rewrite comparison
  // meaningless.
  QVERIFY(!w.edit->hasFocus());
  QCOMPARE(w.edit->text(), shown);
  QCOMPARE(Of(w.edit->Hundredths()), hundredths);
}

// With no value, AsInteger throws TConversionError and the message names a Null source.
void NumberEditTest::AsIntegerWithoutAValueIsAConversionError() {
  TNumberEdit edit;
  edit.SetRange(0, 999);
  edit.SetValue(std::nullopt);
  QCOMPARE(edit.text(), QString());
  QVERIFY(!edit.Value());
  try {
    edit.AsInteger();
    QFAIL("no error for an edit without a value");
  } catch (const ts::TConversionError& e) {
    QCOMPARE(QString::fromUtf8(e.what()),
             QStringLiteral("Could not convert variant of type (Null) into type (Integer)"));
  }
}

// SetValue clamps to the range: 1500 shows as "999" and 0 as "1". A fractional 2.5 keeps its
// decimals in the text, while AsInteger gives 2.
void NumberEditTest::SetValueClampsAndShows() {
  TNumberEdit edit;
  edit.SetRange(1, 999);
  edit.SetValue(2);
  QCOMPARE(edit.text(), QStringLiteral("2"));
  QCOMPARE(*edit.Value(), 2.0);
  edit.SetValue(1500);
  QCOMPARE(edit.text(), QStringLiteral("999"));
  edit.SetValue(0);
  QCOMPARE(edit.text(), QStringLiteral("1"));
  edit.SetValue(2.5);
  QCOMPARE(edit.text(), QStringLiteral("2.5"));
  QCOMPARE(edit.AsInteger(), 2);
  edit.SetValue(std::nullopt);
  QCOMPARE(edit.text(), QString());
}

// Narrowing the range clamps the held value: 500 becomes 100, i.e. 10000 hundredths.
void NumberEditTest::SetRangeClampsTheValue() {
  TNumberEdit edit;
  edit.SetRange(0, 999);
  edit.SetValue(500);
  edit.SetRange(0, 100);
  QCOMPARE(Of(edit.Hundredths()), 10000LL);
  QCOMPARE(edit.AsInteger(), 100);
}

void NumberEditTest::KeysStepWithinTheRange_data() {
  QTest::addColumn<int>("minimum");
  QTest::addColumn<int>("maximum");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("up");    // Up presses
  QTest::addColumn<int>("down");  // then Down presses
  QTest::addColumn<QString>("text");
  QTest::newRow("up") << 1 << 999 << "2" << 1 << 0 << "3";
  // 2 stepped down three times reaches 1 after one press and stays there for the other two.
  QTest::newRow("down to the minimum") << 1 << 999 << "2" << 0 << 3 << "1";
  // A step adds one whole unit and keeps the fraction, so 2.5 goes to 3.5.
  QTest::newRow("decimals kept") << 0 << 999 << "2.5" << 1 << 0 << "3.5";
  // Up from empty text starts at the minimum 1.
  QTest::newRow("up from nothing") << 1 << 999 << "" << 1 << 0 << "1";
}

void NumberEditTest::KeysStepWithinTheRange() {
  QFETCH(int, minimum);
  QFETCH(int, maximum);
  QFETCH(QString, typed);
  QFETCH(int, up);
  QFETCH(int, down);
  QFETCH(QString, text);
  EditWindow w(minimum, maximum);
  QVERIFY(w.ready);
  w.Type(typed);
  for (int i = 0; i < up; ++i) QTest::keyClick(w.edit, Qt::Key_Up);
  for (int i = 0; i < down; ++i) QTest::keyClick(w.edit, Qt::Key_Down);
  QCOMPARE(w.edit->text(), text);
}

// Range 0..3 from 1: one up click gives 2 and three more stop at 3; one down click gives 2 and
// four more stop at 0, which AsInteger also reports.
void NumberEditTest::UpDownButtonSteps() {
  EditWindow w(0, 3);
  QVERIFY(w.ready);
  w.edit->SetValue(1);
  const QRect up = ButtonRect(w.edit, QStyle::SC_SpinBoxUp);
  const QRect down = ButtonRect(w.edit, QStyle::SC_SpinBoxDown);
  // An invalid rectangle would give a centre off the buttons, and the clicks would then land in
  // the text field instead.
  QVERIFY(up.isValid() && down.isValid());
  QTest::mouseClick(w.edit, Qt::LeftButton, {}, up.center());
  QCOMPARE(w.edit->text(), QStringLiteral("2"));
  for (int i = 0; i < 3; ++i) QTest::mouseClick(w.edit, Qt::LeftButton, {}, up.center());
  QCOMPARE(w.edit->text(), QStringLiteral("3"));
  QTest::mouseClick(w.edit, Qt::LeftButton, {}, down.center());
  QCOMPARE(w.edit->text(), QStringLiteral("2"));
  for (int i = 0; i < 4; ++i) QTest::mouseClick(w.edit, Qt::LeftButton, {}, down.center());
  QCOMPARE(w.edit->text(), QStringLiteral("0"));
  QCOMPARE(w.edit->AsInteger(), 0);
}

TS_WINDOW_TEST_MAIN(NumberEditTest)
#include "NumberEdit_test.moc"
