// The drawings and the pop-up dial of the growth settings window: each is painted from the
// plain functions of radius_curve, sketches and dials; the mouse is forwarded to their
// rules.
#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "editors/growth/change_captions.h"
#include "editors/growth/drawing_area.h"
#include "editors/growth/growth_window.h"
#include "editors/growth/radius_curve.h"
#include "editors/growth/sketches.h"
#include "model/random.h"

namespace grove::growth {

// The frame is reset on every redraw so the x range follows the current iteration count before the
// curves are drawn.
void FrmIterations::DrawRadiusPreview() {
  pctRadii_->SetFrame(RadiusFrame(tree_.IterationCount));
  pctRadii_->Show(RadiusCurvePicture(tree_, CurrentIteration()));
}

void FrmIterations::DrawBranchPreview() {
  const int a = CurrentIteration();
  // Without a first branch the old sketch stays on screen, whereas DrawLeafDistPreview clears its
  // area in the same case.
  if (!HasIteration(tree_, {a, 1})) return;
  // Restarts the shared random chain: a later stage that does not reseed continues it.
  NextRandom(1);
  pctBranchPreview_->Show(BranchSketch(tree_, a, CurrentBranch(), yaw_, pitch_));
}

void FrmIterations::DrawLeafDistPreview() {
  const int a = CurrentIteration();
  if (!HasIteration(tree_, {a, 1})) {
    // An empty draw list blanks the area.
    pctLeafDistPreview_->Show({});
    return;
  }
  pctLeafDistPreview_->Show(LeafDistributionSketch(tree_.It(a)));
}

void FrmIterations::DrawFlutePreview() {
  pctFlutePreview_->Show(FluteSketch(tree_));
}

void FrmIterations::BranchSketchMouse(const AreaMouse& m) {
  // Only the left button (bit 1) turns the sketch; every move with it held recomputes yaw_ and
  // pitch_ from the pointer and redraws.
  if (!(m.Button & 1)) return;
  BranchSketchAngles(m.X, m.Y, yaw_, pitch_);
  DrawBranchPreview();
}

// ---- radius curve ----

void FrmIterations::RadiusPress(const AreaMouse& m) {
  const int a = CurrentIteration();
  // Button bits map to PressRadiusCurve's codes: bit 1 gives 1 (left), bit 2 gives 2 (right),
  // neither gives 0; with both held, left wins.
  const RadiusPressResult press = PressRadiusCurve(tree_, a,
                                                   (m.Button & 1)   ? 1
                                                   : (m.Button & 2) ? 2
                                                                    : 0,
                                                   m.ShiftCtrlAlt, m.X, m.Y);
  // A drag only shows the marker circle and the vertical line; the tree is not touched until
  // RadiusRelease.
  if (press.DragNode >= 0) {
    draggedNode_ = press.DragNode;
    const RadiusNode& node = tree_.It(a).RadiusNodes[static_cast<std::size_t>(draggedNode_)];
    // The node's x in area units is a - 1 + X, e.g. iteration 2 with X 0.5 gives 1.5; the y is the
    // pointer's, not the node's.
    const QPointF at = pctRadii_->ToPixel(a - 1 + node.X, m.Y);
    shpRadiusCircle_->move(static_cast<int>(at.x()) - shpRadiusCircle_->width() / 2,
                           static_cast<int>(at.y()) - shpRadiusCircle_->height() / 2);
    shpRadiusLine_->setGeometry(static_cast<int>(at.x()), 0, 1, pctRadii_->height());
    shpRadiusLine_->show();
    shpRadiusCircle_->show();
    pctRadii_->setCursor(Qt::SizeVerCursor);
  } else if (press.Changed) {
    DrawRadiusPreview();
    Report(RadiusCurveCaption, true);
  }
}

void FrmIterations::RadiusMove(const AreaMouse& m) {
  const int a = CurrentIteration();
  const double y = std::clamp(m.Y, 0.0, 1.0);
  // With no drag in progress only the cursor changes, becoming the resize cursor within the node
  // reach of 0.01 squared distance.
  if (draggedNode_ < 0 || !(m.Button & 1)) {
    double d2 = 0;
    NearestRadiusNode(tree_, a, m.X, y, d2);
    pctRadii_->setCursor(d2 < RadiusNodeReach ? Qt::SizeVerCursor : Qt::ArrowCursor);
    return;
  }
  // Only the y of the conversion is used, so the circle keeps the x set at the press and slides
  // vertically.
  const QPointF at = pctRadii_->ToPixel(0, y);
  shpRadiusCircle_->move(shpRadiusCircle_->x(),
                         static_cast<int>(at.y()) - shpRadiusCircle_->height() / 2);
  txtBranchRad_->setText(QString::fromStdString(growth::RadiusLabel(tree_, y)));
}

void FrmIterations::RadiusRelease(const AreaMouse& m) {
  // ReleaseRadiusCurve ignores releases without a drag, but the cleanup, redraw and report below
  // run on every release.
  ReleaseRadiusCurve(tree_, CurrentIteration(), draggedNode_, (m.Button & 1) ? 1 : 0, m.Y);
  shpRadiusCircle_->hide();
  shpRadiusLine_->hide();
  draggedNode_ = -1;
  txtBranchRad_->clear();
  pctRadii_->setCursor(Qt::ArrowCursor);
  DrawRadiusPreview();
  Report(RadiusCurveCaption, true);
}

// ---- dial ----

bool FrmIterations::DialOpen() const {
  return pctDial_->isVisible();
}

void FrmIterations::OpenDial(const std::string& tag, double leftTwips, double topTwips) {
  const DialKind kind = DialKindOf(tag);
  if (kind == DialKind::None) return;
  // Opening the dial that is already open for the same tag closes it instead.
  if (DialOpen() && dialTag_ == tag) {
    CloseDial();
    return;
  }
  // dialButton_ becomes the index in buttons_ of the button for this tag, or stays -1; DialMouse
  // refreshes that control only when it is not -1.
  dialButton_ = -1;
  if (DialButtonShowsValues(kind)) {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
      if (buttons_[i] == Button(tag)) dialButton_ = static_cast<int>(i);
    }
  }
  dialBuffer_ = DialBackground(kind);
  // Twip offsets are turned into pixels, then PlaceDial chooses the corner from the dial's and the
  // window's sizes.
  const DialCorner corner =
      PlaceDial(leftTwips * scale_.PixelsPerTwip, topTwips * scale_.PixelsPerTwip,
                pctDial_->width(), pctDial_->height(), width(), height());
  pctDial_->move(static_cast<int>(corner.Left), static_cast<int>(corner.Top));
  dialTag_ = tag;
  pctDial_->show();
  pctDial_->raise();
  // Focus is needed so that the FocusOut seen in eventFilter can close the dial.
  pctDial_->setFocus(Qt::OtherFocusReason);
  DrawDial();
}

