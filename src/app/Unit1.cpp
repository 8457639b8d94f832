#include "app/Unit1.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include "app/Dialogs.h"
#include "app/FormAdapters.h"
#include "app/Memo.h"
#include "app/NumberEdit.h"
#include "app/QtText.h"
#include "core/ScrambleSettings.h"
#include "platform/SystemFiles.h"
#include "window/FileAccess.h"
#include "window/FormLogic.h"

namespace ts {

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

QLabel* MakeLabel(const char* name, const QString& text, QWidget* parent, QRect geometry) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setGeometry(geometry);
  return label;
}

QPushButton* MakeButton(const char* name, const QString& text, QWidget* parent, QRect geometry) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QLatin1String(name));
  button->setAutoDefault(false);
  button->setDefault(false);
  button->setGeometry(geometry);
  return button;
}

TMemo* MakePane(const char* name, QWidget* parent) {
  auto* pane = new TMemo(parent);
  pane->setObjectName(QLatin1String(name));
  pane->setFont(SongtiFont(16));
  pane->setLineWrapMode(QPlainTextEdit::NoWrap);
  pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  return pane;
}

TNumberEdit* MakeNumberEdit(const char* name, QWidget* parent, QRect geometry, int minimum,
                            int maximum, int value) {
  auto* edit = new TNumberEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->setFont(SongtiFont(15));
  edit->setGeometry(geometry);
  edit->SetRange(minimum, maximum);
  edit->SetValue(value);
  return edit;
}

}  // namespace

struct TForm1::Logic {
  Logic(TForm1* form, TDialogs& dialogs)
      : source(form->mmo1),
        result(form->mmo2),
        level(form->edtTitleOutOrderLevel),
        start(form->edtTitleOutOrderStart),
        dialogs(dialogs, form),
        logic(Widgets(form), this->dialogs, files) {}

  FormWidgets Widgets(TForm1* form) {
    FormWidgets widgets;
    widgets.source = &source;
    widgets.result = &result;
    widgets.level = &level;
    widgets.start = &start;
    widgets.keep_words = [form] { return form->chkKeepWords->isChecked(); };
    widgets.locked_words = [form] { return ToText(form->edtLockedWords->text()); };
    widgets.enable_scramble = [button = QPointer<QPushButton>(form->Button1)](bool enabled) {
      if (button) button->setEnabled(enabled);
    };
    widgets.process_events = [] { QCoreApplication::processEvents(); };
    widgets.close_window = [form] { form->close(); };
    return widgets;
  }

  MemoPane source;
  MemoPane result;
  NumberEditSetting level;
  NumberEditSetting start;
  QtFormDialogs dialogs;
  SystemFiles system;
  FileAccess files{system, QtFileReason};
  FormLogic logic;
};

// Holds back a close request while a run is going on; the run closes the
// window when it is over.
class TForm1::CloseDuringRun : public QObject {
 public:
  explicit CloseDuringRun(TForm1* form) : QObject(form), form_(form) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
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

TForm1::TForm1(TDialogs& dialogs, QWidget* parent) : QWidget(parent) {
  BuildLayout();
  logic_ = std::make_unique<Logic>(this, dialogs);
  installEventFilter(new CloseDuringRun(this));

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(Button2); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(Button3); });
  connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(Button4); });
  connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(Button5); });

  FormCreate(this);
}

TForm1::~TForm1() = default;

