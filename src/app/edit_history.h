// The history of the tree's parameters: every change an editor, a dial or the controller
// reports becomes one step that can be undone and redone, named by the control's caption.
// Each step holds the parameters before and after it; the generated model is not part of it.
// The history also remembers the parameters last saved, so that the shell can tell whether
// the tree differs from its file.
#pragma once

#include <QObject>
#include <QUndoStack>
#include <functional>
#include <string>

#include "model/tree.h"

namespace grove::desktop {

inline constexpr int UndoLimit = 500;

class EditHistory : public QObject {
  Q_OBJECT
 public:
  explicit EditHistory(grove::Tree& tree, QObject* parent = nullptr);
  // The stack empties itself as it goes; nobody hears of it.
  ~EditHistory() override { stack_.blockSignals(true); }

  QUndoStack& Stack() { return stack_; }

  // A change to the parameters, already made in the tree. While settled is false (a drag
  // goes on) nothing is recorded; the first settled report records everything changed since
  // the last step as one step named `caption`. A report that changed nothing records nothing.
  void Changed(const std::string& caption, bool settled);
  // Records a change still under way as if it had settled.
  void Settle();

  void Undo();
  void Redo();

  // A new tree (a file, a preset, the default tree): the history starts empty and the tree
  // as it stands counts as saved.
  void StartFresh();
  // The tree was written to its file as it stands.
  void MarkSaved();
  // The parameters differ from those last saved or loaded. Both are compared as generation
  // takes them, after the copy rules, so that a run of the steps (which applies the rules
  // to the record) does not count as a change.
  bool Unsaved() const;

  // Brings the windows in line with parameters put back by an undo or a redo; the history
  // ignores the reports this causes, and puts the parameters back once more afterwards.
  std::function<void()> RefreshWindows;

 signals:
  // The parameters changed (settled false while a drag goes on), by an edit or an undo.
  void ParametersChanged(bool settled);
  // The answer of Unsaved() may have changed.
  void SavedStateChanged();

 private:
  friend class ParameterStep;
  void Apply(const grove::Tree& parameters);
  static grove::Tree InEffect(const grove::Tree& tree);

  grove::Tree& tree_;
  QUndoStack stack_;
  grove::Tree baseline_;  // the parameters as the newest step left them
  grove::Tree saved_;
  bool underWay_ = false;
  std::string underWayCaption_;
  bool applying_ = false;
};

}  // namespace grove::desktop
