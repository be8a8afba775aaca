/*
 * A sub-window that restores its saved placement on request and saves it on each allowed close; a
 * window made without a close button ignores closing until AllowClose is called.
 */
#include "app/child_window.h"

#include <QCloseEvent>

#include "app/program_art.h"
#include "app/window_placement.h"

namespace grove::desktop {

ChildWindow::ChildWindow(std::string placementName, bool withSize, bool userClosable)
    : placementName_(std::move(placementName)), withSize_(withSize), closeAllowed_(userClosable) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QString::fromStdString(placementName_));
  Qt::WindowFlags flags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (userClosable) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  setWindowFlags(flags);
  setWindowIcon(ProgramIcon());
}

void ChildWindow::RestorePlacement() {
  RestoreWindowPlacement(*this, placementName_, withSize_);
}

void ChildWindow::closeEvent(QCloseEvent* event) {
  if (!closeAllowed_) {
    event->ignore();
    return;
  }
  SaveWindowPlacement(*this, placementName_, withSize_);
  QMdiSubWindow::closeEvent(event);
  // Closed follows only a close that the base class left accepted; the placement was saved even if
  // the close was then refused.
  if (event->isAccepted()) emit Closed();
}

}  // namespace grove::desktop
