// The OpenGL renderer of the 3-D preview: the generated model as indexed vertex buffers,
// filled straight from the model (preview_geometry.h) and drawn with the fixed-function
// pipeline, the same state and the same order as the lists of a frame always had.
#pragma once

#include <cstdint>

#include "model/tree.h"
#include "model/user_interface.h"
#include "preview/camera_steering.h"
#include "preview/preview_geometry.h"
#include "preview/preview_wind.h"

namespace grove {

class PreviewSurface;

// What the preview window's option strip says for a frame.
struct FrameOptions {
  bool Silhouette = false;
  int32_t BackColour = 196 + 256 * 225 + 65536 * 255;  // packed red + 256 green + 65536 blue
  int FastDraw = 4;
  bool Grid = true;
  bool Axes = true;
  PreviewWindSettings Wind;  // the skin and the leaves move when on (see ShowPreviewWind)
};

// The three builds, one per generation stage (the controller's Preview 0, 1, 2). Each opens
// the preview window first when it is closed.
void BuildSkeletonPreview(Tree& tree, UserInterface& ui);
void BuildMeshPreview(Tree& tree, UserInterface& ui);
void BuildLeafPreview(Tree& tree, UserInterface& ui);

// The arrays of a stage's build (0, 1, 2 as above) filled ahead, away from the window's
// thread, with the progress the build gives for its fill. The build of that stage that
// follows uploads them as they are; the window's thread leaves the preview alone meanwhile,
// and the tree stays as it was filled from.
void FillPreviewAhead(const Tree& tree, UserInterface& ui, int stage);

// Parts filled away from the window's thread, for the preview of the tree they were filled
// from (which must be the tree by now): the branches and, when set, the leaves, which are
// then shown. The arrays stay with the caller for the next fill.
struct PreviewGeometry {
  PreviewPart Branches;  // Lines or Mesh
  PreviewPart Leaves;    // Leaves, or None: the leaves are hidden
  // The outline the camera frames on, when worked out with the parts (ShownTreeOutline):
  // of the skin or the skeleton's lines (OutlineSkin), with or without the leaves.
  bool HasOutline = false;
  bool OutlineSkin = false;
  bool OutlineLeaves = false;
  Outline ShownOutline;
};
void ShowPreviewGeometry(const Tree& tree, const PreviewGeometry& geometry);
// What the branches of the preview are drawn as (None before the first build).
PreviewPartKind PreviewBranchKind();

// The model's colours and pictures taken again from the tree, the geometry as it is.
void RestylePreview(const Tree& tree);

// Readies the wind for the frames: on, the skin and the leaves get their wind data from the
// tree (which must be the one they were built from) and keep it through later builds; off,
// it is dropped. A frame moves the parts that have it by the vertex program when its options'
// Wind is on; the time runs from when the wind came on. Called by the window's Wind box.
void ShowPreviewWind(const Tree& tree, bool on);
// The seconds of wind time the next frame shows.
double PreviewWindTime();

// One frame: fast for redraws during a mouse drag (refused while another frame is drawn).
void DrawOpenGLPreview(bool fast);

// Deletes the buffers and textures of the preview window's context and forgets the context;
// called when the window closes. The next build or frame starts afresh.
void ReleaseOpenGL();
// The same, only when the renderer still draws on this surface (a closed window destroyed
// late must not take the context of a window opened since).
void ReleaseOpenGLOf(PreviewSurface* surface);

// Called by the preview's drawing surface.
void InitOpenGL(PreviewSurface* surface);  // once per context, with the context current
void ResizeOpenGL(int width, int height);  // pixels, with the context current
// One frame, with the context current; or the part of it from index `from` of its draws on,
// up to `budget` more indices (0: to its end). Returns where the part stopped, or -1 once the
// frame is complete. Between the parts of a frame its matrix stays pushed and the state as it
// left it; AbortOpenGLFrame puts the matrix back when a frame is left unfinished.
int64_t RenderOpenGLFrame(bool fast, const FrameOptions& options, int64_t from = 0,
                          int64_t budget = 0);
void AbortOpenGLFrame();
// The indices a frame of what the buffers now hold draws (0 before the context is ready).
int64_t OpenGLFrameIndices(bool fast, const FrameOptions& options);

// The renderer's state, for the window and for tests.
struct OpenGLPreviewState {
  bool GLReady = false;
  bool InitFailed = false;
  int BranchBlockSize = 0;  // lists of the branches, the set-up included; 0: none
  int LeafBlockSize = 0;
  bool LeavesShown = false;
  int LeafCount = 0;        // leaves in the leaf buffers
  int PartsFilledAway = 0;  // builds that took buffers filled away from the window's thread
  double AspectRatio = 1;
  bool Drawing = false;
};
const OpenGLPreviewState& OpenGLPreview();

}  // namespace grove
