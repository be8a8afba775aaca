#include "app/edit_history.h"

#include <QUndoCommand>
#include <utility>

#include "model/iteration_edits.h"
#include "model/tree_parameters.h"

namespace grove::desktop {

// One step: the parameters before and after it. Pushing it does nothing, since the change
// is already in the tree.
class ParameterStep : public QUndoCommand {
 public:
  ParameterStep(EditHistory& history, const std::string& caption, grove::Tree before,
                grove::Tree after)
      : QUndoCommand(QString::fromStdString(caption)),
        history_(history),
        before_(std::move(before)),
        after_(std::move(after)) {}

  void undo() override { history_.Apply(before_); }
  void redo() override {
    if (pushed_) history_.Apply(after_);
    pushed_ = true;
  }

 private:
  EditHistory& history_;
  grove::Tree before_;
  grove::Tree after_;
  bool pushed_ = false;
};

EditHistory::EditHistory(grove::Tree& tree, QObject* parent)
    : QObject(parent), tree_(tree), stack_(this) {
  // Each step holds two copies of the parameters (some kilobytes): the oldest steps go.
  stack_.setUndoLimit(UndoLimit);
  StartFresh();
  connect(&stack_, &QUndoStack::indexChanged, this, &EditHistory::SavedStateChanged);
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
  if (SameParameters(tree_, baseline_)) {
    // A drag that ended where it began still ends the drag.
    if (wasUnderWay) emit ParametersChanged(true);
    return;
  }
  grove::Tree after = CopyParameters(tree_);
  stack_.push(new ParameterStep(*this, caption, std::exchange(baseline_, after), after));
  emit ParametersChanged(true);
}

void EditHistory::Settle() {
  if (underWay_) Changed(std::string(underWayCaption_), true);
}

void EditHistory::Undo() {
  Settle();
  stack_.undo();
}

void EditHistory::Redo() {
  Settle();
  stack_.redo();
}

void EditHistory::Apply(const grove::Tree& parameters) {
  applying_ = true;
  RestoreParameters(tree_, parameters);
  if (RefreshWindows) {
    RefreshWindows();
    // A refresh may store what a control shows; the step puts back exactly what it holds.
    RestoreParameters(tree_, parameters);
  }
  baseline_ = CopyParameters(tree_);
  underWay_ = false;
  applying_ = false;
  emit ParametersChanged(true);
  emit SavedStateChanged();
}

void EditHistory::StartFresh() {
  stack_.clear();
  baseline_ = CopyParameters(tree_);
  saved_ = InEffect(tree_);
  underWay_ = false;
  stack_.setClean();
  emit SavedStateChanged();
}

void EditHistory::MarkSaved() {
  Settle();
  saved_ = InEffect(tree_);
  stack_.setClean();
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
