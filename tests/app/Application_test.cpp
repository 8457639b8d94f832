// The application's default error box for what a handler catches.
#include <QApplication>
#include <QtTest>

#include <new>
#include <stdexcept>

#include "AppTestSupport.h"
#include "app/Application.h"

class ApplicationTest : public QObject {
  Q_OBJECT

 private slots:
  void ErrorBoxShowsWhatWasCaught_data();
  void ErrorBoxShowsWhatWasCaught();
};

// Kind 0 throws std::bad_alloc, kind 1 a std::runtime_error with the row's text, and kind 2 an
// int, which is no standard exception. text is the box text each kind should give.
void ApplicationTest::ErrorBoxShowsWhatWasCaught_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("text");
  QTest::newRow("out of memory") << 0 << QStringLiteral("Out of memory");
  QTest::newRow("an error with a message") << 1 << QStringLiteral("无法读取 a.txt");
  // A file name may hold what looks like markup: it is shown as it is.
  QTest::newRow("a message that looks like markup")
      << 1 << QStringLiteral("无法读取文件“新款<b>女</b>.txt”：拒绝访问");
  QTest::newRow("anything else") << 2 << QStringLiteral("Unknown error");
}

void ApplicationTest::ErrorBoxShowsWhatWasCaught() {
  QFETCH(int, kind);
  QFETCH(QString, text);
  // Made before the throw, so its timer is already running when the modal box opens and blocks. It
  // clicks OK, so the call below can return.
  ts::BoxAnswerer answerer;
  try {
    if (kind == 0) throw std::bad_alloc();
    if (kind == 1) throw std::runtime_error(text.toStdString());
    throw 42;
  } catch (...) {
    ts::HandleException();
  }
  QCOMPARE(answerer.boxes().size(), std::size_t{1});
  QCOMPARE(answerer.boxes().front().text, text);
  QCOMPARE(answerer.boxes().front().icon, QMessageBox::Critical);
  QCOMPARE(answerer.boxes().front().title, ts::ApplicationTitle());
  // This is what catches the markup row: its file name must show as typed, not be rendered as
  // bold.
  QVERIFY(answerer.boxes().front().as_written);
}

TS_WINDOW_TEST_MAIN(ApplicationTest)
#include "Application_test.moc"
