// Live regeneration: while the controller's "Live" box is ticked, each change of the
// parameters runs again the generation steps that had been run (up to the step the user
// reached) and rebuilds the open preview. While a slider moves it runs at most once per
// 100 ms, and once more when the slider settles. A run is never re-entered: a change that
// comes during a run, or while other work runs on the tree, waits and then runs once. When
// a run (its steps and the preview's rebuild) takes over a second, live regeneration pauses
// for that tree, with a line in the message log.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>

#include "model/tree.h"

namespace grove::desktop {

class FrmMain;

inline constexpr int LiveIntervalMs = 100;
inline constexpr double LivePauseSeconds = 1.0;

class LiveRegeneration : public QObject {
  Q_OBJECT
 public:
  explicit LiveRegeneration(FrmMain& main);

  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }
  // Paused for the current tree after a slow run.
  bool Paused() const { return paused_; }
  // A whole run longer than this pauses live regeneration (LivePauseSeconds unless changed).
  void SetPauseSeconds(double seconds) { pauseSeconds_ = seconds; }
  double PauseSeconds() const { return pauseSeconds_; }
  // A new tree: no longer paused, nothing waiting.
  void TreeReplaced();
  // A step's stage was run by hand in `seconds` (its preview not counted). Only live runs
  // decide the pause: a step run by hand lets events run while it works (the preview may
  // repaint meanwhile), so its time says little about a live run's.
  void StepRan(int step, double seconds);
  double StepSeconds(int step) const { return step >= 0 && step < 3 ? stepSeconds_[step] : 0; }

  // The parameters changed.
  void ParametersChanged(bool settled);
  // Work on the tree finished: a change that waited for it runs now.
  void WorkFinished();

  int Runs() const { return runs_; }
  // A change waits or a run is under way.
  bool Busy() const { return running_ || waiting_ || timer_.isActive(); }
  // The steps of the last run, and the whole run with the preview's rebuild.
  double LastRunSeconds() const { return lastRunSeconds_; }
  double LastRefreshSeconds() const { return lastRefreshSeconds_; }
  // When the last run started and ended, and how long its steps and the preview's rebuild
  // took (nanoseconds on the monotonic clock of the preview's frames).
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

 private:
  void Schedule();
  void RunWaiting();
  void Run();
  void Pause(double seconds);

  FrmMain& main_;
  QTimer timer_;
  QElapsedTimer sinceRun_;
  grove::Tree lastRun_;  // the parameters the last run generated from
  bool enabled_ = false;
  bool paused_ = false;
  bool waiting_ = false;
  bool running_ = false;
  bool haveLastRun_ = false;
  double stepSeconds_[3] = {0, 0, 0};
  int runs_ = 0;
  double lastRunSeconds_ = 0;
  double lastRefreshSeconds_ = 0;
  double pauseSeconds_ = LivePauseSeconds;
  RunTiming timing_;
};

}  // namespace grove::desktop
