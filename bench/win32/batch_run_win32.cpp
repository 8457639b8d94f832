// Times the Windows window's batch run over many titles with the real
// window and its EDIT panes, against its floor: the same number of lines
// only read from the left pane with the events processed after each,
// writing nothing. Then the run again with the keep-words box ticked (its
// first use reads the dictionary), again with the dictionary in memory, and
// with locked keywords as well; the goal for each run is at most 3 times
// the floor. Word mode reads data\dict.txt beside the program, as the
// window does, and is left out without it.
//
//   win32_batch_run_bench.exe [titles]      (default 100000)
//
// Under wine it needs a display, e.g. from the source folder after
// scripts/build-windows.sh (the dictionary copied from the zip's stage):
//   cmake --build build-windows --target win32_batch_run_bench
//   mkdir -p build-windows/bin/data
//   cp build-windows/zip/*/data/dict.txt build-windows/bin/data/
//   WINEPREFIX=$PWD/build-windows/wine xvfb-run -a wine
//       build-windows/bin/win32_batch_run_bench.exe 100000
// The titles are built from a fixed seed, so every run sees the same text.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ShopTitles.h"
#include "core/RandomSource.h"
#include "platform/FileNames.h"
#include "platform/Program.h"
#include "platform/SystemFiles.h"
#include "win32/MainWindow.h"
#include "window/FileAccess.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

class NoDialogs : public ts::FormDialogs {
 public:
  std::u16string OpenFileName(std::u16string_view) override { return {}; }
  std::u16string SaveFileName(std::u16string_view) override { return {}; }
  ts::BoxAnswer MessageBox(std::u16string_view, std::u16string_view, ts::BoxButtons,
                           ts::BoxIcon) override {
    return ts::BoxAnswer::kOk;
  }
  void ErrorBox(std::u16string_view message) override {
    std::string text(message.begin(), message.end());
    std::fprintf(stderr, "error box: %s\n", text.c_str());
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
  ts::SeedRandomSource(1);
  ts::bench::ShopTitles titles;
  std::u16string text;
  for (int i = 0; i < n; ++i) text += titles.Next() + u"\r\n";

  NoDialogs dialogs;
  ts::SystemFiles system;
  ts::FileAccess files(system);
  ts::MainWindow window(GetModuleHandleW(nullptr), dialogs, files, false);
  window.Show(SW_SHOW);
  const ts::FormControls& c = window.controls();

  auto start = Clock::now();
  SendMessageW(c.mmo1, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  const double set_text = Seconds(Clock::now() - start);

  // The floor: every line read, the events processed after each.
  start = Clock::now();
  ts::EditPane& source = window.source();
  const int lines = source.LineCount();
  std::size_t characters = 0;
  for (int i = 0; i < lines; ++i) {
    characters += source.Line(i).size();
    window.ProcessWaitingMessages();
  }
  const double floor = Seconds(Clock::now() - start);

  // One batch run, as a click on the scramble button gives it: its time and
  // the result lines it left.
  const auto timed_run = [&] {
    const auto begin = Clock::now();
    SendMessageW(c.Button1, BM_CLICK, 0, 0);
    return std::pair<double, int>(Seconds(Clock::now() - begin), window.result().LineCount());
  };
  const auto [run, results] = timed_run();

  std::printf("titles %d (%zu characters), put into the pane in %.2f s\n", lines, characters,
              set_text);
  std::printf("floor (read + events): %.2f s\n", floor);
  std::printf("batch run:             %.2f s  (%.0f titles/s, %.1f x the floor), %d result lines\n",
              run, lines / run, run / floor, results);

  const std::string dictionary = ts::DefaultDictionaryPath();
  if (!files.IsFile(ts::NameToUtf16(dictionary))) {
    std::printf("word mode:             left out, no %s\n", dictionary.c_str());
    return results == lines ? 0 : 1;
  }
  window.logic().SetDictionaryPath(ts::NameToUtf16(dictionary));
  SendMessageW(c.chkKeepWords, BM_SETCHECK, BST_CHECKED, 0);
  const auto words = timed_run();
  const auto again = timed_run();
  SetWindowTextW(c.edtLockedWords, L"Nike Air，新款，iPhone15 Pro，连衣裙，加绒加厚");
  const auto keep = timed_run();
  const auto report = [&](const char* what, std::pair<double, int> r) {
    std::printf("%-22s %.2f s  (%.1f x the floor), %d result lines\n", what, r.first,
                r.first / floor, r.second);
  };
  report("word mode (first use):", words);
  report("word mode again:", again);
  report("with keywords:", keep);
  return results == lines && words.second == lines && again.second == lines && keep.second == lines
             ? 0
             : 1;
}
