/*
 * Builds the main window: two text panes side by side above a fixed-height strip of settings,
 * buttons and two added controls, with fonts and sizes scaled by a LayoutScale. Each strip
 * control's geometry comes from LayOutForm, which is fed the window size, the scale and the text
 * widths that MeasureNeeds takes. That geometry is recomputed on each strip resize and scale
 * change. Button clicks and close requests go to a FormLogic held in the private Logic struct,
 * which reaches the widgets through adapters. The window follows screen changes through queued
 * connections on its QWindow and current QScreen, and refits its scale each time.
 */
#include "app/Unit1.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/Dialogs.h"
#include "app/FormAdapters.h"
#include "app/Memo.h"
#include "app/NumberEdit.h"
#include "app/QtText.h"
#include "app/WindowPlacement.h"
#include "core/ScrambleSettings.h"
#include "platform/SystemFiles.h"
#include "window/FileAccess.h"
#include "window/FormLogic.h"

namespace ts {

// main points this at the window and sets it back to null before the window is destroyed.
TForm1* Form1 = nullptr;

namespace {

// "宋体" at a pixel size. Where the system has no face of that name (nor
// its English name SimSun), a Song-style face that Debian packages stands
// in (AR PL UMing, then the serif of Noto CJK), and failing those the CJK
// sans face the set-up installs, so that every caption renders in one face.
QFont SongtiFont(int pixel_size) {
  QFont font;
  font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"),
                    QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Serif CJK SC"),
                    QStringLiteral("WenQuanYi Zen Hei")});
  font.setPixelSize(pixel_size);
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  return font;
}

QFrame* MakePanel(const char* name, QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QLatin1String(name));
  panel->setFrameShape(QFrame::NoFrame);
  return panel;
}

QString PartText(FormPart part) { return QString::fromUtf16(FormRow(part).text); }

QLabel* MakeLabel(FormPart part, QWidget* parent) {
  auto* label = new QLabel(PartText(part), parent);
  label->setObjectName(QLatin1String(FormRow(part).name));
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

QPushButton* MakeButton(FormPart part, QWidget* parent) {
  auto* button = new QPushButton(PartText(part), parent);
  button->setObjectName(QLatin1String(FormRow(part).name));
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

TMemo* MakePane(const char* name, QWidget* parent) {
  auto* pane = new TMemo(parent);
  pane->setObjectName(QLatin1String(name));
  pane->setLineWrapMode(QPlainTextEdit::NoWrap);
  pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  return pane;
}

TNumberEdit* MakeNumberEdit(const char* name, QWidget* parent, int minimum, int maximum,
                            int value) {
  auto* edit = new TNumberEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->SetRange(minimum, maximum);
  // The range is set before the value, so the default is clamped into it; the int becomes an
  // optional<double>.
  edit->SetValue(value);
  return edit;
}

// The wait cursor of an import or an export, shown at once: the handler
// processes no events until it is over.
void ShowBusy(bool busy) {
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // sync pushes the cursor change to the window system, so the wait cursor shows before the
    // handler starts blocking.
    QGuiApplication::sync();
  } else {
    QApplication::restoreOverrideCursor();
  }
}

}  // namespace

struct TForm1::Logic {
  // Members are built in declaration order, with logic last. Widgets and files therefore already
  // exist when FormLogic receives them. this->dialogs names the member adapter, not the
  // constructor's parameter.
  Logic(TForm1* form, TDialogs& dialogs)
      : source(form->mmo1),
        result(form->mmo2),
        level(form->edtTitleOutOrderLevel),
        start(form->edtTitleOutOrderStart),
        dialogs(dialogs, form),
        logic(Widgets(form), this->dialogs, files) {}

