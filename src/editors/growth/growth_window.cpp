/*
 * Builds the Growth Settings window and keeps its controls in step with one tree record through
 * the binding table. Reading goes from the tree into widgets through UpdateForm and UpdateCtrl,
 * which set updating_ and block signals so that filling a control never writes it back. User
 * actions go the other way through StoreControl or SliderMoved, which write the field at At(),
 * report the change and redraw the affected preview. The selected rows of the iteration and branch
 * lists decide At(), so list rebuilding and selection run before the form is refreshed.
 */
#include "editors/growth/growth_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabBar>
#include <algorithm>
#include <cmath>
#include <limits>

#include "editors/growth/change_captions.h"
#include "editors/growth/drawing_area.h"
#include "editors/text_question.h"
#include "model/iteration_edits.h"
#include "model/number_format.h"
#include "model/tree_limits.h"
#include "model/user_interface.h"

namespace grove::growth {

namespace {

constexpr const char* InvalidNameWarning =
    "Name can only contain letters (A-Z, a-z) numbers (0-9) and the Underscore character(_)";

// An object without a "tag" property yields an empty string, which matches no real tag.
std::string TagOf(const QObject* object) {
  return object->property("tag").toString().toStdString();
}

}  // namespace

// Checks byte by byte, so any non-ASCII byte fails; an empty name passes because all_of is true on
// an empty range.
bool IsValidTreeName(std::string_view name) {
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

FrmIterations::FrmIterations(Tree& tree, UserInterface& ui, WindowScale scale, QWidget* parent)
    : QWidget(parent), tree_(tree), ui_(ui), scale_(scale) {
  setObjectName("frmIterations");
  setWindowTitle("Growth Settings");
  setFont(Font(6.75));
  // Twips become pixels through Px; at 0.1 pixels per twip the width is (7000 - 120) * 0.1 = 688
  // px.
  resize(Px(GrowthWindowWidthTwips - 120), Px(GrowthWindowHeightTwips - 420));
  // The preview areas must exist before their callbacks are set just below, so the pages are built
  // first.
  BuildPages();
  // The dial is cleared to the window colour and uses the font scale as its pen scale; it stays
  // hidden until a dial button opens it.
  pctDial_ = new DrawingArea(this, scale_.FontScale, palette().color(QPalette::Window));
  pctDial_->setFont(Font(6.0));
  pctDial_->setObjectName("pctDial");
  pctDial_->setFocusPolicy(Qt::StrongFocus);
  pctDial_->setCursor(Qt::CrossCursor);
  pctDial_->resize(Px(DialWidthTwips), Px(DialHeightTwips));
  pctDial_->SetFrame(DialFrame);
  pctDial_->installEventFilter(this);
  pctDial_->hide();
  pctDial_->OnPress = [this](const AreaMouse& m) { DialMouse(m, true); };
  pctDial_->OnMove = [this](const AreaMouse& m) { DialMouse(m, false); };
  // Releasing on the dial reports a settled change under the dial's title; the angle dials also
  // refresh the branch sketch.
  pctDial_->OnRelease = [this](const AreaMouse&) {
    const DialKind kind = DialKindOf(dialTag_);
    if (kind != DialKind::None) Report(DialTitle(kind), true);
    if (kind == DialKind::LAngle || kind == DialKind::RAngle || kind == DialKind::NAngle)
      DrawBranchPreview();
  };
  pctRadii_->OnPress = [this](const AreaMouse& m) { RadiusPress(m); };
  pctRadii_->OnMove = [this](const AreaMouse& m) { RadiusMove(m); };
  pctRadii_->OnRelease = [this](const AreaMouse& m) { RadiusRelease(m); };
  // Press and drag on the branch sketch share one handler; it has no release handler.
  pctBranchPreview_->OnPress = [this](const AreaMouse& m) { BranchSketchMouse(m); };
  pctBranchPreview_->OnMove = [this](const AreaMouse& m) { BranchSketchMouse(m); };
  SetLists();
  SetVisibleTab(1);
  tabOption_->setCurrentIndex(0);
  pctBranchPreview_->raise();
}

FrmIterations::~FrmIterations() = default;

// Rounds to the nearest pixel, halves away from zero: 285 twips at 0.1 gives 28.5, so 29.
int FrmIterations::Px(double twips) const {
  return static_cast<int>(std::lround(twips * scale_.PixelsPerTwip));
}

// Each value is rounded on its own, so the right edge may differ by a pixel from Px(left + width).
QRect FrmIterations::Rect(double left, double top, double width, double height) const {
  return QRect(Px(left), Px(top), Px(width), Px(height));
}

QFont FrmIterations::Font(double points, bool bold) const {
  QFont font = QApplication::font();
  font.setPointSizeF(points * scale_.FontScale);
  font.setBold(bold);
  return font;
}

// Labels given a group are recorded so SetGroupEnabled can grey them with that group.
QLabel* FrmIterations::Label(int page, const QString& text, double left, double top, double width,
                             const char* group, bool bold, int height) {
  auto* label = new QLabel(text, Page(page));
  label->setFont(Font(6.75, bold));
  label->setGeometry(Rect(left, top, width, height));
  if (group) {
    label->setProperty("tag", group);
    groupLabels_.emplace_back(label, group);
  }
  return label;
}

void FrmIterations::Rule(int page, double top) {
  auto* rule = new QFrame(Page(page));
  rule->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  // The rule starts 60 twips in and is 120 twips shorter than the page, leaving 60 twips at each
  // side; page 1 is the wider page.
  rule->setGeometry(Rect(60, top, (page == 1 ? 6135 : 5655) - 120, 30));
}

// An unknown key creates nothing and returns nullptr. The widget is recorded without a value box;
// AddValueBox attaches one later.
QWidget* FrmIterations::Bind(int page, std::string_view key, double left, double top, double width,
                             double height) {
  const Binding* b = FindBinding(key);
  if (!b) return nullptr;
  QWidget* parent = Page(page);
  QWidget* w = nullptr;
  const QString caption = QString::fromUtf8(b->Caption.data(), static_cast<int>(b->Caption.size()));
  switch (b->Kind) {
    case ControlKind::Slider:
    case ControlKind::VerticalSlider: {
      auto* slider =
          new QSlider(b->Kind == ControlKind::Slider ? Qt::Horizontal : Qt::Vertical, parent);
      slider->setRange(b->Minimum, b->Maximum);
      slider->setPageStep(b->PageStep);
      slider->setSingleStep(1);
      slider->setTickInterval(b->TickSpacing);
      slider->setTickPosition(QSlider::TicksBelow);
      // The record changes when the value is set (release, a click on the track, a key);
      // while the thumb is dragged only the value box follows.
      slider->setTracking(false);
      // Vertical sliders have their minimum at the top.
      if (b->Kind == ControlKind::VerticalSlider) {
        slider->setInvertedAppearance(true);
        slider->setInvertedControls(true);
      }
      // With tracking off, sliderMoved fires during a drag and valueChanged only once the value is
      // set.
      connect(slider, &QSlider::sliderMoved, this, [this, slider] { SliderMoved(slider); });
      connect(slider, &QSlider::valueChanged, this, [this, slider] {
        UpdateSliderValue(slider);
        // UpdateCtrl already blocks signals while it sets a slider; the updating_ check also stops
        // writes during a form refresh.
        if (!updating_) StoreControl(slider);
      });
      // A drag that follows the tree and ends where it began writes no new value.
      connect(slider, &QSlider::sliderReleased, this, [this, slider] {
        if (const BoundControl* c = Find(slider)) Report(ChangeCaption(c->Bind->Tag), true);
      });
      w = slider;
      break;
    }
    case ControlKind::CheckBox: {
      auto* box = new QCheckBox(caption, parent);
      // clicked and activated fire only on user actions, not on setChecked or setCurrentIndex, so
      // form updates store nothing.
      connect(box, &QCheckBox::clicked, this, [this, box] { StoreControl(box); });
      w = box;
      break;
    }
    case ControlKind::DropDown: {
      auto* combo = new QComboBox(parent);
      connect(combo, &QComboBox::activated, this, [this, combo] { StoreControl(combo); });
      w = combo;
      break;
    }
    case ControlKind::TextBox: {
      auto* text = new QLineEdit(parent);
      text->setReadOnly(true);
      // The tree name box is left aligned; the other text boxes are centred.
      if (key != "trtreename") text->setAlignment(Qt::AlignCenter);
      w = text;
      break;
    }
    case ControlKind::DialButton: {
      const bool showsValues = DialButtonShowsValues(DialKindOf(b->Tag));
      QPushButton* button = PushButton(page, b->Tag.data(), showsValues ? QString() : caption, left,
                                       top, width, height);
      // Clicking the button of the open dial closes it instead of moving the focus away.
      button->setFocusPolicy(Qt::NoFocus);
      w = button;
      break;
    }
  }
  // PushButton has already named, tagged, sized and placed dial buttons, so only other kinds get
  // that setup here.
  if (b->Kind != ControlKind::DialButton) {
    w->setObjectName(
        QString::fromUtf8(KeyOf(b->Tag).data(), static_cast<int>(KeyOf(b->Tag).size())));
    w->setProperty("tag", QString::fromUtf8(b->Tag.data(), static_cast<int>(b->Tag.size())));
    w->setFont(Font(6.75));
    w->setGeometry(Rect(left, top, width, height));
  }
  controls_.push_back({b, w, nullptr});
  return w;
}

// Attaches the box to every bound control whose key matches, so Bind must already have run for
// that key; the box is always 255 twips high.
QLineEdit* FrmIterations::AddValueBox(int page, std::string_view key, double left, double top,
                                      double width) {
  auto* box = new QLineEdit(Page(page));
  box->setObjectName(QString("valBox_") +
                     QString::fromUtf8(key.data(), static_cast<int>(key.size())));
  box->setReadOnly(true);
  box->setFocusPolicy(Qt::NoFocus);
  box->setFont(Font(6.75));
  box->setAlignment(Qt::AlignCenter);
  box->setStyleSheet("QLineEdit { background: rgb(224,224,224); }");
  box->setGeometry(Rect(left, top, width, 255));
  for (BoundControl& c : controls_) {
    if (KeyOf(c.Bind->Tag) == key) c.Box = box;
  }
  return box;
}

QPushButton* FrmIterations::PushButton(int page, const char* tag, const QString& caption,
                                       double left, double top, double width, double height,
                                       double points) {
  auto* button = new QPushButton(caption, Page(page));
  button->setObjectName(tag);
  button->setProperty("tag", tag);
  button->setFont(Font(points));
  button->setGeometry(Rect(left, top, width, height));
  // The tag is copied into the lambda, so the handler does not rely on the lifetime of the char
  // pointer.
  connect(button, &QPushButton::clicked, this,
          [this, t = std::string(tag)] { HandleButtonClick(t); });
  buttons_.push_back(button);
  return button;
}

FrmIterations::BoundControl* FrmIterations::Find(const QWidget* widget) {
  for (BoundControl& c : controls_) {
    if (c.Widget == widget) return &c;
  }
  return nullptr;
}

// Both sides go through KeyOf, so a full tag or a bare key finds the same control; the first match
// wins.
const FrmIterations::BoundControl* FrmIterations::Find(std::string_view key) const {
  for (const BoundControl& c : controls_) {
    if (KeyOf(c.Bind->Tag) == KeyOf(key)) return &c;
  }
  return nullptr;
}

QWidget* FrmIterations::Control(std::string_view key) const {
  const BoundControl* c = Find(key);
  return c ? c->Widget : nullptr;
}

QWidget* FrmIterations::Page(int page) const {
  // Page numbers outside 1 to 4 go to the nearest page, e.g. 0 gives page 1 and 7 gives page 4.
  return pages_[static_cast<std::size_t>(std::clamp(page, 1, 4) - 1)];
}

QLineEdit* FrmIterations::ValueBox(std::string_view key) const {
  const BoundControl* c = Find(key);
  return c ? c->Box : nullptr;
}

QPushButton* FrmIterations::Button(std::string_view tag) const {
  for (QPushButton* b : buttons_) {
    if (TagOf(b) == tag) return b;
  }
  return nullptr;
}

int FrmIterations::CurrentIteration() const {
  const int row = iterationList_->currentRow();
  // Row 0 is iteration 1; with no selection the result is 0.
  return row < 0 ? 0 : row + 1;
}

int FrmIterations::CurrentBranch() const {
  const int row = branchList_->currentRow();
  // Branch 1 is never listed: row r is branch r + 2, and branch 1 is the position used when no row
  // is selected.
  return row < 0 ? 1 : row + 2;
}

// ---- lists and pages ----

void FrmIterations::SetIterationList() {
  // Signals are blocked so clearing and refilling fire no selection handlers.
  const QSignalBlocker block(iterationList_);
  iterationList_->clear();
  // Only as many entries as both the count and the stored iterations allow; the last is named Tip,
  // so 3 gives "01", "02", "Tip".
  const int count = std::min(tree_.IterationCount, tree_.Iterations.size());
  QStringList items;
  items.reserve(count);
  for (int i = 1; i <= count; ++i) {
    items << (i == count ? QString("Tip") : QString::fromStdString(FormatTwoDigits(i)));
  }
  iterationList_->addItems(items);
}

void FrmIterations::SetBranchesList() {
  const QSignalBlocker block(branchList_);
  branchList_->clear();
  const int a = CurrentIteration();
  if (!HasIteration(tree_, {a, 1})) return;
  // n branch specs give n - 1 entries, e.g. 4 specs list Branch 01 to Branch 03.
  const int n = tree_.It(a).BranchSpecCount();
  for (int i = 1; i <= n - 1; ++i) {
    branchList_->addItem(QString::fromStdString("Branch " + FormatTwoDigits(i)));
  }
}

void FrmIterations::SetLists() {
  SetIterationList();
  // The branch list is rebuilt against the cleared selection here, then again by IterationSelected
  // once row 0 is picked.
  SetBranchesList();
  if (iterationList_->count() > 0) {
    {
      // Row 0 is set with signals blocked and IterationSelected is called directly, so it runs
      // exactly once.
      const QSignalBlocker block(iterationList_);
      iterationList_->setCurrentRow(0);
    }
    IterationSelected();
  } else {
    // With no iterations only the tree-wide controls and the radius drawing are refreshed.
    UpdateForm("");
    DrawRadiusPreview();
  }
  DrawFlutePreview();
}

void FrmIterations::IterationSelected() {
  SetBranchesList();
  if (branchList_->count() > 0) {
    const QSignalBlocker block(branchList_);
    branchList_->setCurrentRow(0);
  }
  UpdateForm("");
  DrawRadiusPreview();
}

void FrmIterations::SetVisibleTab(int vTab) {
  for (int i = 1; i <= 4; ++i) {
    QFrame* page = pages_[static_cast<std::size_t>(i - 1)];
    const double width = i == 1 ? 6135 : 5655;
    // Edges rounded on their own, so that every page ends on the same pixel at any scale.
    const int left = Px(6615 - width);
    page->setGeometry(QRect(left, Px(525), Px(6615) - left, Px(4215)));
    page->setVisible(i == vTab);
  }
  // The iteration panel is hidden on tab 1, the wider page.
  iterationFrame_->setVisible(vTab != 1);
  if (tabOption_->currentIndex() != vTab - 1) {
    // The tab bar is synced with signals blocked so this call does not re-enter itself.
    const QSignalBlocker block(tabOption_);
    tabOption_->setCurrentIndex(vTab - 1);
  }
}

// ---- binding ----

bool FrmIterations::CanShow(const Binding& b) const {
  const Position at = At();
  switch (b.In) {
    case Scope::OfTree:
      return true;
    case Scope::OfIteration:
      return HasIteration(tree_, at);
    case Scope::OfBase:
      return HasIteration(tree_, at) && tree_.It(at.Iteration).BranchSpecCount() >= 1;
    case Scope::OfBranch:
      // A branch position is valid only up to the iteration's spec count.
      return HasIteration(tree_, at) && at.Branch <= tree_.It(at.Iteration).BranchSpecCount();
  }
  return false;
}

void FrmIterations::UpdateForm(const std::string& ctrlCode) {
  updating_ = true;
  for (BoundControl& c : controls_) {
    if (ctrlCode.empty() || GroupOf(c.Bind->Tag) == ctrlCode) UpdateCtrl(c.Widget);
  }
  // Every slider's value box is refreshed, whatever ctrlCode selects.
  for (BoundControl& c : controls_) {
    if (auto* slider = qobject_cast<QSlider*>(c.Widget)) UpdateSliderValue(slider);
  }
  updating_ = false;
}

void FrmIterations::UpdateCtrl(QWidget* control) {
  BoundControl* c = Find(control);
  if (!c) return;
  const Binding& b = *c->Bind;
  // The earlier updating_ is restored on every exit, so a call inside UpdateForm leaves the flag
  // set for the rest of the loop.
  const bool wasUpdating = updating_;
  updating_ = true;
  const std::string_view key = KeyOf(b.Tag);
  CopyGroup group{};
  // Copy switches are read by position and iteration count rather than plain field value, and
  // return early.
  if (CopyGroupOf(key, group)) {
    const int a = CurrentIteration();
    const bool flag = CanShow(b) && b.Read(tree_, At()) != 0;
    ApplyCopySwitch(*c, ShownCopySwitch(group, a, tree_.IterationCount, flag));
    if (group == CopyGroup::Branches) DrawBranchPreview();
    if (group == CopyGroup::LeafDistribution) DrawLeafDistPreview();
    updating_ = wasUpdating;
    return;
  }
  if (key == "trtreename") {
    static_cast<QLineEdit*>(control)->setText(QString::fromStdString(tree_.TreeName));
  } else if (CanShow(b)) {
    const Position at = At();
    const BranchSpec* spec =
        b.In == Scope::OfBranch ? &tree_.It(at.Iteration).BranchSpecs[at.Branch] : nullptr;
    switch (b.Kind) {
      case ControlKind::Slider:
      case ControlKind::VerticalSlider: {
        auto* slider = static_cast<QSlider*>(control);
        const QSignalBlocker block(slider);
        slider->setValue(SliderValueFor(b, b.Read(tree_, at)));
        break;
      }
      case ControlKind::CheckBox:
        static_cast<QCheckBox*>(control)->setChecked(b.Read(tree_, at) != 0);
        break;
      case ControlKind::DropDown: {
        auto* combo = static_cast<QComboBox*>(control);
        const double v = b.Read(tree_, at);
        // A stored value outside the item range clears the selection, e.g. 5 with 3 items gives
        // -1.
        combo->setCurrentIndex(v >= 0 && v < combo->count() ? static_cast<int>(v) : -1);
        break;
      }
      case ControlKind::TextBox: {
        const int v = static_cast<int>(b.Read(tree_, at));
        static_cast<QLineEdit*>(control)->setText(
            QString::fromStdString(key == "brdupes" ? DupesText(v) : FollowingIterationText(v)));
        break;
      }
      case ControlKind::DialButton: {
        auto* button = static_cast<QPushButton*>(control);
        if (key == "brstartdial") {
          button->setText(
              QString::fromStdString(StartRangeCaption(spec->StartPosMin, spec->StartPosMax)));
        } else if (key == "brlangle") {
          button->setText(
              QString::fromStdString(AngleRangeCaption(spec->LAngleMin, spec->LAngleMax)));
        } else if (key == "brrangle") {
          button->setText(
              QString::fromStdString(AngleRangeCaption(spec->RAngleMin, spec->RAngleMax)));
        } else if (key == "brnangle") {
          button->setText(
              QString::fromStdString(AngleRangeCaption(spec->NAngleMin, spec->NAngleMax)));
        }
        break;
      }
    }
  }
  updating_ = wasUpdating;
}

// Besides the box itself, the switch enables or disables its whole group of controls, buttons and
// labels.
void FrmIterations::ApplyCopySwitch(const BoundControl& c, const CopySwitchState& state) {
  auto* box = static_cast<QCheckBox*>(c.Widget);
  box->setChecked(state.Checked);
  box->setEnabled(state.BoxEnabled);
  CopyGroup group{};
  CopyGroupOf(KeyOf(c.Bind->Tag), group);
  switch (group) {
    case CopyGroup::Branches:
      SetBranchEnabled(state.GroupEnabled);
      break;
    case CopyGroup::LeafDistribution:
      SetLeafDistEnabled(state.GroupEnabled);
      break;
    case CopyGroup::Fractal:
      SetFractalEnabled(state.GroupEnabled);
      break;
  }
}

void FrmIterations::StoreControl(QWidget* control) {
  BoundControl* c = Find(control);
  // Bindings without a Write function are read-only and never store.
  if (!c || !c->Bind->Write) return;
  const Binding& b = *c->Bind;
  const std::string_view key = KeyOf(b.Tag);
  if (b.In != Scope::OfTree && !CanShow(b)) return;
  CopyGroup group{};
  if (CopyGroupOf(key, group)) {
    auto* box = static_cast<QCheckBox*>(control);
    ApplyCopySwitch(*c, StoreCopySwitch(tree_, group, CurrentIteration(), box->isChecked()));
    if (group == CopyGroup::Branches) DrawBranchPreview();
    if (group == CopyGroup::LeafDistribution) DrawLeafDistPreview();
    Report(ChangeCaption(b.Tag), true);
    return;
  }
  double value = 0;
  if (auto* slider = qobject_cast<QSlider*>(control)) {
    value = FieldFromSlider(b, slider->value());
  } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
    value = box->isChecked() ? 1 : 0;
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    // With no item selected nothing is written.
    if (combo->currentIndex() < 0) return;
    value = combo->currentIndex();
  } else {
    return;
  }
  b.Write(tree_, At(), value);
  Report(ChangeCaption(b.Tag), true);
  // 'G' redraws the flute drawing, 'B' the branch sketch, 'L' the leaf distribution; other codes
  // redraw nothing.
  switch (RedrawAfterStore(key)) {
    case 'G':
      DrawFlutePreview();
      break;
    case 'B':
      DrawBranchPreview();
      break;
    case 'L':
      DrawLeafDistPreview();
      break;
    default:
      break;
  }
}

void FrmIterations::SliderMoved(QSlider* slider) {
  UpdateSliderValue(slider);
  // The value box always follows the thumb; the field is written only in follow mode and only
  // outside a form refresh.
  if (!followDrags_ || updating_) return;
  const BoundControl* c = Find(slider);
  if (!c || !c->Bind->Write) return;
  const Binding& b = *c->Bind;
  if (b.In != Scope::OfTree && !CanShow(b)) return;
  // sliderPosition is the thumb's place during a drag, since value() does not change until release
  // while tracking is off.
  b.Write(tree_, At(), FieldFromSlider(b, slider->sliderPosition()));
  Report(ChangeCaption(b.Tag), false);
}

void FrmIterations::Report(std::string_view caption, bool settled) {
  if (report_) report_(std::string(caption), settled);
}

void FrmIterations::UpdateSliderValue(QSlider* slider) {
  BoundControl* c = Find(slider);
  if (!c || !c->Box) return;
  const int divisor = DivisorOf(c->Bind->Tag);
  if (divisor <= 0) return;
  // sliderPosition is used so the box shows the dragged position; a divisor of zero or less leaves
  // the box as it is.
  c->Box->setText(QString::fromStdString(ValueBoxText(slider->sliderPosition(), divisor)));
}

void FrmIterations::SetGroupEnabled(std::string_view group, bool enable) {
  for (BoundControl& c : controls_) {
    if (GroupOf(c.Bind->Tag) == group) c.Widget->setEnabled(enable);
  }
  for (QPushButton* b : buttons_) {
    if (GroupOf(TagOf(b)) == group) b->setEnabled(enable);
  }
  // Labels stay enabled but take the palette's active or disabled ButtonText colour.
  for (auto& [label, tag] : groupLabels_) {
    if (GroupOf(tag) != group) continue;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText,
                     QApplication::palette().color(enable ? QPalette::Active : QPalette::Disabled,
                                                   QPalette::ButtonText));
    label->setPalette(palette);
  }
}

