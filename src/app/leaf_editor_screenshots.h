// Screenshots of the leaf and bark editor for people to look at: with the leaf's plain
// colour, with a leaf texture loaded, and the preview's leaves showing that texture.
#pragma once

#include <QDir>
#include <functional>

namespace grove::desktop {

class FrmMain;

// The leaf picture is the file named by the environment variable GROVECRAFT_SCREENSHOT_LEAF;
// without it only the plain colour picture is taken. Calls `done` at the end.
void ScheduleLeafEditorScreenshots(FrmMain& main, const QDir& dir, std::function<void()> done);

}  // namespace grove::desktop
