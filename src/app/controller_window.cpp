#include "app/controller_window.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTime>
#include <cmath>
#include <limits>

#include "app/away_run.h"
#include "app/live_regeneration.h"
#include "app/main_window.h"
#include "app/settings_store.h"
#include "app/twips.h"
#include "app/window_ports.h"
#include "generation/leaves.h"
#include "generation/skeleton.h"
#include "generation/skin.h"
#include "model/number_format.h"
#include "model/random.h"
#include "model/work_threads.h"
#include "treefile/tree_file.h"
#include "treefile/tree_file_values.h"

namespace grove::desktop {
namespace {

constexpr double CaptionPoints = 6.75;
constexpr const char* SeedCaption = "Seed";
constexpr double ClientWidth = 2895;
// Five rows of buttons: the four steps and, under them, the Live box.
constexpr double ClientHeight = 3375;
constexpr std::array<const char*, 4> StepCaptions = {"Create Skeleton", "Skin Trunk && Branches",
                                                     "Generate Leaves", "Export to Verdanix"};

template <class W>
W* Place(W* widget, QWidget* parent, const char* name, double left, double top, double width,
         double height) {
  widget->setParent(parent);
  widget->setObjectName(name);
  widget->setFont(ScaledFont(CaptionPoints));
  widget->setGeometry(TwipsRect(left, top, width, height));
  return widget;
}

// Room for text inside a line edit: its width less the frame and the text margins.
int TextRoom(const QLineEdit* box) {
  return box->width() - 8;
}

// Shows the whole text of a narrow box: a text wider than the box is drawn in a smaller font.
void FitTextToBox(QLineEdit* box, double points) {
  QFont font = ScaledFont(points);
  while (font.pointSizeF() > 4 &&
         QFontMetrics(font).horizontalAdvance(box->text()) > TextRoom(box)) {
    font.setPointSizeF(font.pointSizeF() - 0.25);
  }
  if (font != box->font()) box->setFont(font);
  box->setCursorPosition(0);
}

}  // namespace

bool TextFitsBox(const QLineEdit* box) {
  return QFontMetrics(box->font()).horizontalAdvance(box->text()) <= TextRoom(box);
}

FrmControl::FrmControl(FrmMain& main) : ChildWindow("frmControl", false, false), main_(main) {
  setWindowTitle("Controller");
  auto* client = new QWidget;
  client->setFixedSize(TwipsSize(ClientWidth, ClientHeight));

  // The label spans the seed box's height so that the enlarged caption is not clipped.
  Place(new QLabel("Seed:"), client, "lblSeed", 240, 120, 480, 285)
      ->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  txtTreeSeed_ = Place(new QLineEdit, client, "txtTreeSeed", 720, 120, 495, 285);
  btnRandomSeed_ = Place(new QPushButton("RND"), client, "btnRandomSeed", 1320, 120, 495, 285);
  tckAutoPreview_ = Place(new QCheckBox("Auto"), client, "tckAutoPreview", 2040, 150, 735, 255);
  tckAutoPreview_->setChecked(true);
  // Under the step buttons: the steps run again after each change.
  tckLive_ = Place(new QCheckBox("Live"), client, "tckLive", 180, 2460, 735, 255);
  tckLive_->setChecked(ReadLiveRegeneration());
  tckLive_->setToolTip("Run the steps again after each change of the tree");
  lblLiveStatus_ = Place(new QLabel, client, "lblLiveStatus", 960, 2460, 1875, 255);
  lblLiveStatus_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  connect(tckLive_, &QCheckBox::toggled, this, [this](bool live) {
    WriteLiveRegeneration(live);
    emit LiveToggled(live);
  });
  for (int i = 0; i < 4; ++i) {
    const QByteArray name = "btnCtrl" + QByteArray::number(i);
    btnCtrl_[i] = Place(new QPushButton(StepCaptions[i]), client, name.constData(), 120,
                        480 + 480 * i, 1695, 375);
    connect(btnCtrl_[i], &QPushButton::clicked, this, [this, i] { btnCtrl_Click(i); });
  }
  // Beside the export button, where the preview buttons of the steps above stand: the
  // threads that the steps and the exports use (the result is the same for every number).
  spnThreads_ = Place(new QSpinBox, client, "spnThreads", 1920, 1920, 855, 375);
  spnThreads_->setRange(1, MaxWorkThreads);
  spnThreads_->setPrefix("Threads ");
  {  // the caption and the largest number fit beside the arrows
    QFont font = spnThreads_->font();
    while (font.pointSizeF() > 5 &&
           QFontMetrics(font).horizontalAdvance("Threads 64") > spnThreads_->width() - 28) {
      font.setPointSizeF(font.pointSizeF() - 0.25);
    }
    spnThreads_->setFont(font);
  }
  spnThreads_->setValue(ReadThreadSetting());
  spnThreads_->setToolTip("Threads used to skin, to generate leaves and to export");
  spnThreads_->setAccessibleName("Threads");
  SetWorkThreads(spnThreads_->value());
  connect(spnThreads_, &QSpinBox::valueChanged, this, [](int threads) {
    SetWorkThreads(threads);
    WriteThreadSetting(threads);
  });
  // Beside the Live box: every step at once.
  btnGrow_ = Place(new QPushButton("Grow"), client, "btnGrow", 1920, 2400, 735, 375);
  connect(btnGrow_, &QPushButton::clicked, this, [this] { btnGrow_Click(); });
  for (int i = 0; i < 3; ++i) {
    const QByteArray name = "btnPreview" + QByteArray::number(i);
    btnPreview_[i] =
        Place(new QPushButton("Preview"), client, name.constData(), 1920, 480 + 480 * i, 735, 375);
    connect(btnPreview_[i], &QPushButton::clicked, this, [this, i] { btnPreview_Click(i); });
  }
  txtProgress_ =
      Place(new QLineEdit, client, "txtProgress", 0, ClientHeight - 495, ClientWidth, 285);
  txtProgress_->setReadOnly(true);
  txtProgress_->setFocusPolicy(Qt::NoFocus);
  txtProgress_->setAlignment(Qt::AlignCenter);
  QPalette yellow = txtProgress_->palette();
  yellow.setColor(QPalette::Base, Qt::yellow);
  yellow.setColor(QPalette::Text, Qt::black);
  txtProgress_->setPalette(yellow);
  txtProgress_->hide();
  barProgress_ =
      Place(new QProgressBar, client, "barProgress", 0, ClientHeight - 255, ClientWidth, 255);
  barProgress_->setRange(0, 100);
  barProgress_->setTextVisible(false);
  barProgress_->hide();

  paintTimer_.setSingleShot(true);
  connect(&paintTimer_, &QTimer::timeout, this, [this] {
    // setUpdatesEnabled(true) asks for the paint that waited.
    txtProgress_->setUpdatesEnabled(true);
    barProgress_->setUpdatesEnabled(true);
    sincePaint_.restart();
  });
  connect(btnRandomSeed_, &QPushButton::clicked, this, [this] {
    NewSeed();
    main_.History().Changed(SeedCaption, true);
  });
  connect(txtTreeSeed_, &QLineEdit::textChanged, this, &FrmControl::txtTreeSeed_Change);
  // Typing a seed is one change, complete when the box is left or Enter is pressed.
  connect(txtTreeSeed_, &QLineEdit::editingFinished, this,
          [this] { main_.History().Changed(SeedCaption, true); });
  connect(txtTreeSeed_, &QLineEdit::textChanged, this,
          [this] { FitTextToBox(txtTreeSeed_, CaptionPoints); });
  setWidget(client);
  // A fixed single border: the frame takes the size of its contents and cannot be resized.
  if (layout()) layout()->setSizeConstraint(QLayout::SetFixedSize);

  // Load: a new seed, the first step. The main window restores the placement once the
  // window sits in its area.
  NewSeed();
  SetControllerEnabled(0);
}

QSizeF FrmControl::ClientSizeTwips() {
  return {ClientWidth, ClientHeight};
}

FrmControl::~FrmControl() {
  // The seed box would report its edit as the focus leaves it while the windows go.
  txtTreeSeed_->disconnect(this);
}

void FrmControl::SetControllerEnabled(int buttonPressed) {
  step_ = std::clamp(buttonPressed, 0, 3);
  ApplyEnabledStates();
  emit StepChanged(step_);
}

void FrmControl::SetLocked(bool locked) {
  locked_ = locked;
  ApplyEnabledStates();
}

void FrmControl::ApplyEnabledStates() {
  for (int i = 0; i < 4; ++i) btnCtrl_[i]->setEnabled(!locked_ && step_ >= i);
  for (int i = 1; i < 4; ++i) btnPreview_[i - 1]->setEnabled(!locked_ && step_ >= i);
  txtTreeSeed_->setEnabled(!locked_);
  btnRandomSeed_->setEnabled(!locked_);
  tckAutoPreview_->setEnabled(!locked_);
  spnThreads_->setEnabled(!locked_);
  tckLive_->setEnabled(!locked_);
  btnGrow_->setEnabled(!locked_);
}

bool FrmControl::AutoTicked() const {
  return tckAutoPreview_->isChecked();
}

bool FrmControl::LiveTicked() const {
  return tckLive_->isChecked();
}

void FrmControl::ShowLiveStatus(LiveStatus status) {
  switch (status) {
    case LiveStatus::Current:
      lblLiveStatus_->clear();
      lblLiveStatus_->setToolTip({});
      break;
    case LiveStatus::Updating:
      lblLiveStatus_->setText(LiveUpdatingText);
      lblLiveStatus_->setToolTip("The preview is being brought in line with the last change");
      break;
    case LiveStatus::FollowsOnRelease:
      lblLiveStatus_->setText(LiveOnReleaseText);
      lblLiveStatus_->setToolTip(
          "A run of this tree takes over a second: Live follows a slider once it is let go");
      break;
  }
}

void FrmControl::NewSeed() {
  const float secondsSinceMidnight =
      static_cast<float>(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f;
  const float r = NextRandom(secondsSinceMidnight);
  main_.Tree().TreeSeed = std::floor(r * 100000.0f);
  ShowSeed(main_.Tree().TreeSeed);
}

void FrmControl::ShowSeed(float seed) {
  txtTreeSeed_->setText(QString::fromStdString(FormatShortestSingle(seed)));
}

void FrmControl::txtTreeSeed_Change(const QString& text) {
  const double value = ParseNumber(text.toStdString());
  // Only a positive number that a single can hold becomes the seed.
  if (value > 0 && value <= std::numeric_limits<float>::max()) {
    main_.Tree().TreeSeed = static_cast<float>(value);
    main_.History().Changed(SeedCaption, false);
  }
}

void FrmControl::ShowProgress(const ProgressState& progress) {
  const bool shownOrHidden = barProgress_->isHidden() == progress.Visible;
  const bool paintNow = shownOrHidden || !progress.Visible || !sincePaint_.isValid() ||
                        sincePaint_.elapsed() >= ProgressPaintMs;
  for (QWidget* w : {static_cast<QWidget*>(txtProgress_), static_cast<QWidget*>(barProgress_)}) {
    w->setUpdatesEnabled(paintNow);
  }
  txtProgress_->setVisible(progress.Visible);
  barProgress_->setVisible(progress.Visible);
  barProgress_->setValue(static_cast<int>(std::clamp(progress.Value, 0.0f, 100.0f)));
  const QString text = QString::fromStdString(progress.Text);
  if (txtProgress_->text() != text) txtProgress_->setText(text);
  if (paintNow) {
    sincePaint_.restart();
    paintTimer_.stop();
  } else if (!paintTimer_.isActive()) {
    paintTimer_.start(
        static_cast<int>(std::max<qint64>(1, ProgressPaintMs - sincePaint_.elapsed())));
  }
}

void FrmControl::btnCtrl_Click(int index) {
  main_.RunExclusive("btnCtrl_Click",
                     [this, index] { RunStep(index, tckAutoPreview_->isChecked()); });
}

void FrmControl::btnGrow_Click() {
  main_.RunExclusive("btnGrow_Click", [this] { Grow(3, tckAutoPreview_->isChecked()); });
}

void FrmControl::ClickGrow() {
  if (btnGrow_->isEnabled()) btnGrow_->click();
}

void FrmControl::Grow(int upTo, bool preview) {
  const grove::Tree& tree = main_.Tree();
  int reached = 0;
  for (int i = 0; i < std::min(upTo, 3); ++i) {
    // Whether the tree has leaves is known once the skeleton's copy rules have run.
    if (i == 2 && !TreeHasLeaves(tree)) break;
    if (!RunStep(i, false)) break;
    reached = i + 1;
  }
  if (!preview || reached == 0) return;
  // The preview shows what the buttons would have left in it: the skeleton, or the skin
  // with the leaves over it.
  if (reached == 1) {
    ClickPreviewButton(0);
    return;
  }
  ClickPreviewButton(1);
  if (reached == 3) ClickPreviewButton(2);
}

void FrmControl::btnPreview_Click(int index) {
  main_.RunExclusive("btnPreview_Click", [this, index] { ClickPreviewButton(index); });
}

void FrmControl::ClickPreviewButton(int index) {
  if (PreviewPort* preview = main_.Preview()) preview->ShowStage(index);
}

bool FrmControl::RunStep(int index, bool preview) {
  grove::Tree& tree = main_.Tree();
  UserInterface& ui = main_.Ui();
  // The stage runs away from the window's thread, which keeps answering meanwhile; the
  // windows are locked against changes to the tree. How long the stage itself takes, without
  // the preview, is what a live run would repeat.
  // The preview's arrays are filled there too, once the stage has run.
  PreviewPort* port = main_.Preview();
  const bool fillAhead = preview && port && port->FillsAway();
  const auto runStage = [&](const std::function<bool(UserInterface&)>& stage) {
    bool ran = false;
    double seconds = 0;
    RunAwayFromWindow(ui, [&](UserInterface& away) {
      QElapsedTimer clock;
      clock.start();
      ran = stage(away);
      seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
      if (ran && fillAhead) port->FillAhead(index, away);
    });
    if (ran) main_.Live().StepRan(index, seconds);
    return ran;
  };
  switch (index) {
    case 0:
      SaveTreeFile(tree, ui, false, true);
      if (!runStage([&](UserInterface& away) { return CreateSkeleton(tree, away); })) {
        // Refused (the tree would be too large): nothing was grown, nothing to go on with.
        SetControllerEnabled(0);
        return false;
      }
      if (preview) ClickPreviewButton(0);
      SetControllerEnabled(1);
      return true;
    case 1:
      runStage([&](UserInterface& away) {
        SkinBranches(tree, away);
        return true;
      });
      if (preview) ClickPreviewButton(1);
      SetControllerEnabled(2);
      return true;
    case 2:
      if (!TreeHasLeaves(tree)) {
        ui.ShowWarning(std::string(NoLeavesWarning));
        return false;
      }
      runStage([&](UserInterface& away) {
        GenerateLeaves(tree, away);
        BuildLeafMeshes(tree, away);
        return true;
      });
      if (preview) ClickPreviewButton(2);
      SetControllerEnabled(3);
      return true;
    case 3:
      return main_.ExportToLibrary();
    default:
      return false;
  }
}

}  // namespace grove::desktop