void TForm1::BuildLayout() {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("打乱宝贝标题"));
  setFont(SongtiFont(16));
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));  // button face
  colours.setColor(QPalette::WindowText, Qt::black);
  setPalette(colours);
  setAutoFillBackground(true);

  // Left container: header strip with its label, then the source pane.
  Panel1 = MakePanel("Panel1", this);
  Panel1->setFixedWidth(587);
  Panel5 = MakePanel("Panel5", Panel1);
  Panel5->setFixedHeight(32);
  lbl1 = MakeLabel("lbl1", QStringLiteral("原始宝贝标题"), Panel5, QRect(8, 8, 96, 16));
  mmo1 = MakePane("mmo1", Panel1);
  auto* left = new QVBoxLayout(Panel1);
  left->setContentsMargins(0, 0, 0, 0);
  left->setSpacing(0);
  left->addWidget(Panel5);
  left->addWidget(mmo1, 1);

  // Right container: the same for the scrambled titles.
  Panel2 = MakePanel("Panel2", this);
  Panel4 = MakePanel("Panel4", Panel2);
  Panel4->setFixedHeight(33);
  Label2 = MakeLabel("Label2", QStringLiteral("新宝贝标题"), Panel4, QRect(6, 8, 80, 16));
  mmo2 = MakePane("mmo2", Panel2);
  auto* right = new QVBoxLayout(Panel2);
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(0);
  right->addWidget(Panel4);
  right->addWidget(mmo2, 1);

  // Bottom strip: settings and buttons at fixed places.
  Panel3 = MakePanel("Panel3", this);
  Panel3->setFixedHeight(41);
  const QFont small = SongtiFont(15);
  Button2 = MakeButton("Button2", QStringLiteral("导入"), Panel3, QRect(19, 7, 75, 25));
  Button4 = MakeButton("Button4", QStringLiteral("清空"), Panel3, QRect(114, 7, 75, 25));
  lblTitleOutOrder1 =
      MakeLabel("lblTitleOutOrder1", QStringLiteral("乱序级别"), Panel3, QRect(211, 12, 60, 15));
  lblTitleOutOrder1->setFont(small);
  edtTitleOutOrderLevel = MakeNumberEdit("edtTitleOutOrderLevel", Panel3, QRect(278, 8, 49, 23),
                                         kMinLevel, kMaxLevel, kDefaultLevel);
  Label1 = MakeLabel("Label1", QStringLiteral("从"), Panel3, QRect(351, 12, 15, 15));
  Label1->setFont(small);
  edtTitleOutOrderStart = MakeNumberEdit("edtTitleOutOrderStart", Panel3, QRect(371, 8, 49, 23),
                                         kMinStart, kMaxStart, kDefaultStart);
  lblTitleOutOrder2 = MakeLabel("lblTitleOutOrder2", QStringLiteral("个字符开始乱序"), Panel3,
                                QRect(425, 12, 105, 15));
  lblTitleOutOrder2->setFont(small);
  Button1 = MakeButton("Button1", QStringLiteral("打乱标题"), Panel3, QRect(584, 7, 147, 25));
  Button3 = MakeButton("Button3", QStringLiteral("导出"), Panel3, QRect(750, 7, 75, 25));
  Button5 = MakeButton("Button5", QStringLiteral("清空"), Panel3, QRect(845, 7, 75, 25));

  // Additions in the free part of the strip, right of the last button.
  chkKeepWords = new QCheckBox(QStringLiteral("保持词语完整"), Panel3);
  chkKeepWords->setObjectName(QStringLiteral("chkKeepWords"));
  chkKeepWords->setFont(small);
  chkKeepWords->setGeometry(QRect(930, 10, 108, 21));
  chkKeepWords->setChecked(false);
  edtLockedWords = new QLineEdit(Panel3);
  edtLockedWords->setObjectName(QStringLiteral("edtLockedWords"));
  edtLockedWords->setFont(SongtiFont(12));
  edtLockedWords->setGeometry(QRect(1040, 8, 140, 23));
  edtLockedWords->setPlaceholderText(QStringLiteral("锁定关键词，用逗号分隔"));

  auto* panes = new QHBoxLayout;
  panes->setContentsMargins(0, 0, 0, 0);
  panes->setSpacing(0);
  panes->addWidget(Panel1);
  panes->addWidget(Panel2, 1);
  auto* form = new QVBoxLayout(this);
  form->setContentsMargins(0, 0, 0, 0);
  form->setSpacing(0);
  form->addLayout(panes, 1);
  form->addWidget(Panel3);

  setTabOrder(mmo1, mmo2);
  setTabOrder(mmo2, Button1);
  setTabOrder(Button1, Button2);
  setTabOrder(Button2, Button3);
  setTabOrder(Button3, Button4);
  setTabOrder(Button4, Button5);
  setTabOrder(Button5, edtTitleOutOrderStart);
  setTabOrder(edtTitleOutOrderStart, edtTitleOutOrderLevel);
  setTabOrder(edtTitleOutOrderLevel, chkKeepWords);
  setTabOrder(chkKeepWords, edtLockedWords);

  resize(1184, 550);
}

void TForm1::Button1Click(QObject* /*Sender*/) { logic_->logic.ScrambleClick(); }

bool TForm1::Running() const { return logic_->logic.Running(); }

QString TForm1::DictionaryPath() const { return ToQString(logic_->logic.DictionaryPath()); }

void TForm1::SetDictionaryPath(const QString& path) {
  logic_->logic.SetDictionaryPath(ToText(path));
}

void TForm1::FormCreate(QObject* /*Sender*/) {}

void TForm1::Button2Click(QObject* /*Sender*/) { logic_->logic.ImportClick(); }

void TForm1::Button3Click(QObject* /*Sender*/) { logic_->logic.ExportClick(); }

void TForm1::Button4Click(QObject* /*Sender*/) { logic_->logic.ClearSourceClick(); }

void TForm1::Button5Click(QObject* /*Sender*/) { logic_->logic.ClearResultClick(); }

}  // namespace ts
