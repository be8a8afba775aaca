// Work on the tree made away from the window's thread, which keeps answering (painting,
// the progress bar, a box) while it waits for the work to end. What the work says reaches
// the window's user interface in the order it was said: log lines and progress as they come,
// a warning or an error box while the work waits for it to be closed, a setting or a folder
// asked for and waited for. Call it where the windows are locked against changes to the tree
// (FrmMain::RunExclusive): the work reads and writes the tree, and nothing on the window's
// thread may touch it meanwhile.
#pragma once

#include <functional>

#include "model/user_interface.h"

namespace grove::desktop {

// Runs work(ui) on a thread of its own with a user interface that forwards to `ui`, and
// returns once it has ended and everything it said has been given to `ui`. The random chain
// of this thread goes with the work and comes back with what it drew; an exception the work
// throws is thrown again here. With no thread to be had the work is made here, on `ui`.
void RunAwayFromWindow(UserInterface& ui, const std::function<void(UserInterface&)>& work);

}  // namespace grove::desktop
