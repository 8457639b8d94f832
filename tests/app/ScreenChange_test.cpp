// The window moved to a screen of another size and scale and back (run on
// two offscreen screens side by side, screens/two-screens.json: a
// 1920 x 1080 monitor at 100 % and a 1366 x 768 laptop at 150 %), and its
// screen's scale changing: laid out again at the scale that fits there,
// every control inside the client area and none overlapping, the frame
// inside the screen's available area; back at 100 % exactly as made, and
// as the user left it where the scale stays.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include <memory>
#include <utility>
#include <vector>

#include "AppTestSupport.h"
#include "app/Unit1.h"
#include "app/WindowPlacement.h"
#include "window/FormLayout.h"

using ts::FormPart;
using ts::LayoutScale;
using ts::PartKind;
using ts::TForm1;

namespace {

QScreen* ScreenNamed(const QString& name) {
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen->name() == name) return screen;
  }
  return nullptr;
}

// Where the layout fails: a control outside the client area, two controls
// overlapping.
QStringList LayoutFaults(TForm1* form) {
  QStringList faults;
  std::vector<std::pair<const char*, QRect>> placed;
  for (const ts::FormControlRow& row : ts::FormControlTable()) {
    const QWidget* w = form->Part(row.part);
    const QRect r(w->mapTo(form, QPoint(0, 0)), w->size());
    if (!form->rect().contains(r)) {
      faults << QStringLiteral("%1 at %2,%3 %4x%5 outside %6x%7")
                    .arg(QLatin1String(row.name))
                    .arg(r.x())
                    .arg(r.y())
                    .arg(r.width())
                    .arg(r.height())
                    .arg(form->width())
                    .arg(form->height());
    }
    if (row.kind == PartKind::kPanel) continue;
    for (const auto& [name, other] : placed) {
      if (r.intersects(other)) {
        faults
            << QStringLiteral("%1 overlaps %2").arg(QLatin1String(row.name), QLatin1String(name));
      }
    }
    placed.emplace_back(row.name, r);
  }
  return faults;
}

}  // namespace

class ScreenChangeTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void MovedToAScaledScreenItFitsThereAndBackAsMade();
  void ItsScreensScaleChangingLaysItOutAgain();
  void AtTheSameScaleTheWindowStaysAsItIs();

 private:
  // The window is laid out at 96 dpi, 1184 x 550, as made.
  void CheckAsMade();
  // The window is laid out at the scale that fits `area` at
  // `device_pixel_ratio`: inside it, the controls placed without fault.
  void CheckFits(qreal device_pixel_ratio, QRect area);

  ts::ScriptedDialogs dialogs_;
  std::unique_ptr<TForm1> form_;
  QScreen* monitor_ = nullptr;
  QScreen* laptop_ = nullptr;
};

void ScreenChangeTest::init() {
  monitor_ = ScreenNamed(QStringLiteral("monitor"));
  laptop_ = ScreenNamed(QStringLiteral("laptop"));
  QVERIFY(monitor_ != nullptr && laptop_ != nullptr);
  QCOMPARE(laptop_->devicePixelRatio(), 1.5);
  form_ = std::make_unique<TForm1>(dialogs_);
  form_->setScreen(monitor_);  // opened on the monitor
  QVERIFY(ts::ShowAsTheProgramDoes(form_.get(), monitor_));
  QCOMPARE(form_->windowHandle()->screen(), monitor_);
  CheckAsMade();
}

void ScreenChangeTest::cleanup() { form_.reset(); }

