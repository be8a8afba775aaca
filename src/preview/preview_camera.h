// The camera of the 3-D preview and the mouse drags that move it. Plain data and rules, no
// windowing: the preview window feeds in the mouse and redraws when told to.
#pragma once

#include <cstdint>

namespace grove {

struct PreviewCamera {
  float Yaw = 0;             // turn of the model about the vertical axis, degrees
  float Pitch = 15;          // elevation of the view, degrees, -89..89
  float Zoom = 1.1f;         // focal-length factor: vertical field of view 50 / Zoom degrees
  float Distance = 2;        // eye to look point, model units, 0.5..10
  float LookHeight = 0.45f;  // look point on the vertical axis, 0..1
  // Where a sideways pan moved the look point off the vertical axis, model units.
  float LookX = 0;
  float LookZ = 0;
  bool operator==(const PreviewCamera&) const = default;
};

// The one camera of the program; it keeps its values for the whole run.
PreviewCamera& Camera();

// The start values for the renderer chosen at start-up (OpenGL or the second renderer).
PreviewCamera StartCamera(bool useOpenGL);

// Whether each new build of the preview frames the tree: yes at start and after Reset View,
// no once the user moved the camera.
bool& AutoFrame();

// How far the drags that move and raise the view go per pixel, and where they stop. The
// defaults suit a tree one model unit tall; the preview scales them to the tree it shows.
struct DragScale {
  float DistancePerPixel = 0.1f;     // Shift
  float LookHeightPerPixel = 0.02f;  // Ctrl
  float DistanceMin = 0.5f;
  float DistanceMax = 10;
  float LookHeightMin = 0;
  float LookHeightMax = 1;
  bool operator==(const DragScale&) const = default;
};

// Modifier codes as the drag handlers see them, summed.
inline constexpr int16_t ModShift = 1;
inline constexpr int16_t ModCtrl = 2;
inline constexpr int16_t ModAlt = 4;

struct CameraDrag {
  bool Dragging = false;
  int X0 = 0;  // anchor point, pixels, y downward
  int Y0 = 0;
  PreviewCamera Anchor;   // the camera when the current drag phase began
  int16_t Modifiers = 0;  // modifier state seen at the last mouse move
};

enum class DragResult {
  None,        // nothing changed, no redraw
  Reanchored,  // the modifier state changed: a new drag phase starts here
  Moved,       // the camera was recomputed from the anchor: draw a fast frame
};

// Left button pressed at (x, y): a drag phase starts from the current camera.
void DragMouseDown(CameraDrag& drag, const PreviewCamera& camera, int x, int y);

// Any mouse move over the window, with or without a button.
DragResult DragMouseMove(CameraDrag& drag, PreviewCamera& camera, int x, int y, bool leftDown,
                         int16_t modifiers, const DragScale& scale = {});

// Any button released.
void DragMouseUp(CameraDrag& drag, const PreviewCamera& camera);

}  // namespace grove
