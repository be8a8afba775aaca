// Plugs the 3-D preview into the main window: the renderer chosen at start-up, the preview
// window as a child window of the work area keeping its placement and size, and the
// controller's Preview buttons and the refresh after a file load.
#pragma once

namespace grove::desktop {
class FrmMain;
}

namespace grove {

void AttachPreview(desktop::FrmMain& main);
// The preview window's twips and points follow the interface scale as it is now (start-up
// chooses it after the preview was attached).
void UpdatePreviewScale();

}  // namespace grove
