// What the main window and the controller ask of the windows that plug into the shell: the
// 3-D preview and the two parameter editors. Until a window is attached its buttons and
// menu entries do nothing.
#pragma once

#include <functional>
#include <string>

namespace grove {
struct PreviewGeometry;
class UserInterface;
}

namespace grove::desktop {

class PreviewPort {
 public:
  virtual ~PreviewPort() = default;
  // Builds the preview model of a stage (0 skeleton, 1 trunk and branch mesh, 2 leaves)
  // with the renderer chosen at start-up and shows it: opens the preview window, or
  // redraws it when it is open.
  virtual void ShowStage(int stage) = 0;
  // Closes the preview window and drops the prepared model, so that the next request
  // builds afresh from the tree.
  virtual void ResetPreview() = 0;
  // A stage, a preview build or an export runs: nothing in the window may start work or
  // change the tree until it is unlocked.
  virtual void SetLocked(bool) {}
  // The preview window is open.
  virtual bool IsOpen() const { return false; }

  // Live regeneration. Whether the preview's model is filled away from the window's thread
  // (grove::FillSkeletonPart and the others), and whether the branches of the leaves' stage
  // are drawn as lines (else as the skin).
  virtual bool FillsAway() const { return false; }
  virtual bool BranchesAsLines() const { return false; }
  // Fills the arrays of a stage's build away from the window's thread, where FillsAway; the
  // ShowStage of that stage that follows uploads them.
  virtual void FillAhead(int, UserInterface&) {}
  // Shows a stage whose parts were filled away from the window's thread, from the tree as it
  // now stands; fast: with fewer triangles.
  virtual void ShowFilled(int stage, const grove::PreviewGeometry&, bool fast) {
    ShowLiveStage(stage, fast);
  }
  // Builds a stage on the window's thread, the branches and leaves together, and draws it.
  virtual void ShowLiveStage(int stage, bool) { ShowStage(stage); }
  // Takes the colours and pictures of a stage from the tree again and draws it.
  virtual void Restyle(int stage, bool fast) { ShowLiveStage(stage, fast); }
  // Draws the preview (a dear frame a part at a time between the window's events).
  virtual void Redraw(bool) {}
  // How long the last full frame took.
  virtual double FullFrameSeconds() const { return 0; }
  // Builds again what the open window shows (after the colour variation it shows changed);
  // nothing while it is closed.
  virtual void ShowAgain() {}
  // View > Renderer: later builds use this renderer; an open window is built again with it.
  virtual void SetRenderer(bool) {}
  // View > Frame Tree: the whole tree in the open window's view.
  virtual void FrameTree() {}
  // View > Reset View: the start camera; each new build frames the tree again.
  virtual void ResetView() {}
};

class EditorPort {
 public:
  virtual ~EditorPort() = default;
  // Shows the window, loading it again when it was closed.
  virtual void Show() = 0;
  // The tree's parameters were replaced by a loaded file.
  virtual void RefreshAfterLoad() = 0;
  // The parameters were put back by an undo or a redo: the controls show them again, and
  // what the user was looking at (an iteration, a branch) stays where it still exists.
  virtual void RefreshAfterEdit() { RefreshAfterLoad(); }
  virtual void SetLocked(bool locked) = 0;
  // Tells the edit history of each change the window makes to the parameters: its name
  // and whether it is complete (false while a drag goes on).
  virtual void SetChangeReport(std::function<void(const std::string&, bool)>) {}
  // While set, dragged sliders write their fields as they move (live regeneration).
  virtual void SetFollowDrags(bool) {}
};

}  // namespace grove::desktop