  // Returns pointers into this struct and callbacks into the form. It must only run once source,
  // result, level and start are built, which holds because it is called from logic's initialiser.
  FormWidgets Widgets(TForm1* form) {
    FormWidgets widgets;
    widgets.source = &source;
    widgets.result = &result;
    widgets.level = &level;
    widgets.start = &start;
    widgets.keep_words = [form] { return form->chkKeepWords->isChecked(); };
    widgets.locked_words = [form] { return ToText(form->edtLockedWords->text()); };
    // Through the QPointer the call does nothing once Button1 has been destroyed.
    widgets.enable_scramble = [button = QPointer<QPushButton>(form->Button1)](bool enabled) {
      if (button) button->setEnabled(enabled);
    };
    widgets.process_events = [] { QCoreApplication::processEvents(); };
    widgets.close_window = [form] { form->close(); };
    widgets.busy = ShowBusy;
    return widgets;
  }

  MemoPane source;
  MemoPane result;
  NumberEditSetting level;
  NumberEditSetting start;
  QtFormDialogs dialogs;
  SystemFiles system;
  // files takes system, declared just above, so system is built first.
  FileAccess files{system, QtFileReason};
  FormLogic logic;
};

// Holds back a close request while a run is going on; the run closes the
// window when it is over.
class TForm1::CloseDuringRun : public QObject {
 public:
  explicit CloseDuringRun(TForm1* form) : QObject(form), form_(form) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only Close events of the form itself are checked. When CloseRequest returns false the event
    // is ignored and filtered out, so the window stays open.
    if (watched == form_ && event->type() == QEvent::Close &&
        !form_->logic_->logic.CloseRequest()) {
      event->ignore();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TForm1* form_;
};

// Places the strip's controls anew when the strip's size changes.
class TForm1::StripResized : public QObject {
 public:
  explicit StripResized(TForm1* form) : QObject(form), form_(form) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    // Returning the base result leaves Panel3's own resize handling untouched; PlaceControls only
    // repositions the strip's children.
    if (watched == form_->Panel3 && event->type() == QEvent::Resize) form_->PlaceControls();
    return QObject::eventFilter(watched, event);
  }

 private:
  TForm1* form_;
};

TForm1::TForm1(TDialogs& dialogs, QWidget* parent) : QWidget(parent) {
  BuildLayout();
  // Logic is made after BuildLayout because its constructor reads mmo1, mmo2 and both number
  // edits.
  logic_ = std::make_unique<Logic>(this, dialogs);
  // The filter is a child of the form, so it is deleted with the form.
  installEventFilter(new CloseDuringRun(this));

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(Button2); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(Button3); });
  connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(Button4); });
  connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(Button5); });

  FormCreate(this);
}

TForm1::~TForm1() {
  // Panel3 outlives this part of the form: no resize may reach the filter
  // once the form's members are gone.
  if (Panel3 != nullptr && strip_resized_ != nullptr) Panel3->removeEventFilter(strip_resized_);
}

// parts_ is filled from the control table in BuildLayout; Part gives meaningful results only after
// that.
QWidget* TForm1::Part(FormPart part) const { return parts_[static_cast<int>(part)]; }

