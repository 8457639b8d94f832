// title-scrambler: the window program. Start-up in this order: the random
// source is seeded from the clock and the code-page tables are built, the
// application object is set up with its icon, the main window Form1 is
// made, laid out at the scale at which it fits the screen (Unit1.h:
// FitToScreen) and shown centred on the screen (WindowPlacement.h: within
// the screen's available area), and the message loop runs until the window is
// closed. The program reads no settings at start and writes nothing at
// exit.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <memory>

#include "app/Application.h"
#include "app/Dialogs.h"
#include "app/Unit1.h"
#include "app/WindowPlacement.h"
#include "core/CodePage.h"
#include "core/RandomSource.h"

int main(int argc, char** argv) {
  ts::SeedRandomSourceFromClock();
  ts::AnsiCodePage();

  QApplication app(argc, argv);
  ts::InstallQtTranslation();
  QApplication::setWindowIcon(ts::ApplicationIcon());

  auto form = std::make_unique<ts::TForm1>(ts::PlatformDialogs());
  ts::Form1 = form.get();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Laid out at the scale at which it fits the screen, then placed.
    ts::TForm1* window = form.get();
    ts::PlaceMainWindow(window, screen->availableGeometry(),
                        [window, screen](QMargins frame) { window->FitToScreen(screen, frame); });
  }
  form->show();
  const int status = QApplication::exec();

  ts::Form1 = nullptr;
  form.reset();
  return status;
}
