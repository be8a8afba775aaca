// The second preview renderer, chosen at start-up in place of the display-list renderer: it
// draws the pre-lit chunk model with depth fog and its own camera. The model is built on the
// processor (prelit_model.h); frames draw it from vertex arrays.
#pragma once

#include "model/tree.h"
#include "model/user_interface.h"
#include "preview/gl_preview.h"
#include "preview/prelit_model.h"

namespace grove {

// The model the builds fill and the frames draw.
PrelitModel& PrelitPreviewModel();

// One frame through the preview window (nothing when the "DirectX" device setting is 0).
void DrawDirectXPreview(bool fast);
// The window was resized: the drawing state is made anew before the next frame.
void MarkDirectXDeviceLost();
// After a tree file was loaded: the model and the drawing state are discarded.
void ResetDirectXPreview(int iterationCount);

// Forgets the chosen device, as at the start of a run: the next frame reads the setting.
void ForgetDirectXDevice();

// Called by the drawing surface with its context current; false when nothing was drawn.
bool RenderDirectXFrame(bool fast, const FrameOptions& options, int width, int height);

struct DirectXPreviewState {
  int DeviceKind = -1;  // -1 until a device was chosen
  bool DeviceReady = false;
  bool Rendering = false;
  int FramesDrawn = 0;
};
const DirectXPreviewState& DirectXPreview();

}  // namespace grove
