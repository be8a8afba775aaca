#include "app/live_regeneration.h"

#include <QString>
#include <algorithm>
#include <utility>

#include "app/controller_window.h"
#include "app/main_window.h"
#include "app/window_ports.h"
#include "generation/leaves.h"
#include "generation/skeleton.h"
#include "generation/skin.h"
#include "model/tree_parameters.h"
#include "preview/frame_timing.h"

namespace grove::desktop {
namespace {

// Holds back the event processing that stages and log lines do, so that nothing can change
// the tree or start other work while a live run generates.
class HeldEvents {
 public:
  explicit HeldEvents(DesktopUserInterface& ui) : ui_(ui) { ui_.HoldEvents(true); }
  ~HeldEvents() { ui_.HoldEvents(false); }
  HeldEvents(const HeldEvents&) = delete;
  HeldEvents& operator=(const HeldEvents&) = delete;

 private:
  DesktopUserInterface& ui_;
};

}  // namespace

LiveRegeneration::LiveRegeneration(FrmMain& main) : QObject(&main), main_(main) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &LiveRegeneration::RunWaiting);
}

void LiveRegeneration::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled) {
    waiting_ = false;
    timer_.stop();
    return;
  }
  // Ticking the box brings the model in line with the parameters.
  ParametersChanged(true);
}

void LiveRegeneration::TreeReplaced() {
  paused_ = false;
  waiting_ = false;
  haveLastRun_ = false;
  timer_.stop();
  std::fill(std::begin(stepSeconds_), std::end(stepSeconds_), 0.0);
}

void LiveRegeneration::StepRan(int step, double seconds) {
  if (step < 0 || step > 2) return;
  stepSeconds_[step] = seconds;
  // A new skeleton makes the later steps' times stale until they run again.
  for (int later = step + 1; later < 3; ++later) stepSeconds_[later] = 0;
  // The controller generated anew: the next change runs again.
  haveLastRun_ = false;
}

void LiveRegeneration::ParametersChanged(bool) {
  if (!enabled_ || paused_) return;
  waiting_ = true;
  Schedule();
}

void LiveRegeneration::WorkFinished() {
  if (waiting_ && !running_) Schedule();
}

void LiveRegeneration::Schedule() {
  if (running_ || timer_.isActive()) return;
  const qint64 since = sinceRun_.isValid() ? sinceRun_.elapsed() : LiveIntervalMs;
  timer_.start(static_cast<int>(std::max<qint64>(0, LiveIntervalMs - since)));
}

void LiveRegeneration::RunWaiting() {
  // Other work on the tree: the change runs once that work has finished.
  if (!waiting_ || running_ || main_.IsBusy()) return;
  waiting_ = false;
  Run();
  if (waiting_) Schedule();
}

void LiveRegeneration::Run() {
  FrmControl* controller = main_.Controller();
  if (!enabled_ || paused_ || !controller) return;
  const int step = controller->Step();
  // Nothing generated yet: there is nothing to follow the parameters.
  if (step == 0) return;
  grove::Tree& tree = main_.Tree();
  if (haveLastRun_ && SameParameters(tree, lastRun_)) return;

  running_ = true;
  RunTiming timing;
  timing.StartNs = grove::MonotonicNs();
  sinceRun_.start();
  QElapsedTimer clock;
  clock.start();
  double stageSeconds = 0;
  const bool ran = main_.RunExclusive(
      "LiveRegeneration",
      [&] {
        DesktopUserInterface& ui = main_.Ui();
        lastRun_ = CopyParameters(tree);
        haveLastRun_ = true;
        // The stages run on a copy of the parameters: the copy rules they apply stay out of
        // the record the editors show.
        grove::Tree work = CopyParameters(tree);
        int reached = 0;
        {
          const HeldEvents held(ui);
          QElapsedTimer stages;
          stages.start();
          if (CreateSkeleton(work, ui)) {
            reached = 1;
            if (step >= 2) {
              SkinBranches(work, ui);
              reached = 2;
            }
            if (step >= 3 && TreeHasLeaves(work)) {
              GenerateLeaves(work, ui);
              BuildLeafMeshes(work, ui);
              reached = 3;
            }
            TakeGeneratedModel(tree, std::move(work));
          }
          stageSeconds = static_cast<double>(stages.nsecsElapsed()) / 1e9;
          if (reached != step) controller->SetControllerEnabled(reached);
          PreviewPort* preview = main_.Preview();
          const int64_t previewStart = grove::MonotonicNs();
          if (reached > 0 && preview && preview->IsOpen()) preview->ShowStage(reached - 1);
          timing.PreviewNs = grove::MonotonicNs() - previewStart;
        }
      },
      false);
  running_ = false;
  if (!ran) {
    waiting_ = true;
    return;
  }
  ++runs_;
  timing.StagesNs = static_cast<int64_t>(stageSeconds * 1e9);
  timing.EndNs = grove::MonotonicNs();
  timing_ = timing;
  lastRunSeconds_ = stageSeconds;
  lastRefreshSeconds_ = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  if (lastRefreshSeconds_ > pauseSeconds_) Pause(lastRefreshSeconds_);
  emit Regenerated();
}

void LiveRegeneration::Pause(double seconds) {
  paused_ = true;
  waiting_ = false;
  timer_.stop();
  main_.Ui().NewMessage(
      QString("Live regeneration paused for this tree: a full run took %1 s (over %2 s)")
          .arg(seconds, 0, 'f', 2)
          .arg(pauseSeconds_)
          .toStdString(),
      false);
}

}  // namespace grove::desktop
