// Where the main window opens and where a move puts it (WindowPlacement.h):
// the place for a size, a frame and an area, as pure functions over tables
// (centred where it fits, at the area's edge and made smaller where it does
// not, never below the minimum, moved only as far as it must), and the
// same applied to a real top-level widget, whose layout is fitted to its
// frame first. The start-up's placement of the whole form on screens of
// several sizes is in StartUp_test.cpp.
#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtTest>

#include <vector>

#include "AppTestSupport.h"
#include "app/WindowPlacement.h"

using ts::TWindowPlace;

Q_DECLARE_METATYPE(QMargins)

namespace {

const QSize kClient(1184, 550);

}  // namespace

class WindowPlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void FitWindowToArea_data();
  void FitWindowToArea();
  void MoveWindowIntoArea_data();
  void MoveWindowIntoArea();
  void ARealWindowIsFittedPlacedAndMovedInside();
};

void WindowPlacementTest::FitWindowToArea_data() {
  QTest::addColumn<QSize>("client");
  QTest::addColumn<QMargins>("frame");
  QTest::addColumn<QRect>("area");
  QTest::addColumn<QSize>("minimum");
  QTest::addColumn<QPoint>("corner");  // of the frame
  QTest::addColumn<QSize>("size");     // of the client area
  const QMargins frame(4, 30, 4, 4);   // 1192 x 584 framed
  QTest::newRow("fits: centred") << kClient << frame << QRect(0, 0, 1920, 1080) << QSize()
                                 << QPoint(364, 248) << kClient;
  QTest::newRow("fits: centred in an area beside panels")
      << kClient << frame << QRect(64, 27, 1856, 1053) << QSize() << QPoint(396, 261) << kClient;
  QTest::newRow("fits exactly") << kClient << QMargins() << QRect(0, 0, 1184, 550) << QSize()
                                << QPoint(0, 0) << kClient;
  // 1366 x 768 at 150 %, less a task bar: 910 x 480 device-independent.
  QTest::newRow("too wide and too tall")
      << kClient << frame << QRect(0, 0, 910, 480) << QSize() << QPoint(0, 0) << QSize(902, 446);
  QTest::newRow("too wide and too tall, area not at the origin")
      << kClient << frame << QRect(0, 32, 910, 480) << QSize() << QPoint(0, 32) << QSize(902, 446);
  QTest::newRow("too wide only: centred top to bottom")
      << kClient << QMargins() << QRect(0, 0, 1024, 600) << QSize() << QPoint(0, 25)
      << QSize(1024, 550);
  QTest::newRow("too tall only: centred left to right")
      << kClient << frame << QRect(0, 0, 1600, 500) << QSize() << QPoint(204, 0)
      << QSize(1184, 466);
  QTest::newRow("not below the minimum") << kClient << frame << QRect(10, 10, 500, 300)
                                         << QSize(620, 200) << QPoint(10, 10) << QSize(620, 266);
}

void WindowPlacementTest::FitWindowToArea() {
  QFETCH(QSize, client);
  QFETCH(QMargins, frame);
  QFETCH(QRect, area);
  QFETCH(QSize, minimum);
  QFETCH(QPoint, corner);
  QFETCH(QSize, size);
  const TWindowPlace place = ts::FitWindowToArea(client, frame, area, minimum);
  QCOMPARE(place.frame_top_left, corner);
  QCOMPARE(place.client_size, size);
}

