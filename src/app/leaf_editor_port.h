// Plugs the leaf and bark editor into the main window: a child window that keeps its
// position, opened at start-up and by View > Leaves, refreshed after a file load, and the
// source of the preview's leaf and bark pictures.
#pragma once

namespace grove::desktop {

class FrmMain;

void AttachLeafEditor(FrmMain& main);

}  // namespace grove::desktop
