// Times the ways public Qt offers to put many lines into a plain-text edit's
// document, against the one the result pane uses (TMemo::Flush: one
// QTextCursor::insertText of the waiting lines at the end, undo off). Each
// way puts the same shop-title-like lines into an emptied, shown edit in
// chunks of the size a batch run's flush holds, and is timed on the
// insertion calls alone (the events in between are not counted), in the
// processor time of the program (std::clock), which other programs on the
// machine disturb less than the elapsed time; the best of a few rounds is
// printed, in microseconds per line.
//
//   pane_insert_bench [lines] [lines per chunk]      (default 100000 4000)
//
// What the figures have shown: every way goes through the document's piece
// table, one block and two fragments per line, and none is cheaper than the
// pane's own; a bare QTextDocument with no view or layout costs the same.
#include <QApplication>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>

#include "ShopTitles.h"
#include "app/Memo.h"
#include "app/QtText.h"

namespace {

// Puts `lines` (each followed by '\n') into `doc`, where `edit` shows it.
using Way = std::function<void(QPlainTextEdit& edit, QTextDocument& doc, const QString& lines)>;

QTextCursor EndOf(QTextDocument& doc) {
  QTextCursor end(&doc);
  end.movePosition(QTextCursor::End);
  return end;
}

// The seconds the insertions of one round take, best of `rounds`.
double BestSeconds(const QStringList& chunks, int rounds, bool bare, const Way& way) {
  double best = std::numeric_limits<double>::max();
  for (int round = 0; round < rounds; ++round) {
    QPlainTextEdit edit;
    edit.resize(600, 400);
    edit.show();
    QTextDocument bare_doc;
    QTextDocument& doc = bare ? bare_doc : *edit.document();
    doc.setUndoRedoEnabled(false);
    QCoreApplication::processEvents();
    std::clock_t ticks = 0;
    for (const QString& chunk : chunks) {
      const std::clock_t start = std::clock();
      way(edit, doc, chunk);
      ticks += std::clock() - start;
      QCoreApplication::processEvents();
    }
    best = std::min(best, static_cast<double>(ticks) / CLOCKS_PER_SEC);
  }
  return best;
}

// The pane itself, timed on its flushes.
double BestPaneSeconds(const QStringList& chunks, int rounds) {
  double best = std::numeric_limits<double>::max();
  for (int round = 0; round < rounds; ++round) {
    ts::TMemo pane;
    pane.resize(600, 400);
    pane.show();
    QCoreApplication::processEvents();
    std::clock_t ticks = 0;
    for (const QString& chunk : chunks) {
      for (const QString& line : chunk.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        pane.AddLine(line);
      const std::clock_t start = std::clock();
      pane.Flush();
      ticks += std::clock() - start;
      QCoreApplication::processEvents();
    }
    best = std::min(best, static_cast<double>(ticks) / CLOCKS_PER_SEC);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
  const int per_chunk = argc > 2 ? std::max(1, std::atoi(argv[2])) : 4000;
  constexpr int kRounds = 3;
  QApplication app(argc, argv);

  QStringList chunks;
  {
    ts::bench::ShopTitles titles;
    for (int i = 0; i < count; i += per_chunk) {
      QString chunk;
      for (int j = i; j < std::min(count, i + per_chunk); ++j) {
        chunk += ts::ToQString(titles.Next());
        chunk += QLatin1Char('\n');
      }
      chunks << chunk;
    }
  }

  struct Case {
    const char* name;
    bool bare;
    Way way;
  };
  const Case cases[] = {
      {"insertText at the end", false,
       [](QPlainTextEdit&, QTextDocument& doc, const QString& lines) {
         EndOf(doc).insertText(lines);
       }},
      {"the same, bare QTextDocument", true,
       [](QPlainTextEdit&, QTextDocument& doc, const QString& lines) {
         EndOf(doc).insertText(lines);
       }},
      {"the same in an edit block", false,
       [](QPlainTextEdit&, QTextDocument& doc, const QString& lines) {
         QTextCursor end = EndOf(doc);
         end.beginEditBlock();
         end.insertText(lines);
         end.endEditBlock();
       }},
      {"the same, explicit default formats", false,
       [](QPlainTextEdit&, QTextDocument& doc, const QString& lines) {
         QTextCursor end = EndOf(doc);
         end.setBlockFormat(QTextBlockFormat());
         end.insertText(lines, QTextCharFormat());
       }},
      {"the same, U+2029 between lines", false,
       [](QPlainTextEdit&, QTextDocument& doc, const QString& lines) {
         QString paragraphs = lines;
         paragraphs.replace(QLatin1Char('\n'), QChar(QChar::ParagraphSeparator));
         EndOf(doc).insertText(paragraphs);
       }},
      {"the same, view updates and signals off", false,
       [](QPlainTextEdit& edit, QTextDocument& doc, const QString& lines) {
         edit.viewport()->setUpdatesEnabled(false);
         const bool doc_blocked = doc.blockSignals(true);
         const bool layout_blocked = doc.documentLayout()->blockSignals(true);
         EndOf(doc).insertText(lines);
         doc.documentLayout()->blockSignals(layout_blocked);
         doc.blockSignals(doc_blocked);
         edit.viewport()->setUpdatesEnabled(true);
       }},
      {"insertText + insertBlock per line", false,
       [](QPlainTextEdit&, QTextDocument& doc, const QString& lines) {
         QTextCursor end = EndOf(doc);
         end.beginEditBlock();
         for (const QString& line : lines.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
           end.insertText(line);
           end.insertBlock();
         }
         end.endEditBlock();
       }},
      {"insertFragment(fromPlainText)", false,
       [](QPlainTextEdit&, QTextDocument& doc, const QString& lines) {
         EndOf(doc).insertFragment(QTextDocumentFragment::fromPlainText(lines));
       }},
      {"QPlainTextEdit::appendPlainText", false,
       [](QPlainTextEdit& edit, QTextDocument&, const QString& lines) {
         edit.appendPlainText(lines);
       }},
  };

  const double pane_s = BestPaneSeconds(chunks, kRounds);
  std::printf("lines: %d in chunks of %d, best of %d rounds\n", count, per_chunk, kRounds);
  std::printf("%-40s %6.2f us per line\n", "TMemo::Flush (the pane)", pane_s * 1e6 / count);
  for (const Case& c : cases) {
    const double s = BestSeconds(chunks, kRounds, c.bare, c.way);
    std::printf("%-40s %6.2f us per line, %.2f x the pane\n", c.name, s * 1e6 / count, s / pane_s);
  }
  return 0;
}