void WindowPlacementTest::MoveWindowIntoArea_data() {
  QTest::addColumn<QPoint>("at");  // the frame's corner before
  QTest::addColumn<QSize>("client");
  QTest::addColumn<QRect>("area");
  QTest::addColumn<QSize>("minimum");
  QTest::addColumn<QPoint>("corner");  // the frame's corner after
  QTest::addColumn<QSize>("size");     // of the client area after
  const QSize client(400, 300);        // 408 x 334 framed
  const QRect area(0, 0, 1000, 800);
  QTest::newRow("inside: stays") << QPoint(100, 50) << client << area << QSize() << QPoint(100, 50)
                                 << client;
  QTest::newRow("touching the edges: stays")
      << QPoint(592, 466) << client << area << QSize() << QPoint(592, 466) << client;
  QTest::newRow("out to the right: in as far as it must")
      << QPoint(700, 50) << client << area << QSize() << QPoint(592, 50) << client;
  QTest::newRow("out at the bottom: in as far as it must")
      << QPoint(100, 600) << client << area << QSize() << QPoint(100, 466) << client;
  QTest::newRow("out to the left and above: at the corner")
      << QPoint(-50, -20) << client << area << QSize() << QPoint(0, 0) << client;
  QTest::newRow("an area beside panels")
      << QPoint(0, 0) << client << QRect(64, 27, 936, 773) << QSize() << QPoint(64, 27) << client;
  QTest::newRow("too wide: at the edge and narrower, its height kept")
      << QPoint(100, 100) << QSize(1200, 300) << area << QSize() << QPoint(0, 100)
      << QSize(992, 300);
  QTest::newRow("too tall: at the edge and lower, its width kept")
      << QPoint(100, 100) << QSize(400, 900) << area << QSize() << QPoint(100, 0)
      << QSize(400, 766);
  QTest::newRow("too wide for the minimum too: the minimum")
      << QPoint(100, 100) << QSize(1200, 300) << area << QSize(995, 100) << QPoint(0, 100)
      << QSize(995, 300);
}

void WindowPlacementTest::MoveWindowIntoArea() {
  QFETCH(QPoint, at);
  QFETCH(QSize, client);
  QFETCH(QRect, area);
  QFETCH(QSize, minimum);
  QFETCH(QPoint, corner);
  QFETCH(QSize, size);
  const TWindowPlace place =
      ts::MoveWindowIntoArea(at, client, QMargins(4, 30, 4, 4), area, minimum);
  QCOMPARE(place.frame_top_left, corner);
  QCOMPARE(place.client_size, size);
}

// A real top-level widget: fitted to its frame (none before it is shown,
// the real one once known), centred in the area at the fitted size, and
// moved back inside after it was moved partly out of the area.
void WindowPlacementTest::ARealWindowIsFittedPlacedAndMovedInside() {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect area = screen.adjusted(20, 20, -20, -20);
  QWidget window;
  window.resize(200, 100);
  std::vector<QMargins> frames;
  ts::PlaceMainWindow(&window, area, [&](QMargins frame) {
    frames.push_back(frame);
    window.resize(300 + frame.left(), 200);
  });
  QCOMPARE(frames.size(), std::size_t{1});
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  const QMargins frame = window.windowHandle()->frameMargins();
  QTRY_COMPARE(window.frameGeometry().size(), window.size().grownBy(frame));
  // Fitted again once a frame became known, and placed for it.
  QCOMPARE(frames.size(), frame.isNull() ? std::size_t{1} : std::size_t{2});
  QCOMPARE(frames.back(), frame);
  QCOMPARE(window.size(), QSize(300 + frame.left(), 200));
  QTRY_VERIFY(qAbs(window.frameGeometry().center().x() - area.center().x()) <= 1);
  QVERIFY(qAbs(window.frameGeometry().center().y() - area.center().y()) <= 1);

  window.move(area.right() - 100, area.top() - 10);
  QTRY_COMPARE(window.frameGeometry().topLeft(), QPoint(area.right() - 100, area.top() - 10));
  ts::MoveMainWindowIntoArea(&window, area);
  QTRY_VERIFY2(area.contains(window.frameGeometry()),
               qPrintable(QStringLiteral("frame at %1,%2")
                              .arg(window.frameGeometry().x())
                              .arg(window.frameGeometry().y())));
  QCOMPARE(window.frameGeometry().right(), area.right());
  QCOMPARE(window.frameGeometry().top(), area.top());
  QCOMPARE(window.size(), QSize(300 + frame.left(), 200));
}

TS_WINDOW_TEST_MAIN(WindowPlacementTest)
#include "WindowPlacement_test.moc"
