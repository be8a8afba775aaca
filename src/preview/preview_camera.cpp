#include "preview/preview_camera.h"

#include <algorithm>

namespace grove {

PreviewCamera& Camera() {
  static PreviewCamera camera = StartCamera(true);
  return camera;
}

PreviewCamera StartCamera(bool useOpenGL) {
  if (useOpenGL) return PreviewCamera{0, 15, 1.1f, 2, 0.45f};
  return PreviewCamera{45, 15, 15, 10, 0.45f};
}

bool& AutoFrame() {
  static bool autoFrame = true;
  return autoFrame;
}

void DragMouseDown(CameraDrag& drag, const PreviewCamera& camera, int x, int y) {
  drag.X0 = x;
  drag.Y0 = y;
  drag.Dragging = true;
  drag.Anchor = camera;
}

DragResult DragMouseMove(CameraDrag& drag, PreviewCamera& camera, int x, int y, bool leftDown,
                         int16_t modifiers, const DragScale& scale) {
  if (modifiers != drag.Modifiers) {
    // A modifier pressed or let go mid-drag starts a new phase from where the camera stands,
    // so the view does not jump.
    drag.X0 = x;
    drag.Y0 = y;
    drag.Anchor = camera;
    drag.Modifiers = modifiers;
    return DragResult::Reanchored;
  }
  if (!leftDown || !drag.Dragging) return DragResult::None;

  // Every value follows the total movement since the phase began; a clamp leaves the anchor.
  const float dx = static_cast<float>(x - drag.X0);
  const float dy = static_cast<float>(y - drag.Y0);
  const PreviewCamera& a = drag.Anchor;
  switch (modifiers) {
    case 0:
      camera.Yaw = a.Yaw - dx / 2;
      camera.Pitch = std::clamp(a.Pitch + dy / 2, -89.0f, 89.0f);
      break;
    case ModShift:
      camera.Distance = std::clamp(a.Distance + dy * scale.DistancePerPixel, scale.DistanceMin,
                                   scale.DistanceMax);
      break;
    case ModAlt:
      camera.Zoom = std::clamp(a.Zoom - dy / 10, 0.5f, 15.0f);
      break;
    case ModCtrl:
      camera.LookHeight = std::clamp(a.LookHeight - dy * scale.LookHeightPerPixel,
                                     scale.LookHeightMin, scale.LookHeightMax);
      break;
    default:  // any other combination moves nothing but still redraws
      break;
  }
  return DragResult::Moved;
}

void DragMouseUp(CameraDrag& drag, const PreviewCamera& camera) {
  drag.Dragging = false;
  drag.Anchor = camera;
}

}  // namespace grove