void FrmIterations::CloseDial() {
  if (!pctDial_) return;
  // A drag cut short by the closing is complete as it stands.
  if (!dialTag_.empty()) Report(DialTitle(DialKindOf(dialTag_)), true);
  dialTag_.clear();
  dialButton_ = -1;
  pctDial_->hide();
}

void FrmIterations::DrawDial() {
  const Position at = At();
  DrawList picture = dialBuffer_;
  // The values layer is drawn over a copy of the cached background only when the position names a
  // branch of a stored iteration.
  if (HasIteration(tree_, at) && at.Branch <= tree_.It(at.Iteration).BranchSpecCount()) {
    DrawList values =
        DialValues(DialKindOf(dialTag_), tree_.It(at.Iteration).BranchSpecs[at.Branch]);
    picture.insert(picture.end(), values.begin(), values.end());
  }
  pctDial_->Show(std::move(picture));
}

void FrmIterations::DialMouse(const AreaMouse& m, bool press) {
  // Moves with no button held change nothing.
  if (m.Button == 0) return;
  const Position at = At();
  if (!HasIteration(tree_, at) || at.Branch > tree_.It(at.Iteration).BranchSpecCount()) return;
  (void)press;
  BranchSpec& spec = tree_.It(at.Iteration).BranchSpecs[at.Branch];
  // While the dial stays open a change is reported with false; CloseDial reports the same title
  // with true.
  if (ProcessDialMouse(DialKindOf(dialTag_), spec, m.Button, m.X, m.Y)) {
    if (dialButton_ >= 0) UpdateCtrl(Control(dialTag_));
    Report(DialTitle(DialKindOf(dialTag_)), false);
  }
  DrawDial();
}

void FrmIterations::mousePressEvent(QMouseEvent* event) {
  // A press on the window's own background closes any open dial.
  CloseDial();
  QWidget::mousePressEvent(event);
}

bool FrmIterations::eventFilter(QObject* watched, QEvent* event) {
  if (watched == pctDial_ && event->type() == QEvent::FocusOut) {
    // A click on the dial's own buttons keeps it; any other focus change closes it.
    CloseDial();
  } else if (event->type() == QEvent::MouseButtonPress && watched != pctDial_) {
    // The pages carry this filter from BuildPages, so a press anywhere on a page closes the dial.
    for (QFrame* page : pages_) {
      if (watched == page) CloseDial();
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace grove::growth
