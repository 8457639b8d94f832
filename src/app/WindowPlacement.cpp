/*
 * Works out where a main window goes and puts it there. SpanInto settles one axis,
 * MoveWindowIntoArea runs it for both axes, and FitWindowToArea first centres the framed window in
 * the area and then moves it in the same way. Apply resizes the client area and moves the frame's
 * corner. PlaceMainWindow places a window before it is shown, using whatever frame is known then,
 * and leaves behind a PlaceAgainWhenFramed filter owned by the window. That filter places the
 * window once more on the first move, resize or show that reports a nonzero frame different from
 * the one assumed.
 */
#include "app/WindowPlacement.h"

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace ts {
namespace {

// One direction of MoveWindowIntoArea: the frame's start and the client's
// length for a client of `length` with `frame` more around it whose frame
// starts at `at`, in an area from `start` of `room`.
struct Span {
  int start;
  int length;
};

// Example: at 900, length 1184, frame 16, area from 0 of 1920. The framed 1200 fits, so the start
// is clamped to 0..720 and becomes 720. With a room of 1000 it does not fit, so the start is 0 and
// the length is 984, or the minimum if that is larger.
Span SpanInto(int at, int length, int frame, int minimum, int start, int room) {
  if (length + frame <= room) return {std::clamp(at, start, start + room - length - frame), length};
  return {start, std::max(room - frame, minimum)};
}

QMargins FrameOf(const QWidget* window) {
  const QWindow* handle = window->windowHandle();
  return handle != nullptr ? handle->frameMargins() : QMargins();
}

QSize MinimumOf(const QWidget* window) {
  // Takes the larger of the layout's hint and the set minimum in each dimension, so the window is
  // never made smaller than either.
  return window->minimumSizeHint().expandedTo(window->minimumSize());
}

void Apply(QWidget* window, const TWindowPlace& place) {
  window->resize(place.client_size);
  window->move(place.frame_top_left);  // for a window, the frame's corner
}

// Places the window once more when its frame has become known after it was
// shown with a frame taken as `assumed`; then removes itself.
class PlaceAgainWhenFramed : public QObject {
 public:
  PlaceAgainWhenFramed(QWidget* window, QSize client, QRect area, QMargins assumed,
                       std::function<void(QMargins)> fit)
      : QObject(window),
        window_(window),
        client_(client),
        area_(area),
        assumed_(assumed),
        fit_(std::move(fit)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                               event->type() == QEvent::Show)) {
      const QMargins frame = FrameOf(window_);
      if (!frame.isNull()) {
        // Only the first event that reports a nonzero frame acts; the filter then goes, whether or
        // not the frame differs from the one assumed.
        deleteLater();
        window_->removeEventFilter(this);
        if (frame != assumed_) {
          if (fit_) {
            // fit may resize the window for the real frame, so the client size to place is read
            // back after it.
            fit_(frame);
            client_ = window_->size();
          }
          Apply(window_, FitWindowToArea(client_, frame, area_, MinimumOf(window_)));
        }
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget* window_;
  QSize client_;
  QRect area_;
  QMargins assumed_;
  std::function<void(QMargins)> fit_;
};

}  // namespace

TWindowPlace MoveWindowIntoArea(QPoint at, QSize client, QMargins frame, QRect area,
                                QSize minimum) {
  const Span x = SpanInto(at.x(), client.width(), frame.left() + frame.right(), minimum.width(),
                          area.left(), area.width());
  const Span y = SpanInto(at.y(), client.height(), frame.top() + frame.bottom(), minimum.height(),
                          area.top(), area.height());
  return {QPoint(x.start, y.start), QSize(x.length, y.length)};
}

TWindowPlace FitWindowToArea(QSize client, QMargins frame, QRect area, QSize minimum) {
  const QSize framed = client.grownBy(frame);
  // Uses integer halves: a framed 1200x589 window in a 1920x1040 area at (0,0) gets its frame
  // corner at (360, 225). Where the window is larger than the area, the result is negative and
  // MoveWindowIntoArea puts the frame at the area's edge.
  const QPoint centred(area.left() + (area.width() - framed.width()) / 2,
                       area.top() + (area.height() - framed.height()) / 2);
  return MoveWindowIntoArea(centred, client, frame, area, minimum);
}

void MoveMainWindowIntoArea(QWidget* window, QRect area) {
  Apply(window, MoveWindowIntoArea(window->frameGeometry().topLeft(), window->size(),
                                   FrameOf(window), area, MinimumOf(window)));
}

void PlaceMainWindow(QWidget* window, QRect area) { PlaceMainWindow(window, area, {}); }

void PlaceMainWindow(QWidget* window, QRect area, std::function<void(QMargins frame)> fit) {
  const QMargins frame = FrameOf(window);
  if (fit) fit(frame);
  // Read after fit, which may have resized the window; the filter keeps this size to place the
  // window again later.
  const QSize client = window->size();
  Apply(window, FitWindowToArea(client, frame, area, MinimumOf(window)));
  window->installEventFilter(new PlaceAgainWhenFramed(window, client, area, frame, std::move(fit)));
}

}  // namespace ts
