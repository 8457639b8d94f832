#include "app/WindowPlacement.h"

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace ts {
namespace {

// One direction of FitWindowToArea: the frame's start and the client's
// length for a client of `length` with `frame` more around it, in an area
// from `start` of `room`.
struct Span {
  int start;
  int length;
};

Span FitSpan(int length, int frame, int minimum, int start, int room) {
  if (length + frame <= room) return {start + (room - length - frame) / 2, length};
  return {start, std::max(room - frame, minimum)};
}

QMargins FrameOf(const QWidget* window) {
  const QWindow* handle = window->windowHandle();
  return handle != nullptr ? handle->frameMargins() : QMargins();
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
        deleteLater();
        window_->removeEventFilter(this);
        if (frame != assumed_) {
          if (fit_) {
            fit_(frame);
            client_ = window_->size();
          }
          Apply(window_,
                FitWindowToArea(client_, frame, area_,
                                window_->minimumSizeHint().expandedTo(window_->minimumSize())));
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

TWindowPlace FitWindowToArea(QSize client, QMargins frame, QRect area, QSize minimum) {
  const Span x = FitSpan(client.width(), frame.left() + frame.right(), minimum.width(), area.left(),
                         area.width());
  const Span y = FitSpan(client.height(), frame.top() + frame.bottom(), minimum.height(),
                         area.top(), area.height());
  return {QPoint(x.start, y.start), QSize(x.length, y.length)};
}

void PlaceMainWindow(QWidget* window, QRect area) { PlaceMainWindow(window, area, {}); }

void PlaceMainWindow(QWidget* window, QRect area, std::function<void(QMargins frame)> fit) {
  const QMargins frame = FrameOf(window);
  if (fit) fit(frame);
  const QSize client = window->size();
  const QSize minimum = window->minimumSizeHint().expandedTo(window->minimumSize());
  Apply(window, FitWindowToArea(client, frame, area, minimum));
  window->installEventFilter(new PlaceAgainWhenFramed(window, client, area, frame, std::move(fit)));
}

}  // namespace ts