void ScreenChangeTest::CheckAsMade() {
  QCOMPARE(form_->layoutScale().dpi, form_->layoutScale().unit_dpi);
  QCOMPARE(form_->size(), QSize(1184, 550));
  QCOMPARE(form_->Button1->geometry(), QRect(584, 7, 147, 25));
  QCOMPARE(form_->font().pixelSize(), 16);
  const QStringList faults = LayoutFaults(form_.get());
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

void ScreenChangeTest::CheckFits(qreal device_pixel_ratio, QRect area) {
  const LayoutScale scale = form_->layoutScale();
  const int system = qRound(96 * device_pixel_ratio);
  const QMargins frame = form_->windowHandle()->frameMargins();
  qInfo("area %dx%d at %d dpi: laid out at %d of %d dpi, client %dx%d", area.width(), area.height(),
        system, scale.dpi, scale.unit_dpi, form_->width(), form_->height());
  QCOMPARE(scale.unit_dpi, system);
  QVERIFY(scale.dpi < system);
  QVERIFY(scale.dpi * 100 >= ts::kSmallestLayoutPercent * 96);
  // The largest scale that fits: one DPI more would not.
  const LayoutScale larger = {scale.dpi + 1, scale.unit_dpi};
  const ts::FormSize client = ts::FormClientSize(larger, form_->MeasureNeeds(larger));
  QVERIFY(client.width + frame.left() + frame.right() > area.width() ||
          client.height + frame.top() + frame.bottom() > area.height());
  QCOMPARE(form_->font().pixelSize(), scale.Of(16));
  QCOMPARE(form_->Button1->geometry(),
           QRect(scale.Of(584), scale.Of(7), scale.Of(147), scale.Of(25)));
  // Qt rounds the frame's place and margins to whole units of a screen
  // at 150 %: one unit off.
  const int rounding = qFuzzyCompare(device_pixel_ratio, qRound(device_pixel_ratio)) ? 0 : 1;
  QVERIFY2(area.adjusted(-rounding, -rounding, rounding, rounding).contains(form_->frameGeometry()),
           qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                          .arg(form_->frameGeometry().x())
                          .arg(form_->frameGeometry().y())
                          .arg(form_->frameGeometry().width())
                          .arg(form_->frameGeometry().height())));
  const QStringList faults = LayoutFaults(form_.get());
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

void ScreenChangeTest::MovedToAScaledScreenItFitsThereAndBackAsMade() {
  // Dragged onto the laptop, where the window as made is larger than the
  // screen, and sticking out at its right.
  form_->move(laptop_->geometry().topLeft() + QPoint(300, 20));
  QTRY_COMPARE(form_->windowHandle()->screen(), laptop_);
  QTRY_COMPARE(form_->layoutScale().unit_dpi, 144);
  CheckFits(laptop_->devicePixelRatio(), laptop_->availableGeometry());
  if (QTest::currentTestFailed()) return;

  form_->move(monitor_->geometry().topLeft() + QPoint(100, 100));
  QTRY_COMPARE(form_->windowHandle()->screen(), monitor_);
  QTRY_COMPARE(form_->layoutScale().unit_dpi, 96);
  CheckAsMade();
  QVERIFY(monitor_->availableGeometry().contains(form_->frameGeometry()));
}

void ScreenChangeTest::ItsScreensScaleChangingLaysItOutAgain() {
  // The monitor set to 200 %: 960 x 540 in the window's units.
  const QRect scaled(0, 0, 960, 540);
  form_->ScreenScaleChanged(2.0, scaled);
  CheckFits(2.0, scaled);
  if (QTest::currentTestFailed()) return;
  form_->ScreenScaleChanged(1.0, monitor_->availableGeometry());
  CheckAsMade();
  if (QTest::currentTestFailed()) return;

  // The window follows its screen's signals of a new scale: the monitor
  // saying so, the window reads its scale anew (100 % here, where the
  // window was laid out for another).
  form_->ScreenScaleChanged(2.0, scaled);
  QVERIFY(form_->layoutScale().dpi < form_->layoutScale().unit_dpi);
  emit monitor_->logicalDotsPerInchChanged(monitor_->logicalDotsPerInch());
  QTRY_COMPARE(form_->layoutScale().unit_dpi, 96);
  CheckAsMade();
}

void ScreenChangeTest::AtTheSameScaleTheWindowStaysAsItIs() {
  form_->resize(1300, 700);
  QTRY_COMPARE(form_->size(), QSize(1300, 700));
  const QRect button = form_->Button1->geometry();
  const QRect keywords = form_->edtLockedWords->geometry();
  // At 150 % on a screen where the window fits at that scale: the same
  // places and fonts in the window's units, so nothing moves.
  form_->ScreenScaleChanged(1.5, QRect(0, 0, 1706, 960));
  QCOMPARE(form_->layoutScale(), (LayoutScale{144, 144}));
  QCOMPARE(form_->size(), QSize(1300, 700));
  QCOMPARE(form_->Button1->geometry(), button);
  QCOMPARE(form_->edtLockedWords->geometry(), keywords);
  QCOMPARE(form_->font().pixelSize(), 16);
}

TS_WINDOW_TEST_MAIN(ScreenChangeTest)
#include "ScreenChange_test.moc"
