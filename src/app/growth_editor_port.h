// Plugs the growth settings window into the main window: opened at start-up and by
// View > Iterations, refreshed after a file load, locked while work runs on the tree.
#pragma once

namespace grove::desktop {

class FrmMain;

void AttachGrowthEditor(FrmMain& main);

}  // namespace grove::desktop
