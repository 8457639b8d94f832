#include "app/Memo.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <vector>

#include "app/QtText.h"

namespace ts {
namespace {

// The panes that hold lines not yet in their documents.
std::vector<TMemo*>& PanesWaiting() {
  static std::vector<TMemo*> panes;
  return panes;
}

void Forget(TMemo* pane) {
  std::vector<TMemo*>& panes = PanesWaiting();
  panes.erase(std::remove(panes.begin(), panes.end(), pane), panes.end());
}

bool IsInputEvent(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
      return true;
    default:
      return false;
  }
}

// Puts every waiting line into its pane before an input event is delivered,
// so that what the user acts on is the pane as it would be without batching.
class InputFlusher : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!PanesWaiting().empty() && IsInputEvent(event->type())) TMemo::FlushAll();
    return QObject::eventFilter(watched, event);
  }
};

void InstallInputFlusher() {
  static QPointer<InputFlusher> flusher;  // a child of the application object
  QCoreApplication* app = QCoreApplication::instance();
  if (flusher || app == nullptr) return;
  flusher = new InputFlusher(app);
  app->installEventFilter(flusher);
}

}  // namespace

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
  // The Tab key moves the focus on; Enter starts a new line.
  setTabChangesFocus(true);
  flush_timer_.setSingleShot(true);
  connect(&flush_timer_, &QTimer::timeout, this, &TMemo::FlushWhenDue);
  InstallInputFlusher();
}

TMemo::~TMemo() { Forget(this); }

int TMemo::LineCount() {
  Flush();
  const QTextDocument* doc = document();
  int count = doc->blockCount();
  if (doc->lastBlock().length() <= 1) --count;  // an empty last line does not count
  return count;
}

QString TMemo::Line(int index) {
  Flush();
  if (index < 0) return QString();
  const QTextBlock block = document()->findBlockByNumber(index);
  if (!block.isValid()) return QString();
  return block.text().left(kMaxLineLength);
}

void TMemo::AddLine(const QString& text) { AddLine(TextView(text)); }

void TMemo::Collected() {
  if (waiting_.isEmpty()) {
    PanesWaiting().push_back(this);
    flush_rule_.Added();
    flush_timer_.start(static_cast<int>(flush_rule_.Delay()));
  }
}

void TMemo::FlushWhenDue() {
  if (flush_rule_.Due()) {
    Flush();
  } else if (flush_rule_.Waiting()) {
    flush_timer_.start(static_cast<int>(flush_rule_.Delay()));
  }
}

void TMemo::AddLine(std::u16string_view text) {
  Collected();
  AppendText(text, &waiting_);
  waiting_ += QLatin1Char('\n');
}

void TMemo::AddLineInParts(const std::vector<std::u16string>& parts) {
  if (waiting_.isEmpty()) {
    qsizetype size = 1;
    for (const std::u16string& part : parts) size += static_cast<qsizetype>(part.size());
    waiting_.reserve(size);  // one block for the whole addition
  }
  Collected();
  for (const std::u16string& part : parts) AppendText(part, &waiting_);
  waiting_ += QLatin1Char('\n');
}

QString TMemo::Text() {
  Flush();
  QString text;
  const QTextDocument* doc = document();
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    if (block != doc->begin()) text += QStringLiteral("\r\n");
    text += block.text();
  }
  return text;
}

void TMemo::Clear() {
  // Dropping the waiting lines is what putting them in and clearing gives.
  waiting_.clear();
  flush_rule_.Dropped();
  flush_timer_.stop();
  Forget(this);
  clear();
}

void TMemo::Flush() {
  if (waiting_.isEmpty()) return;
  flush_timer_.stop();
  Forget(this);
  flush_rule_.Flush([this] { PutWaitingLinesIn(); });
}

void TMemo::PutWaitingLinesIn() {
  QString chunk;
  chunk.swap(waiting_);
  QTextDocument* doc = document();
  if (doc->lastBlock().length() > 1) chunk.prepend(QLatin1Char('\n'));  // a line of its own

  // Added lines are not the user's typing: like the lines of a run, they
  // cannot be undone (and the undo stack does not grow with every batch).
  const bool undo = doc->isUndoRedoEnabled();
  doc->setUndoRedoEnabled(false);
  // One insertion at the end. Its cost, about 2.3 us a line, is the
  // document's own block-and-fragment bookkeeping (a bare document costs
  // the same); no other public way (edit blocks, fragments, block by block,
  // set formats, view updates and signals held off) is cheaper:
  // bench/app/pane_insert_bench compares them.
  QTextCursor end(doc);
  end.movePosition(QTextCursor::End);
  end.insertText(chunk);
  doc->setUndoRedoEnabled(undo);

  moveCursor(QTextCursor::End);
  ensureCursorVisible();
}

void TMemo::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers line_modifiers = Qt::ShiftModifier | Qt::ControlModifier;
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && (event->modifiers() & line_modifiers) && !isReadOnly()) {
    // Handled as the plain key, which starts a new line.
    QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~line_modifiers,
                    event->nativeScanCode(), event->nativeVirtualKey(), event->nativeModifiers(),
                    event->text(), event->isAutoRepeat(), event->count());
    QPlainTextEdit::keyPressEvent(&plain);
    event->setAccepted(plain.isAccepted());
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void TMemo::FlushAll() {
  const std::vector<TMemo*> panes = PanesWaiting();
  for (TMemo* pane : panes) pane->Flush();
}

}  // namespace ts
