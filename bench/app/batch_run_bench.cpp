// Times the window's batch run over many titles with the real widgets on
// Qt's offscreen platform, against its floor: the same per-line loop that
// only reads each line of the left pane and processes events, writing
// nothing. Also reports the longest pause between two event-processing
// calls (the window's worst unresponsive moment) for both, and the run
// again with the keep-words box ticked (its first use reads the dictionary)
// and again with the dictionary in memory, and then with locked keywords
// as well. The goal for each run is at most
// 3 times the floor.
//
// For scale it also times the part of a run no window code can shorten:
// the text document taking the run's result lines in one insertion into an
// empty right pane (its block-per-line insertion).
//
//   batch_run_bench [titles]      (default 100000)
//
// The titles are built from a fixed seed, so every run sees the same text.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ShopTitles.h"
#include "app/Application.h"
#include "app/Dialogs.h"
#include "app/Memo.h"
#include "app/NumberEdit.h"
#include "app/QtText.h"
#include "app/Unit1.h"
#include "core/CodePage.h"
#include "core/RandomSource.h"

namespace {

// `count` shop-title-like lines.
QString MakeTitles(int count) {
  ts::bench::ShopTitles titles;
  QString text;
  for (int i = 0; i < count; ++i) {
    text += ts::ToQString(titles.Next());
    text += QLatin1Char('\n');
  }
  return text;
}

// The longest time between two event-processing calls, from the event
// dispatcher's wake-ups.
class PauseMeter {
 public:
  PauseMeter() {
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                     [this] { Tick(); });
  }
  void Reset() {
    longest_ = 0;
    clock_.start();
  }
  double LongestMs() const { return static_cast<double>(longest_) / 1e6; }

 private:
  void Tick() {
    longest_ = std::max(longest_, clock_.nsecsElapsed());
    clock_.start();
  }
  QElapsedTimer clock_;
  qint64 longest_ = 0;
};

// One batch run, as a click on the scramble button gives it.
struct TimedRun {
  double seconds;
  double longest_pause_ms;
  int results;  // lines in the result pane afterwards
};

TimedRun TimeBatchRun(ts::TForm1& form, PauseMeter& pauses) {
  QElapsedTimer clock;
  pauses.Reset();
  clock.start();
  form.Button1Click(form.Button1);
  return {static_cast<double>(clock.nsecsElapsed()) / 1e9, pauses.LongestMs(),
          form.mmo2->LineCount()};
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;

  ts::SeedRandomSourceFromClock();
  ts::AnsiCodePage();
  QApplication app(argc, argv);
  ts::InstallQtTranslation();

  ts::TForm1 form(ts::PlatformDialogs());
  ts::Form1 = &form;
  form.show();
  form.mmo1->setPlainText(MakeTitles(count));
  QCoreApplication::processEvents();
  PauseMeter pauses;

  // The floor: the run's loop, reading and processing events only.
  QElapsedTimer clock;
  pauses.Reset();
  clock.start();
  {
    const int n = form.mmo1->LineCount();
    qsizetype seen = 0;
    for (int i = 0; i < n; ++i) {
      seen += form.mmo1->Line(i).size();
      QCoreApplication::processEvents();
    }
    if (seen < 0) std::puts("");  // keeps the reads
  }
  const double floor_s = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  const double floor_pause = pauses.LongestMs();

  const TimedRun run = TimeBatchRun(form, pauses);

  // The result lines again, into the emptied pane in one insertion.
  double insert_s = 0;
  {
    const QString lines = form.mmo2->toPlainText();
    form.mmo2->Clear();
    QCoreApplication::processEvents();
    clock.start();
    form.mmo2->AddLine(lines);
    form.mmo2->Flush();
    insert_s = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  }

  // Word mode, and word mode with locked keywords.
  if (!QFile::exists(form.DictionaryPath())) {
    std::printf("titles:                %d (results: %d)\n", count, run.results);
    std::printf("floor (read + events): %.3f s\nbatch run / floor:     %.2f\n", floor_s,
                run.seconds / floor_s);
    std::printf("one insertion / floor: %.2f\n", insert_s / floor_s);
    std::printf("word mode:             skipped, no dictionary at %s\n",
                qPrintable(form.DictionaryPath()));
    ts::Form1 = nullptr;
    return run.results == count ? 0 : 1;
  }
  form.chkKeepWords->setChecked(true);
  const TimedRun words = TimeBatchRun(form, pauses);
  // Again, the dictionary now in memory: the cost of every later run.
  const TimedRun again = TimeBatchRun(form, pauses);
  form.edtLockedWords->setText(QStringLiteral("Nike Air，新款，iPhone15 Pro，连衣裙，加绒加厚"));
  const TimedRun keep = TimeBatchRun(form, pauses);

  std::printf("titles:                %d (results: %d, %d, %d, %d)\n", count, run.results,
              words.results, again.results, keep.results);
  std::printf("floor (read + events): %.3f s, longest pause %.1f ms\n", floor_s, floor_pause);
  std::printf("batch run:             %.3f s, longest pause %.1f ms\n", run.seconds,
              run.longest_pause_ms);
  std::printf("batch run / floor:     %.2f\n", run.seconds / floor_s);
  std::printf("one insertion:         %.3f s of the results, %.2f x floor\n", insert_s,
              insert_s / floor_s);
  std::printf("word mode:             %.3f s, longest pause %.1f ms\n", words.seconds,
              words.longest_pause_ms);
  std::printf("word mode / floor:     %.2f (first use, reading the dictionary)\n",
              words.seconds / floor_s);
  std::printf("word mode again:       %.3f s, longest pause %.1f ms\n", again.seconds,
              again.longest_pause_ms);
  std::printf("word mode again / floor: %.2f\n", again.seconds / floor_s);
  std::printf("with keywords:         %.3f s, longest pause %.1f ms\n", keep.seconds,
              keep.longest_pause_ms);
  std::printf("with keywords / floor: %.2f\n", keep.seconds / floor_s);
  ts::Form1 = nullptr;
  return run.results == count && words.results == count && again.results == count &&
                 keep.results == count
             ? 0
             : 1;
}
