// Helpers of the window tests: a test main that sets the application up as
// the program does (with a fixed random seed and Qt's own dialogs), a
// watcher that answers modal message boxes, a hook that runs code from
// inside the event processing of a batch run, and scripted dialogs that
// answer the window's file dialogs and boxes without showing them; the
// window made, shown and active for a test function, and a pane's lines.
#ifndef TS_TESTS_APP_APPTESTSUPPORT_H_
#define TS_TESTS_APP_APPTESTSUPPORT_H_

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

#include "app/Dialogs.h"

class QScreen;

namespace ts {

class TForm1;
class TMemo;

// Start-up for a test executable: seeds the random source with a fixed
// seed, builds the code page, asks for Qt's non-native dialogs. Call before
// the application object is made.
void PrepareWindowTestProcess();
// After the application object is made: Qt's Chinese translation.
void PrepareWindowTestApplication();

// A new main window over `dialogs`, set as Form1, shown and active (null
// when it did not become active). Drop it with CloseMainWindow.
std::unique_ptr<TForm1> OpenMainWindow(TDialogs& dialogs);
void CloseMainWindow(std::unique_ptr<TForm1>* form);

// Places `form` on `screen` as the program does at start (fitted to the
// screen's work area, again once the frame is known) and shows it; false
// when it was not exposed or its frame never became known.
bool ShowAsTheProgramDoes(TForm1* form, QScreen* screen);

// The lines of a pane, as Line(i) gives them.
QStringList Lines(TMemo* pane);

// What a message box showed.
struct SeenBox {
  QString text;
  QString title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QStringList button_texts;  // as shown, in the box's order
  bool as_written = true;    // the text shows as it is, not read as markup
};

// While alive, watches for modal message boxes and answers each with
// `answer` (clicking the button), after recording what it showed and
// calling `on_box` (for looking at the rest of the window at that moment).
class BoxAnswerer : public QObject {
 public:
  explicit BoxAnswerer(QMessageBox::StandardButton answer = QMessageBox::Ok,
                       std::function<void(QMessageBox*)> on_box = {});
  const std::vector<SeenBox>& boxes() const { return boxes_; }

 private:
  void Poll();

  QMessageBox::StandardButton answer_;
  std::function<void(QMessageBox*)> on_box_;
  std::vector<SeenBox> boxes_;
  QTimer timer_;
};

// Calls `step` at every pass of event processing (a zero-interval timer)
// until it returns true. Inside a batch run that is once after each line.
class EventHook : public QObject {
 public:
  explicit EventHook(std::function<bool()> step);
  bool done() const { return done_; }
  int calls() const { return calls_; }

 private:
  std::function<bool()> step_;
  QTimer timer_;
  bool done_ = false;
  int calls_ = 0;
};

// The window's dialogs, answered from a script. Each file dialog takes the
// next name of `names` (an empty name, or none left, is a cancel); each box
// takes the next button of `answers` (OK when none is left). Every call is
// recorded.
class ScriptedDialogs : public TDialogs {
 public:
  struct FileDialogCall {
    bool save = false;
    QString filter;
  };
  struct Box {
    QString text;
    QString caption;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
  };

  QString OpenFileName(QWidget* parent, const QString& filter) override;
  QString SaveFileName(QWidget* parent, const QString& filter) override;
  QMessageBox::StandardButton MessageBox(QWidget* parent, const QString& text,
                                         const QString& caption,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::Icon icon) override;

  QStringList names;
  std::vector<QMessageBox::StandardButton> answers;
  std::vector<FileDialogCall> file_dialogs;
  std::vector<Box> boxes;

 private:
  QString NextName(bool save, const QString& filter);
};

}  // namespace ts

#define TS_WINDOW_TEST_MAIN(TestObject)     \
  int main(int argc, char** argv) {         \
    ts::PrepareWindowTestProcess();         \
    QApplication app(argc, argv);           \
    ts::PrepareWindowTestApplication();     \
    TestObject test;                        \
    QTEST_SET_MAIN_SOURCE_PATH              \
    return QTest::qExec(&test, argc, argv); \
  }

#endif  // TS_TESTS_APP_APPTESTSUPPORT_H_
