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

namespace {

const QSize kClient(1184, 550);

}  // namespace

class StartUpTest : public QObject {
  Q_OBJECT

 private slots:
  void WindowOpensInsideTheAvailableArea();
  void IconHasTheDesktopSizes();
  void SongStyleFaceStandsInForSongti();
};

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
