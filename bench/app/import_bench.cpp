// Imports a large title file into the window's left pane with the real
// widgets on Qt's offscreen platform, and reports the time and the memory
// it took: the resident size before, the peak during the import (the peak
// is reset just before it) and the size after; and the longest time the
// window handled no event (a timer due every millisecond measures the gaps
// between the event processing the import gives it).
//
//   import_bench [megabytes] [file]     (default 50; a temporary file)
//
// Without a file, a code page 936 title file of about that size (shop-title
// lines, CR LF) is written from a fixed seed first. Run it under
// /usr/bin/time -v for the process's own peak as well.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "ShopTitles.h"
#include "app/Application.h"
#include "app/Dialogs.h"
#include "app/Memo.h"
#include "app/Unit1.h"
#include "core/CodePage.h"

namespace {

// The open dialog always gives `name`; boxes are answered with OK.
class FixedDialogs : public ts::TDialogs {
 public:
  explicit FixedDialogs(QString name) : name_(std::move(name)) {}
  QString OpenFileName(QWidget*, const QString&) override { return name_; }
  QString SaveFileName(QWidget*, const QString&) override { return QString(); }
  QMessageBox::StandardButton MessageBox(QWidget*, const QString& text, const QString&,
                                         QMessageBox::StandardButtons, QMessageBox::Icon) override {
    std::fprintf(stderr, "box: %s\n", text.toUtf8().constData());
    return QMessageBox::Ok;
  }

 private:
  QString name_;
};

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"), or -1.
long StatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(in, line)) {
    if (line.compare(0, prefix.size(), prefix) == 0) return std::atol(line.c_str() + prefix.size());
  }
  return -1;
}

// Lets the peak resident size (VmHWM) start again from the current size.
void ResetPeak() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
}

// Writes shop-title-like lines in code page 936 until `bytes` are written.
bool WriteTitleFile(const QString& path, long long bytes) {
  const ts::CodePage& cp = ts::AnsiCodePage();
  ts::bench::ShopTitles titles;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  std::string chunk;
  long long written = 0;
  while (written < bytes) {
    chunk.clear();
    while (chunk.size() < (1u << 20)) {
      cp.AppendAnsi(titles.Next(), &chunk);
      chunk += "\r\n";
    }
    const auto n = static_cast<qint64>(
        std::min<long long>(static_cast<long long>(chunk.size()), bytes - written));
    if (file.write(chunk.data(), n) != n) return false;
    written += n;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const long long megabytes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;

  ts::AnsiCodePage();
  QApplication app(argc, argv);

  QTemporaryDir dir;
  QString path = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath("titles.txt");
  if (argc <= 2 && !WriteTitleFile(path, megabytes * 1000 * 1000)) {
    std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
    return 1;
  }
  const qint64 file_size = QFileInfo(path).size();

  FixedDialogs dialogs(path);
  ts::TForm1 form(dialogs);
  ts::Form1 = &form;
  form.show();
  QCoreApplication::processEvents();

  const long rss_before = StatusKb("VmRSS");
  ResetPeak();
  QElapsedTimer clock;
  qint64 last_tick = 0;
  qint64 longest_pause = 0;
  QTimer ticks;
  ticks.setTimerType(Qt::PreciseTimer);
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longest_pause = std::max(longest_pause, now - last_tick);
    last_tick = now;
  });
  ticks.start(1);
  clock.start();
  form.Button2Click(form.Button2);
  const double import_s = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  longest_pause = std::max(longest_pause, clock.nsecsElapsed() - last_tick);
  ticks.stop();
  const long peak_import = StatusKb("VmHWM");
  QCoreApplication::processEvents();  // the pane lays out and paints
  const double shown_s = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  const long peak_shown = StatusKb("VmHWM");
  const long rss_after = StatusKb("VmRSS");

  const int lines = form.mmo1->LineCount();
  const qsizetype chars = form.mmo1->document()->characterCount();
  std::printf("file:                  %.1f MB, %d lines, %lld characters in the pane\n",
              static_cast<double>(file_size) / 1e6, lines, static_cast<long long>(chars));
  std::printf("import:                %.3f s (%.3f s with the first paint)\n", import_s, shown_s);
  std::printf("longest pause:         %.3f s without handling an event\n",
              static_cast<double>(longest_pause) / 1e9);
  std::printf("resident before:       %.1f MB\n", static_cast<double>(rss_before) / 1024);
  std::printf("peak during import:    %.1f MB (%.1f MB with the first paint)\n",
              static_cast<double>(peak_import) / 1024, static_cast<double>(peak_shown) / 1024);
  std::printf("resident after:        %.1f MB\n", static_cast<double>(rss_after) / 1024);
  std::printf("pane text (UTF-16):    %.1f MB\n", static_cast<double>(chars) * 2 / 1e6);
  ts::Form1 = nullptr;
  return lines > 0 ? 0 : 1;
}
