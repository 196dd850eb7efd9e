#include "app/TMainForm.h"

#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QShortcut>

#include "app/AxisRuler.h"
#include "app/HeldKeys.h"
#include "app/InstrumentState.h"
#include "app/menus/InstrumentMenu.h"
#include "app/menus/SourceMenu.h"
#include "app/readouts/ScreenTooltip.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/FixedSize.h"

TMainForm* MainForm = nullptr;

TMainForm::TMainForm(QObject* owner) : TForm(nullptr) {
  Q_UNUSED(owner);
  setupUi(this);

  // A small fixed window with a caption bar and no caption buttons: the
  // power button is the way out.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(356, 254);
  HoldFixedSize(this);
  QIcon icon;
  icon.addFile(QStringLiteral(":/icon16.xpm"), QSize(16, 16));
  icon.addFile(QStringLiteral(":/icon32.xpm"), QSize(32, 32));
  setWindowIcon(icon);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
  axisRuler_ = std::make_unique<AxisRuler>(
      Image2, Label1, std::array{Label2, Label7, Label9, Label10, Label11}, Label12);
  MakeWaitingNote();
  GroupBox1->setFocusProxy(TrackBar1);
  TrackBar1->setFocus();

  BindEvents();
  FormCreate(this);
  RestoreSource();
  RestoreFunctions();
}

TMainForm::~TMainForm() = default;

void TMainForm::BindEvents() {
  connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(TrackBar1); });
  connect(TrackBar2, &QSlider::valueChanged, this, [this] { TrackBar2Change(TrackBar2); });
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(SpeedButton1); });
  connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(SpeedButton2); });
  connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(SpeedButton3); });
  connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(SpeedButton4); });
  connect(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(SpeedButton5); });
  connect(SpeedButton6, &QToolButton::clicked, this, [this] { SpeedButton6Click(SpeedButton6); });
  connect(SpeedButton7, &QToolButton::clicked, this, [this] { SpeedButton7Click(SpeedButton7); });
  new ScreenTooltip(Image1, TrackBar1, &analyser_);
  Image1->SetRenderer([this] { DrawBlock(); });
  Image1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Image1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { Image1ContextPopup(Image1, at); });

  // Keys of the whole window, whichever control has the focus. A shortcut
  // takes its key before the focused control sees it, so Space never
  // reaches a track bar or a button as a key of its own. Each acts once per
  // press: a held Space would flicker between start and stop, a held D
  // between the scales. A key that steps a setting repeats, as the arrows
  // that share its key with the track bars must.
  auto* held = new HeldKeys(this);
  const auto bindKey = [this, held](const QKeySequence& keys, auto&& action,
                                    Qt::ShortcutContext context = Qt::WindowShortcut,
                                    bool repeats = false) {
    auto* shortcut = new QShortcut(keys, this);
    shortcut->setContext(context);
    if (!repeats) held->Add(keys[0].key());
    connect(shortcut, &QShortcut::activated, this, action);
  };
  bindKey(QKeySequence(Qt::Key_Space), [this] { SpeedButton1->click(); });
  bindKey(QKeySequence(Qt::CTRL | Qt::Key_C), [this] { SpeedButton4->click(); });
  bindKey(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { SpeedButton5->click(); });
  // Switching off works from the help window too; the other keys would mean
  // something else there (Ctrl+C copies the page's text).
  bindKey(
      QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { SpeedButton2->click(); },
      Qt::ApplicationShortcut);
  bindKey(QKeySequence(Qt::Key_F1), [this] { ShowHelp(); });
  for (const FunctionKey& key : FunctionKeys()) {
    bindKey(QKeySequence(key.key), key.action, Qt::WindowShortcut, key.repeats);
  }

  // F1 answers for what the user last chose in the panel, the bare panel
  // included.
  for (QWidget* control : findChildren<QWidget*>()) control->installEventFilter(this);
  installEventFilter(this);
}

void TMainForm::showEvent(QShowEvent* event) {
  TForm::showEvent(event);
  if (shownBefore_) return;
  shownBefore_ = true;
  // Shown only after the panel, they can open beside where it is and, under
  // Wayland, as its own window, which the compositor keeps above it.
  if (ReadoutsWereOpen()) {
    QMetaObject::invokeMethod(this, &TMainForm::ShowReadouts, Qt::QueuedConnection);
  }
}

void TMainForm::FormCreate(QObject* Sender) {
  NotifyWindow = MainForm;
  ScreenWidth = static_cast<std::int16_t>(Image1->width());
  ScreenHeight = static_cast<std::int16_t>(Image1->height());
  TCanvas& canvas = Image1->Canvas();
  canvas.Pen.Color = TraceColor;
  canvas.Brush.Color = ScreenColor;
  canvas.Rectangle(0, 0, ScreenWidth, ScreenHeight);
  TrackBar1->setMaximum(GainSteps);
  GainDivisor = CurrentGain().Divisor();
  RequestedTimeBase = TrackBar2->value();
  TrackBar2Change(Sender);
}

void TMainForm::Dispatch(TMessage& message) {
  if (message.Msg == MM_WIM_DATA) {
    MMWimData(message);
    return;
  }
  if (message.Msg == WIM_LOST) {
    MMWimLost(message);
    return;
  }
  TForm::Dispatch(message);
}
