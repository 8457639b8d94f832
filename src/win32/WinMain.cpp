// title-scrambler.exe: the window program on Windows. Start-up in this
// order: the random source is seeded from the clock and the code-page tables
// are built, the main window is made and shown centred on the work area (a
// start maximised or minimised, as the shell asks, is honoured), and the
// message loop runs until the window is closed. Word mode reads the
// dictionary data\dict.txt beside the program. Nothing is read at start or
// written at exit.
#include "win32/WindowsApi.h"

#include <exception>
#include <memory>

#include "core/CodePage.h"
#include "core/RandomSource.h"
#include "platform/SystemFiles.h"
#include "win32/MainWindow.h"
#include "win32/Win32Dialogs.h"
#include "window/FileAccess.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*command_line*/,
                    int show_command) {
  ts::SeedRandomSourceFromClock();
  ts::AnsiCodePage();

  ts::Win32Dialogs dialogs;
  ts::SystemFiles system;
  ts::FileAccess files(system);
  try {
    ts::MainWindow window(instance, dialogs, files, /*quit_on_destroy=*/true);
    dialogs.SetOwner(window.controls().Form1);
    window.Show(show_command);
    return window.RunMessageLoop();
  } catch (...) {
    dialogs.SetOwner(nullptr);
    dialogs.ErrorBox(ts::ErrorMessage(std::current_exception()));
    return 1;
  }
}