void FrmIterations::SetBranchEnabled(bool enable) {
  SetGroupEnabled("BR", enable);
}
void FrmIterations::SetLeafDistEnabled(bool enable) {
  SetGroupEnabled("LD", enable);
}
void FrmIterations::SetFractalEnabled(bool enable) {
  SetGroupEnabled("FR", enable);
}

// ---- buttons ----

void FrmIterations::HandleButtonClick(const std::string& tag) {
  QPushButton* button = Button(tag);
  double dialLeft = 0, dialTop = 0;
  if (button && button->parentWidget()) {
    const QRect g = button->geometry();
    const QPoint page = button->parentWidget()->pos();
    // The dial anchors 90% across the button and halfway down, in window twips: a page at x 48, a
    // button at 100 and 80 wide gives 220 px, so 2200 twips at 0.1.
    dialLeft = (page.x() + g.left() + 0.9 * g.width()) / scale_.PixelsPerTwip;
    dialTop = (page.y() + g.top() + 0.5 * g.height()) / scale_.PixelsPerTwip;
  }
  if (tag == "bradd") {
    AddNewBranch();
  } else if (tag == "brdel") {
    DeleteBranch();
  } else if (DialKindOf(tag) != DialKind::None) {
    OpenDial(tag, dialLeft, dialTop);
  } else if (tag == "brdupesup") {
    Step("brdupes", 1);
  } else if (tag == "brdupesdown") {
    Step("brdupes", -1);
  } else if (tag == "briterationup") {
    Step("brskipiteration", 1);
  } else if (tag == "briterationdown") {
    Step("brskipiteration", -1);
  } else if (tag == "fmincreaseiterations") {
    // On refusal the warning names the limit and the lists stay as they are.
    if (!AddIteration(tree_)) {
      ui_.ShowWarning("Cannot add an iteration - a tree has at most " +
                      std::to_string(MaxTreeIterations) + ".");
      return;
    }
    SetLists();
    Report("Add Iteration", true);
  } else if (tag == "fmdecreaseiterations") {
    RemoveIteration(tree_);
    SetLists();
    Report("Remove Iteration", true);
  } else if (tag == "fmresetradii") {
    ResetRadii(tree_);
    DrawRadiusPreview();
    Report("Reset", true);
  } else if (tag == "trtreenamechange") {
    ChangeTreeName();
  }
}