void TForm1::BuildLayout() {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("打乱宝贝标题"));
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));  // button face
  colours.setColor(QPalette::WindowText, Qt::black);
  setPalette(colours);
  setAutoFillBackground(true);

  // Left container: header strip with its label, then the source pane.
  Panel1 = MakePanel("Panel1", this);
  Panel5 = MakePanel("Panel5", Panel1);
  lbl1 = MakeLabel(FormPart::kLbl1, Panel5);
  mmo1 = MakePane("mmo1", Panel1);
  auto* left = new QVBoxLayout(Panel1);
  left->setContentsMargins(0, 0, 0, 0);
  left->setSpacing(0);
  left->addWidget(Panel5);
  // Stretch 1 gives the pane all the height left below the fixed-height header strip.
  left->addWidget(mmo1, 1);

  // Right container: the same for the scrambled titles.
  Panel2 = MakePanel("Panel2", this);
  Panel4 = MakePanel("Panel4", Panel2);
  Label2 = MakeLabel(FormPart::kLabel2, Panel4);
  mmo2 = MakePane("mmo2", Panel2);
  auto* right = new QVBoxLayout(Panel2);
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(0);
  right->addWidget(Panel4);
  right->addWidget(mmo2, 1);

  // Bottom strip: settings and buttons at their places (PlaceControls).
  Panel3 = MakePanel("Panel3", this);
  Button2 = MakeButton(FormPart::kButton2, Panel3);
  Button4 = MakeButton(FormPart::kButton4, Panel3);
  lblTitleOutOrder1 = MakeLabel(FormPart::kLblTitleOutOrder1, Panel3);
  edtTitleOutOrderLevel =
      MakeNumberEdit("edtTitleOutOrderLevel", Panel3, kMinLevel, kMaxLevel, kDefaultLevel);
  Label1 = MakeLabel(FormPart::kLabel1, Panel3);
  edtTitleOutOrderStart =
      MakeNumberEdit("edtTitleOutOrderStart", Panel3, kMinStart, kMaxStart, kDefaultStart);
  lblTitleOutOrder2 = MakeLabel(FormPart::kLblTitleOutOrder2, Panel3);
  Button1 = MakeButton(FormPart::kButton1, Panel3);
  Button3 = MakeButton(FormPart::kButton3, Panel3);
  Button5 = MakeButton(FormPart::kButton5, Panel3);

  // Additions in the free part of the strip, right of the last button.
  chkKeepWords = new QCheckBox(PartText(FormPart::kChkKeepWords), Panel3);
  chkKeepWords->setObjectName(QStringLiteral("chkKeepWords"));
  chkKeepWords->setChecked(false);
  edtLockedWords = new QLineEdit(Panel3);
  edtLockedWords->setObjectName(QStringLiteral("edtLockedWords"));
  edtLockedWords->setPlaceholderText(PartText(FormPart::kEdtLockedWords));

  auto* panes = new QHBoxLayout;
  panes->setContentsMargins(0, 0, 0, 0);
  panes->setSpacing(0);
  panes->addWidget(Panel1);
  // Panel1 gets a fixed width in ApplyLayoutScale, so Panel2 takes the rest of the window's width.
  panes->addWidget(Panel2, 1);
  auto* form = new QVBoxLayout(this);
  form->setContentsMargins(0, 0, 0, 0);
  form->setSpacing(0);
  form->addLayout(panes, 1);
  form->addWidget(Panel3);

  for (const FormControlRow& row : FormControlTable()) {
    // Each widget is found by the object name the Make helpers gave it, so those names must match
    // the table's names.
    parts_[static_cast<int>(row.part)] = findChild<QWidget*>(QLatin1String(row.name));
  }
  // The strip's controls follow the strip's width.
  strip_resized_ = new StripResized(this);
  // Installed only after parts_ is filled, because PlaceControls reads it through Part.
  Panel3->installEventFilter(strip_resized_);

  // The Tab order of the table.
  std::vector<const FormControlRow*> tab_order;
  for (const FormControlRow& row : FormControlTable()) {
    // Rows with tab 0 stay out of the chain.
    if (row.tab != 0) tab_order.push_back(&row);
  }
  std::sort(tab_order.begin(), tab_order.end(),
            [](const FormControlRow* a, const FormControlRow* b) { return a->tab < b->tab; });
  for (std::size_t i = 1; i < tab_order.size(); ++i) {
    // Chaining neighbours gives the whole order: tabs 1, 2, 3 become setTabOrder(1, 2) and then
    // setTabOrder(2, 3).
    setTabOrder(Part(tab_order[i - 1]->part), Part(tab_order[i]->part));
  }

  // The first layout uses scale_'s initial value; main then refits the window to the screen
  // through FitToScreen.
  SetLayoutScale(scale_);
}

