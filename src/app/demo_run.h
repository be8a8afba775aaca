// Options for demonstrations and measurements: running the three stages right after
// start-up, grabbing screenshots of the running program, and timing the start-up. Each
// option finishes its work before the next begins: the stages run to their end, then the
// windows paint, then the pictures are taken, then the program ends.
#pragma once

#include <QElapsedTimer>
#include <QString>

namespace grove::desktop {

class FrmMain;

struct ProgramOptions {
  // Presses "Create Skeleton", "Skin Trunk && Branches" and "Generate Leaves" in turn.
  bool DemoRun = false;
  // Saves grovecraft-main.png with the main window, grovecraft-menu-file.png with File and
  // its Export submenu open, grovecraft-menu-view.png with the View menu open and
  // grovecraft-menu-edit.png with the Edit menu open over one change (undone afterwards)
  // into this folder, grovecraft-tooltip-l-angle.png with the mouse resting on the L-Angle
  // button and its tooltip shown, and grovecraft-guide-l-angle.png with the Settings Guide
  // open at the L-Angle entry, then ends the program. Empty: no pictures.
  QString ScreenshotFolder;
  // Ends the program once the start-up time was printed.
  bool StartupTime = false;
};

// Call before the main window is made: prints to standard error how long it took from
// `started` until the main window was first shown on the screen.
void WatchStartupTime(QElapsedTimer started);

// Runs the options once the event loop runs, in the order above; ends the program after the
// pictures or the start-up time.
void ScheduleOptions(FrmMain& main, const ProgramOptions& options);

}  // namespace grove::desktop
