// Options for demonstrations and measurements: running the three stages right after
// start-up, grabbing screenshots of the running program, and timing the start-up.
#pragma once

#include <QElapsedTimer>
#include <QString>

namespace grove::desktop {

class FrmMain;

// Presses "Create Skeleton", "Skin Trunk && Branches" and "Generate Leaves" in turn once
// the event loop runs.
void ScheduleDemoRun(FrmMain& main);

// Once the event loop runs (after a demo run): saves grovecraft-main.png with the main
// window, grovecraft-menu-file.png with File and its Export submenu open, and
// grovecraft-menu-view.png with the View menu open into folder, then ends the program.
void ScheduleScreenshots(FrmMain& main, const QString& folder);

// Prints to standard error how long it took from `started` until the main window was first
// shown on the screen; quitAfter ends the program then. Called before the main window
// is made.
void ReportStartupTime(QElapsedTimer started, bool quitAfter);

}  // namespace grove::desktop