void FrmIterations::Step(std::string_view key, int delta) {
  const Position at = At();
  if (!HasBranch(tree_, at)) return;
  BranchSpec& spec = tree_.It(at.Iteration).BranchSpecs[at.Branch];
  // brdupes selects Dupes; any other key steps SkipIterations.
  int16_t& field = key == "brdupes" ? spec.Dupes : spec.SkipIterations;
  // Up stops at the int16 maximum; down only acts from 2, so the field never drops below 1 here.
  if (delta > 0) {
    if (field < std::numeric_limits<int16_t>::max()) ++field;
  } else if (field >= 2) {
    --field;
  }
  UpdateCtrl(Control(key));
  Report(ChangeCaption(key), true);
}

void FrmIterations::AddNewBranch() {
  const int a = CurrentIteration();
  if (!HasIteration(tree_, {a, 1})) return;
  const int row = branchList_->currentRow();
  if (!AddBranchSpec(tree_, a, CurrentBranch())) {
    ui_.ShowWarning("Cannot add a branch - an iteration has at most " +
                    std::to_string(MaxBranchSpecsPerIteration) + ".");
    return;
  }
  SetBranchesList();
  // The selection moves one row down, held to the last row; with no earlier selection it goes to
  // row 0.
  branchList_->setCurrentRow(row < 0 ? 0 : std::min(row + 1, branchList_->count() - 1));
  Report("Add Branch", true);
}

