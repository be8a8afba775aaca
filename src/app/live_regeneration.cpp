#include "app/live_regeneration.h"

#include <QString>
#include <algorithm>
#include <system_error>
#include <utility>

#include "app/controller_window.h"
#include "app/main_window.h"
#include "app/window_ports.h"
#include "model/tree_parameters.h"
#include "preview/frame_timing.h"

namespace grove::desktop {
namespace {

// Holds back the event processing that log lines do while a run's lines are written, and
// brings the message window up to date once at the end.
class HeldEvents {
 public:
  explicit HeldEvents(DesktopUserInterface& ui) : ui_(ui) { ui_.HoldEvents(true); }
  ~HeldEvents() { ui_.HoldEvents(false); }
  HeldEvents(const HeldEvents&) = delete;
  HeldEvents& operator=(const HeldEvents&) = delete;

 private:
  DesktopUserInterface& ui_;
};

// The skeleton and skin of `from`, with their extents and totals, for a run of the leaves.
void CopyBranchModel(grove::Tree& to, const grove::Tree& from) {
  to.Branches = from.Branches;
  grove::CopyExtents(to, from);
  const int shared = std::min(to.Iterations.size(), from.Iterations.size());
  for (int i = 1; i <= shared; ++i) {
    grove::Iteration& t = to.Iterations[i];
    const grove::Iteration& f = from.Iterations[i];
    t.BranchTotal = f.BranchTotal;
    t.SegmentTotal = f.SegmentTotal;
    t.VertexTotal = f.VertexTotal;
    t.PolygonTotal = f.PolygonTotal;
  }
}

}  // namespace

struct LiveRegeneration::Job {
  int Id = 0;
  std::atomic<bool> Stop{false};
  std::thread Thread;
  LiveRunRequest Request;
  LiveRunResult Result;
  grove::Tree Parameters;  // the parameters the run follows
  bool Settled = false;
  bool Filling = false;
  int64_t StartNs = 0;
};

LiveRegeneration::LiveRegeneration(FrmMain& main) : QObject(&main), main_(main) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &LiveRegeneration::Schedule);
  settleTimer_.setSingleShot(true);
  settleTimer_.setInterval(LiveSettleMs);
  connect(&settleTimer_, &QTimer::timeout, this, &LiveRegeneration::DrawSettled);
  statusTimer_.setSingleShot(true);
  statusTimer_.setTimerType(Qt::PreciseTimer);
  statusTimer_.setInterval(LiveUpdatingMs);
  connect(&statusTimer_, &QTimer::timeout, this, &LiveRegeneration::UpdateStatus);
}

LiveRegeneration::~LiveRegeneration() {
  StopRun();
}

void LiveRegeneration::SetEnabled(bool enabled) {
  enabled_ = enabled;
  slow_ = false;
  if (!enabled) {
    waiting_ = false;
    timer_.stop();
    settleTimer_.stop();
    StopRun();
    waiting_ = false;
    UpdateStatus();
    return;
  }
  // Ticking the box brings the model in line with the parameters.
  ParametersChanged(true);
}

void LiveRegeneration::TreeReplaced() {
  StopRun();
  waiting_ = false;
  haveLastRun_ = false;
  slow_ = false;
  fastShown_ = false;
  timer_.stop();
  settleTimer_.stop();
  std::fill(std::begin(stepSeconds_), std::end(stepSeconds_), 0.0);
  UpdateStatus();
}

void LiveRegeneration::StepRan(int step, double seconds) {
  if (step < 0 || step > 2) return;
  stepSeconds_[step] = seconds;
  // A new skeleton makes the later steps' times stale until they run again.
  for (int later = step + 1; later < 3; ++later) stepSeconds_[later] = 0;
  // The controller generated anew: the next change runs every stage again.
  haveLastRun_ = false;
}

void LiveRegeneration::ParametersChanged(bool settled) {
  if (!enabled_) return;
  waiting_ = true;
  waitingSettled_ = settled;
  settleTimer_.stop();
  // A change that settles makes a run under way for an older one stale: the newest wins.
  if (job_ && settled) job_->Stop = true;
  Schedule();
}

