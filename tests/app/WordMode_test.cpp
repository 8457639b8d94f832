// The two additions of the bottom strip, driven like the rest of the
// window: the check box that keeps words whole and the edit of locked
// keywords, their places, their effect on a batch run and the error box of
// a missing dictionary file. Word mode's rules (also when changed during a
// run) are tested over fakes (tests/window/FormLogic_test.cpp).
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "AppTestSupport.h"
#include "app/Dialogs.h"
#include "app/Memo.h"
#include "app/NumberEdit.h"
#include "app/Unit1.h"

using ts::BoxAnswerer;
using ts::EventHook;
using ts::Lines;
using ts::TForm1;

namespace {

// A title of four dictionary words, each with room for cuts inside.
const QString kTitle = QStringLiteral("连衣裙半身裙运动鞋羽绒服");
const QStringList kWords = {QStringLiteral("连衣裙"), QStringLiteral("半身裙"),
                            QStringLiteral("运动鞋"), QStringLiteral("羽绒服")};

bool KeepsEvery(const QString& result, const QStringList& words) {
  for (const QString& w : words) {
    if (!result.contains(w)) return false;
  }
  return true;
}

}  // namespace

class WordModeTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void AdditionsSitRightOfTheSpecifiedControlsOffAtStart();
  void LockedKeywordsStayWholeWithOrWithoutWordMode();
  void MissingDictionaryShowsOneErrorBoxAndNoRun();

 private:
  void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  void RunOver(const QString& title, int lines) {
    QStringList source;
    for (int i = 0; i < lines; ++i) source << title;
    form_->mmo1->setPlainText(source.join(QLatin1Char('\n')));
    Click(form_->Button1);
    QCOMPARE(form_->mmo2->LineCount(), lines);
  }

  QTemporaryDir dir_;
  std::unique_ptr<TForm1> form_;
};

void WordModeTest::init() {
  QVERIFY(dir_.isValid());
  QFile dict(dir_.filePath(QStringLiteral("dict.txt")));
  QVERIFY(dict.open(QIODevice::WriteOnly));
  dict.write("连衣裙 100 n\n半身裙 50 n\n运动鞋 80 n\n羽绒服 90 n\n运动 300 v\n");
  dict.close();
  form_ = ts::OpenMainWindow(ts::PlatformDialogs());
  QVERIFY(form_ != nullptr);
  form_->SetDictionaryPath(dict.fileName());
  form_->edtTitleOutOrderStart->SetValue(0);
  form_->edtTitleOutOrderLevel->SetValue(999);
}

void WordModeTest::cleanup() { ts::CloseMainWindow(&form_); }

void WordModeTest::AdditionsSitRightOfTheSpecifiedControlsOffAtStart() {
  QCheckBox* box = form_->chkKeepWords;
  QLineEdit* edit = form_->edtLockedWords;
  QCOMPARE(box->objectName(), QStringLiteral("chkKeepWords"));
  QCOMPARE(edit->objectName(), QStringLiteral("edtLockedWords"));
  QCOMPARE(box->parentWidget(), form_->Panel3);
  QCOMPARE(edit->parentWidget(), form_->Panel3);
  QCOMPARE(box->text(), QStringLiteral("保持词语完整"));
  QVERIFY(!box->isChecked());
  QCOMPARE(edit->text(), QString());
  QCOMPARE(edit->placeholderText(), QStringLiteral("锁定关键词，用逗号分隔"));
  // In the free part of the strip: from x = 930, inside its 1184 x 41.
  for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(edit)}) {
    QVERIFY(w->geometry().left() >= 930);
    QVERIFY(QRect(0, 0, 1184, 41).contains(w->geometry()));
  }
  QVERIFY(!box->geometry().intersects(edit->geometry()));
  // The caption and the placeholder show in full.
  QVERIFY(QFontMetrics(box->font()).horizontalAdvance(box->text()) < box->width() - 16);
  QVERIFY(QFontMetrics(edit->font()).horizontalAdvance(edit->placeholderText()) <
          edit->width() - 4);
  // Tab reaches them after the specified controls, in this order.
  form_->edtTitleOutOrderLevel->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), box);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), edit);
}

void WordModeTest::LockedKeywordsStayWholeWithOrWithoutWordMode() {
  const QString title = QStringLiteral("Nike Air Max春夏新款iPhone15 Pro壳");
  form_->edtLockedWords->setFocus();
  form_->edtLockedWords->insert(QStringLiteral("nike air max，新款, iphone15 pro"));  // pasted
  const QStringList keywords = {QStringLiteral("Nike Air Max"), QStringLiteral("新款"),
                                QStringLiteral("iPhone15 Pro")};
  for (bool word_mode : {false, true}) {
    form_->chkKeepWords->setChecked(word_mode);
    form_->edtTitleOutOrderStart->SetValue(1);  // would keep "N" alone without the keywords
    RunOver(title, 100);
    for (const QString& r : Lines(form_->mmo2)) QVERIFY2(KeepsEvery(r, keywords), qPrintable(r));
  }
  // Emptied, the run is the plain one again: the first letter stays in front.
  form_->edtLockedWords->clear();
  form_->chkKeepWords->setChecked(false);
  RunOver(title, 50);
  for (const QString& r : Lines(form_->mmo2)) QVERIFY(r.startsWith(QLatin1Char('N')));
}

void WordModeTest::MissingDictionaryShowsOneErrorBoxAndNoRun() {
  const QString missing = dir_.filePath(QStringLiteral("nope/dict.txt"));
  form_->SetDictionaryPath(missing);
  form_->chkKeepWords->setChecked(true);
  form_->mmo1->setPlainText(kTitle + QStringLiteral("\n") + kTitle);
  form_->mmo2->setPlainText(QStringLiteral("kept\n"));
  BoxAnswerer answerer;
  Click(form_->Button1);
  QCOMPARE(answerer.boxes().size(), std::size_t{1});
  QVERIFY2(answerer.boxes().front().text.contains(missing),
           qPrintable(answerer.boxes().front().text));
  QCOMPARE(answerer.boxes().front().icon, QMessageBox::Critical);
  QCOMPARE(form_->mmo2->Text(), QStringLiteral("kept\r\n"));  // the run did not start
  QVERIFY(form_->Button1->isEnabled());

  // Once it is there, the next click runs.
  QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("nope")));
  QFile dict(missing);
  QVERIFY(dict.open(QIODevice::WriteOnly));
  dict.write("连衣裙 100 n\n");
  dict.close();
  Click(form_->Button1);
  QCOMPARE(answerer.boxes().size(), std::size_t{1});
  QCOMPARE(form_->mmo2->LineCount(), 2);
}

TS_WINDOW_TEST_MAIN(WordModeTest)

#include "WordMode_test.moc"