void FrmIterations::DeleteBranch() {
  const int a = CurrentIteration();
  const int row = branchList_->currentRow();
  // A selected row is needed, so branch 1, which has no row, is never deleted from here.
  if (!HasIteration(tree_, {a, 1}) || row < 0) return;
  const int before = tree_.It(a).BranchSpecCount();
  DeleteBranchSpec(tree_, ui_, a, CurrentBranch());
  // DeleteBranchSpec may not remove anything; an unchanged count means no list rebuild and no
  // report.
  if (tree_.It(a).BranchSpecCount() == before) return;
  SetBranchesList();
  branchList_->setCurrentRow(std::max(0, row - 1));
  Report("Delete Branch", true);
}

bool FrmIterations::ValidateName(const std::string& name) {
  if (IsValidTreeName(name)) return true;
  ui_.ShowWarning(InvalidNameWarning);
  return false;
}

void FrmIterations::ChangeTreeName() {
  // Asks again after an invalid name, starting from the stored name; cancel or an empty answer
  // leaves the name unchanged.
  for (;;) {
    const std::optional<std::string> answer =
        editors::AskText(this, "Enter new name for Tree:", "Tree Name", tree_.TreeName);
    if (!answer || answer->empty()) return;
    if (!ValidateName(*answer)) continue;
    tree_.TreeName = *answer;
    UpdateCtrl(Control("trtreename"));
    Report("Tree Name", true);
    return;
  }
}

}  // namespace grove::growth
