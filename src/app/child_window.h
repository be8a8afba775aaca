// A child window of the main window that keeps its placement in the settings store: it
// restores it when it loads and saves it when it closes. Closed windows are deleted; the
// View menu loads them anew.
#pragma once

#include <QMdiSubWindow>
#include <string>

namespace grove::desktop {

class ChildWindow : public QMdiSubWindow {
  Q_OBJECT
 public:
  // withSize: the size is kept too. userClosable: false for windows without a close button,
  // which close only when the main window closes (AllowClose).
  ChildWindow(std::string placementName, bool withSize, bool userClosable);

  const std::string& PlacementName() const { return placementName_; }
  void RestorePlacement();
  void AllowClose() { closeAllowed_ = true; }

 signals:
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::string placementName_;
  bool withSize_;
  bool closeAllowed_;
};

}  // namespace grove::desktop