void TForm1::SetLayoutScale(LayoutScale scale) {
  ApplyLayoutScale(scale);
  // The client size depends on needs_, so ApplyLayoutScale has to run first.
  const FormSize client = FormClientSize(scale, needs_);
  resize(client.width, client.height);
  PlaceControls();
}

void TForm1::ApplyLayoutScale(LayoutScale scale) {
  scale_ = scale;
  setFont(SongtiFont(scale.Of(16)));
  for (const FormControlRow& row : FormControlTable()) {
    Part(row.part)->setFont(SongtiFont(scale.Of(row.font)));
  }
  Panel1->setFixedWidth(scale.Of(FormRow(FormPart::kPanel1).at96.width));
  Panel5->setFixedHeight(scale.Of(FormRow(FormPart::kPanel5).at96.height));
  Panel4->setFixedHeight(scale.Of(FormRow(FormPart::kPanel4).at96.height));
  Panel3->setFixedHeight(scale.Of(FormRow(FormPart::kPanel3).at96.height));
  // needs_ is measured last at the new scale; FormClientSize and PlaceControls read it.
  needs_ = MeasureNeeds(scale);
}

FormNeeds TForm1::MeasureNeeds(LayoutScale scale) const {
  FormNeeds needs;
  for (const FormControlRow& row : FormControlTable()) {
    const QFontMetrics metrics(SongtiFont(scale.Of(row.font)));
    const QString text = PartText(row.part);
    switch (row.kind) {
      case PartKind::kLabel:
        // A label needs the advance of its text in its own scaled font.
        needs[row.part] = metrics.horizontalAdvance(text);
        break;
      case PartKind::kCheckBox: {
        // The box, the spacing after it and the text.
        QStyleOptionButton option;
        option.initFrom(chkKeepWords);
        const QStyle* style = chkKeepWords->style();
        // The indicator and spacing come from chkKeepWords's style, so every row of this kind is
        // measured with that box's metrics.
        needs[row.part] =
            style->pixelMetric(QStyle::PM_IndicatorWidth, &option, chkKeepWords) +
            style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, chkKeepWords) +
            metrics.horizontalAdvance(text);
        break;
      }
      case PartKind::kEdit: {
        // The cue, the line edit's margins of 2 on each side and its frame.
        QStyleOptionFrame option;
        option.initFrom(edtLockedWords);
        const int frame = edtLockedWords->style()->pixelMetric(QStyle::PM_DefaultFrameWidth,
                                                               &option, edtLockedWords);
        const QMargins margins = edtLockedWords->textMargins();
        needs[row.part] =
            metrics.horizontalAdvance(text) + 2 * 2 + 2 * frame + margins.left() + margins.right();
        break;
      }
      default:
        break;
    }
  }
  return needs;
}

LayoutScale TForm1::ScaleThatFits(qreal device_pixel_ratio, QSize area, QMargins frame) const {
  FormScreen fit;
  // A device pixel ratio of 1.5 gives 144 dpi; unit_dpi is the same, so the scale is expressed in
  // the window's own units.
  fit.dpi = qRound(96 * device_pixel_ratio);
  fit.unit_dpi = fit.dpi;
  fit.frame = {frame.left() + frame.right(), frame.top() + frame.bottom()};
  fit.area = {area.width(), area.height()};
  // The callback lets FittingScale measure text widths at any scale it tries; MeasureNeeds is
  // const and changes no widget.
  return FittingScale(fit, [this](LayoutScale scale) { return MeasureNeeds(scale); });
}

void TForm1::FitToScreen(const QScreen* screen, QMargins frame) {
  if (screen == nullptr) return;
  SetLayoutScale(
      ScaleThatFits(screen->devicePixelRatio(), screen->availableGeometry().size(), frame));
}

