/*
 * Runs the generation stages for one live change on a tree of its own, away from the window's
 * thread, fills the preview's parts from the result when asked, and hands everything back in one
 * result. MakeLiveRun drives RunStagesFrom through a KeepingUserInterface, which records each log
 * line and box instead of showing it and throws at progress points once the stop flag is set.
 * FillLivePreview fills the branch and leaf parts and the framing outline. ReplayReports later
 * gives the recorded reports, in their order, to a user interface on the window's thread.
 */
#include "app/live_run.h"

#include <exception>
#include <utility>

#include "preview/frame_timing.h"
#include "preview/shown_tree_box.h"

namespace grove::desktop {
namespace {

// The run was asked to stop: thrown at a progress report, caught where the run began.
struct RunStopped {};

// The user interface of a run away from the window's thread: it keeps what the stages say
// and shows nothing.
class KeepingUserInterface : public QuietUserInterface {
 public:
  // Only a reference is held, so the flag must outlive this object; in MakeLiveRun both live for
  // the length of the call.
  explicit KeepingUserInterface(const std::atomic<bool>& stop) : stop_(stop) {}

  std::vector<LiveRunReport> Reports;

  void CheckStop() const {
    // A relaxed read is enough because the flag carries no other data; a stop seen one report late
    // only delays the throw by one report.
    if (stop_.load(std::memory_order_relaxed)) throw RunStopped{};
  }
  void ShowProgress(const ProgressState&) override { CheckStop(); }
  void ShowErrorBox(const std::string& text) override {
    Reports.push_back({LiveRunReport::Error, text, false});
  }
  void ShowWarning(const std::string& text) override {
    Reports.push_back({LiveRunReport::Warning, text, false});
  }
  void ProcessPendingEvents() override { CheckStop(); }

 protected:
  // The line is kept before the stop check, so a run stopped here still hands back the line it was
  // writing.
  bool TakeMessage(std::string_view text, bool separator) override {
    Reports.push_back({LiveRunReport::Message, std::string(text), separator});
    CheckStop();
    return true;
  }

 private:
  const std::atomic<bool>& stop_;
};

}  // namespace

void FillLivePreview(const grove::Tree& tree, int reached, ChangeReach reach, bool branchesAsLines,
                     grove::PreviewGeometry& geometry, const std::function<void(float)>& progress) {
  using grove::PreviewPartKind;
  geometry.Branches.Clear(PreviewPartKind::None, 0);
  geometry.Leaves.Clear(PreviewPartKind::None, 0);
  geometry.HasOutline = false;
  // Below step 1 both parts stay cleared and HasOutline stays false, so there is nothing for the
  // camera to frame.
  if (reached < 1) return;
  // Step 1 has only a skeleton, so it is drawn as lines; step 3 uses lines only when asked; step 2
  // always uses the skin.
  const bool lines = reached == 1 || (reached == 3 && branchesAsLines);
  // The leaves changed alone: the branches the preview shows stay.
  if (!(reached == 3 && reach == ChangeReach::Leaves)) {
    if (lines) {
      grove::FillSkeletonPart(tree, geometry.Branches, progress);
    } else {
      grove::FillMeshPart(tree, geometry.Branches, progress);
    }
  }
  if (reached == 3) grove::FillLeafPart(tree, geometry.Leaves, progress);
  // The outline the camera frames on, here rather than on the window's thread.
  geometry.OutlineSkin = !lines;
  geometry.OutlineLeaves = reached == 3;
  geometry.ShownOutline =
      grove::ShownTreeOutline(tree, geometry.OutlineSkin, geometry.OutlineLeaves);
  geometry.HasOutline = true;
}

LiveRunResult MakeLiveRun(LiveRunRequest request, const std::atomic<bool>& stop) {
  LiveRunResult result;
  KeepingUserInterface ui(stop);
  try {
    const int64_t start = grove::MonotonicNs();
    result.Reached = RunStagesFrom(request.Work, request.Reach, request.Step, ui);
    result.Chain = grove::SaveRandomChain();
    const int64_t stages = grove::MonotonicNs();
    result.StagesNs = stages - start;
    // Without an open preview the geometry is returned as it came in, and FillNs measures almost
    // nothing.
    if (request.FillPreview) {
      FillLivePreview(request.Work, result.Reached, request.Reach, request.BranchesAsLines,
                      request.Geometry, [&](float) { ui.CheckStop(); });
    }
    result.FillNs = grove::MonotonicNs() - stages;
  } catch (const RunStopped&) {
    result.Stopped = true;
  } catch (const std::exception& e) {
    result.Error = e.what();
  }
  // Work and Geometry go back to the caller even after a stop or an error, so the arrays can be
  // reused by the next run.
  result.Work = std::move(request.Work);
  result.Geometry = std::move(request.Geometry);
  result.Reports = std::move(ui.Reports);
  return result;
}

void ReplayReports(const std::vector<LiveRunReport>& reports, UserInterface& ui) {
  for (const LiveRunReport& r : reports) {
    switch (r.What) {
      case LiveRunReport::Message:
        ui.NewMessage(r.Text, r.Separator);
        break;
      case LiveRunReport::Warning:
        ui.ShowWarning(r.Text);
        break;
      case LiveRunReport::Error:
        ui.ShowErrorBox(r.Text);
        break;
    }
  }
}

}  // namespace grove::desktop
