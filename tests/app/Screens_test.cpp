// The window opened as the start-up opens it, on the screen this run has
// (CMakeLists.txt runs it on offscreen screens of 1280 x 720, 1366 x 768
// and 1920 x 1080 at 100, 125, 150 and 200 %): laid out at the scale at
// which it fits, every control inside the client area, no two overlapping,
// every text within its control's text area in the font in use; and a
// wait cursor while an import works, none left over.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <memory>
#include <vector>

#include "AppTestSupport.h"
#include "app/Memo.h"
#include "app/Unit1.h"
#include "app/WindowPlacement.h"
#include "window/FormLayout.h"

using ts::FormControlRow;
using ts::FormPart;
using ts::PartKind;
using ts::TForm1;

namespace {

// A control's rectangle in the window's client area.
QRect InWindow(const QWidget* w, const QWidget* form) {
  return QRect(w->mapTo(form, QPoint(0, 0)), w->size());
}

// The width of the area a control draws its text in, as its style lays it
// out, and the text it shows there.
struct TextArea {
  QString text;
  int width = 0;
};

TextArea TextAreaOf(QWidget* w) {
  if (auto* label = qobject_cast<QLabel*>(w)) return {label->text(), label->contentsRect().width()};
  if (auto* box = qobject_cast<QCheckBox*>(w)) {
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    return {box->text(),
            box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width()};
  }
  if (auto* button = qobject_cast<QPushButton*>(w)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return {
        button->text(),
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width()};
  }
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    // What QLineEdit paints in: its contents less the text margins and the
    // two pixels on each side it keeps.
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    const QRect contents =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    return {edit->placeholderText(), contents.width() - margins.left() - margins.right() - 2 * 2};
  }
  return {};
}

// Scripted dialogs that also note whether the wait cursor was on at a box.
class CursorAtBoxDialogs : public ts::ScriptedDialogs {
 public:
  QMessageBox::StandardButton MessageBox(QWidget* parent, const QString& text,
                                         const QString& caption,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::Icon icon) override {
    waiting_at_box.push_back(QApplication::overrideCursor() != nullptr);
    return ScriptedDialogs::MessageBox(parent, text, caption, buttons, icon);
  }
  std::vector<bool> waiting_at_box;
};

}  // namespace

class ScreensTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void WindowIsLaidOutAtTheScaleThatFits();
  void EveryControlIsInsideNoneOverlapsEveryTextFits();
  void WaitCursorOnlyWhileAnImportWorks();

 private:
  CursorAtBoxDialogs dialogs_;
  std::unique_ptr<TForm1> form_;
  QScreen* screen_ = nullptr;
};

void ScreensTest::init() {
  screen_ = QGuiApplication::primaryScreen();
  QVERIFY(screen_ != nullptr);
  form_ = std::make_unique<TForm1>(dialogs_);
  QVERIFY(ts::ShowAsTheProgramDoes(form_.get(), screen_));
}

void ScreensTest::cleanup() { form_.reset(); }

