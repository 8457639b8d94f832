// TMemo: the window's multi-line text pane, a plain-text edit whose content
// is a list of lines, one title per line.
//
// Contract of the line operations the handlers use:
//  - LineCount() does not count an empty last line: an empty pane has 0
//    lines, "a\n" has 1, "a\n\nb" has 3.
//  - Line(i) is line i (0-based) up to its first kMaxLineLength characters;
//    a position past the end (or below 0) reads as an empty line.
//  - AddLine(text) puts `text` after the existing lines, on a line of its
//    own, followed by a line break: "" + "x" gives "x\n", "a\n" + "x" gives
//    "a\nx\n", "a" + "x" gives "a\nx\n". An empty text adds an empty line.
//    Breaks inside `text` (LF, CR LF or CR) make several lines.
//  - Text() is the whole text with CR LF between lines; Clear() empties it.
//
// Added lines are put into the document in batches: AddLine only collects
// them, and they go in with one insertion when the flush rule of
// window/PaneFlushRule.h says so (PaneFlushRule::kInterval after the first
// of them, later where insertions take long). Nobody can tell: every
// operation above first puts the waiting lines in, and so does an
// application-wide event filter before any input event (key, mouse, wheel,
// touch, drag, context menu, close) reaches any widget. After each
// insertion the caret moves to the end and the view follows it. This keeps
// a long batch run from re-laying out the pane for every line. Added lines
// cannot be undone, and adding them empties the pane's undo history.
//
// Enter starts a new line, also with Shift or Ctrl held (Qt's own edit would
// put an in-line separator, U+2028, for Shift+Enter).
#ifndef TS_APP_MEMO_H_
#define TS_APP_MEMO_H_

#include <QPlainTextEdit>
#include <QString>
#include <QTimer>

#include <string>
#include <string_view>
#include <vector>

#include "window/PaneFlushRule.h"

namespace ts {

class TMemo : public QPlainTextEdit {
  Q_OBJECT

 public:
  static constexpr int kMaxLineLength = 4096;

  explicit TMemo(QWidget* parent = nullptr);
  ~TMemo() override;

  int LineCount();
  QString Line(int index);
  void AddLine(const QString& text);
  void AddLine(std::u16string_view text);
  // AddLine of the parts joined.
  void AddLineInParts(const std::vector<std::u16string>& parts);
  QString Text();
  void Clear();

  // Puts the waiting lines into the document now.
  void Flush();
  bool HasWaitingLines() const { return !waiting_.isEmpty(); }

  // Puts the waiting lines of every pane into their documents.
  static void FlushAll();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Collects a line: the waiting lines' timer starts with the first.
  void Collected();
  // The flush timer has run out: the lines go in when the rule says so.
  void FlushWhenDue();
  // The one insertion of the waiting lines at the end.
  void PutWaitingLinesIn();

  QString waiting_;  // the lines not yet in the document, each followed by '\n'
  SteadyClock clock_;
  PaneFlushRule flush_rule_{clock_};
  QTimer flush_timer_;
};

}  // namespace ts

#endif  // TS_APP_MEMO_H_
