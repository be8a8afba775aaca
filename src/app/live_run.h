// One live run, made away from the window's thread: the stages that a change of the
// parameters reaches, run on a tree of its own, and the parts of the preview filled from the
// result. What the stages write to the log and the boxes they would show are kept, to be
// given to the user on the window's thread when the result is shown; a run asked to stop
// ends at the next progress report. Nothing here touches a window.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "generation/change_reach.h"
#include "model/random.h"
#include "model/tree.h"
#include "model/user_interface.h"
#include "preview/gl_preview.h"

namespace grove::desktop {

// What a run starts from.
struct LiveRunRequest {
  grove::Tree Work;  // the parameters, and for Leaves the model to keep
  ChangeReach Reach = ChangeReach::Skeleton;
  int Step = 0;  // the controller's step (1..3)
  // The preview is open and fills its parts here: the branches of the leaves' step as lines
  // (else as the skin); the arrays to fill, kept from run to run.
  bool FillPreview = false;
  bool BranchesAsLines = false;
  grove::PreviewGeometry Geometry;
};

// A log line, a warning box or an error box, in the order the stages gave them.
struct LiveRunReport {
  enum Kind { Message, Warning, Error } What = Message;
  std::string Text;
  bool Separator = false;
};

struct LiveRunResult {
  grove::Tree Work;  // the parameters and the model they made
  int Reached = 0;   // the step the stages reached
  bool Stopped = false;
  std::string Error;  // what failed, when the run ended in an error
  std::vector<LiveRunReport> Reports;
  grove::RandomChainState Chain;  // the random chain as the stages left it
  grove::PreviewGeometry Geometry;
  int64_t StagesNs = 0;
  int64_t FillNs = 0;
};

// The parts of the preview that show step `reached` (1..3): the skeleton's lines, the skin,
// or the branches (as lines or the skin) with the leaves. For Leaves the branches are left
// unfilled: they are as the preview shows them.
void FillLivePreview(const grove::Tree& tree, int reached, ChangeReach reach, bool branchesAsLines,
                     grove::PreviewGeometry& geometry, const std::function<void(float)>& progress);

// Makes the run; `stop` is read at every progress report of the stages and the fills.
LiveRunResult MakeLiveRun(LiveRunRequest request, const std::atomic<bool>& stop);

// Gives the kept log lines and boxes to the user interface.
void ReplayReports(const std::vector<LiveRunReport>& reports, UserInterface& ui);

}  // namespace grove::desktop
