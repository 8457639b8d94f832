// Where the main window opens: centred in the screen's available area (the
// screen less its task bars and panels), but never with the top-left corner
// of its frame outside that area. Along a direction in which the framed
// window does not fit, the frame starts at the area's edge and the window
// is made smaller until the frame fits; the layout then behaves as on any
// resize. Positions and sizes are in the window system's device-independent
// pixels.
#ifndef TS_APP_WINDOWPLACEMENT_H_
#define TS_APP_WINDOWPLACEMENT_H_

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

class QWidget;

namespace ts {

// A window's place: the top-left corner of its frame and the size of its
// client area (the window without the frame).
struct TWindowPlace {
  QPoint frame_top_left;
  QSize client_size;
};

inline bool operator==(const TWindowPlace& a, const TWindowPlace& b) {
  return a.frame_top_left == b.frame_top_left && a.client_size == b.client_size;
}

// The place of a window with client area `client` and frame `frame` in
// `area`, as the header says. The size is never made smaller than
// `minimum` (the window's minimum size), even if the frame then sticks out
// to the right or the bottom; the frame's top-left stays inside.
TWindowPlace FitWindowToArea(QSize client, QMargins frame, QRect area, QSize minimum = {});

// The place of a window whose frame's top-left corner is at `at`, moved
// into `area`: along a direction in which the framed window fits, the frame
// moves only as far as it must to lie inside; along one in which it does
// not, as FitWindowToArea.
TWindowPlace MoveWindowIntoArea(QPoint at, QSize client, QMargins frame, QRect area,
                                QSize minimum = {});

// Moves the top-level `window`, which is shown, into `area` so
// (MoveWindowIntoArea for its place, frame and minimum size).
void MoveMainWindowIntoArea(QWidget* window, QRect area);

// Moves and resizes the top-level `window`, which is not shown yet, to its
// place in `area` for its current size. Where the window system tells the
// frame's size only once the window is on screen (X11), the frame is
// taken as none at first, and the window is placed once more for its
// original size as soon as the frame is known.
void PlaceMainWindow(QWidget* window, QRect area);

// The same for a window whose layout depends on its frame: `fit` is called
// with the frame (none while it is not known) before the window is placed,
// and again once the frame is known, and sets the window's size for it
// (the main window's scale, FormLayout.h); the window is placed for that
// size each time.
void PlaceMainWindow(QWidget* window, QRect area, std::function<void(QMargins frame)> fit);

}  // namespace ts

#endif  // TS_APP_WINDOWPLACEMENT_H_