void LiveRegeneration::WorkFinished() {
  if (waiting_) Schedule();
}

bool LiveRegeneration::Busy() const {
  return waiting_ || job_ != nullptr || timer_.isActive() || settleTimer_.isActive();
}

void LiveRegeneration::Schedule() {
  UpdateStatus();
  if (!enabled_ || !waiting_ || job_ || main_.IsBusy()) return;
  // A slow tree follows a slider once it settles.
  if (slow_ && !waitingSettled_) return;
  const qint64 since = sinceStart_.isValid() ? sinceStart_.elapsed() : LiveIntervalMs;
  const qint64 wait = waitingSettled_ ? 0 : std::max<qint64>(0, LiveIntervalMs - since);
  if (wait > 0) {
    if (!timer_.isActive()) timer_.start(static_cast<int>(wait));
    return;
  }
  Start();
}

void LiveRegeneration::Start() {
  timer_.stop();
  waiting_ = false;
  FrmControl* controller = main_.Controller();
  const int step = controller ? controller->Step() : 0;
  grove::Tree& tree = main_.Tree();
  // Nothing generated yet: there is nothing to follow the parameters.
  if (step == 0) {
    UpdateStatus();
    return;
  }
  grove::Tree parameters = grove::CopyParameters(tree);
  const ChangeReach reach =
      haveLastRun_ ? grove::ReachOfChange(lastRun_, parameters) : ChangeReach::Skeleton;
  PreviewPort* preview = main_.Preview();
  const bool previewOpen = preview && preview->IsOpen();
  if (reach == ChangeReach::Nothing || reach == ChangeReach::Appearance) {
    // No stage reads what changed: the preview takes its colours and pictures again.
    lastRun_ = std::move(parameters);
    if (reach == ChangeReach::Appearance && previewOpen) preview->Restyle(step - 1, false);
    UpdateStatus();
    return;
  }

  auto job = std::make_unique<Job>();
  job->Id = ++nextId_;
  job->Settled = waitingSettled_;
  job->StartNs = grove::MonotonicNs();
  job->Request.Work = parameters;
  job->Parameters = std::move(parameters);
  job->Request.Reach = reach;
  job->Request.Step = step;
  job->Filling = previewOpen && preview->FillsAway();
  job->Request.FillPreview = job->Filling;
  job->Request.BranchesAsLines = previewOpen && preview->BranchesAsLines();
  job->Request.Geometry = std::move(spare_);
  // A run of the leaves keeps the skeleton and skin grown: it takes a copy, for an undo may
  // put the parameters back over the tree while the run is under way.
  if (reach == ChangeReach::Leaves) CopyBranchModel(job->Request.Work, tree);
  Job* run = job.get();
  const auto make = [this, run] {
    run->Result = MakeLiveRun(std::move(run->Request), run->Stop);
    const int id = run->Id;
    QMetaObject::invokeMethod(
        this, [this, id] { Finished(id); }, Qt::QueuedConnection);
  };
  try {
    job->Thread = std::thread(make);
  } catch (const std::system_error&) {
    make();  // no thread to be had: the run is made here
  }
  job_ = std::move(job);
  sinceStart_.start();
  UpdateStatus();
}

void LiveRegeneration::StopRun() {
  if (!job_) return;
  job_->Stop = true;
  if (job_->Thread.joinable()) job_->Thread.join();
  spare_ = std::move(job_->Result.Geometry);
  job_.reset();
  // The change it followed is still to be shown.
  waiting_ = enabled_;
  UpdateStatus();
}