void ScreensTest::WindowIsLaidOutAtTheScaleThatFits() {
  const QRect area = screen_->availableGeometry();
  const QMargins frame = form_->windowHandle()->frameMargins();
  const ts::LayoutScale scale = form_->layoutScale();
  const int system = qRound(96 * screen_->devicePixelRatio());
  qInfo(
      "screen %dx%d device pixels at %d dpi: available %dx%d, laid out at %d dpi (%d %%), "
      "client %dx%d",
      qRound(screen_->geometry().width() * screen_->devicePixelRatio()),
      qRound(screen_->geometry().height() * screen_->devicePixelRatio()), system, area.width(),
      area.height(), scale.dpi, scale.dpi * 100 / 96, form_->width(), form_->height());
  QCOMPARE(scale.unit_dpi, system);
  QVERIFY(scale.dpi <= system);
  const QSize framed = form_->size().grownBy(frame);
  if (scale.dpi > 72) {
    // At a scale at which it fits: the whole frame inside the area.
    QVERIFY2(framed.width() <= area.width() && framed.height() <= area.height(),
             qPrintable(QStringLiteral("%1x%2").arg(framed.width()).arg(framed.height())));
    QVERIFY(area.contains(form_->frameGeometry()));
  }
  if (scale.dpi == system) {
    // Where the window fits at the system's scale, it is as it always was.
    QCOMPARE(form_->size(), QSize(1184, 550));
    QCOMPARE(form_->Button1->geometry(), QRect(584, 7, 147, 25));
    QCOMPARE(form_->font().pixelSize(), 16);
  } else {
    // One DPI more would not have fitted.
    const ts::LayoutScale larger = {scale.dpi + 1, scale.unit_dpi};
    const ts::FormSize client = ts::FormClientSize(larger, form_->MeasureNeeds(larger));
    QVERIFY(client.width + frame.left() + frame.right() > area.width() ||
            client.height + frame.top() + frame.bottom() > area.height());
    QCOMPARE(form_->font().pixelSize(), scale.Of(16));
    QCOMPARE(form_->Button1->geometry(),
             QRect(scale.Of(584), scale.Of(7), scale.Of(147), scale.Of(25)));
  }
}

void ScreensTest::EveryControlIsInsideNoneOverlapsEveryTextFits() {
  const QRect client = form_->rect();
  std::vector<std::pair<const FormControlRow*, QRect>> controls;
  for (const FormControlRow& row : ts::FormControlTable()) {
    QWidget* w = form_->Part(row.part);
    QVERIFY2(w != nullptr, row.name);
    QVERIFY2(w->isVisible(), row.name);
    const QRect r = InWindow(w, form_.get());
    QVERIFY2(client.contains(r), qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in %6x%7")
                                                .arg(QLatin1String(row.name))
                                                .arg(r.x())
                                                .arg(r.y())
                                                .arg(r.width())
                                                .arg(r.height())
                                                .arg(client.width())
                                                .arg(client.height())));
    if (row.kind != PartKind::kPanel) controls.emplace_back(&row, r);

    const TextArea area = TextAreaOf(w);
    if (!area.text.isEmpty()) {
      const int extent = QFontMetrics(w->font()).horizontalAdvance(area.text);
      QVERIFY2(extent <= area.width, qPrintable(QStringLiteral("%1: text %2 px in %3 px")
                                                    .arg(QLatin1String(row.name))
                                                    .arg(extent)
                                                    .arg(area.width)));
    }
  }
  for (std::size_t i = 0; i < controls.size(); ++i) {
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      QVERIFY2(!controls[i].second.intersects(controls[j].second),
               qPrintable(QStringLiteral("%1 overlaps %2")
                              .arg(QLatin1String(controls[i].first->name))
                              .arg(QLatin1String(controls[j].first->name))));
    }
  }
}

// The cursor is the wait cursor while the file is read into the pane (seen
// by the pane as the text arrives), the arrow again at the box of a
// missing file and afterwards.
void ScreensTest::WaitCursorOnlyWhileAnImportWorks() {
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  const QString name = folder.filePath(QStringLiteral("titles.txt"));
  QFile file(name);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("a\r\nb\r\n");
  file.close();

  std::vector<bool> waiting_at_change;
  connect(form_->mmo1, &QPlainTextEdit::textChanged, this, [&] {
    const QCursor* cursor = QApplication::overrideCursor();
    waiting_at_change.push_back(cursor != nullptr && cursor->shape() == Qt::WaitCursor);
  });
  dialogs_.names = QStringList{name};
  form_->Button2Click(form_->Button2);
  QVERIFY(!waiting_at_change.empty());
  for (bool waiting : waiting_at_change) QVERIFY(waiting);
  QCOMPARE(QApplication::overrideCursor(), nullptr);

  dialogs_.names = QStringList{folder.filePath(QStringLiteral("missing.txt"))};
  form_->Button2Click(form_->Button2);
  QCOMPARE(dialogs_.waiting_at_box, std::vector<bool>{false});
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

TS_WINDOW_TEST_MAIN(ScreensTest)
#include "Screens_test.moc"
