#include "app/edit_history.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <utility>

#include "model/iteration_edits.h"
#include "model/tree_parameters.h"

namespace grove::desktop {

EditHistory::EditHistory(grove::Tree& tree, QObject* parent) : QObject(parent), tree_(tree) {
  StartFresh();
  // Key and wheel events are watched to tell which control a change came from.
  QCoreApplication::instance()->installEventFilter(this);
}

EditHistory::~EditHistory() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool EditHistory::eventFilter(QObject* watched, QEvent* event) {
  // A control reports its change while the key or wheel event that made it is delivered:
  // any later event (the key's release, a click) ends the time the event stands for it.
  ++eventSerial_;
  const QEvent::Type type = event->type();
  if ((type == QEvent::KeyPress || type == QEvent::Wheel) && watched->isWidgetType()) {
    // A step of a control that holds a value; other controls (buttons, boxes) make a step
    // of their own at each press.
    input_.control = watched;
    input_.serial = eventSerial_;
    input_.stepping = qobject_cast<QAbstractSlider*>(watched) ||
                      qobject_cast<QAbstractSpinBox*>(watched) || qobject_cast<QComboBox*>(watched);
  }
  return false;
}

void EditHistory::Changed(const std::string& caption, bool settled) {
  if (applying_) return;
  if (!settled) {
    underWay_ = true;
    underWayCaption_ = caption;
    emit ParametersChanged(false);
    return;
  }
  const bool wasUnderWay = std::exchange(underWay_, false);
  grove::SharedSnapshot after = TakeSnapshot(tree_, baseline_);
  if (after == baseline_) {
    // A drag that ended where it began still ends the drag.
    if (wasUnderWay) emit ParametersChanged(true);
    return;
  }
  const Clock::time_point now = Clock::now();
  const bool stepped = !wasUnderWay && input_.stepping && input_.serial == eventSerial_;
  QObject* control = stepped ? input_.control.data() : nullptr;
  steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(index_), steps_.end());
  Step* top = steps_.empty() ? nullptr : &steps_.back();
  if (top && mayMerge_ && control && top->control == control && top->caption == caption &&
      now - top->at < StepMergeInterval) {
    // One more step of the same control: the top step now ends here.
    top->after = after;
    top->at = now;
    top->bytes = SnapshotBytes(*after, top->before.get());
    if (SameSnapshots(*top->before, *after)) {
      // Stepped back to where it began: nothing is left to undo.
      steps_.pop_back();
      after = top->before;
    }
  } else {
    Step step;
    step.caption = caption;
    step.before = baseline_;
    step.after = after;
    step.bytes = SnapshotBytes(*after, baseline_.get());
    step.control = control;
    step.at = now;
    if (steps_.empty()) baseBytes_ = SnapshotBytes(*baseline_, nullptr);
    steps_.push_back(std::move(step));
  }
  index_ = steps_.size();
  baseline_ = std::move(after);
  mayMerge_ = true;
  KeepWithinLimits();
  emit ParametersChanged(true);
  emit SavedStateChanged();
}

void EditHistory::KeepWithinLimits() {
  while (steps_.size() > 1 &&
         (steps_.size() > static_cast<std::size_t>(UndoLimit) || MemoryBytes() > budget_)) {
    steps_.pop_front();
    if (index_ > 0) --index_;
    baseBytes_ = SnapshotBytes(*steps_.front().before, nullptr);
  }
}

std::size_t EditHistory::MemoryBytes() const {
  std::size_t bytes = steps_.empty() ? 0 : baseBytes_;
  for (const Step& step : steps_) bytes += step.bytes;
  return bytes;
}

void EditHistory::SetMemoryBudget(std::size_t bytes) {
  budget_ = bytes;
  KeepWithinLimits();
  emit SavedStateChanged();
}

std::string EditHistory::UndoText() const {
  return CanUndo() ? steps_[index_ - 1].caption : std::string();
}

std::string EditHistory::RedoText() const {
  return CanRedo() ? steps_[index_].caption : std::string();
}

void EditHistory::Settle() {
  if (underWay_) Changed(std::string(underWayCaption_), true);
}

void EditHistory::Undo() {
  Settle();
  if (!CanUndo()) return;
  --index_;
  mayMerge_ = false;
  Apply(steps_[index_].before);
}

void EditHistory::Redo() {
  Settle();
  if (!CanRedo()) return;
  ++index_;
  mayMerge_ = false;
  Apply(steps_[index_ - 1].after);
}

void EditHistory::Apply(const grove::SharedSnapshot& parameters) {
  applying_ = true;
  const grove::Tree values = ParametersOf(*parameters);
  RestoreParameters(tree_, values);
  if (RefreshWindows) {
    RefreshWindows();
    // A refresh may store what a control shows; the step puts back exactly what it holds.
    RestoreParameters(tree_, values);
  }
  baseline_ = parameters;
  underWay_ = false;
  applying_ = false;
  emit ParametersChanged(true);
  emit SavedStateChanged();
}

void EditHistory::StartFresh() {
  steps_.clear();
  index_ = 0;
  baseBytes_ = 0;
  baseline_ = TakeSnapshot(tree_, nullptr);
  saved_ = InEffect(tree_);
  underWay_ = false;
  mayMerge_ = false;
  emit SavedStateChanged();
}

void EditHistory::MarkSaved() {
  Settle();
  saved_ = InEffect(tree_);
  mayMerge_ = false;
  emit SavedStateChanged();
}

grove::Tree EditHistory::InEffect(const grove::Tree& tree) {
  grove::Tree parameters = CopyParameters(tree);
  ApplyCopyRules(parameters);
  return parameters;
}

bool EditHistory::Unsaved() const {
  return !SameParameters(InEffect(tree_), saved_);
}

}  // namespace grove::desktop