void LiveRegeneration::Finished(int id) {
  if (!job_ || job_->Id != id) return;  // stopped and waited for already
  if (job_->Thread.joinable()) job_->Thread.join();
  std::unique_ptr<Job> job = std::move(job_);
  if (!job->Result.Error.empty()) {
    // The stages failed on their copy: the tree keeps its model, the next change runs all.
    haveLastRun_ = false;
    main_.Ui().ReportError("LiveRegeneration", job->Result.Error);
  } else if (!job->Result.Stopped && job->Result.Reached == 0) {
    // The skeleton's stage refused the parameters (a tree too large, a value out of reach):
    // its message is given, and the tree and the preview keep the last model that was made.
    // The next change is measured against the parameters of that model.
    const HeldEvents held(main_.Ui());
    ReplayReports(job->Result.Reports, main_.Ui());
  } else if (job->Result.Stopped || (waiting_ && waitingSettled_)) {
    // Stopped, or made stale by a newer change that settled: the newest runs next.
    if (job->Result.Stopped) waiting_ = true;
  } else {
    Show(*job);
  }
  spare_ = std::move(job->Result.Geometry);
  Schedule();
}

void LiveRegeneration::Show(Job& job) {
  DesktopUserInterface& ui = main_.Ui();
  grove::Tree& tree = main_.Tree();
  LiveRunResult& result = job.Result;
  grove::TakeGeneratedModel(tree, std::move(result.Work));
  grove::RestoreRandomChain(result.Chain);
  {
    const HeldEvents held(ui);
    ReplayReports(result.Reports, ui);
  }
  FrmControl* controller = main_.Controller();
  if (controller && result.Reached != controller->Step()) {
    controller->SetControllerEnabled(result.Reached);
  }
  lastRun_ = std::move(job.Parameters);
  haveLastRun_ = true;

  const int64_t previewStart = grove::MonotonicNs();
  int64_t drawStart = previewStart;
  PreviewPort* preview = main_.Preview();
  if (result.Reached > 0 && preview && preview->IsOpen()) {
    // An expensive full frame waits until the sliders have settled.
    const bool fast = preview->FullFrameSeconds() > LiveFullFrameBudgetSeconds;
    if (job.Filling) {
      preview->ShowFilled(result.Reached - 1, result.Geometry, fast);
    } else {
      preview->ShowLiveStage(result.Reached - 1, fast);
    }
    drawStart = grove::MonotonicNs();
    fastShown_ = fast;
    if (fast) settleTimer_.start();
  }
  const int64_t end = grove::MonotonicNs();
  ++runs_;
  lastReach_ = job.Request.Reach;
  timing_ = {job.StartNs, result.StagesNs, result.FillNs + (drawStart - previewStart), end};
  lastRunSeconds_ = static_cast<double>(result.StagesNs) / 1e9;
  lastRefreshSeconds_ = static_cast<double>(end - job.StartNs) / 1e9;
  const bool wasSlow = slow_;
  slow_ = lastRefreshSeconds_ > LiveSlowSeconds;
  if (slow_ && !wasSlow) {
    ui.NewMessage(QString("Live regeneration follows this tree when a slider is let go: a run "
                          "took %1 s (over %2 s)")
                      .arg(lastRefreshSeconds_, 0, 'f', 2)
                      .arg(LiveSlowSeconds)
                      .toStdString(),
                  false);
  }
  emit Regenerated();
}

void LiveRegeneration::DrawSettled() {
  if (!fastShown_ || job_ || waiting_) return;
  fastShown_ = false;
  PreviewPort* preview = main_.Preview();
  if (preview && preview->IsOpen()) preview->Redraw(false);
  UpdateStatus();
}

void LiveRegeneration::UpdateStatus() {
  const bool lagging = enabled_ && (waiting_ || job_ != nullptr);
  if (!lagging) {
    lagSince_.invalidate();
    statusTimer_.stop();
  } else if (!lagSince_.isValid()) {
    lagSince_.start();
    statusTimer_.start();
  }
  LiveStatus status = LiveStatus::Current;
  if (lagging && slow_ && !waitingSettled_ && !job_) {
    status = LiveStatus::FollowsOnRelease;
  } else if (lagging && lagSince_.elapsed() >= LiveUpdatingMs - 20) {
    status = LiveStatus::Updating;
  }
  if (status != status_) {
    status_ = status;
    emit StatusChanged(status);
  }
}

}  // namespace grove::desktop
