#include "AppTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTextDocument>
#include <QWindow>

#include "app/Application.h"
#include "app/Memo.h"
#include "app/Unit1.h"
#include "app/WindowPlacement.h"
#include "core/CodePage.h"
#include "core/RandomSource.h"

namespace ts {

void PrepareWindowTestProcess() {
  SeedRandomSource(20240601);
  AnsiCodePage();
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

void PrepareWindowTestApplication() { InstallQtTranslation(); }

std::unique_ptr<TForm1> OpenMainWindow(TDialogs& dialogs) {
  auto form = std::make_unique<TForm1>(dialogs);
  // Form1 is set before show. When the window never becomes active, Form1 is cleared before the
  // window is destroyed, so it never points at a dead window.
  Form1 = form.get();
  form->show();
  QApplication::setActiveWindow(form.get());
  if (!QTest::qWaitForWindowActive(form.get())) {
    Form1 = nullptr;
    form.reset();
  }
  return form;
}

bool ShowAsTheProgramDoes(TForm1* form, QScreen* screen) {
  PlaceMainWindow(form, screen->availableGeometry(),
                  [form, screen](QMargins frame) { form->FitToScreen(screen, frame); });
  form->show();
  if (!QTest::qWaitForWindowExposed(form)) return false;
  // Frame margins stay null until the window system reports the frame, so this waits until the
  // frame is known.
  if (!QTest::qWaitFor([form] { return !form->windowHandle()->frameMargins().isNull(); })) {
    return false;
  }
  QTest::qWait(50);  // the second placement, for the frame now known
  return true;
}

void CloseMainWindow(std::unique_ptr<TForm1>* form) {
  Form1 = nullptr;
  form->reset();
}

QStringList Lines(TMemo* pane) {
  QStringList lines;
  const int n = pane->LineCount();
  for (int i = 0; i < n; ++i) lines << pane->Line(i);
  return lines;
}

BoxAnswerer::BoxAnswerer(QMessageBox::StandardButton answer,
                         std::function<void(QMessageBox*)> on_box)
    : answer_(answer), on_box_(std::move(on_box)) {
  timer_.setInterval(5);
  connect(&timer_, &QTimer::timeout, this, &BoxAnswerer::Poll);
  timer_.start();
}

void BoxAnswerer::Poll() {
  // Runs every 5 ms, also inside a box's own modal loop. A box that is not yet visible is left for
  // a later tick.
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (box == nullptr || !box->isVisible()) return;
  SeenBox seen;
  seen.text = box->text();
  seen.title = box->windowTitle();
  seen.icon = box->icon();
  seen.buttons = box->standardButtons();
  for (QAbstractButton* button : box->buttons()) seen.button_texts << button->text();
  if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
    // The text counts as written only when the label carries it unchanged and Qt will not render
    // it as rich text.
    seen.as_written =
        label->text() == box->text() &&
        (label->textFormat() == Qt::PlainText ||
         (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text())));
  }
  boxes_.push_back(seen);
  if (on_box_) on_box_(box);
  QAbstractButton* button = box->button(answer_);
  if (button != nullptr) {
    QTest::mouseClick(button, Qt::LeftButton);
  } else {
    box->reject();  // the answer is not offered: the test will see it in boxes()
  }
}

EventHook::EventHook(std::function<bool()> step) : step_(std::move(step)) {
  timer_.setInterval(0);
  connect(&timer_, &QTimer::timeout, this, [this] {
    ++calls_;
    if (step_()) {
      done_ = true;
      timer_.stop();
    }
  });
  timer_.start();
}

QString ScriptedDialogs::NextName(bool save, const QString& filter) {
  file_dialogs.push_back({save, filter});
  // The call is recorded even when no name is left, which gives a null string, read as a cancel.
  return names.isEmpty() ? QString() : names.takeFirst();
}

QString ScriptedDialogs::OpenFileName(QWidget* /*parent*/, const QString& filter) {
  return NextName(false, filter);
}

QString ScriptedDialogs::SaveFileName(QWidget* /*parent*/, const QString& filter) {
  return NextName(true, filter);
}

QMessageBox::StandardButton ScriptedDialogs::MessageBox(QWidget* /*parent*/, const QString& text,
                                                        const QString& caption,
                                                        QMessageBox::StandardButtons buttons,
                                                        QMessageBox::Icon icon) {
  boxes.push_back({text, caption, buttons, icon});
  if (answers.empty()) return QMessageBox::Ok;
  const QMessageBox::StandardButton answer = answers.front();
  answers.erase(answers.begin());
  return answer;
}

}  // namespace ts
