// What the start-up gives the window beyond its layout: its place on the
// screen (run on offscreen screens of several sizes, see CMakeLists.txt),
// its icon, and the Song-style face that stands in for "宋体".
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include <memory>

#include "AppTestSupport.h"
#include "app/Application.h"
#include "app/Memo.h"
#include "app/Unit1.h"
#include "app/WindowPlacement.h"

using ts::TForm1;
using ts::TWindowPlace;

Q_DECLARE_METATYPE(QMargins)

namespace {

const QSize kClient(1184, 550);

}  // namespace

class StartUpTest : public QObject {
  Q_OBJECT

 private slots:
  void FitWindowToArea_data();
  void FitWindowToArea();
  void WindowOpensInsideTheAvailableArea();
  void IconHasTheDesktopSizes();
  void SongStyleFaceStandsInForSongti();
};

void StartUpTest::FitWindowToArea_data() {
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

void StartUpTest::FitWindowToArea() {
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

// The start-up's placement on the screen this run has: the frame's top-left
// inside the available area; a window that fits is centred at its size,
// one that does not is made to fit and lays itself out as on a resize.
void StartUpTest::WindowOpensInsideTheAvailableArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  QVERIFY(screen != nullptr);
  const QRect area = screen->availableGeometry();
  qInfo("available area %dx%d at %d,%d (scale %.2f)", area.width(), area.height(), area.x(),
        area.y(), screen->devicePixelRatio());

  ts::ScriptedDialogs dialogs;
  auto form = std::make_unique<TForm1>(dialogs);
  ts::PlaceMainWindow(form.get(), area);
  form->show();
  QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  const QMargins frame = form->windowHandle()->frameMargins();
  const QSize framed = kClient.grownBy(frame);
  // The frame becomes known only when the window is shown; the window is
  // placed again for it.
  QTRY_COMPARE(form->frameGeometry().size(), form->size().grownBy(frame));
  const QRect placed = form->frameGeometry();
  QVERIFY2(area.contains(placed.topLeft()),
           qPrintable(QStringLiteral("frame at %1,%2").arg(placed.x()).arg(placed.y())));
  if (framed.width() <= area.width()) {
    QCOMPARE(form->width(), kClient.width());
    QVERIFY(qAbs(placed.center().x() - area.center().x()) <= 1);
  } else {
    QCOMPARE(placed.left(), area.left());
    QCOMPARE(placed.right(), area.right());
  }
  if (framed.height() <= area.height()) {
    QCOMPARE(form->height(), kClient.height());
    QVERIFY(qAbs(placed.center().y() - area.center().y()) <= 1);
  } else {
    QCOMPARE(placed.top(), area.top());
    QCOMPARE(placed.bottom(), area.bottom());
  }
  // The layout of a resized window: the bottom strip at the bottom, the
  // left container 587 wide, the right one taking the rest.
  QTRY_COMPARE(form->Panel3->geometry(), QRect(0, form->height() - 41, form->width(), 41));
  QCOMPARE(form->Panel1->width(), 587);
  QCOMPARE(form->Panel2->geometry().right(), form->width() - 1);
}

void StartUpTest::IconHasTheDesktopSizes() {
  const QIcon icon = ts::ApplicationIcon();
  QVERIFY(!icon.isNull());
  const QList<QSize> sizes = icon.availableSizes();
  QVERIFY(sizes.contains(QSize(48, 48)));
  QVERIFY(sizes.contains(QSize(128, 128)));
}

// Where neither "宋体" nor SimSun is installed, the window's face is the
// first Song-style face of Debian's packages that is.
void StartUpTest::SongStyleFaceStandsInForSongti() {
  const QStringList families = QFontDatabase::families();
  if (families.contains(QStringLiteral("宋体")) || families.contains(QStringLiteral("SimSun"))) {
    QSKIP("this system has SimSun itself");
  }
  QString song;
  for (const QString& face :
       {QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Serif CJK SC")}) {
    if (families.contains(face)) {
      song = face;
      break;
    }
  }
  if (song.isEmpty()) QSKIP("no Song-style face installed (fonts-arphic-uming, fonts-noto-cjk)");
  ts::ScriptedDialogs dialogs;
  TForm1 form(dialogs);
  QCOMPARE(QFontInfo(form.font()).family(), song);
  QCOMPARE(QFontInfo(form.mmo1->font()).family(), song);
  QCOMPARE(QFontInfo(form.lblTitleOutOrder1->font()).family(), song);
}

TS_WINDOW_TEST_MAIN(StartUpTest)
#include "StartUp_test.moc"
