// The history of the tree's parameters: every change an editor, a dial or the controller
// reports becomes one step that can be undone and redone, named by the control's caption.
// Each step holds the parameters before and after it as snapshots that share every iteration
// and variation the step did not change, so a step costs the memory of what it changed. The
// history keeps at most UndoLimit steps and about HistoryMemoryBudget bytes: beyond either,
// the oldest steps go, and the newest always stays. Key and wheel steps on one slider, dial,
// spin box or list that follow each other within a second make one step, as a drag does.
// The generated model is not part of the history. The history also remembers the parameters
// last saved, so that the shell can tell whether the tree differs from its file.
#pragma once

#include <QObject>
#include <QPointer>
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <string>

#include "model/parameter_snapshot.h"
#include "model/tree.h"

namespace grove::desktop {

inline constexpr int UndoLimit = 500;
inline constexpr std::size_t HistoryMemoryBudget = std::size_t{256} << 20;
// Key and wheel steps closer together than this merge.
inline constexpr std::chrono::milliseconds StepMergeInterval{1000};

class EditHistory : public QObject {
  Q_OBJECT
 public:
  explicit EditHistory(grove::Tree& tree, QObject* parent = nullptr);
  ~EditHistory() override;

  // A change to the parameters, already made in the tree. While settled is false (a drag
  // goes on) nothing is recorded; the first settled report records everything changed since
  // the last step as one step named `caption`. A report that changed nothing records nothing.
  void Changed(const std::string& caption, bool settled);
  // Records a change still under way as if it had settled.
  void Settle();

  void Undo();
  void Redo();
  bool CanUndo() const { return index_ > 0; }
  bool CanRedo() const { return index_ < steps_.size(); }
  // The caption of the step Undo (Redo) would take back (do again); empty when none.
  std::string UndoText() const;
  std::string RedoText() const;
  // Steps held, undone ones included.
  int Count() const { return static_cast<int>(steps_.size()); }
  // About how many bytes the steps hold.
  std::size_t MemoryBytes() const;
  // Replaces HistoryMemoryBudget (for tests).
  void SetMemoryBudget(std::size_t bytes);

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
  // The answer of Unsaved(), and what Undo and Redo would do, may have changed.
  void SavedStateChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using Clock = std::chrono::steady_clock;
  // The control a key or wheel event last went to, for merging steps.
  struct StepInput {
    QPointer<QObject> control;
    unsigned long long serial = 0;  // the event's number among those the filter saw
    bool stepping = false;          // a key or wheel event on a slider, dial, spin box or list
  };
  struct Step {
    std::string caption;
    grove::SharedSnapshot before, after;
    std::size_t bytes = 0;      // held by `after` beyond what it shares with `before`
    QPointer<QObject> control;  // the stepped control, when the step came from key or wheel
    Clock::time_point at;
  };

  void Apply(const grove::SharedSnapshot& parameters);
  void KeepWithinLimits();
  static grove::Tree InEffect(const grove::Tree& tree);

  grove::Tree& tree_;
  std::deque<Step> steps_;
  std::size_t index_ = 0;      // steps done; the rest can be redone
  std::size_t baseBytes_ = 0;  // held by the first step's `before`
  std::size_t budget_ = HistoryMemoryBudget;
  grove::SharedSnapshot baseline_;  // the parameters as the newest step left them
  grove::Tree saved_;
  bool underWay_ = false;
  std::string underWayCaption_;
  bool applying_ = false;
  bool mayMerge_ = false;  // nothing (an undo, a save) came between the top step and now
  StepInput input_;
  unsigned long long eventSerial_ = 0;
};

}  // namespace grove::desktop