void TForm1::ScreenScaleChanged(qreal device_pixel_ratio, QRect area) {
  const QWindow* window = windowHandle();
  const QMargins frame = window != nullptr ? window->frameMargins() : QMargins();
  const LayoutScale fit = ScaleThatFits(device_pixel_ratio, area.size(), frame);
  // Cross-multiplication compares dpi/unit_dpi without division: 144/144 and 96/96 give the same
  // layout. The int64 keeps the products from overflowing.
  if (std::int64_t{fit.dpi} * scale_.unit_dpi == std::int64_t{scale_.dpi} * fit.unit_dpi) {
    scale_ = fit;  // the same places and fonts in the window's units
    return;
  }
  // A maximized or full-screen window keeps its size, so only the fonts, fixed panel sizes and
  // control places change.
  if (isMaximized() || isFullScreen()) {
    ApplyLayoutScale(fit);
    PlaceControls();
    return;
  }
  SetLayoutScale(fit);
  // After the resize, the window is moved back inside the new screen's available area.
  MoveMainWindowIntoArea(this, area);
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  QWindow* window = windowHandle();
  // showEvent runs on every show; keeping watched_window_ stops screenChanged being connected
  // twice to the same QWindow.
  if (window == nullptr || window == watched_window_) return;
  watched_window_ = window;
  // Queued: the window's move that changed its screen is over by then.
  connect(
      window, &QWindow::screenChanged, this, [this] { FollowScreen(); }, Qt::QueuedConnection);
  WatchScreen(window->screen());
}

void TForm1::FollowScreen() {
  const QWindow* window = windowHandle();
  QScreen* screen = window != nullptr ? window->screen() : nullptr;
  WatchScreen(screen);
  if (screen != nullptr) {
    // The layout is refitted to the screen's current ratio and area.
    ScreenScaleChanged(screen->devicePixelRatio(), screen->availableGeometry());
  }
}

void TForm1::WatchScreen(QScreen* screen) {
  // The old screen's connections are dropped first, so only the current screen can call
  // FollowScreen.
  for (const QMetaObject::Connection& connection : screen_watch_) disconnect(connection);
  screen_watch_.clear();
  if (screen == nullptr) return;
  // A change of the scale shows as a new logical DPI, or (a new device
  // pixel ratio) as new geometry in the window's units.
  const auto changed = [this] { FollowScreen(); };
  screen_watch_.push_back(
      connect(screen, &QScreen::logicalDotsPerInchChanged, this, changed, Qt::QueuedConnection));
  screen_watch_.push_back(
      connect(screen, &QScreen::geometryChanged, this, changed, Qt::QueuedConnection));
}

void TForm1::PlaceControls() {
  // The places come from the current client size, scale_ and needs_, so both scale members must be
  // current before this is called.
  const FormPlaces places = LayOutForm({width(), height()}, scale_, needs_);
  for (const FormControlRow& row : FormControlTable()) {
    // The panels and panes follow the window through the box layouts.
    if (row.kind != PartKind::kPanel && row.kind != PartKind::kPane) {
      // Only labels, buttons, edits and the check box are placed by hand.
      const FormRect& r = places[row.part];
      Part(row.part)->setGeometry(r.x, r.y, r.width, r.height);
    }
  }
}

void TForm1::Button1Click(QObject* /*Sender*/) { logic_->logic.ScrambleClick(); }

bool TForm1::Running() const { return logic_->logic.Running(); }

QString TForm1::DictionaryPath() const { return ToQString(logic_->logic.DictionaryPath()); }

void TForm1::SetDictionaryPath(const QString& path) {
  logic_->logic.SetDictionaryPath(ToText(path));
}

// Empty; the constructor calls it last, after every button is connected.
void TForm1::FormCreate(QObject* /*Sender*/) {}

void TForm1::Button2Click(QObject* /*Sender*/) { logic_->logic.ImportClick(); }

void TForm1::Button3Click(QObject* /*Sender*/) { logic_->logic.ExportClick(); }

void TForm1::Button4Click(QObject* /*Sender*/) { logic_->logic.ClearSourceClick(); }

void TForm1::Button5Click(QObject* /*Sender*/) { logic_->logic.ClearResultClick(); }

}  // namespace ts
