// TForm1: the program's one window. A left pane for the source titles, a
// right pane for the scrambled ones, and below them a strip with the two
// scramble settings (level and start) and five buttons: import and clear
// for the left pane, scramble, export and clear for the right pane.
//
// Right of these controls, the strip holds two additions, off at
// start: the check box chkKeepWords ("保持词语完整", word mode) and the edit
// edtLockedWords (locked keywords separated by "，" or ","). Like the two
// settings they are read for every line of a run. With the box off and the
// edit empty the window scrambles exactly as without them. Word mode reads
// the dictionary (DictionaryPath) at its first use and keeps it.
//
// Every widget's objectName is its member name. The controls, their texts,
// fonts, places and Tab order are the table of window/FormLayout.h. Made,
// the window is laid out at 96 dpi (in Qt's device-independent pixels,
// that is at the system's scale) with a client area of 1184 x 550: the
// left container keeps its width of 587, the bottom strip its height of 41,
// the panes fill their containers below their header strips, and the
// controls of the bottom strip keep their places from the strip's top-left
// corner; the check box and the keywords edit are as wide as their texts
// need in the font in use, and the edit takes the strip up to its right
// margin. FitToScreen lays it out at a smaller scale where it would not fit
// the screen (FormLayout.h: FittingScale); the places and fonts are then
// the table's at that scale. Shown, the window lays itself out again when
// it moves to another screen or its screen's scale changes
// (ScreenScaleChanged). A wait cursor shows while an import or an
// export works on its file.
//
// Button1Click is the batch run: every line of mmo1, read when its turn
// comes, is scrambled with ScrambleKeepingCodePageChars (core/ScrambleLine.h: the line's
// ANSI form through the ten steps of core/TitleScrambler.h, and back to
// text) into a new last line of mmo2, and
// after each line every waiting event is processed, so the window stays
// responsive. The scramble button is disabled for the length of a run and
// enabled again on every way out. A close request during a run is held
// back: the run goes on to its last line with the window on screen, and
// then the window closes (which ends the program).
//
// What the buttons do, the batch run included, is the window logic's
// (window/FormLogic.h); the handlers hand each click to it, over adapters
// of the widgets and dialogs (FormAdapters.h) and Qt's file access
// (FileAccess.h). Handlers never let an exception out: an error ends the
// action and shows the application's default error box (Application.h).
#ifndef TS_APP_UNIT1_H_
#define TS_APP_UNIT1_H_

#include <QMargins>
#include <QMetaObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <QWindow>

#include <array>
#include <memory>
#include <vector>

#include "window/FormLayout.h"

class QCheckBox;
class QScreen;
class QShowEvent;
class QFrame;
class QLineEdit;
class QLabel;
class QPushButton;

namespace ts {

class TDialogs;
class TMemo;
class TNumberEdit;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // `dialogs` answers the file dialogs and message boxes of import and
  // export; it must outlive the window.
  explicit TForm1(TDialogs& dialogs, QWidget* parent = nullptr);
  ~TForm1() override;
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  QFrame* Panel1 = nullptr;
  TMemo* mmo1 = nullptr;
  QFrame* Panel2 = nullptr;
  TMemo* mmo2 = nullptr;
  QFrame* Panel3 = nullptr;
  QPushButton* Button1 = nullptr;
  QFrame* Panel4 = nullptr;
  QLabel* Label2 = nullptr;
  QFrame* Panel5 = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* Button3 = nullptr;
  QPushButton* Button4 = nullptr;
  QPushButton* Button5 = nullptr;
  QLabel* lbl1 = nullptr;
  QLabel* lblTitleOutOrder2 = nullptr;
  QLabel* lblTitleOutOrder1 = nullptr;
  TNumberEdit* edtTitleOutOrderStart = nullptr;
  TNumberEdit* edtTitleOutOrderLevel = nullptr;
  QLabel* Label1 = nullptr;
  QCheckBox* chkKeepWords = nullptr;
  QLineEdit* edtLockedWords = nullptr;

  // The scramble button ("打乱标题"): the batch run over mmo1 into mmo2.
  void Button1Click(QObject* Sender);
  // The window has been made: nothing to do.
  void FormCreate(QObject* Sender);
  // The import button ("导入"): a title file into mmo1.
  void Button2Click(QObject* Sender);
  // The export button ("导出"): mmo2 into a title file.
  void Button3Click(QObject* Sender);
  // The left clear button: empties mmo1 without a question.
  void Button4Click(QObject* Sender);
  // The right clear button: empties mmo2 without a question.
  void Button5Click(QObject* Sender);

  // True while a batch run is going on.
  bool Running() const;

  // The dictionary file of word mode; the installed one unless set. Read at
  // the first run in word mode after it is set.
  QString DictionaryPath() const;
  void SetDictionaryPath(const QString& path);

  // Lays the window out at `scale` (FormLayout.h; {96, 96} as made): the
  // fonts and places of the table at that scale, the client area resized
  // to FormClientSize.
  void SetLayoutScale(LayoutScale scale);
  LayoutScale layoutScale() const { return scale_; }
  // Lays the window out at the scale that fits `screen`'s available area
  // with a frame of `frame` (FittingScale over the screen's scale).
  void FitToScreen(const QScreen* screen, QMargins frame);
  // The window's screen is now one of `device_pixel_ratio` with an
  // available area of `area` (it moved to another screen, or that screen's
  // scale changed). Where the scale that fits there, with the window's
  // frame, differs from the one laid out, the window is laid out at it
  // (its size the 96-dpi client area at that scale, unless maximized or
  // full-screen) and its frame moved into `area`; at the same scale the
  // window stays as it is.
  void ScreenScaleChanged(qreal device_pixel_ratio, QRect area);
  // The widths the texts need at `scale`, in the widgets' own fonts and
  // style (FormNeeds).
  FormNeeds MeasureNeeds(LayoutScale scale) const;
  // The widget of a part of the table.
  QWidget* Part(FormPart part) const;

 protected:
  // Shown the first time with its native window: its screen is followed.
  void showEvent(QShowEvent* event) override;

 private:
  class CloseDuringRun;
  class StripResized;
  // Panel3's resize filter, removed first when the form goes.
  QObject* strip_resized_ = nullptr;
  struct Logic;  // the window logic with the adapters it drives

  // The window's screen changed, or its scale: that screen's scale
  // changes are followed from now on, and the window laid out for it
  // (ScreenScaleChanged).
  void FollowScreen();
  // Follows the scale changes of `screen` alone.
  void WatchScreen(QScreen* screen);
  // The scale that fits an area of `area` on a screen of
  // `device_pixel_ratio` with a frame of `frame`.
  LayoutScale ScaleThatFits(qreal device_pixel_ratio, QSize area, QMargins frame) const;
  // The fonts and fixed sizes of the table at `scale` and the needs there;
  // the window's size and the controls' places are left to the caller.
  void ApplyLayoutScale(LayoutScale scale);

  void BuildLayout();
  // Places every control the box layouts do not: labels, buttons, edits.
  void PlaceControls();

  LayoutScale scale_;
  FormNeeds needs_;
  QPointer<QWindow> watched_window_;  // whose screen changes are followed
  std::vector<QMetaObject::Connection> screen_watch_;
  std::array<QWidget*, kFormPartCount> parts_{};
  std::unique_ptr<Logic> logic_;
};

// The program's main window, from its creation until the program ends.
extern TForm1* Form1;

}  // namespace ts

#endif  // TS_APP_UNIT1_H_
