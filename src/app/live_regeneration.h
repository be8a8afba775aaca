// Live regeneration: while the controller's "Live" box is ticked, each change of the
// parameters runs again the generation stages it reaches (up to the step the user reached)
// and shows the result in the open preview. A colour or picture only restyles the preview, a
// leaf setting runs only the leaves. Runs are made away from the window's thread, which keeps
// answering: while a slider moves a run starts at most every 100 ms, one at a time; a change
// that settles stops a run under way for an older one, and the newest change always wins.
// The preview shows a run with fewer triangles (the Fast Draw frame) until the sliders have
// settled, then the full frame. A tree whose run takes longer than a second is followed only
// when a slider settles; the controller says so, and says "updating…" while the preview lags
// behind the parameters.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "app/live_run.h"
#include "app/live_status.h"
#include "model/tree.h"

namespace grove::desktop {

class FrmMain;

inline constexpr int LiveIntervalMs = 100;
// A run (from its start to the preview showing it) longer than this makes Live wait for a
// slider to settle.
inline constexpr double LiveSlowSeconds = 1.0;
// The preview lags this long behind the parameters before the controller says so.
inline constexpr int LiveUpdatingMs = 250;
// A full frame that takes longer than this is drawn with fewer triangles while the sliders
// move, and whole once they settle.
inline constexpr double LiveFullFrameBudgetSeconds = 0.05;
// Without a new change for this long the sliders count as settled: the full frame follows.
inline constexpr int LiveSettleMs = 300;

class LiveRegeneration : public QObject {
  Q_OBJECT
 public:
  explicit LiveRegeneration(FrmMain& main);
  ~LiveRegeneration() override;

  // Ticking the box (again) follows every change from the next one on, and brings the model
  // in line with the parameters now.
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }
  // The last run took longer than LiveSlowSeconds: runs wait for a slider to settle.
  bool Slow() const { return slow_; }
  LiveStatus Status() const { return status_; }
  // A new tree: nothing waiting, no run under way, not slow.
  void TreeReplaced();
  // A step's stage was run by hand: the next change runs every stage again.
  void StepRan(int step, double seconds);
  double StepSeconds(int step) const { return step >= 0 && step < 3 ? stepSeconds_[step] : 0; }

  // The parameters changed (settled false while a slider is dragged).
  void ParametersChanged(bool settled);
  // Work on the tree finished: a change that waited for it runs now.
  void WorkFinished();
  // Stops a run under way and waits for it: other work is about to read or change the tree.
  void StopRun();

  // A change waits, a run is under way, or the full frame is still to come.
  bool Busy() const;
  int Runs() const { return runs_; }
  // How far the last shown run reached (the stages it ran).
  ChangeReach LastReach() const { return lastReach_; }
  // The stages of the last shown run, and the whole of it from its start to the preview
  // showing it.
  double LastRunSeconds() const { return lastRunSeconds_; }
  double LastRefreshSeconds() const { return lastRefreshSeconds_; }
  // When the last shown run started and ended, and how long its stages and the preview's
  // fill and upload took (nanoseconds on the monotonic clock of the preview's frames).
  struct RunTiming {
    int64_t StartNs = 0;
    int64_t StagesNs = 0;
    int64_t PreviewNs = 0;
    int64_t EndNs = 0;
  };
  const RunTiming& LastTiming() const { return timing_; }

 signals:
  // A live run finished and the open preview shows its result.
  void Regenerated();
  void StatusChanged(LiveStatus status);

 private:
  struct Job;
  void Schedule();
  void Start();
  void Finished(int id);
  void Show(Job& job);
  void DrawSettled();
  void UpdateStatus();

  FrmMain& main_;
  QTimer timer_;        // spaces the runs while a slider moves
  QTimer settleTimer_;  // the full frame once the sliders have settled
  QTimer statusTimer_;  // "updating…" once the preview lags for a moment
  QElapsedTimer sinceStart_;
  QElapsedTimer lagSince_;  // the preview lags behind the parameters since
  std::unique_ptr<Job> job_;
  int nextId_ = 0;
  grove::Tree lastRun_;  // the parameters the model and the preview follow
  bool haveLastRun_ = false;
  bool enabled_ = false;
  bool waiting_ = false;         // a change waits for a run
  bool waitingSettled_ = false;  // the newest change is settled
  bool slow_ = false;
  bool fastShown_ = false;  // the preview shows a fast frame of the newest run
  LiveStatus status_ = LiveStatus::Current;
  double stepSeconds_[3] = {0, 0, 0};
  int runs_ = 0;
  ChangeReach lastReach_ = ChangeReach::Nothing;
  double lastRunSeconds_ = 0;
  double lastRefreshSeconds_ = 0;
  RunTiming timing_;
  grove::PreviewGeometry spare_;  // the arrays of the next fill
};

}  // namespace grove::desktop
